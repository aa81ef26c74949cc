#include <gtest/gtest.h>

#include <cmath>

#include "graphics_fixture.h"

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
}

}  // namespace
}  // namespace calvian::hg
