// What a click hits in a plan of tens of thousands of shots, found through the axes' grid of
// points, against a walk over every child newest first: the same object at every place tried,
// after each change a session makes once the grid is laid, on one, two and eight threads.
#include "platform/graphics/child_index.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics_fixture.h"
#include "irregular_plan.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/hit_test.h"
#include "thread_counts.h"

namespace calvian::hg {
namespace {

using val::Value;

constexpr double X0 = 2604317.62, Y0 = 1251208.35;

class ChildIndexTest : public GraphicsTest {
 protected:
  // A window with the plan's axes and other axes beside it, the plan seen whole or zoomed in.
  void open(double span) {
    fig = create(Type::Figure, kRoot,
                 {{"Visible", "off"}, {"Position", Value::row({0, 0, 700, 560})}});
    ax = create(Type::Axes, fig,
                {{"Units", "pixels"},
                 {"Position", Value::row({40, 30, 600, 500})},
                 {"XLim", Value::row({X0 - 4, X0 - 4 + span})},
                 {"YLim", Value::row({Y0 - 3, Y0 - 3 + span * 0.83})}});
    other =
        create(Type::Axes, fig, {{"Units", "pixels"}, {"Position", Value::row({650, 30, 40, 40})}});
  }
  // Every probe hits the same through the grid as by the walk.
  void expectSameHits(test::IrregularPlan& plan, const std::string& after) {
    const AxesView view(ax);
    int hitObjects = 0;
    for (const auto& q : plan.probes()) {
      const auto px = view.toPixelXY(q[0], q[1]);
      const Handle walked = detail::hitTestWalking(fig, px[0], px[1]);
      ASSERT_EQ(hitTest(fig, px[0], px[1]), walked)
          << "after " << after << ", at " << q[0] << " " << q[1];
      hitObjects += walked != fig && walked != ax;
    }
    EXPECT_GT(hitObjects, 10) << "after " << after;
  }
  Handle fig = 0, ax = 0, other = 0;
};

TEST_F(ChildIndexTest, HitsThroughTheGridAreTheWalksAfterEveryChange) {
  for (double span : {320.0, 9.0}) {
    for (unsigned threads : testing::kThreadCounts) {
      SCOPED_TRACE("span " + std::to_string(span) + ", threads " + std::to_string(threads));
      const testing::ScopedThreadCount pool(threads);
      const ScopedWorld world;
      open(span);
      test::IrregularPlan plan(ax, other, X0, Y0, 811 + threads);
      expectSameHits(plan, "the plan was drawn");
      for (auto& [what, change] : plan.changes()) {
        change();
        expectSameHits(plan, what);
      }
    }
  }
}

}  // namespace
}  // namespace calvian::hg
