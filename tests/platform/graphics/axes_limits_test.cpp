#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/hit_test.h"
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
