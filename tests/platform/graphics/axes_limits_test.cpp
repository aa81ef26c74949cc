#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "fill_in_order.h"
#include "graphics_fixture.h"
#include "platform/graphics/hit_test.h"
#include "platform/graphics/object_batch.h"
#include "thread_counts.h"

namespace calvian::hg {
namespace {

using val::Value;

class AxesLimits : public GraphicsTest {
 protected:
  Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  Handle ax = create(Type::Axes, fig);
};

TEST_F(AxesLimits, AutomaticCLimSpansTheScaledColourDataOfTheChildren) {
  const Value rgb = Value::array({1, 2, 3}, {0, 0, 50, 50, 90, 90});
  struct Case {
    const char* name;
    std::vector<std::pair<Type, PropList>> children;
    std::initializer_list<double> clim;
  };
  const Case cases[] = {
      {"no colour data", {{Type::Line, {}}}, {0, 1}},
      {"patch CData", {{Type::Patch, {{"CData", row({3, -2, 7})}}}}, {-2, 7}},
      {"patch FaceVertexCData",
       {{Type::Patch, {{"FaceVertexCData", Value::column({4, 9, 5})}}}},
       {4, 9}},
      {"surface",
       {{Type::Surface,
         {{"ZData", Value::matrix(2, 2, {1, 2, 3, 4})},
          {"CData", Value::matrix(2, 2, {10, 20, 30, 40})}}}},
       {10, 40}},
      {"scaled image",
       {{Type::Image, {{"CData", Value::matrix(1, 2, {-5, 5})}, {"CDataMapping", "scaled"}}}},
       {-5, 5}},
      {"several children",
       {{Type::Patch, {{"CData", row({2, 3})}}},
        {Type::Image, {{"CData", Value::matrix(1, 2, {0.5, 8})}, {"CDataMapping", "scaled"}}}},
       {0.5, 8}},
      {"one value widens", {{Type::Patch, {{"CData", 6.0}}}}, {5, 7}},
      {"NaN is skipped", {{Type::Patch, {{"CData", row({NAN, 2, 4})}}}}, {2, 4}},
      // Direct indices, RGB triples and hidden objects do not count.
      {"direct image", {{Type::Image, {{"CData", Value::matrix(1, 2, {3, 60})}}}}, {0, 1}},
      {"direct patch",
       {{Type::Patch, {{"CData", row({3, 60})}, {"CDataMapping", "direct"}}}},
       {0, 1}},
      {"truecolour",
       {{Type::Patch, {{"CData", rgb}}},
        {Type::Image, {{"CData", rgb}, {"CDataMapping", "scaled"}}}},
       {0, 1}},
      {"RGB per vertex",
       {{Type::Patch, {{"FaceVertexCData", Value::matrix(3, 3, {0, 1, 0, 0, 0, 1, 1, 0, 0})}}}},
       {0, 1}},
      {"hidden", {{Type::Patch, {{"CData", row({3, 60})}, {"Visible", "off"}}}}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deleteObjects(allChildren(ax));
    for (const auto& [type, props] : c.children) create(type, ax, props);
    EXPECT_TRUE(get(ax, "CLimMode").isText("auto"));
    expectNear(get(ax, "CLim"), c.clim);
  }
  // Turning the mode manual keeps the computed limits; setting them fixes them.
  set(ax, "CLimMode", "manual");
  expectNear(get(ax, "CLim"), {0, 1});
  create(Type::Patch, ax, {{"CData", row({100, 200})}});
  expectNear(get(ax, "CLim"), {0, 1});
  set(ax, "CLimMode", "auto");
  expectNear(get(ax, "CLim"), {100, 200});
  set(ax, "CLim", row({-1, 1}));
  EXPECT_TRUE(get(ax, "CLimMode").isText("manual"));
  expectNear(get(ax, "CLim"), {-1, 1});
}

// The automatic limits are kept between reads; every change that can move them is seen.
TEST_F(AxesLimits, AutomaticLimitsFollowEveryChangeOfTheChildren) {
  // Rounded to the micro unit: the nice-tick rule may leave the last bits.
  auto zlim = [&] {
    std::vector<double> v = get(ax, "ZLim").toVector();
    for (double& x : v) x = std::round(x * 1e6) / 1e6;
    return v;
  };
  const Handle a = create(Type::Line, ax,
                          {{"XData", row({1, 2})}, {"YData", row({1, 2})}, {"ZData", row({3, 4})}});
  EXPECT_EQ(zlim(), (std::vector<double>{3, 4}));
  set(a, "ZData", row({3, 14}));
  EXPECT_EQ(zlim(), (std::vector<double>{2, 14}));
  const Handle b = create(
      Type::Line, ax, {{"XData", row({1, 2})}, {"YData", row({1, 2})}, {"ZData", row({-30, 0})}});
  EXPECT_EQ(zlim().front(), -30);
  set(b, "Visible", Value("off"));
  EXPECT_EQ(zlim(), (std::vector<double>{2, 14}));
  set(b, "Visible", Value("on"));
  deleteObject(b);
  EXPECT_EQ(zlim(), (std::vector<double>{2, 14}));
  // The pointer and the window change nothing, and reading twice gives the same.
  set(fig, "Name", Value("other"));
  EXPECT_EQ(zlim(), zlim());
  set(ax, "ZLim", row({0, 1}));
  EXPECT_EQ(zlim(), (std::vector<double>{0, 1}));
  set(ax, "ZLimMode", Value("auto"));
  EXPECT_EQ(zlim(), (std::vector<double>{2, 14}));
  // The colour limits are kept the same way.
  const Handle p = create(Type::Patch, ax, {{"CData", row({3, 5})}});
  expectNear(get(ax, "CLim"), {3, 5});
  set(p, "CData", row({-4, 5}));
  expectNear(get(ax, "CLim"), {-4, 5});
  set(p, "FaceVertexCData", Value::column({-9, 2}));
  expectNear(get(ax, "CLim"), {-9, 5});
  set(p, "CDataMapping", Value("direct"));
  expectNear(get(ax, "CLim"), {0, 1});
  set(p, "CDataMapping", Value("scaled"));
  set(p, "Visible", Value("off"));
  expectNear(get(ax, "CLim"), {0, 1});
  set(p, "Visible", Value("on"));
  expectNear(get(ax, "CLim"), {-9, 5});
  deleteObject(p);
  expectNear(get(ax, "CLim"), {0, 1});
}

// Random edits of a drawing of many kinds of children, a few at a time: the automatic limits
// read after each group, brought up to date from the children changed since the last reading,
// are those a walk over all the children gives (a change of the axes itself makes it walk). The
// edits move, hide, delete and move away the children that hold the ends of the extent, widen
// it, make a few children at once, and more at once than the world lists.
TEST_F(AxesLimits, LimitsKeptUpToDateFromTheChangedChildrenAreThoseOfAWalk) {
  std::mt19937 random(20261213);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  const Handle other = create(Type::Axes, fig, {{"Visible", "off"}});
  // Mostly within the survey, sometimes well beyond it.
  const auto x = [&] {
    return uniform(0, 1) < 0.15 ? uniform(510000, 515000) : uniform(512100, 512700);
  };
  const auto y = [&] {
    return uniform(0, 1) < 0.15 ? uniform(4610000, 4615000) : uniform(4612000, 4612600);
  };
  const auto z = [&] { return uniform(0, 1) < 0.15 ? uniform(-50, 400) : uniform(80, 120); };
  const auto points = [&](std::size_t n, const auto& f) {
    std::vector<double> v(n);
    for (double& e : v) e = f();
    if (n > 2 && uniform(0, 1) < 0.2) v[1] = NAN;
    return Value::row(v);
  };
  const auto make = [&](Handle parent) {
    const std::size_t n = 1 + static_cast<std::size_t>(uniform(0, 1) < 0.3 ? uniform(1, 6) : 0);
    switch (static_cast<int>(uniform(0, 6))) {
      case 0:
      case 1:
        return create(Type::Line, parent,
                      {{"XData", points(n, x)}, {"YData", points(n, y)}, {"ZData", points(n, z)}});
      case 2:
        return create(Type::Patch, parent,
                      {{"XData", points(3, x)}, {"YData", points(3, y)}, {"ZData", points(3, z)}});
      case 3:
        return create(Type::Text, parent,
                      {{"Position", row({x(), y(), z()})}, {"String", "BM"}, {"Units", "data"}});
      case 4:
        return create(Type::Rectangle, parent, {{"Position", row({x(), y(), 40, 25})}});
      default:
        return create(Type::Image, parent,
                      {{"XData", row({x(), x()})},
                       {"YData", row({y(), y()})},
                       {"CData", Value::matrix(2, 3, {1, 2, 3, 4, 5, 6})}});
    }
  };
  std::vector<Handle> made;
  for (int i = 0; i < 16; ++i) made.push_back(make(ax));
  const auto pick = [&] { return made[static_cast<std::size_t>(uniform(0, 1) * made.size())]; };
  const auto limits = [&] {
    std::vector<double> all;
    for (const char* lim : {"XLim", "YLim", "ZLim"})
      for (double v : get(ax, lim).toVector()) all.push_back(v);
    return all;
  };
  for (int group = 0; group < 300; ++group) {
    SCOPED_TRACE(group);
    for (int edits = static_cast<int>(uniform(1, 5)); edits > 0; --edits) {
      const Handle h = pick();
      if (!ishandle(h)) continue;
      const Type t = typeOf(h);
      switch (static_cast<int>(uniform(0, 9))) {
        case 0:
          if (t == Type::Line || t == Type::Patch) {
            const std::size_t n = get(h, "XData").numel();
            set(h, {{"XData", points(n, x)}, {"YData", points(n, y)}, {"ZData", points(n, z)}});
          } else if (t == Type::Text) {
            set(h, "Position", row({x(), y(), z()}));
          } else if (t == Type::Rectangle) {
            set(h, "Position", row({x(), y(), 10, 60}));
          } else {
            set(h, "XData", row({x(), x()}));
          }
          break;
        case 1:
          set(h, "Visible", Value(get(h, "Visible").str() == "on" ? "off" : "on"));
          break;
        case 2:
          deleteObject(h);
          break;
        case 3:
          if (uniform(0, 1) < 0.5) {
            made.push_back(make(ax));
          } else {
            // A few points made at once, told of only as they join the axes.
            const Handles few =
                createMany(Type::Line, ax, {{"Marker", "."}}, {"XData", "YData", "ZData"}, 2,
                           test::fillInOrder(2, 3, [&](std::size_t, NewObject& o) {
                             o.values[0] = Value(x());
                             o.values[1] = Value(y());
                             o.values[2] = Value(z());
                           }));
            made.insert(made.end(), few.begin(), few.end());
          }
          break;
        case 4:
          set(h, "Parent", get(h, "Parent").number(0) == ax ? other : ax);
          break;
        case 5: {
          // Several children at once.
          Handles some;
          for (int k = 0; k < 3; ++k)
            if (const Handle s = pick(); ishandle(s) && typeOf(s) == Type::Line) some.push_back(s);
          if (!some.empty()) set(some, "ZData", Value(z()));
          break;
        }
        case 6:
          // The axes itself changes: its colour, or a pan that fixes two limits for a while.
          if (uniform(0, 1) < 0.5) {
            set(ax, "Color", row({1, 1, uniform(0, 1)}));
          } else {
            const double east = x();
            set(ax, {{"XLim", row({east, east + 300})}, {"YLim", row({y(), 4616000})}});
            if (uniform(0, 1) < 0.7) set(ax, {{"XLimMode", "auto"}, {"YLimMode", "auto"}});
          }
          break;
        default:
          if (t == Type::Line) set(h, "Color", row({uniform(0, 1), 0, 0}));  // moves nothing
          break;
      }
    }
    if (group % 60 == 59) {
      // A child far out, read, deleted, and more children made at once than the world lists as
      // changed: the deletion is no longer listed.
      const Handle far = create(Type::Line, ax, {{"XData", 530000.0}, {"YData", y()}});
      limits();
      deleteObject(far);
      const Handles batch = createMany(Type::Line, ax, {{"Marker", "."}}, {"XData", "YData"}, 5000,
                                       test::fillInOrder(5000, 2, [&](std::size_t, NewObject& o) {
                                         o.values[0] = Value(uniform(512100, 512700));
                                         o.values[1] = Value(uniform(4612000, 4612600));
                                       }));
      made.insert(made.end(), batch.begin(), batch.begin() + 20);
    }
    set(ax, {{"XLimMode", "auto"}, {"YLimMode", "auto"}});
    const std::vector<double> kept = limits();
    // More changes elsewhere than the world lists: the next reading walks the children.
    for (int k = 0; k < 1100; ++k) set(other, "Color", row({0, 0, 1}));
    EXPECT_EQ(kept, limits());
  }
}

// Tens of thousands of shots with the extremes of each axis at the start, the end and inside
// the list of children, hidden shots beyond them and shots without a height: the axes take the
// limits the extremes alone would give, on any thread count (the children are read in runs
// spread over the threads); and a click anywhere picks the same shot on any thread count (the
// shots far from it are sorted out on the threads).
TEST_F(AxesLimits, AutomaticLimitsOfALargeSurveyAreThoseOfItsExtremes) {
  constexpr std::size_t count = 70001;
  struct Extreme {
    std::size_t at;  // oldest first
    double x, y, z;
    bool visible;
  };
  const Extreme extremes[] = {
      {0, 512211.37, 4612301.5, 98.25, true},      {count - 1, 512699.81, 4612288.0, 97.5, true},
      {16384, 512402.5, 4612049.75, 101.0, true},  {49151, 512388.0, 4612577.25, 131.625, true},
      {33333, 512301.0, 4612300.0, 61.0625, true}, {20000, 511000.0, 4611000.0, 9.0, false},
      {60000, 514000.0, 4614000.0, 300.0, false}};
  std::vector<const Extreme*> at(count, nullptr);
  for (const Extreme& e : extremes) at[e.at] = &e;
  auto shots = [&](Handle parent, bool all) {
    std::size_t made = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!all && !(at[i] && at[i]->visible)) continue;
      double x, y, z;
      bool visible = true;
      if (at[i]) {
        x = at[i]->x, y = at[i]->y, z = at[i]->z, visible = at[i]->visible;
      } else {
        const double t = static_cast<double>(i) / count;
        x = 512450.25 + 180 * std::sin(40 * t) * t;
        y = 4612310.5 + 150 * std::cos(29 * t) * (1 - t);
        z = i % 97 == 3 ? NAN : 99 + 12 * std::sin(x / 37) * std::cos(y / 53);
      }
      create(Type::Line, parent,
             {{"XData", x},
              {"YData", y},
              {"ZData", z},
              {"Marker", "."},
              {"Visible", visible ? "on" : "off"}});
      ++made;
    }
    return made;
  };
  shots(ax, true);
  const Handle few = create(Type::Axes, fig, {{"Visible", "off"}});
  ASSERT_EQ(shots(few, false), 5u);
  std::vector<Handle> firstHits;
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    // A shot inside the extremes, made and deleted, leaves the limits to be worked out again.
    deleteObject(create(Type::Line, ax, {{"XData", 512450.0}, {"YData", 4612310.0}}));
    for (const char* lim : {"XLim", "YLim", "ZLim"})
      EXPECT_EQ(get(ax, lim).toVector(), get(few, lim).toVector()) << lim;
    std::vector<Handle> hits;
    const std::vector<double> box = get(fig, "Position").toVector();
    for (int i = 1; i < 12; ++i)
      for (int j = 1; j < 9; ++j) hits.push_back(hitTest(fig, box[2] * i / 12, box[3] * j / 9));
    if (firstHits.empty()) firstHits = hits;
    EXPECT_EQ(hits, firstHits);
  }
  EXPECT_GT(std::count_if(firstHits.begin(), firstHits.end(),
                          [](Handle h) { return typeOf(h) == Type::Line; }),
            0);
}

}  // namespace
}  // namespace calvian::hg
