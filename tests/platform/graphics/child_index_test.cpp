// What a click hits in a plan of tens of thousands of shots, found through the axes' grid of
// points, against a walk over every child newest first: the same object at every place tried,
// after each change a session makes once the grid is laid, on one, two and eight threads.
#include "platform/graphics/child_index.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "irregular_plan.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/hit_test.h"
#include "platform/graphics/object_batch.h"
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

// Shots imported as an import makes them, their coordinates in the columns of one table, with
// runs of other children between two imports: every shot in a box is among those the grid offers
// for it, and clicks hit what the walk hits, on one, two and eight threads.
TEST_F(ChildIndexTest, ImportedShotsAreFoundInTheGridWhereTheyLie) {
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const testing::ScopedThreadCount pool(threads);
    const ScopedWorld scoped;
    open(320.0);
    std::mt19937 rng(5150 + threads);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> xs, ys, zs;
    auto shot = [&](double x, double y) {
      xs.push_back(X0 + x), ys.push_back(Y0 + y);
      zs.push_back(431.7 + 0.02 * x - 0.0009 * (y - 120) * (y - 120) + 1.7 * std::sin(x / 13.1));
    };
    for (int s = 0; s < 30; ++s)  // strings walked along curving roads
      for (int i = 0; i < 700; ++i) shot(0.41 * i + u(rng) * 0.1, 9.3 * s + 6 * std::sin(i / 37.0));
    while (xs.size() < 37000) shot(300 * u(rng), 290 * u(rng));
    for (std::size_t i = 7; i < 37000; i += 611) shot(xs[i] - X0, ys[i] - Y0);  // measured again
    auto import = [&](std::size_t from, std::size_t to) {
      auto part = [&](const std::vector<double>& v) {
        return std::vector<double>(v.begin() + std::ptrdiff_t(from),
                                   v.begin() + std::ptrdiff_t(to));
      };
      std::vector<NumberColumn> columns{
          {"XData", part(xs)}, {"YData", part(ys)}, {"ZData", part(zs)}};
      return createMany(Type::Line, ax, {{"Marker", "+"}, {"LineStyle", "none"}}, {},
                        std::move(columns), to - from, [](std::size_t, NewObject&) {});
    };
    Handles shots = import(0, 20000);
    for (int i = 0; i < 40; ++i)  // a road's edges drawn between the imports
      create(Type::Line, ax,
             {{"XData", Value::row({X0 + 7.0 * i, X0 + 7.0 * i + 5.5})},
              {"YData", Value::row({Y0 + 3.1 * i, Y0 + 3.1 * i + 2.2})}});
    const Handles more = import(20000, xs.size());
    shots.insert(shots.end(), more.begin(), more.end());
    ASSERT_EQ(shots.size(), xs.size());

    const Object& axes = world().require(ax);
    for (int b = 0; b < 60; ++b) {
      const double bx = X0 + 300 * u(rng), by = Y0 + 290 * u(rng), w = 0.3 + 4 * u(rng);
      std::set<Handle> offered;
      detail::forEachGridPointIn(axes, bx, bx + w, by, by + w,
                                 [&](const Object& o, std::uint32_t) { offered.insert(o.handle); });
      for (std::size_t i = 0; i < shots.size(); ++i) {
        if (xs[i] >= bx && xs[i] <= bx + w && ys[i] >= by && ys[i] <= by + w) {
          ASSERT_TRUE(offered.count(shots[i])) << "shot " << i << " in box " << b;
        }
      }
    }
    const AxesView view(ax);
    for (std::size_t i = 3; i < shots.size(); i += 997) {
      const auto px = view.toPixelXY(xs[i] + 0.02, ys[i] - 0.01);
      EXPECT_EQ(hitTest(fig, px[0], px[1]), detail::hitTestWalking(fig, px[0], px[1]))
          << "near shot " << i;
    }
  }
}

// Imports whose parts differ from each other: large markers in the first import only, then
// imports of other looks and sizes, one hidden, and plain lines between, so that the grid's runs
// of children (16 Ki each) hold different largest markers and the last run the smallest. The
// first import covers the site, the later ones with small markers only its west: a click in the
// east, near the large markers of the first run and beyond the reach of the small ones, hits
// what the walk hits, on one, two and eight threads.
TEST_F(ChildIndexTest, AClickReachesTheLargestMarkerOfAnyRun) {
  struct Import {
    std::size_t count;
    const char* marker;
    double size;
    bool visible;
    double west, east;  // where along x its shots lie, from X0
  };
  const Import imports[] = {{21000, "o", 50, true, 0, 330},
                            {9500, "s", 4, true, 0, 200},
                            {6000, "o", 30, false, 210, 330},
                            {17000, "+", 9, true, 0, 200},
                            {15800, ".", 2, true, 0, 200}};
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const testing::ScopedThreadCount pool(threads);
    const ScopedWorld scoped;
    open(330.0);
    std::mt19937 rng(7310 + threads);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> eastX, eastY;  // the first import's shots in the east
    for (const Import& part : imports) {
      std::vector<double> x(part.count), y(part.count);
      for (std::size_t i = 0; i < part.count; ++i) {
        // Shots along curving strings.
        const double along = part.west + (part.east - part.west) * u(rng);
        x[i] = X0 + along;
        y[i] = Y0 + 3 + 255 * u(rng) + 4 * std::sin(along / 17.3);
        if (&part == &imports[0] && along > 215) eastX.push_back(x[i]), eastY.push_back(y[i]);
      }
      std::vector<NumberColumn> columns{{"XData", std::move(x)}, {"YData", std::move(y)}};
      createMany(Type::Line, ax,
                 {{"Marker", part.marker},
                  {"MarkerSize", Value(part.size)},
                  {"LineStyle", "none"},
                  {"Visible", part.visible ? "on" : "off"}},
                 {}, std::move(columns), part.count, [](std::size_t, NewObject&) {});
      for (int i = 0; i < 30; ++i)  // a road's edges drawn between the imports
        create(Type::Line, ax,
               {{"XData", Value::row({X0 + 7.0 * i, X0 + 7.0 * i + 5.5})},
                {"YData", Value::row({Y0 + 3.1 * i, Y0 + 3.1 * i + 2.2})}});
    }
    const AxesView view(ax);
    int probes = 0, hits = 0;
    for (std::size_t i = 0; i < eastX.size(); i += 19) {
      const auto px = view.toPixelXY(eastX[i], eastY[i]);
      // Up to 30 pixels away: beyond the small markers' reach, within the large ones'.
      const double d = 30 * u(rng), a = 6.2832 * u(rng);
      const double cx = px[0] + d * std::cos(a), cy = px[1] + d * std::sin(a);
      const Handle walked = detail::hitTestWalking(fig, cx, cy);
      ASSERT_EQ(hitTest(fig, cx, cy), walked) << "near shot " << i << ", " << d << " px away";
      ++probes;
      hits += walked != fig && walked != ax;
    }
    EXPECT_GT(probes, 200);
    EXPECT_GT(hits, probes / 2);
  }
}

}  // namespace
}  // namespace calvian::hg
