/*
 * Checks how pixels and data units map to one another in a figure: a press sets the CurrentPoint
 * of the axes, AxesView projects points and lines of sight, and texts and controls report their
 * extents. The shared fixture builds a hidden figure with one axes at round scales, 10 pixels per
 * x unit and 20 per y unit, so expected values can be worked out by hand. Tests that use AxesView
 * change the axes first and then construct a new view, so the view is made from the properties
 * under test.
 */
#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

using val::Value;

// A 400 x 300 window with axes of 300 x 200 pixels at (50, 50) showing [0 30] x [0 10].
class Geometry : public GraphicsTest {
 protected:
  // The figure and axes come from the member initialisers below, which run before this body, so
  // the resolution changes under objects that already exist. At 72 pixels per inch one point is
  // one pixel.
  Geometry() { set(kRoot, "ScreenPixelsPerInch", 72.0); }
  Handle fig =
      create(Type::Figure, kRoot, {{"Visible", "off"}, {"Position", row({0, 0, 400, 300})}});
  Handle ax = create(Type::Axes, fig,
                     {{"Units", "pixels"},
                      {"Position", row({50, 50, 300, 200})},
                      {"XLim", row({0, 30})},
                      {"YLim", row({0, 10})}});
};

TEST_F(Geometry, AxesCurrentPointFollowsLimitsDirectionsAndEqualScale) {
  struct Case {
    const char* xdir;
    const char* ydir;
    bool equal;
    double px, py;
    double x, y;
  };
  // At (80, 70) the press is 30 pixels right of the box corner and 20 above it, so x = 30 / 10 = 3
  // and y = 20 / 20 = 1. A reversed axis counts from its other limit: 30 - 3 = 27, 10 - 1 = 9.
  // With equal scale the box starts at y = 100, so pixel 120 gives (120 - 100) / 10 = 2.
  const Case cases[] = {
      {"normal", "normal", false, 200, 150, 15, 5},
      {"normal", "normal", false, 80, 70, 3, 1},
      {"reverse", "normal", false, 80, 70, 27, 1},
      {"normal", "reverse", false, 80, 70, 3, 9},
      // Equal scale: 10 pixels per unit both ways; the 300 x 100 box is centred vertically.
      {"normal", "normal", true, 80, 120, 3, 2},
      {"reverse", "reverse", true, 80, 120, 27, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdir) + " " + c.ydir + (c.equal ? " equal" : ""));
    set(ax, {{"XDir", c.xdir}, {"YDir", c.ydir}});
    if (c.equal) {
      set(ax, "DataAspectRatio", row({1, 1, 1}));
    } else {
      set(ax, "DataAspectRatioMode", "auto");
    }
    mousePress(fig, c.px, c.py);
    const Value cp = get(ax, "CurrentPoint");
    ASSERT_EQ(cp.rows(), 2u);
    ASSERT_EQ(cp.cols(), 3u);
    // Values are compared column by column: x of the front and back ends, then y, then z. In a
    // flat view the two ends differ only in z.
    expectNear(cp, {c.x, c.x, c.y, c.y, 1, -1});
    expectNear(get(fig, "CurrentPoint"), {c.px, c.py});
  }
  set(ax, {{"XDir", "normal"}, {"YDir", "normal"}, {"DataAspectRatio", row({1, 1, 1})}});
  const PixelRect box = AxesView(ax).plotBox();
  EXPECT_NEAR(box.x, 50, 1e-9);
  EXPECT_NEAR(box.y, 100, 1e-9);
  EXPECT_NEAR(box.w, 300, 1e-9);
  EXPECT_NEAR(box.h, 100, 1e-9);
}

TEST_F(Geometry, ThreeDLineOfSightProjectsBackOntoThePixel) {
  set(ax, {{"View", row({-37.5, 30})}, {"ZLim", row({0, 5})}});
  const AxesView view(ax);
  EXPECT_FALSE(view.is2D());
  const auto los = view.lineOfSight(170, 130);
  // A line of sight is seen end on, so both of its ends must fall on the pixel it was asked for.
  for (const Point3& p : los) {
    const Point3 q = view.toPixel(p[0], p[1], p[2]);
    EXPECT_NEAR(q[0], 170, 1e-6);
    EXPECT_NEAR(q[1], 130, 1e-6);
  }
  EXPECT_LT(view.toPixel(los[0][0], los[0][1], los[0][2])[2],
            view.toPixel(los[1][0], los[1][1], los[1][2])[2]);  // front is nearer
}

TEST_F(Geometry, AutomaticZLimitsAreRightInEveryKindOfView) {
  // A flat view leaves its Z limits unread until asked; what it gives must not change.
  create(Type::Patch, ax,
         {{"XData", Value::column({5, 25, 15})},
          {"YData", Value::column({2, 2, 8})},
          {"ZData", Value::column({3, 38, 20})}});
  struct Case {
    const char* name;
    PropList props;
    bool flat;
  };
  const Case cases[] = {
      {"2-D", {}, true},
      {"2-D equal scale", {{"DataAspectRatio", row({1, 1, 1})}}, true},
      {"2-D perspective", {{"Projection", "perspective"}}, false},
      {"3-D", {{"View", row({-37.5, 30})}}, false},
  };
  for (const Case& c : cases) {
    // The shared axes go back to a plain 2-D view before the properties of the case are set, so no
    // case inherits from the one before.
    SCOPED_TRACE(c.name);
    set(ax,
        {{"View", row({0, 90})}, {"Projection", "orthographic"}, {"DataAspectRatioMode", "auto"}});
    set(ax, c.props);
    const AxesView view(ax);
    for (const Point3& p : {Point3{5, 2, 3}, Point3{25, 2, 38}, Point3{12, 7, 0}}) {
      const Point3 q = view.toPixel(p[0], p[1], p[2]);
      const auto xy = view.toPixelXY(p[0], p[1], p[2]);
      // Compared without a tolerance: the form that leaves out the depth must give the very same
      // doubles.
      EXPECT_EQ(xy[0], q[0]);
      EXPECT_EQ(xy[1], q[1]);
      if (c.flat) {
        const Point3 down = view.toPixel(p[0], p[1], -1000);
        EXPECT_EQ(down[0], q[0]);  // z moves nothing on the screen
        EXPECT_EQ(down[1], q[1]);
        EXPECT_GT(down[2], q[2]);  // but it is farther away
      }
    }
    // The patch spans z from 3 to 38, which widens to the limits 0 and 40. The spans 30, 10 and 40
    // then give the automatic aspect ratio 3:1:4.
    EXPECT_EQ(AxesView(ax).limits(2), (std::array<double, 2>{0, 40}));
    expectNear(get(ax, "ZLim"), {0, 40});
    if (c.name == std::string("2-D")) expectNear(get(ax, "DataAspectRatio"), {3, 1, 4});
    // This pixel is the centre of the axes box, with equal scale too, so both flat cases expect
    // (15, 5).
    mousePress(fig, 200, 150);
    const Value cp = get(ax, "CurrentPoint");
    if (c.flat) expectNear(cp, {15, 15, 5, 5, 40, 0});
  }
}

TEST_F(Geometry, TextExtentIsKnownRightAfterCreation) {
  // Fixed metric: 0.6 x 1.2 font size per character; 10 points = 10 pixels at 72 per inch.
  // Data scale: 10 pixels per x unit, 20 pixels per y unit.
  struct Case {
    PropList props;
    std::initializer_list<double> extent;
  };
  // "Hola" is 4 x 6 = 24 pixels wide and 12 high, or 2.4 x 0.6 units. Centred at x = 3 it starts
  // at 3 - 1.2 = 1.8, and the default middle alignment puts its bottom at 1 - 0.3 = 0.7. Turned by
  // 90 degrees it is 12 pixels wide and 24 high, which is 1.2 units both ways.
  const Case cases[] = {
      {{{"VerticalAlignment", "bottom"}}, {3, 1, 2.4, 0.6}},
      {{{"HorizontalAlignment", "center"}}, {1.8, 0.7, 2.4, 0.6}},
      {{{"HorizontalAlignment", "right"}, {"VerticalAlignment", "top"}}, {0.6, 0.4, 2.4, 0.6}},
      {{{"VerticalAlignment", "bottom"}, {"Rotation", 90.0}}, {1.8, 1, 1.2, 1.2}},
      {{{"VerticalAlignment", "bottom"}, {"Units", "pixels"}}, {30, 20, 24, 12}},
      {{{"VerticalAlignment", "bottom"}, {"FontSize", 20.0}}, {3, 1, 4.8, 1.2}},
      {{{"VerticalAlignment", "bottom"}, {"String", Value::textRows({"Hola", "Mundo"})}},
       {3, 1, 3.0, 1.2}},
  };
  for (const Case& c : cases) {
    PropList props = {{"Position", row({3, 1})}, {"String", "Hola"}, {"FontSize", 10.0}};
    // The properties of the case go last so that they override the defaults, and so that Units
    // converts a Position already given in data units.
    props.insert(props.end(), c.props.begin(), c.props.end());
    const Handle t = create(Type::Text, ax, props);
    expectNear(get(t, "Extent"), c.extent);
  }
  const Handle button = create(Type::Uicontrol, fig, {{"String", "Aceptar"}});
  // Seven characters at the control's font size of 8 make 0.6 x 8 x 7 = 33.6 by 1.2 x 8 = 9.6.
  expectNear(get(button, "Extent"), {0, 0, 33.6, 9.6});
  set(button, "Units", "points");
  expectNear(get(button, "Extent"), {0, 0, 33.6, 9.6});
  const Handle popup =
      create(Type::Uicontrol, fig, {{"Style", "popupmenu"}, {"String", "uno|cuatro|dos"}});
  // A popup is as wide as its longest item, the six letters of "cuatro", and one line high.
  expectNear(get(popup, "Extent"), {0, 0, 0.6 * 8 * 6, 9.6});
}

TEST_F(Geometry, UnitsOfTextsConvertThroughTheAxes) {
  const Handle t = create(Type::Text, ax, {{"Position", row({3, 1})}});
  set(t, "Units", "normalized");
  // Fractions of the axes box: 3 / 30 and 1 / 10. Pixels below are counted from the corner of the
  // axes, not of the window.
  expectNear(get(t, "Position"), {0.1, 0.1, 0});
  set(t, "Units", "pixels");
  expectNear(get(t, "Position"), {30, 20, 0});
  set(t, "Units", "data");
  expectNear(get(t, "Position"), {3, 1, 0});
}

}  // namespace
}  // namespace calvian::hg
