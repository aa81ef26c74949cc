// What a click hits in a plan of tens of thousands of shots, found through the axes' grid of
// points, against a walk over every child newest first: the same object at every place tried,
// after each change a session makes once the grid is laid, on one, two and eight threads.
#include "platform/graphics/child_index.h"

#include <gtest/gtest.h>

#include <array>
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

// Shots far from the survey (one at 0, 0 as a mistyped shot gives, one a site away) stay
// beside the grid, which spreads the survey over its cells: a small box reads a few hundred shots,
// not the whole survey. Clicks hit what the walk hits, seen whole with the strays and zoomed in.
TEST_F(ChildIndexTest, StrayShotsLeaveTheSurveySpreadOverTheGrid) {
  const testing::ScopedThreadCount pool(4);
  const ScopedWorld scoped;
  open(3.2e6);
  hg::set(ax, {{"XLim", Value::row({-2.1e5, 3.1e6})}, {"YLim", Value::row({-1.7e5, 2.6e6})}});
  const std::array<std::array<double, 2>, 3> strays = {
      {{0.0, 0.0}, {X0 + 1.73e6, Y0 + 41.5}, {X0 + 2.5, Y0 - 9.3e5}}};
  for (const auto& p : strays)
    create(Type::Line, ax, {{"XData", Value(p[0])}, {"YData", Value(p[1])}, {"Marker", "o"}});
  test::IrregularPlan plan(ax, other, X0, Y0, 977);
  const AxesView whole(ax);
  for (const auto& p : strays) {
    const auto px = whole.toPixelXY(p[0], p[1]);
    EXPECT_EQ(hitTest(fig, px[0], px[1]), detail::hitTestWalking(fig, px[0], px[1]));
  }
  std::size_t read = 0;
  detail::forEachGridPointIn(world().require(ax), X0 + 101.3, X0 + 102.1, Y0 + 77.2, Y0 + 78.4,
                             [&](const Object&, std::uint32_t) { ++read; });
  EXPECT_GT(read, 0u);
  EXPECT_LT(read, 1500u);  // a few hundred of the survey's 32 000
  hg::set(ax,
          {{"XLim", Value::row({X0 - 4, X0 + 316})}, {"YLim", Value::row({Y0 - 3, Y0 + 262.6})}});
  expectSameHits(plan, "zoomed in");
}

}  // namespace
}  // namespace calvian::hg
