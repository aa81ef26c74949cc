#include "properties/proplineas_export.h"

#include <cmath>

#include "mainwin/undo_redo.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/scripted_dialogs.h"
#include "platform/graphics/typed_access.h"
#include "properties/polyline_points.h"
#include "properties_fixture.h"

namespace calvian::properties {
namespace {

using val::Value;

class PropLineasTest : public PropertiesTest {
 protected:
  PropLineasTest() {
    programState().valoresPorDefecto.setField("POSPropLineas", Value::row({0.3, 0.3, 0.16, 0.49}));
  }
  hg::Handle line(std::vector<double> x, std::vector<double> y, std::vector<double> z = {}) {
    hg::PropList props{{"XData", Value::row(x)},  {"YData", Value::row(y)},
                       {"LineWidth", Value(1.0)}, {"MarkerSize", Value(3.0)},
                       {"Marker", Value("o")},    {"UserData", Value(4.0)}};
    if (!z.empty()) props.emplace_back("ZData", Value::row(z));
    return hg::create(hg::Type::Line, programState().ax, props);
  }
  hg::Handle open(hg::Handle h) {
    win = proplineas().open({{"name", Value("")},
                             {"units", Value("normalized")},
                             {"position", pref("POSPropLineas")},
                             {"tag", Value("proplineas")},
                             {"resize", Value("on")},
                             {"pointhandle", Value(h)}});
    return win;
  }
  hg::Handle control(const char* tag) { return dialogs::GuiHandles::of(win)[tag]; }
  void press(const char* tag) { proplineas().call(std::string(tag) + "_Callback", control(tag)); }
  void typeInto(const char* tag, const char* text) {
    hg::set(control(tag), "String", Value(text));
    press(tag);
  }
  std::string text(const char* tag) { return hg::get(control(tag), "String").str(); }
  hg::Handle win = 0;
};

TEST_F(PropLineasTest, OpeningShowsTheFirstVertexTheLengthAndTheSample) {
  const hg::Handle h = line({6312.4, 6315.4, 6315.4}, {4187.9, 4191.9, 4197.9});
  hg::set(h, "Selected", Value("on"));
  open(h);
  ASSERT_TRUE(hg::ishandle(win));
  EXPECT_EQ(hg::get(h, "Selected").str(), "off");
  EXPECT_EQ(text("text3"), "X(1)=");
  EXPECT_EQ(text("edit1"), "6312.40");
  EXPECT_EQ(text("text5"), "Z");
  EXPECT_EQ(text("edit3"), "");
  EXPECT_NE(text("text6").find("11"), std::string::npos);
  EXPECT_FALSE(on(control("pushbutton10")));
  ASSERT_TRUE(hg::ishandle(proplineas().sample()));
  EXPECT_EQ(hg::get(proplineas().vertexMarker(), "XData").number(0), 6312.4);
  EXPECT_DOUBLE_EQ(planLength(hg::xdataOf(h), hg::ydataOf(h)), 11.0);
}

TEST_F(PropLineasTest, StyleStepsWorkOnTheSampleWithTheirLimits) {
  open(line({0, 3, 3}, {0, 4, 10}));
  const hg::Handle s = proplineas().sample();
  for (const char* want : {"none", "--", ":", "-.", "-"}) {
    press("pushbutton1");
    EXPECT_EQ(hg::get(s, "LineStyle").str(), want);
  }
  press("pushbutton2");
  EXPECT_EQ(hg::get(s, "LineWidth").number(0), 1.0);
  EXPECT_FALSE(on(control("pushbutton2")));
  press("pushbutton3");
  EXPECT_EQ(hg::get(s, "LineWidth").number(0), 2.0);
  EXPECT_TRUE(on(control("pushbutton2")));
  press("pushbutton8");
  EXPECT_EQ(hg::get(s, "MarkerSize").number(0), 1.0);
  EXPECT_TRUE(on(control("pushbutton8")));
  press("pushbutton8");
  EXPECT_EQ(hg::get(s, "MarkerSize").number(0), 1.0);
  EXPECT_FALSE(on(control("pushbutton8")));
  press("pushbutton9");
  EXPECT_TRUE(on(control("pushbutton8")));
  EXPECT_TRUE(on(control("pushbutton6")));  // "o" has a face
  EXPECT_TRUE(facelessMarker("x") && facelessMarker("none") && !facelessMarker("s"));
}

TEST_F(PropLineasTest, ACancelledColourChooserKeepsTheSample) {
  open(line({0, 3}, {0, 4}));
  const hg::Handle s = proplineas().sample();
  const Value before = hg::get(s, "Color");
  hg::ScriptedDialogs dialogs;
  dialogs.cancel();
  press("pushbutton14");
  EXPECT_EQ(hg::get(s, "Color"), before);
  dialogs.chooseColor({0.2, 0.4, 0.6});
  press("pushbutton14");
  EXPECT_EQ(hg::get(s, "Color"), Value::row({0.2, 0.4, 0.6}));
}

TEST_F(PropLineasTest, OkAppliesTheSampleStyleAndKeepsTheVertexEdits) {
  const hg::Handle h = line({100.25, 103.5, 97.75}, {200.5, 204.25, 210.0});
  open(h);
  press("pushbutton3");
  press("pushbutton11");
  EXPECT_EQ(text("text3"), "X(2)=");
  typeInto("edit1", "104.125");
  typeInto("edit3", "55.5");  // every vertex of a line without heights gets it
  const hg::Handle marker = proplineas().vertexMarker();
  press("pushbutton12");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_FALSE(hg::ishandle(marker));
  EXPECT_EQ(hg::get(h, "LineWidth").number(0), 2.0);
  EXPECT_EQ(hg::xdataOf(h)[1], 104.125);
  EXPECT_EQ(hg::get(h, "ZData"), Value::row({55.5, 55.5, 55.5}));
  EXPECT_EQ(pref("POSPropLineas").numel(), 4u);
}

TEST_F(PropLineasTest, CancelRestoresStyleAndVerticesAndANonNumberIsRefused) {
  const hg::Handle h = line({100.25, 103.5, 97.75}, {200.5, 204.25, 210.0}, {1, 2, 3});
  open(h);
  press("pushbutton3");
  press("pushbutton11");
  press("pushbutton11");
  EXPECT_FALSE(on(control("pushbutton11")));
  user.press("OKButton");  // the error dialog
  typeInto("edit2", "abc");
  EXPECT_EQ(hg::ydataOf(h)[2], 210.0);
  EXPECT_EQ(text("edit2"), "210.00");
  typeInto("edit2", "211.5");
  typeInto("edit3", "9");
  press("pushbutton13");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::get(h, "LineWidth").number(0), 1.0);
  EXPECT_EQ(hg::get(h, "YData"), Value::row({200.5, 204.25, 210.0}));
  EXPECT_EQ(hg::get(h, "ZData"), Value::row({1, 2, 3}));
}

TEST_F(PropLineasTest, TheCloseBoxTakesTheVertexMarkerAlong) {
  const hg::Handle h = line({0, 3}, {0, 4});
  open(h);
  const hg::Handle marker = proplineas().vertexMarker();
  ASSERT_TRUE(hg::ishandle(marker));
  hg::deleteObject(win);
  EXPECT_FALSE(hg::ishandle(marker));
  EXPECT_EQ(hg::findobj(programState().ax, hg::Query().type(hg::Type::Line)).size(), 1u);
}

TEST_F(PropLineasTest, ASecondOpeningCancelsTheFirstEdit) {
  const hg::Handle first = line({0, 3}, {0, 4});
  const hg::Handle second = line({10, 13}, {10, 14});
  open(first);
  typeInto("edit1", "1.5");
  press("pushbutton3");
  open(second);
  EXPECT_EQ(hg::xdataOf(first)[0], 0.0);
  EXPECT_EQ(hg::findobj(control("axes1"), hg::Query().type(hg::Type::Line)).size(), 1u);
  press("pushbutton3");
  press("pushbutton12");
  EXPECT_EQ(hg::get(first, "LineWidth").number(0), 1.0);
  EXPECT_EQ(hg::get(second, "LineWidth").number(0), 2.0);
}

// The point-style window answers through the four point-default fields; a stand-in plays it.
TEST_F(PropLineasTest, TheMarkerButtonStylesTheSampleThroughThePointStyleWindow) {
  Value& prefs = programState().valoresPorDefecto;
  prefs.setField("MarkerSize", Value(3.0));
  prefs.setField("MarkerEdgeColor", Value::row({0, 0, 0}));
  prefs.setField("MarkerFaceColor", Value("none"));
  const Value defaults = prefs;
  struct Answer {
    bool accepted;
    const char* marker;
  };
  std::vector<hg::Handle> asked;
  Answer answer{true, "s"};
  setPointStyleEntry([&](hg::Handle line) {
    asked.push_back(line);
    Value& p = programState().valoresPorDefecto;
    p.setField("Marker", Value(answer.marker));
    p.setField("MarkerSize", Value(7.0));
    p.setField("MarkerEdgeColor", Value::row({0, 0, 1}));
    p.setField("MarkerFaceColor", Value::row({1, 0.5, 0}));
    return answer.accepted;
  });
  const hg::Handle h = line({6312.4, 6315.4, 6319.1}, {4187.9, 4191.9, 4190.2});
  open(h);
  const hg::Handle s = proplineas().sample();

  press("pushbutton4");
  ASSERT_EQ(asked, std::vector<hg::Handle>{s});  // the window starts from the sample
  EXPECT_EQ(hg::get(s, "Marker").str(), "square");
  EXPECT_EQ(hg::get(s, "MarkerSize").number(0), 7.0);
  EXPECT_EQ(hg::get(s, "MarkerEdgeColor"), Value::row({0, 0, 1}));
  EXPECT_EQ(hg::get(s, "MarkerFaceColor"), Value::row({1, 0.5, 0}));
  EXPECT_TRUE(on(control("pushbutton6")));
  EXPECT_EQ(programState().valoresPorDefecto, defaults);

  answer = {false, "x"};  // cancelled: the sample stays
  press("pushbutton4");
  EXPECT_EQ(hg::get(s, "Marker").str(), "square");
  EXPECT_EQ(programState().valoresPorDefecto, defaults);

  answer = {true, "x"};  // a marker without a face disables the face button
  press("pushbutton4");
  EXPECT_EQ(hg::get(s, "Marker").str(), "x");
  EXPECT_FALSE(on(control("pushbutton6")));

  press("pushbutton12");
  EXPECT_EQ(hg::get(h, "Marker").str(), "x");
  EXPECT_EQ(hg::get(h, "MarkerSize").number(0), 7.0);
  EXPECT_EQ(programState().valoresPorDefecto, defaults);
  setPointStyleEntry(nullptr);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto st = subdivisionStations(c.x, c.y, c.z, c.step);
    ASSERT_EQ(st.size(), c.xs.size());
    for (std::size_t i = 0; i < st.size(); ++i) EXPECT_NEAR(st[i][0], c.xs[i], 1e-9);
  }
  const auto st = subdivisionStations(std::vector<double>{0, 12, 25}, std::vector<double>{0, 0, 0},
                                      std::vector<double>{0, 12, 38}, 10);
  EXPECT_NEAR(st[1][2], 10.0, 1e-9);
  EXPECT_NEAR(st[3][2], 12 + 26 * 8.0 / 13, 1e-9);
  // A turned survey line: stations lie on it.
  const std::vector<double> x{6312.4, 6321.7, 6318.05}, y{4187.9, 4195.3, 4203.85};
  for (const Station& s : subdivisionStations(x, y, {}, 2.5)) EXPECT_TRUE(std::isfinite(s[1]));
}

TEST_F(PropLineasTest, PointsFromTheLineOneBatchCancelledAndUndone) {
  const hg::Handle h = line({6312.4, 6324.4, 6337.4}, {4187.9, 4187.9, 4187.9}, {10, 22, 48});
  open(h);
  press("pushbutton15");
  const hg::Handles first = proplineas().newPoints();
  ASSERT_EQ(first.size(), 3u);
  press("pushbutton15");
  EXPECT_FALSE(hg::ishandle(first[0]));
  EXPECT_EQ(proplineas().newPoints().size(), 3u);
  user.type("Edit1", "0").press("OK");  // refused: asked again
  user.press("OKButton");               // the error dialog
  user.type("Edit1", "10").press("OK");
  press("pushbutton16");
  EXPECT_EQ(user.pending(), 0u);
  const hg::Handles pts = proplineas().newPoints();
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_EQ(hg::userDataOf(pts[1]).number(0), 4.0);
  EXPECT_EQ(hg::zdataOf(pts[1])[0], 20.0);
  storeUndoLists(undo(programUndoLists()));
  EXPECT_EQ(hg::userDataOf(pts[1]).number(0), -2.0);
  storeUndoLists(redo(programUndoLists()));
  EXPECT_EQ(hg::userDataOf(pts[1]).number(0), 4.0);
  EXPECT_EQ(hg::get(pts[1], "Visible").str(), "on");
  press("pushbutton13");
  for (hg::Handle p : pts) EXPECT_FALSE(hg::ishandle(p));
}

}  // namespace
}  // namespace calvian::properties
