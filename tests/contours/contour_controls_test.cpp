// The contour window's controls around a calculation, driven as its user drives them: the rule
// that makes calculate, the drop buttons and the dimension window's elevation box usable, the
// typed variogram's check, the result controls after a calculation, the method and the lamp of
// every calculation window, and the windows the Calculate menu rows show.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "contour_window_fixture.h"
#include "contours/contour_requests.h"
#include "contours/contour_window_state.h"
#include "state/k72.h"

namespace calvian::contours {
namespace {

using Vertices = test::ContourWindowFixture::Vertices;

const Vertices kWhole = {{3.2, 2.4}, {33.1, 3.3}, {32.4, 26.1}, {4.3, 26.8}};

class ContourControlsTest : public ContourWindowTest {
 protected:
  ContourControlsTest() { resultControlState() = ResultControlState{}; }

  static dialogs::GuiHandles windowOf(hg::Handle ToolWindowsState::*w) {
    return dialogs::GuiHandles::of(toolWindows().*w);
  }

  // The data polygon over the whole survey, kriging, and the levels 625 to 640.
  void krigingReady() {
    openWindow();
    choosePolygon(kWhole);
    chooseMethod(2);
    typeLevels("625", "5", "640");
  }

  // The specify choice ticked and a range and sill typed.
  void typeVariogram(const std::string& range, const std::string& sill) {
    if (hg::get(control("radiobutton8"), "Value").number(0) != 1) press("radiobutton8");
    user.in(window()).type("edit4", range).type("edit5", sill).in(hg::kRoot).run();
  }

  // Presses this calculation button and returns the texts of the boxes it showed.
  std::string pressSeeing(const char* button, int boxes) {
    std::string seen;
    user.in(window()).press(button).in(hg::kRoot);
    for (int i = 0; i < boxes; ++i)
      user.then("read the box", [&] { seen += test::shownTexts(); }).press("OKButton");
    user.run();
    return seen;
  }

  // The dimension window's elevation box follows whether a model can be calculated.
  static bool elevationBoxOn() {
    const hg::Handle box = windowOf(&ToolWindowsState::acot_fig)["checkbox4"];
    return UserProgramTest::enabled(box) && hg::get(box, "Value").number(0) == 1;
  }
};

// Each step, taken in order by the user, leaves calculate, the drop buttons and the dimension
// window's elevation box as its row says.
TEST_F(ContourControlsTest, EnablingRuleAsATable) {
  const hg::Handles pts = survey(40);
  openWindow();
  choosePolygon(kWhole);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool calculate, drops;
  };
  const std::vector<Step> steps = {
      {"cubic, levels missing",
       [&] { user.in(window()).type("edit1", "625").type("edit2", "5").in(hg::kRoot).run(); },
       false, true},
      {"cubic, all there", [&] { type("edit3", "640"); }, true, true},
      {"linear, all there", [&] { chooseMethod(3); }, true, true},
      {"kriging without a variogram", [&] { chooseMethod(2); }, false, false},
      {"kriging, a model but the placeholders",
       [&] {
         press("radiobutton8");
         pick("popupmenu2", 4);
         type("edit3", "640");
       },
       false, false},
      {"kriging typed", [&] { typeVariogram("30", "2"); }, true, true},
      {"kriging range 0", [&] { type("edit4", "0"); }, false, false},
      {"kriging range -5", [&] { type("edit4", "-5"); }, false, false},
      {"kriging range of letters", [&] { type("edit4", "abc"); }, false, false},
      {"kriging sill of letters", [&] { typeVariogram("30", "abc"); }, false, false},
      {"kriging typed again", [&] { type("edit5", "2"); }, true, true},
      {"kriging estimated",
       [&] {
         user.in(window()).press("radiobutton7").in(hg::kRoot).press("Btn1").run();
         ASSERT_EQ(terrainState().variograma.findField("linaje")->str(), "calculated");
       },
       true, true},
      {"kriging, levels cleared (the rule waits for a typed level)", [&] { type("edit1", ""); },
       true, true},
      {"kriging, a level typed back", [&] { type("edit1", "625"); }, true, true},
      {"linear, a data point deleted and the window reopened",
       [&] {
         press("pushbutton1");
         menu("seleccionPorPicado");
         click(hg::xdataOf(pts[5])[0], hg::ydataOf(pts[5])[0]);
         menu("menuEliminar");
         openWindow();
         chooseMethod(3);
         type("edit3", "640");
       },
       false, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_TRUE(visible("pushbutton4")) << s.name;
    EXPECT_EQ(enabled("pushbutton4"), s.calculate) << s.name;
    for (const char* drop : {"pushbutton19", "pushbutton26"})
      EXPECT_EQ(enabled(drop), s.drops) << s.name << " " << drop;
    EXPECT_EQ(elevationBoxOn(), s.calculate) << s.name;
  }
  EXPECT_TRUE(drawingState().puntosDatoMDT.empty());

  // The method pop-up shows the method's own controls.
  chooseMethod(2);
  EXPECT_FALSE(visible("pushbutton6"));
  EXPECT_TRUE(visible("edit4"));
  EXPECT_TRUE(visible("pushbutton3"));
  chooseMethod(3);
  EXPECT_TRUE(visible("checkbox4"));
  EXPECT_FALSE(enabled("checkbox4"));
  EXPECT_FALSE(visible("pushbutton7"));
  EXPECT_FALSE(visible("edit4"));
}

TEST_F(ContourControlsTest, ATypedVariogramIsCheckedBeforeTheCalculation) {
  survey(40);
  krigingReady();
  menu("menuPerfiles");
  const hg::Handle profiles = toolWindows().perf_fig;
  struct Case {
    const char *range, *sill;
    bool sillError, rangeError;
  };
  for (const Case& c :
       {Case{"30", "abc", true, false}, Case{"-5", "2", false, true}, Case{"0", "", true, true}}) {
    SCOPED_TRACE(std::string(c.range) + " / " + c.sill);
    typeVariogram(c.range, c.sill);
    EXPECT_FALSE(enabled("pushbutton4"));
    // Kriging chosen in the profile window finds calculate as the cubic method left it.
    chooseMethod(1);
    ASSERT_TRUE(enabled("pushbutton4"));
    pick(profiles, "popupmenu1", 2);
    ASSERT_TRUE(visible("edit5"));
    const Value before = terrainState().variograma;
    const auto unchanged = [&](const char* name) {
      const double a = before.findField(name)->number(0);
      const double b = terrainState().variograma.findField(name)->number(0);
      return a == b || (std::isnan(a) && std::isnan(b));
    };
    const std::string seen = pressSeeing("pushbutton4", int(c.sillError) + int(c.rangeError));
    EXPECT_EQ(seen.find(texto("ERRORSillDebeSerPositiva")) != std::string::npos, c.sillError);
    EXPECT_EQ(seen.find(texto("ERRORRangoDebeSerPositiva")) != std::string::npos, c.rangeError);
    EXPECT_TRUE(contourState().results.krigeado.H.empty());
    EXPECT_TRUE(unchanged("Sill") && unchanged("Range"));
    EXPECT_EQ(user.pending(), 0u);
  }
  // A valid one replaces the program's variogram with the model chosen in the list, and the
  // request sends that model.
  std::vector<VariogramFields> sent;
  registerContourRequest("ISO_kriging", [&](const ContourData& d, const VariogramFields& f) {
    sent.push_back(f);
    return ISO_kriging(d, f.Sill, f.Range, f.model, f.P, f.Polin, f.r, f.b);
  });
  typeVariogram("30", "2.5");
  pick("popupmenu2", 2);
  ASSERT_TRUE(enabled("pushbutton4"));
  terrainState().matrixA = Value(1.0);
  calculate();
  registerContourRequests();
  const Value& v = terrainState().variograma;
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.findField("Sill")->number(0), 2.5);
  EXPECT_EQ(v.findField("Range")->number(0), 30);
  EXPECT_EQ(v.findField("model")->number(0), 2);
  EXPECT_EQ(v.findField("Polin")->str(), "monom   ");
  EXPECT_EQ(v.findField("linaje")->str(), "specified");
  EXPECT_TRUE(terrainState().matrixA.isEmpty());
  const hg::Handles drawn = contourState().results.krigeado.H;
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].model, 2);
  EXPECT_EQ(sent[0].Sill, 2.5);
  EXPECT_EQ(sent[0].Range, 30);
  // More detail checks the typed fields as well: letters in the sill stop it.
  type("edit5", "abc");
  ASSERT_TRUE(enabled("pushbutton3"));
  const std::string seen = pressSeeing("pushbutton3", 1);
  EXPECT_NE(seen.find(texto("ERRORSillDebeSerPositiva")), std::string::npos);
  EXPECT_EQ(contourState().results.krigeado.H, drawn);
}

TEST_F(ContourControlsTest, ResultControlsFollowTheCalculation) {
  survey(40);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(3);
  const std::vector<const char*> results = {"pushbutton2", "pushbutton24", "pushbutton20"};
  // A failed calculation (levels above every height) enables nothing.
  typeLevels("900", "5", "925");
  pressSeeing("pushbutton4", 1);
  for (const char* tag : results) EXPECT_FALSE(enabled(tag)) << tag;
  EXPECT_FALSE(enabled("checkbox4"));
  EXPECT_EQ(resultControlState().calculatedMethod, 0);

  struct Case {
    double method;
    const char* shown;  // the calculation button in place afterwards
    std::vector<const char*> enabled;
  };
  const std::vector<Case> cases = {
      {3, "pushbutton4", {"checkbox4"}},
      {1, "pushbutton6", {"pushbutton6"}},
      {2, "pushbutton3", {"pushbutton3", "radiobutton4", "text6", "pushbutton19", "pushbutton26"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    chooseMethod(c.method);
    if (c.method == 2) typeVariogram("30", "2");
    typeLevels("625", "5", "640");
    // The rule has already put the drop buttons on; everything else waits for the result.
    for (const char* tag : c.enabled)
      if (std::string(tag) != "pushbutton19" && std::string(tag) != "pushbutton26") {
        EXPECT_FALSE(enabled(tag)) << tag;
      }
    calculate();
    for (const char* tag : results) EXPECT_TRUE(enabled(tag)) << tag;
    for (const char* tag : c.enabled) EXPECT_TRUE(enabled(tag)) << tag;
    // No drop path has been drawn: there is nothing to replay.
    EXPECT_FALSE(enabled("pushbutton25"));
    for (const char* tag : {"pushbutton4", "pushbutton3", "pushbutton6"})
      EXPECT_EQ(visible(tag), std::string(tag) == c.shown) << tag;
    press("pushbutton24");
    EXPECT_FALSE(enabled("pushbutton2"));
  }
  // The drop buttons follow the kriging set on show, also through a recalculation.
  pick("radiobutton4", 2);
  EXPECT_FALSE(enabled("pushbutton19"));
  press("pushbutton3");
  EXPECT_FALSE(enabled("pushbutton19"));
  EXPECT_FALSE(enabled("pushbutton25"));
  pick("radiobutton4", 1);
  EXPECT_TRUE(enabled("pushbutton19"));
  EXPECT_TRUE(enabled("pushbutton26"));
}

TEST_F(ContourControlsTest, TheMethodAndTheLampReachEveryCalculationWindow) {
  survey(12);
  openWindow();
  choosePolygon(kWhole);
  const hg::Handles data(drawingState().puntosDatoMDT.owners().begin(),
                         drawingState().puntosDatoMDT.owners().end());
  ASSERT_FALSE(data.empty());
  const std::vector<hg::Handle ToolWindowsState::*> windows = {
      &ToolWindowsState::cniv_fig, &ToolWindowsState::vol_fig, &ToolWindowsState::perf_fig,
      &ToolWindowsState::mdt_fig};
  // The method goes to every calculation window's list.
  chooseMethod(3);
  for (auto w : windows) EXPECT_EQ(hg::get(windowOf(w)["popupmenu1"], "Value").number(0), 3);
  chooseMethod(1);
  for (auto w : windows) EXPECT_EQ(hg::get(windowOf(w)["popupmenu1"], "Value").number(0), 1);
  // The volume window's lamp switches every lamp and the highlight of the data points.
  menu("menuVolumenes");
  const Value& images = programState().IMAGENES;
  for (double value : {0.0, 1.0}) {
    press(toolWindows().vol_fig, "togglebutton1");
    const Value& picture = *images.findField(value == 0 ? "apagada" : "encendida");
    for (auto w : windows) {
      const hg::Handle lamp = windowOf(w)["togglebutton1"];
      EXPECT_EQ(hg::get(lamp, "Value").number(0), value);
      EXPECT_EQ(hg::get(lamp, "CData"), picture);
    }
    for (hg::Handle p : data) EXPECT_EQ(hg::get(p, "Selected").str(), value == 0 ? "on" : "off");
  }
}

TEST_F(ContourControlsTest, TheCalculateRowsShowTheirWindowsUpToDate) {
  for (const char* action : {"menucnivel", "menugotas", "menumdt", "menuVolumenes", "menuPerfiles"})
    EXPECT_TRUE(isAction(action)) << action;
  survey(30);
  openWindow();
  choosePolygon(kWhole);
  chooseMethod(3);
  typeLevels("625", "5", "640");
  calculate();
  press("pushbutton24");  // kept, the lines are tagged "H_TIN"
  menu("menumdt");
  const dialogs::GuiHandles terrain = windowOf(&ToolWindowsState::mdt_fig);
  EXPECT_TRUE(UserProgramTest::enabled(terrain["pushbutton14"]));
  EXPECT_TRUE(UserProgramTest::enabled(terrain["radiobutton2"]));
  EXPECT_FALSE(UserProgramTest::enabled(terrain["radiobutton3"]));  // no cut areas
  EXPECT_FALSE(UserProgramTest::enabled(terrain["radiobutton16"]));
  // The cubic method has no kept lines.
  chooseMethod(1);
  menu("menumdt");
  EXPECT_FALSE(UserProgramTest::enabled(terrain["radiobutton2"]));
  // With data the profile option is usable; the volume row ends the drawing operation.
  menu("menuPerfiles");
  EXPECT_TRUE(UserProgramTest::enabled(windowOf(&ToolWindowsState::perf_fig)["radiobutton4"]));
  menu("seleccionPorPicado");
  ASSERT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  menu("menuVolumenes");
  EXPECT_EQ(programState().OpEnDibujo, "");
  for (hg::Handle w : {toolWindows().mdt_fig, toolWindows().perf_fig, toolWindows().vol_fig})
    EXPECT_TRUE(UserProgramTest::visible(w));
}

}  // namespace
}  // namespace calvian::contours
