// The contour window's controls around a calculation: the typed variogram's check, the result
// controls after a calculation, the lamp of every calculation window, and the launcher rows.
#include <gtest/gtest.h>

#include "app/calculation_launchers.h"
#include "contour_window_fixture.h"
#include "contours/contour_requests.h"
#include "contours/contour_window_state.h"
#include "state/viewer_state.h"
#include "terrain/method_switch.h"
#include "tool_window_fixtures.h"

namespace calvian::contours {
namespace {

class ContourControlsTest : public ContourWindowTest {
 protected:
  ContourControlsTest() { resultControlState() = ResultControlState{}; }

  // Kriging with the typed variogram chosen.
  void specify(const char* range, const char* sill) {
    hg::set(handles()["radiobutton8"], "Value", Value(1.0));
    hg::set(handles()["edit4"], "String", Value(range));
    hg::set(handles()["edit5"], "String", Value(sill));
  }

  // Presses calculate and returns the texts of the boxes it showed.
  std::string calculateSeeing(int boxes) {
    std::string seen;
    for (int i = 0; i < boxes; ++i)
      user.then("the box", [&] { seen += test::shownTexts(); }).press("OKButton");
    callback("pushbutton4");
    return seen;
  }
};

TEST_F(ContourControlsTest, ATypedVariogramIsCheckedBeforeTheCalculation) {
  survey(40);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(2);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 25));
  terrainState().variograma = Value();
  struct Case {
    const char *range, *sill;
    bool sillError, rangeError;
  };
  for (const Case& c :
       {Case{"30", "abc", true, false}, Case{"-5", "2", false, true}, Case{"0", "", true, true}}) {
    specify(c.range, c.sill);
    const std::string seen = calculateSeeing(int(c.sillError) + int(c.rangeError));
    EXPECT_EQ(seen.find(texto("ERRORSillDebeSerPositiva")) != std::string::npos, c.sillError)
        << c.range << " " << c.sill;
    EXPECT_EQ(seen.find(texto("ERRORRangoDebeSerPositiva")) != std::string::npos, c.rangeError)
        << c.range << " " << c.sill;
    EXPECT_TRUE(contourState().results.krigeado.H.empty());
    EXPECT_TRUE(terrainState().variograma.isEmpty());
    EXPECT_EQ(user.pending(), 0u);
  }
  // A valid one replaces the program's variogram with the model chosen in the list, and the
  // request sends that model.
  std::vector<VariogramFields> sent;
  registerContourRequest("ISO_kriging", [&](const ContourData& d, const VariogramFields& f) {
    sent.push_back(f);
    return ISO_kriging(d, f.Sill, f.Range, f.model, f.P, f.Polin, f.r, f.b);
  });
  specify("30", "2.5");
  hg::set(handles()["popupmenu2"], "Value", Value(2.0));
  terrainState().matrixA = Value(1.0);
  calculateSeeing(0);
  const Value& v = terrainState().variograma;
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.findField("Sill")->number(0), 2.5);
  EXPECT_EQ(v.findField("Range")->number(0), 30);
  EXPECT_EQ(v.findField("model")->number(0), 2);
  EXPECT_EQ(v.findField("Polin")->str(), "monom   ");
  EXPECT_EQ(v.findField("linaje")->str(), "specified");
  EXPECT_TRUE(terrainState().matrixA.isEmpty());
  EXPECT_FALSE(contourState().results.krigeado.H.empty());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].model, 2);
  EXPECT_EQ(sent[0].Sill, 2.5);
  EXPECT_EQ(sent[0].Range, 30);
  registerContourRequests();
}

TEST_F(ContourControlsTest, ResultControlsFollowTheCalculationAndTheirRegistration) {
  survey(40);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(2);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 25));
  terrainState().variograma = Value();
  const auto enabled = [&](const char* tag) {
    return hg::get(handles()[tag], "Enable").str() == "on";
  };
  // A failed calculation (levels above every height) enables nothing.
  typeLevels(std::to_string(X0 + 500), "5", std::to_string(X0 + 525));
  user.press("OKButton");
  callback("pushbutton4");
  EXPECT_FALSE(enabled("pushbutton24"));
  EXPECT_EQ(resultControlState().calculatedMethod, 0);
  // Kriging: keeping the results is enabled, the drop buttons only once they are registered.
  terrain::unregisterContourControl("pushbutton19");
  hg::set(handles()["pushbutton19"], "Enable", Value("off"));
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 25));
  user.press("OKButton");  // the default variogram's warning
  callback("pushbutton4");
  EXPECT_TRUE(enabled("pushbutton24"));
  EXPECT_FALSE(enabled("pushbutton19"));
  terrain::registerContourControl("pushbutton19");
  resultControlState().krigingSet = 2;
  applyResultControls(handles());
  EXPECT_FALSE(enabled("pushbutton19"));
  resultControlState().krigingSet = 1;
  applyResultControls(handles());
  EXPECT_TRUE(enabled("pushbutton19"));
}

TEST_F(ContourControlsTest, TheMethodAndTheLampReachEveryCalculationWindow) {
  const hg::Handles pts = survey(4);
  drawingState().puntosDatoMDT = pts;
  Value images = Value::structure();
  images.setField("encendida", Value(1.0));
  images.setField("apagada", Value(0.0));
  programState().IMAGENES = images;
  ToolWindowsState& t = toolWindows();
  t.vol_fig = test::fixtureWindow(test::kVolumeTags);
  t.perf_fig = test::fixtureWindow(test::kProfileTags);
  t.mdt_fig = test::fixtureWindow(test::kTerrainTags);
  // The method goes to every calculation window's list.
  chooseMethod(3);
  for (hg::Handle w : {t.vol_fig, t.perf_fig, t.mdt_fig})
    EXPECT_EQ(hg::get(toolWindowHandles(w)["popupmenu1"], "Value").number(0), 3);
  for (double value : {0.0, 1.0}) {
    const dialogs::GuiHandles volume = toolWindowHandles(t.vol_fig);
    hg::set(volume["togglebutton1"], "Value", Value(value));
    terrain::prendoApago(volume);
    for (hg::Handle w : {t.cniv_fig, t.vol_fig, t.perf_fig, t.mdt_fig}) {
      const hg::Handle lamp = toolWindowHandles(w)["togglebutton1"];
      EXPECT_EQ(hg::get(lamp, "Value").number(0), value);
      EXPECT_EQ(hg::get(lamp, "CData").number(0), value);
    }
    for (hg::Handle p : pts) EXPECT_EQ(hg::get(p, "Selected").str(), value == 0 ? "on" : "off");
  }
}

TEST_F(ContourControlsTest, EveryLauncherRowIsAnAction) {
  for (const char* action : {"menucnivel", "menugotas", "menumdt", "menuVolumenes", "menuPerfiles"})
    EXPECT_TRUE(isAction(action)) << action;
  // The rows on stand-in windows.
  const auto row = [](const std::string& action) {
    for (const LauncherRow& r : calculationLaunchers())
      if (r.action == action) return r;
    return LauncherRow{};
  };
  ToolWindowsState& t = toolWindows();
  t.mdt_fig = test::fixtureWindow(test::kTerrainTags);
  t.perf_fig = test::fixtureWindow(test::kProfileTags);
  t.vol_fig = test::fixtureWindow(test::kVolumeTags);
  hg::create(hg::Type::Line, ax(), {{"Tag", "desmonte"}});
  hg::create(hg::Type::Line, ax(), {{"Tag", "H_TIN"}});
  drawingState().puntosDatoMDT.clear();
  programState().OpEnDibujo = "polilinea";
  for (const char* action : {"menumdt", "menuPerfiles", "menuVolumenes"}) launch(row(action));
  const dialogs::GuiHandles terrain = toolWindowHandles(t.mdt_fig);
  const auto state = [](const dialogs::GuiHandles& h, const char* tag, const char* property) {
    return hg::get(h[tag], property).str();
  };
  EXPECT_EQ(state(terrain, "pushbutton14", "Enable"), "off");
  EXPECT_EQ(state(terrain, "togglebutton1", "Visible"), "off");
  EXPECT_EQ(state(terrain, "radiobutton3", "Enable"), "on");
  EXPECT_EQ(state(terrain, "radiobutton16", "Enable"), "off");
  hg::set(terrain["popupmenu1"], "Value", Value(3.0));
  launch(row("menumdt"));
  EXPECT_EQ(state(terrain, "radiobutton2", "Enable"), "on");
  hg::set(terrain["popupmenu1"], "Value", Value(1.0));
  launch(row("menumdt"));
  EXPECT_EQ(state(terrain, "radiobutton2", "Enable"), "off");
  EXPECT_EQ(state(toolWindowHandles(t.perf_fig), "radiobutton4", "Enable"), "off");
  EXPECT_EQ(programState().OpEnDibujo, "");
  for (hg::Handle w : {t.mdt_fig, t.perf_fig, t.vol_fig})
    EXPECT_EQ(hg::get(w, "Visible").str(), "on");
}

}  // namespace
}  // namespace calvian::contours
