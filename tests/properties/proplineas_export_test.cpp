// The polyline property dialog as its user meets it: the polyline drawn with its tool, picked in
// the pick mode, the dialog opened by a right press, every control pressed by the user.
#include "properties/proplineas_export.h"

#include <cmath>

#include "drawing_user.h"
#include "marker_pictures.h"
#include "properties/polyline_points.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

class PropLineasTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(6305.2, 6345.8, 4183.1, 4213.4);
  }
  // The polyline's dialog: the pick mode, the polyline picked at (x, y), a right press.
  hg::Handle open(double x, double y) {
    pickAndRightPress(x, y, 6344.1, 4184.2);
    win = dialog("proplineas");
    return win;
  }
  hg::Handle c(const char* tag) const { return control(win, tag); }
  void pressIn(const char* tag) { press(win, tag); }
  void typeIn(const char* tag, const std::string& t) { type(win, tag, t); }
  std::string shown(const char* tag) const { return text(c(tag)); }
  static hg::Handle sample() { return properties::proplineas().sample(); }

  hg::Handle win = hg::kRoot;
};

TEST_F(PropLineasTest, OpeningShowsTheFirstVertexTheLengthAndTheSample) {
  const hg::Handle h = drawPolyline({{6312.4, 4187.9}, {6315.4, 4191.9}, {6315.4, 4197.9}});
  ASSERT_NE(h, hg::kRoot);
  ASSERT_NE(open(6313.9, 4189.9), hg::kRoot);
  EXPECT_EQ(hg::get(h, "Selected").str(), "off");
  EXPECT_EQ(shown("text3"), "X(1)=");
  EXPECT_EQ(shown("edit1"), "6312.40");
  EXPECT_EQ(shown("text5"), "Z(1)=");  // drawn lines carry heights
  EXPECT_NE(shown("text6").find("11"), std::string::npos);
  EXPECT_FALSE(enabled(c("pushbutton10")));  // no vertex before the first
  ASSERT_TRUE(hg::ishandle(sample()));
  EXPECT_EQ(hg::xdataOf(properties::proplineas().vertexMarker())[0], 6312.4);
  EXPECT_DOUBLE_EQ(properties::planLength(hg::xdataOf(h), hg::ydataOf(h)), 11.0);
}

TEST_F(PropLineasTest, StyleStepsWorkOnTheSampleWithTheirLimits) {
  drawPolyline({{6312.4, 4187.9}, {6315.4, 4191.9}, {6315.4, 4197.9}});
  open(6313.9, 4189.9);
  const hg::Handle s = sample();
  // The line type cycles from the drawn style, whatever it is, and wraps.
  const std::vector<std::string> cycle = {"-", "none", "--", ":", "-."};
  const std::string start = hg::get(s, "LineStyle").str();
  std::size_t at = std::find(cycle.begin(), cycle.end(), start) - cycle.begin();
  ASSERT_LT(at, cycle.size());
  for (int k = 0; k < 5; ++k) {
    pressIn("pushbutton1");
    at = (at + 1) % cycle.size();
    EXPECT_EQ(hg::get(s, "LineStyle").str(), cycle[at]);
  }
  // Width: down to 1, where the minus button stops; plus enables it again.
  while (enabled(c("pushbutton2"))) pressIn("pushbutton2");
  EXPECT_EQ(hg::get(s, "LineWidth").number(0), 1.0);
  pressIn("pushbutton3");
  EXPECT_EQ(hg::get(s, "LineWidth").number(0), 2.0);
  EXPECT_TRUE(enabled(c("pushbutton2")));
  // Marker size: down by 2 to 1, where the minus button stops; plus enables it again.
  while (enabled(c("pushbutton8"))) pressIn("pushbutton8");
  EXPECT_EQ(hg::get(s, "MarkerSize").number(0), 1.0);
  pressIn("pushbutton9");
  EXPECT_EQ(hg::get(s, "MarkerSize").number(0), 3.0);
  EXPECT_TRUE(enabled(c("pushbutton8")));
  EXPECT_TRUE(properties::facelessMarker("x") && properties::facelessMarker("none") &&
              !properties::facelessMarker("s"));
}

TEST_F(PropLineasTest, ACancelledColourChooserKeepsTheSample) {
  drawPolyline({{6312.4, 4187.9}, {6318.7, 4192.3}});
  open(6315.55, 4190.1);
  const Value before = hg::get(sample(), "Color");
  dialogs.cancel();
  pressIn("pushbutton14");
  EXPECT_EQ(hg::get(sample(), "Color"), before);
  dialogs.chooseColor({0.2, 0.4, 0.6});
  pressIn("pushbutton14");
  EXPECT_EQ(hg::get(sample(), "Color"), Value::row({0.2, 0.4, 0.6}));
}

TEST_F(PropLineasTest, OkAppliesTheSampleStyleAndKeepsTheVertexEdits) {
  const hg::Handle h = drawPolyline({{6320.25, 4190.5}, {6323.5, 4194.25}, {6317.75, 4200.0}});
  const double width = hg::get(h, "LineWidth").number(0);
  open(6321.875, 4192.375);
  pressIn("pushbutton3");
  pressIn("pushbutton11");
  EXPECT_EQ(shown("text3"), "X(2)=");
  typeIn("edit1", "6324.125");
  typeIn("edit3", "55.5");
  const hg::Handle marker = properties::proplineas().vertexMarker();
  hg::set(win, "Position", Value::row({0.52, 0.27, 0.16, 0.49}));  // the user moved it
  pressIn("pushbutton12");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_FALSE(hg::ishandle(marker));
  EXPECT_EQ(hg::get(h, "LineWidth").number(0), width + 1);
  EXPECT_EQ(hg::xdataOf(h)[1], 6324.125);
  EXPECT_EQ(zs(h)[1], 55.5);
  EXPECT_EQ(prefs().field("POSPropLineas"), Value::row({0.52, 0.27, 0.16, 0.49}));
}

TEST_F(PropLineasTest, CancelRestoresStyleAndVerticesAndANonNumberIsRefused) {
  const hg::Handle h = drawPolyline({{6320.25, 4190.5}, {6323.5, 4194.25}, {6317.75, 4200.0}});
  const Value x0 = hg::get(h, "XData"), y0 = hg::get(h, "YData"), z0 = hg::get(h, "ZData");
  const double width = hg::get(h, "LineWidth").number(0);
  open(6321.875, 4192.375);
  pressIn("pushbutton3");
  pressIn("pushbutton11");
  pressIn("pushbutton11");
  EXPECT_FALSE(enabled(c("pushbutton11")));  // the last vertex
  user.in(win).type("edit2", "abc").in(hg::kRoot).press("OKButton").run();
  EXPECT_EQ(hg::ydataOf(h)[2], 4200.0);
  EXPECT_EQ(shown("edit2"), "4200.00");
  typeIn("edit2", "4211.5");
  EXPECT_EQ(hg::ydataOf(h)[2], 4211.5);  // geometry edits act at once
  typeIn("edit3", "9");
  pressIn("pushbutton13");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::get(h, "LineWidth").number(0), width);
  EXPECT_EQ(hg::get(h, "XData"), x0);
  EXPECT_EQ(hg::get(h, "YData"), y0);
  EXPECT_EQ(hg::get(h, "ZData"), z0);
}

TEST_F(PropLineasTest, TheCloseBoxTakesTheVertexMarkerAlong) {
  drawPolyline({{6312.4, 4187.9}, {6318.7, 4192.3}});
  open(6315.55, 4190.1);
  const hg::Handle marker = properties::proplineas().vertexMarker();
  ASSERT_TRUE(hg::ishandle(marker));
  user.close("proplineas").run();
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_FALSE(hg::ishandle(marker));
}

TEST_F(PropLineasTest, OpeningAnotherPolylineCancelsTheFirstEdit) {
  const hg::Handle first = drawPolyline({{6312.4, 4187.9}, {6318.7, 4192.3}});
  const hg::Handle second = drawPolyline({{6330.1, 4200.4}, {6336.6, 4205.9}});
  const double width = hg::get(first, "LineWidth").number(0);
  open(6315.55, 4190.1);
  typeIn("edit1", "6313.9");
  pressIn("pushbutton3");
  open(6333.35, 4203.15);
  EXPECT_EQ(hg::xdataOf(first)[0], 6312.4);
  EXPECT_EQ(hg::findobj(c("axes1"), hg::Query().type(hg::Type::Line)).size(), 1u);
  pressIn("pushbutton3");
  pressIn("pushbutton12");
  EXPECT_EQ(hg::get(first, "LineWidth").number(0), width);
  EXPECT_EQ(hg::get(second, "LineWidth").number(0), width + 1);
}

// The marker button opens the point-style window over the dialog; its own marker button opens
// the marker chooser. What they choose styles the sample; the defaults stay as they were.
TEST_F(PropLineasTest, TheMarkerButtonStylesTheSampleThroughThePointStyleWindow) {
  test::MarkerPictures pictures;
  const hg::Handle h = drawPolyline({{6312.4, 4187.9}, {6315.4, 4191.9}, {6319.1, 4190.2}});
  open(6313.9, 4189.9);
  const hg::Handle s = sample();
  // The point defaults, which the point-style window lends and gives back.
  auto defaults = [this] {
    std::vector<Value> v;
    for (const char* f : {"Marker", "MarkerSize", "MarkerEdgeColor", "MarkerFaceColor"})
      v.push_back(prefs().hasField(f) ? prefs().field(f) : Value());
    return v;
  };
  const std::vector<Value> before = defaults();
  const double size = hg::get(s, "MarkerSize").number(0);
  // Square from the chooser, one size up, OK.
  user.in(win)
      .press("pushbutton4")
      .in(hg::kRoot)
      .press("pushbutton7")
      .press("pushbutton6")
      .press("pushbutton9")
      .press("pushbutton11")
      .press("pushbutton5")
      .run();
  EXPECT_EQ(hg::get(s, "Marker").str(), "square");
  EXPECT_GT(hg::get(s, "MarkerSize").number(0), size);
  EXPECT_TRUE(enabled(c("pushbutton6")));
  EXPECT_EQ(defaults(), before);
  // Cancelled: the sample stays.
  user.in(win)
      .press("pushbutton4")
      .in(hg::kRoot)
      .press("pushbutton7")
      .press("pushbutton5")
      .press("pushbutton9")
      .press("pushbutton6")
      .run();
  EXPECT_EQ(hg::get(s, "Marker").str(), "square");
  // A marker without a face disables the face button.
  user.in(win)
      .press("pushbutton4")
      .in(hg::kRoot)
      .press("pushbutton7")
      .press("pushbutton5")
      .press("pushbutton9")
      .press("pushbutton5")
      .run();
  EXPECT_EQ(hg::get(s, "Marker").str(), "x");
  EXPECT_FALSE(enabled(c("pushbutton6")));
  pressIn("pushbutton12");
  EXPECT_EQ(hg::get(h, "Marker").str(), "x");
  EXPECT_EQ(defaults(), before);
}

TEST_F(PropLineasTest, SubdivisionStations) {
  struct Case {
    const char* what;
    std::vector<double> x, y, z;
    double step;
    std::vector<double> xs;
  };
  // Chainages 0, 12, 25 along x; a repeated vertex; a step beyond the length.
  const std::vector<Case> cases{
      {"worked example", {0, 12, 25}, {0, 0, 0}, {0, 12, 38}, 10, {0, 10, 12, 20, 25}},
      {"repeated vertex", {0, 12, 12, 25}, {0, 0, 0, 0}, {}, 10, {0, 10, 12, 20, 25}},
      {"step too long", {0, 12, 25}, {0, 0, 0}, {}, 40, {0, 12, 25}},
      {"exact end", {0, 20}, {0, 0}, {}, 10, {0, 10, 20}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto st = properties::subdivisionStations(k.x, k.y, k.z, k.step);
    ASSERT_EQ(st.size(), k.xs.size());
    for (std::size_t i = 0; i < st.size(); ++i) EXPECT_NEAR(st[i][0], k.xs[i], 1e-9);
  }
  const auto st =
      properties::subdivisionStations(std::vector<double>{0, 12, 25}, std::vector<double>{0, 0, 0},
                                      std::vector<double>{0, 12, 38}, 10);
  EXPECT_NEAR(st[1][2], 10.0, 1e-9);
  EXPECT_NEAR(st[3][2], 12 + 26 * 8.0 / 13, 1e-9);
  // A turned survey line: stations lie on it.
  const std::vector<double> x{6312.4, 6321.7, 6318.05}, y{4187.9, 4195.3, 4203.85};
  for (const properties::Station& s : properties::subdivisionStations(x, y, {}, 2.5))
    EXPECT_TRUE(std::isfinite(s[1]));
}

TEST_F(PropLineasTest, PointsFromTheLineOneBatchCancelledAndUndone) {
  const hg::Handle h = drawPolyline({{6312.4, 4187.9}, {6324.4, 4187.9}, {6337.4, 4187.9}});
  open(6318.4, 4187.9);
  // Heights 10, 22, 48 typed vertex by vertex.
  for (const char* z : {"10", "22", "48"}) {
    typeIn("edit3", z);
    if (enabled(c("pushbutton11"))) pressIn("pushbutton11");
  }
  EXPECT_EQ(zs(h), (std::vector<double>{10, 22, 48}));
  pressIn("pushbutton15");
  const hg::Handles first = properties::proplineas().newPoints();
  ASSERT_EQ(first.size(), 3u);
  pressIn("pushbutton15");
  EXPECT_FALSE(hg::ishandle(first[0]));
  EXPECT_EQ(properties::proplineas().newPoints().size(), 3u);
  user.in(win).press("pushbutton16").in(hg::kRoot);
  user.type("Edit1", "0").press("OK");  // refused: asked again
  user.press("OKButton");               // the error dialog
  user.type("Edit1", "10").press("OK");
  user.run();
  const hg::Handles pts = properties::proplineas().newPoints();
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_EQ(layerOf(pts[1]), layerOf(h));
  EXPECT_EQ(hg::zdataOf(pts[1])[0], 20.0);
  menu("deshacer");
  EXPECT_EQ(layerOf(pts[1]), -2.0);
  menu("rehacer");
  EXPECT_EQ(layerOf(pts[1]), layerOf(h));
  EXPECT_TRUE(visible(pts[1]));
  pressIn("pushbutton13");
  for (hg::Handle p : pts) EXPECT_FALSE(hg::ishandle(p));
}

}  // namespace
}  // namespace calvian
