// The contour window in the started program: its layout, the data polygon clicked in the plan,
// the calculation by the real helper, the drawn lines and keeping them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <set>

#include "contour_window_fixture.h"

namespace calvian::contours {
namespace {

using val::Value;

TEST_F(ContourWindowTest, LayoutPutsTheListedControlsFirstAndReusesTheWindow) {
  ASSERT_TRUE(hg::ishandle(window()));
  const hg::Handles kids = hg::allChildren(window());
  ASSERT_FALSE(kids.empty());
  EXPECT_EQ(hg::get(kids.front(), "Tag").str(), "pushbutton1");
  const auto& listado = MenuCnivel::listado();
  std::size_t lastListed = 0, firstOther = kids.size();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const std::string tag = hg::get(kids[i], "Tag").str();
    if (std::find(listado.begin(), listado.end(), tag) != listado.end())
      lastListed = i;
    else
      firstOther = std::min(firstOther, i);
  }
  EXPECT_EQ(lastListed, listado.size() - 1);
  EXPECT_EQ(firstOther, listado.size());
  EXPECT_EQ(menucnivel().layout("REUSE"), window());
  EXPECT_EQ(menucnivel().layout("reuse"), window());
}

TEST_F(ContourWindowTest, ContoursOfAPlaneChosenByPolygonLieAtTheTypedLevels) {
  survey(60);
  k72("menucnivel");
  EXPECT_EQ(hg::get(window(), "Visible").str(), "on");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  ASSERT_FALSE(drawingState().puntosDatoMDT.empty());
  chooseMethod(3);
  typeLevels(std::to_string(X0 + 10), "2.5", std::to_string(X0 + 25));
  EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), "on");
  const Value xlim = hg::get(ax(), "XLim"), ylim = hg::get(ax(), "YLim");
  callback("pushbutton4");

  const hg::Handles& lines = contourState().results.TIN.H;
  ASSERT_FALSE(lines.empty());
  const Value levels = programState().valoresPorDefecto.findField("CNniveles")[0];
  std::set<double> typed(levels.numbers().begin() + 1, levels.numbers().end());
  const double layer = roleLayer("layerCNivel");
  double previous = -INFINITY;
  for (hg::Handle h : lines) {
    const auto z = hg::zdataOf(h), x = hg::xdataOf(h);
    ASSERT_FALSE(z.empty());
    EXPECT_TRUE(typed.count(z[0])) << z[0];
    EXPECT_GE(z[0], previous);
    previous = z[0];
    for (std::size_t k = 0; k < z.size(); ++k) {
      EXPECT_EQ(z[k], z[0]);
      EXPECT_NEAR(x[k], z[0], 1e-6);
    }
    EXPECT_EQ(hg::get(h, "UserData").number(0), layer);
  }
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);
  EXPECT_EQ(hg::get(ax(), "YLim"), ylim);
  EXPECT_EQ(hg::get(handles()["pushbutton24"], "Enable").str(), "on");

  // Kept, the lines stay through the next calculation, tagged with their result's name.
  const hg::Handles kept = lines;
  callback("pushbutton24");
  typeLevels(std::to_string(X0 + 11), "5", std::to_string(X0 + 21));
  callback("pushbutton4");
  for (hg::Handle h : kept) {
    ASSERT_TRUE(hg::ishandle(h));
    EXPECT_EQ(hg::get(h, "Tag").str(), "H_TIN");
  }
  EXPECT_FALSE(contourState().results.TIN.H.empty());
  // Closing hides the window and hands the second set over as well.
  const hg::Handles second = contourState().results.TIN.H;
  callback("pushbutton1");
  EXPECT_EQ(hg::get(window(), "Visible").str(), "off");
  EXPECT_TRUE(contourState().results.TIN.H.empty());
  for (hg::Handle h : second) EXPECT_EQ(hg::get(h, "Tag").str(), "H_TIN");
}

TEST_F(ContourWindowTest, LevelsOutsideTheHeightsSendNothingAndKeepEarlierLines) {
  survey(30);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(1);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 20));
  callback("pushbutton4");
  const hg::Handles first = contourState().results.cubico.H;
  ASSERT_FALSE(first.empty());
  user.press("OKButton");  // the warning
  typeLevels(std::to_string(X0 + 100), "5", std::to_string(X0 + 120));
  callback("pushbutton4");
  EXPECT_EQ(contourState().results.cubico.H, first);
  for (hg::Handle h : first) EXPECT_TRUE(hg::ishandle(h));
}

// A stand-in for the helper in a folder of its own.
void fakeHelper(const std::filesystem::path& dir, const std::string& script) {
  const std::filesystem::path file = dir / "tavrop";
  std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

TEST_F(ContourWindowTest, AFailedOrCancelledCalculationKeepsTheEarlierContours) {
  survey(30);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(3);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 20));
  callback("pushbutton4");
  const hg::Handles first = contourState().results.TIN.H;
  ASSERT_FALSE(first.empty());
  test::ScratchFolder helpers;
  remote::setHelperDir(helpers.path());

  // The helper answers with an error: the text is shown, the lines stay.
  fakeHelper(helpers.path(), "echo 'error: no terrain here' > TEMPORAL; touch END.txt");
  std::string shown;
  user.then("the error", [&] { shown = test::shownTexts(); });
  user.press("OKButton");
  callback("pushbutton4");
  EXPECT_NE(shown.find("error: no terrain here"), std::string::npos) << shown;
  EXPECT_EQ(contourState().results.TIN.H, first);

  // A helper that never answers: Esc ends it, the status line says so, the lines stay and the
  // window's controls are back.
  fakeHelper(helpers.path(), "sleep 30");
  user.duringPause()
      .then("Esc in the main window", [&] { hg::keyPress(fig(), "\x1b", "escape", {}); })
      .duringWaits();
  callback("pushbutton4");
  EXPECT_EQ(status(), texto("INFOCalculoCancelado"));
  EXPECT_EQ(contourState().results.TIN.H, first);
  for (hg::Handle h : first) EXPECT_TRUE(hg::ishandle(h));
  EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), "on");
  EXPECT_EQ(hg::get(handles()["pushbutton10"], "Enable").str(), "on");
}

TEST_F(ContourWindowTest, KrigingShowsTheElevationsAndASecondRunReplacesEverySet) {
  survey(40);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(2);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 25));
  terrainState().variograma = Value();
  const auto countLines = [&] {
    return hg::findobj(ax(), hg::Query().type(hg::Type::Line)).size();
  };
  const std::size_t before = countLines();
  user.press("OKButton");  // the default variogram's warning
  callback("pushbutton4");
  const ContourResults& r = contourState().results;
  ASSERT_FALSE(r.krigeado.H.empty());
  const double layer = roleLayer("layerCNivel");
  for (hg::Handle h : r.krigeado.H) {
    EXPECT_EQ(hg::get(h, "Visible").str(), "on");
    EXPECT_EQ(hg::get(h, "UserData").number(0), layer);
  }
  for (hg::Handle h : r.Hsigma) {
    EXPECT_EQ(hg::get(h, "Visible").str(), "off");
    EXPECT_EQ(hg::get(h, "UserData").number(0), std::numbers::pi);
  }
  EXPECT_EQ(terrainState().variograma.findField("linaje")->str(), "estimated");
  const std::size_t afterFirst = countLines();
  user.press("OKButton");
  callback("pushbutton4");
  EXPECT_EQ(countLines(), afterFirst);
  EXPECT_GT(afterFirst, before);
}

TEST_F(ContourWindowTest, HolesAreAddedSteppedAndDeleted) {
  survey(20);
  k72("menucnivel");
  const auto addHole = [&](std::vector<std::array<double, 2>> v) {
    callback("pushbutton21");
    for (std::size_t i = 0; i + 1 < v.size(); ++i) left(v[i][0], v[i][1]);
    right(v.back()[0], v.back()[1]);
  };
  addHole({{10, 10}, {14, 10.5}, {12, 13}});
  addHole({{20, 8}, {24, 8.2}, {23.5, 12}, {20.3, 11.7}});
  TerrainState& t = terrainState();
  ASSERT_EQ(t.Agujeros.size(), 2u);
  EXPECT_EQ(t.numAgujero, 2);
  EXPECT_EQ(hg::get(handles()["pushbutton22"], "Enable").str(), "on");
  EXPECT_EQ(polygonBlock(t.Agujeros).columns(),
            1 + hg::xdataOf(t.Agujeros[0]).size() + 1 + hg::xdataOf(t.Agujeros[1]).size());
  callback("pushbutton23");  // after the last, the first
  EXPECT_EQ(t.numAgujero, 1);
  callback("pushbutton23");
  EXPECT_EQ(t.numAgujero, 2);
  // A soft-deleted hole leaves the list.
  hg::set(t.Agujeros[0], "UserData", Value(-2.0));
  callback("pushbutton23");
  EXPECT_EQ(t.Agujeros.size(), 1u);
  EXPECT_EQ(t.numAgujero, 1);
  callback("pushbutton22");
  EXPECT_TRUE(t.Agujeros.empty());
  EXPECT_EQ(hg::get(handles()["pushbutton22"], "Enable").str(), "off");
  EXPECT_EQ(hg::get(handles()["pushbutton23"], "Enable").str(), "off");
}

TEST_F(ContourWindowTest, TargetLayerChoiceNeverOffersTheDataLayer) {
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Points", "Roads", "Contours"}));
  programState().layersVisibles = {1, 1, 1};
  const hg::Handles pts = survey(3);
  for (hg::Handle p : pts) hg::set(p, "UserData", Value(1.0));
  drawingState().puntosDatoMDT = pts;
  const auto choose = [&](double entry) {
    hg::set(handles()["radiobutton1"], "Value", Value(entry));
    callback("radiobutton1");
  };
  std::string offered;
  user.then("the offer", [&] { offered = test::shownTexts(); });
  user.pick("listbox", 2).press("ok_btn");
  choose(2);
  EXPECT_EQ(offered.find("Points\n"), std::string::npos) << offered;
  EXPECT_EQ(roleLayer("layerCNivel"), 3);
  EXPECT_EQ(hg::get(handles()["radiobutton1"], "String").cellTexts().front(), "Contours");
  EXPECT_EQ(hg::get(handles()["radiobutton1"], "Value").number(0), 1);

  // A new layer; then a name that exists already warns and takes that layer.
  user.type("Edit1", "Isolines").press("OK");
  choose(3);
  EXPECT_EQ(roleLayer("layerCNivel"), 4);
  EXPECT_EQ(programState().layersVisibles.size(), 4u);
  user.type("Edit1", "Roads").press("OK").press("OKButton");
  choose(3);
  EXPECT_EQ(roleLayer("layerCNivel"), 2);
  EXPECT_EQ(hg::getappdata(fig(), "layers").numel(), 4u);
  // Cancelled, the contour layer stays.
  user.press("cancel_btn");
  choose(2);
  EXPECT_EQ(roleLayer("layerCNivel"), 2);
}

TEST_F(ContourWindowTest, EnablingRuleAsATable) {
  const hg::Handles pts = survey(4);
  Value variogram = Value::structure();
  variogram.setField("Sill", Value(2.0));
  variogram.setField("Range", Value(30.0));
  struct Case {
    const char* name;
    double method;
    bool levels, points;
    const char *range, *sill;
    bool hasVariogram, allowed;
  };
  const std::string alcance = texto("ValorDeAlcance"), meseta = texto("ValorDeMeseta");
  const std::vector<Case> cases = {
      {"cubic, all there", 1, true, true, "", "", false, true},
      {"levels missing", 1, false, true, "", "", false, false},
      {"no points", 3, true, false, "", "", false, false},
      {"kriging typed", 2, true, true, "30", "2", true, true},
      {"kriging placeholders", 2, true, true, alcance.c_str(), meseta.c_str(), true, false},
      {"kriging range 0", 2, true, true, "0", "2", true, false},
      {"kriging range -5", 2, true, true, "-5", "2", true, false},
      {"kriging sill letters", 2, true, true, "30", "abc", true, false},
      {"kriging no variogram", 2, true, true, "30", "2", false, false},
  };
  for (const Case& c : cases) {
    drawingState().puntosDatoMDT = c.points ? pts : hg::Handles{};
    drawingState().seleccionados.assign(c.points ? pts.size() : 0, {0, 0, 0, 0});
    terrainState().variograma = c.hasVariogram ? variogram : Value();
    hg::set(handles()["edit4"], "String", Value(c.range));
    hg::set(handles()["edit5"], "String", Value(c.sill));
    hg::set(handles()["popupmenu1"], "Value", Value(c.method));
    callback("popupmenu1");
    hg::set(handles()["edit1"], "String", Value(c.levels ? "100" : ""));
    hg::set(handles()["edit2"], "String", Value("1"));
    hg::set(handles()["edit3"], "String", Value("110"));
    callback("edit3");
    EXPECT_EQ(hg::get(handles()["pushbutton4"], "Enable").str(), c.allowed ? "on" : "off")
        << c.name;
  }
  // The method pop-up shows the method's controls.
  hg::set(handles()["popupmenu1"], "Value", Value(2.0));
  callback("popupmenu1");
  EXPECT_EQ(hg::get(handles()["pushbutton6"], "Visible").str(), "off");
  EXPECT_EQ(hg::get(handles()["edit4"], "Visible").str(), "on");
  hg::set(handles()["popupmenu1"], "Value", Value(3.0));
  callback("popupmenu1");
  EXPECT_EQ(hg::get(handles()["checkbox4"], "Visible").str(), "on");
  EXPECT_EQ(hg::get(handles()["checkbox4"], "Enable").str(), "off");
  EXPECT_EQ(hg::get(handles()["pushbutton7"], "Visible").str(), "off");
}

TEST_F(ContourWindowTest, KeptContoursSurviveSaveAndReopen) {
  survey(30);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(3);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 20));
  callback("pushbutton4");
  ASSERT_FALSE(contourState().results.TIN.H.empty());
  callback("pushbutton24");
  const auto kept = [&] {
    std::multiset<std::pair<double, double>> levelAndLayer;
    for (hg::Handle h : hg::findall(ax(), hg::Query().type(hg::Type::Line).tag("H_TIN")))
      levelAndLayer.insert({hg::zdataOf(h)[0], hg::get(h, "UserData").number(0)});
    return levelAndLayer;
  };
  const auto before = kept();
  ASSERT_FALSE(before.empty());
  const std::string path = (home / "contours.tmt").string();
  dialogs.chooseFile(path);
  k72("salvarComo");
  dialogs.chooseFile(path);
  k72("abrir");
  EXPECT_EQ(kept(), before);
}

TEST_F(ContourWindowTest, ImproveCurvesRaisesTheDetailToEightyThenDisablesItself) {
  survey(25);
  k72("menucnivel");
  choosePolygon({{3, 2}, {33, 3}, {32, 26}, {4, 27}});
  chooseMethod(1);
  typeLevels(std::to_string(X0 + 10), "5", std::to_string(X0 + 20));
  const auto detail = [] {
    return programState().valoresPorDefecto.findField("CNdetalle")->number(0);
  };
  callback("pushbutton4");
  EXPECT_EQ(detail(), 10);
  EXPECT_EQ(hg::get(handles()["pushbutton6"], "Visible").str(), "on");
  EXPECT_EQ(hg::get(handles()["pushbutton4"], "Visible").str(), "off");
  for (double expected = 20; expected <= 80; expected += 10) {
    callback("pushbutton6");
    EXPECT_EQ(detail(), expected);
    EXPECT_FALSE(contourState().results.cubico.H.empty());
  }
  EXPECT_EQ(hg::get(handles()["pushbutton6"], "Enable").str(), "on");
  callback("pushbutton6");
  EXPECT_EQ(detail(), 80);
  EXPECT_EQ(hg::get(handles()["pushbutton6"], "Enable").str(), "off");
  // A calculate press starts again at 10.
  callback("pushbutton4");
  EXPECT_EQ(detail(), 10);
}

TEST_F(ContourWindowTest, LauncherDataRefresh) {
  const hg::Handles pts = survey(5);
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool keeps;
    const char* label;
  };
  const std::vector<Case> cases = {
      {"no data", [&] { drawingState().puntosDatoMDT.clear(); }, false, "Define"},
      {"all live", [&] { drawingState().puntosDatoMDT = pts; }, true, "Redefine"},
      {"soft-deleted",
       [&] {
         drawingState().puntosDatoMDT = pts;
         hg::set(pts[1], "UserData", Value(-2.0));
       },
       false, "Define"},
  };
  for (const Case& c : cases) {
    hg::set(pts[1], "UserData", Value(1.0));
    drawingState().seleccionados.clear();
    c.prepare();
    refreshWindowData(window(), "pushbutton10");
    EXPECT_EQ(!drawingState().puntosDatoMDT.empty(), c.keeps) << c.name;
    EXPECT_EQ(drawingState().seleccionados.size(), c.keeps ? pts.size() : 0u) << c.name;
    EXPECT_EQ(hg::get(handles()["pushbutton10"], "String").str(), c.label) << c.name;
  }
}

TEST_F(ContourWindowTest, DrawContourCountsLineTypesFromTheLowestDrawnLevel) {
  // Two pieces at 100 and one at 90, list [0 90 100 110], two types.
  const Value c = Value::matrix(2, 9, {100, 2, 1, 1, 2, 2, 90, 2, 3, 3, 4, 4, 100, 2, 5, 5, 6, 6});
  LineTypes types;
  types.color = {{1, 0, 0}, {0, 0, 1}};
  types.style = {"-", "--"};
  types.width = {0.5, 2};
  const Value xlim = hg::get(ax(), "XLim");
  const hg::Handles h = drawContour(ax(), c, {0, 90, 100, 110}, types);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(hg::get(h[0], "UserData").number(0), 90);
  EXPECT_EQ(hg::get(h[0], "LineStyle").str(), "-");
  EXPECT_EQ(hg::get(h[1], "LineStyle").str(), "--");
  EXPECT_EQ(hg::get(h[2], "LineStyle").str(), "--");
  EXPECT_EQ(hg::xdataOf(h[1])[0], 1);  // equal levels keep the matrix order
  EXPECT_EQ(hg::get(ax(), "XLim"), xlim);
  EXPECT_TRUE(drawContour(ax(), Value(), {0}, types).empty());
}

TEST_F(ContourWindowTest, BoundaryAndHoleBlocks) {
  const hg::Handle a = line({1, 2, 3, 4, 1}, {1, 1, 2, 2, 1});
  const hg::Handle b = line({5, 6, 7, 5}, {5, 6, 5, 5});
  const num::ContourMatrix m = polygonBlock({a, b});
  ASSERT_EQ(m.columns(), 11u);
  EXPECT_EQ(m.first[0], 1234);
  EXPECT_EQ(m.second[0], 5);
  EXPECT_EQ(m.first[6], 1234);
  EXPECT_EQ(m.second[6], 4);
  const num::ContourMatrix none = polygonBlock({});
  EXPECT_EQ(none.first, std::vector<double>{0});
  hg::set(b, "UserData", Value(-2.0));
  EXPECT_EQ(polygonBlock({a, b}).first, std::vector<double>{0});
  // The default variogram of points on one vertical line keeps a positive range.
  const Value v = terrain::defaultedVariogram(Value(), {3, 3, 3}, {1, 4, 10}, {5, 5, 5});
  EXPECT_EQ(v.findField("Range")->number(0), 3);
  EXPECT_EQ(v.findField("Sill")->number(0), 1);
}

}  // namespace
}  // namespace calvian::contours
