// The volume window in the started program, driven as a user drives it, with the real volume
// helper: the data points and the region drawn in the plan, the reference, the method, Estandar
// and Avanzado, the results window with its exports and labels, the cut areas and their export,
// the rule and order group, and the window over a saved, new and reopened job.
#include <gtest/gtest.h>

#include "platform/graphics/events.h"
#include "platform/value/text_number.h"
#include "profiles/volume_buttons.h"
#include "profiles/volume_results_output.h"
#include "remote/exchange_folders.h"
#include "state/terrain_state.h"
#include "volume_window_fixture.h"
#include "waiting_helper.h"

namespace calvian::profiles {
namespace {

using val::Value;

void fakeHelper(const std::filesystem::path& dir, const std::string& script) {
  const std::filesystem::path file = dir / "tavrop-volumenes";
  std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

class VolumeWindowTest : public test::VolumeWindowFixture {
 protected:
  // The centre of the visible part of the drawing.
  static std::array<double, 2> viewCentre() {
    const auto x = hg::get(ax(), "XLim").toVector(), y = hg::get(ax(), "YLim").toVector();
    return {(x[0] + x[1]) / 2, (y[0] + y[1]) / 2};
  }
  static hg::Handles volumeLabels() {
    hg::Handles out;
    for (hg::Handle t : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
      if (hg::get(t, "String").str().rfind(texto("Volumen") + " = ", 0) == 0) out.push_back(t);
    return out;
  }
  // The survey's data, the linear method, the square as the region and a level of 115.
  void squareOverTheSurvey() {
    survey(40);
    openWindow();
    chooseData();
    choose("popupmenu1", 3);
    chooseRegion(square);
    level("115");
  }
  // Edit › Select › By picking, a press on the object, Edit › Delete.
  void deleteAt(double x, double y) {
    menu("seleccionPorPicado");
    click(X0 + x, Y0 + y);
    menu("menuEliminar");
  }
};

TEST_F(VolumeWindowTest, EstandarFromTheMenuToTheTablesAndLabels) {
  survey(120);
  openWindow();
  ASSERT_TRUE(visible(window()));
  EXPECT_EQ(status(), texto("LEYENDAVOLUMEN"));
  for (const char* tag : {"pushbutton1", "pushbutton7"}) EXPECT_TRUE(usable(tag)) << tag;
  for (const char* tag :
       {"pushbutton5", "pushbutton6", "text9", "radiobutton1", "pushbutton9", "popupmenu4",
        "pushbutton4", "pushbutton8", "popupmenu5", "radiobutton4", "pushbutton2", "popupmenu1"})
    EXPECT_FALSE(enabled(control(tag))) << tag;
  for (const char* tag : {"pushbutton3", "popupmenu3", "radiobutton2", "togglebutton1"})
    EXPECT_FALSE(visible(control(tag))) << tag;

  chooseData();
  EXPECT_EQ(shown("pushbutton1"), texto("Redefinir"));
  for (const char* tag : {"popupmenu1", "popupmenu2", "pushbutton2", "radiobutton3"})
    EXPECT_TRUE(usable(tag)) << tag;
  EXPECT_FALSE(enabled(control("pushbutton5")));
  // The method shows alike in the calculation windows.
  choose("popupmenu1", 3);
  EXPECT_EQ(preference("CNtipo"), 3);
  EXPECT_EQ(
      hg::get(dialogs::GuiHandles::of(toolWindows().perf_fig)["popupmenu1"], "Value").number(0), 3);
  EXPECT_FALSE(enabled(control("pushbutton5")));  // no region yet
  chooseRegion(square);
  ASSERT_FALSE(volumesState().regionIntegrationBorder.isEmpty());
  for (const char* tag : {"text9", "pushbutton5", "pushbutton6", "radiobutton1", "radiobutton4"})
    EXPECT_TRUE(usable(tag)) << tag;

  level("115");
  push("radiobutton1");
  const std::size_t before = hg::children(ax()).size();
  push("pushbutton5");

  ASSERT_TRUE(hg::ishandle(resultsWindow()));
  const Value& v = volumesState().SingleVolEstimate;
  ASSERT_EQ(v.numel(), 2u);
  EXPECT_NEAR(v.number(0), volume(square, 115), tolerance(square));
  EXPECT_NEAR(v.number(1), cut(square, 115), tolerance(square));
  EXPECT_EQ(result("text1"), valueLine("Volumen", v.number(0)));
  EXPECT_EQ(result("text3"), valueLine("Desmonte", v.number(1)));
  EXPECT_FALSE(resultEnabled("text9"));
  EXPECT_EQ(hg::get(resultsWindow(), "WindowStyle").str(), "modal");

  // The cut areas behind every earlier object, on the cut layer, where the ground is above 115.
  const hg::Handles& areas = volumesState().HDesmontes;
  ASSERT_FALSE(areas.empty());
  const hg::Handles now = hg::children(ax());
  EXPECT_EQ(now.size(), before + areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    EXPECT_EQ(now[now.size() - areas.size() + i], areas[i]);
    EXPECT_EQ(hg::get(areas[i], "Tag").str(), "desmonte");
    EXPECT_EQ(hg::get(areas[i], "UserData").number(0), preference("layerDesmonte"));
    const auto x = hg::xdataOf(areas[i]), y = hg::ydataOf(areas[i]);
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_GE(ground(x[k] - X0, y[k] - Y0), 115 - 0.05);
  }
  EXPECT_TRUE(usable("pushbutton9"));

  // The tables: a worksheet named with its extension in capitals, and CSV.
  dialogs.chooseFile((out.path() / "Result.WK1").string());
  pushResult("pushbutton1");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "Result.WK1"));
  EXPECT_EQ(dialogs.fileRequests().back().request.folder, home.path().string());  // the data
  dialogs.chooseFile((out.path() / "table.txt").string());
  pushResult("pushbutton2");
  const std::string csv = read(out.path() / "table.txt.csv");
  EXPECT_EQ(std::stod(csv.substr(0, csv.find('\n'))), v.number(0));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2);

  // The labels under the centre of the view, selected, on the cut layer; a drag places them and
  // undo puts them back.
  const auto [cx, cy] = viewCentre();
  pushResult("pushbutton3");
  const hg::Handles labels = volumeLabels();
  ASSERT_EQ(labels.size(), 1u);
  hg::Handle cutLabel = 0;
  for (hg::Handle t : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
    if (hg::get(t, "String").str().rfind(texto("Desmonte") + " = ", 0) == 0) cutLabel = t;
  ASSERT_TRUE(cutLabel);
  const auto p0 = hg::get(labels[0], "Position").toVector();
  const double h = hg::get(labels[0], "Extent").number(3);
  EXPECT_DOUBLE_EQ(p0[0], cx);
  EXPECT_DOUBLE_EQ(p0[1], cy);
  EXPECT_NEAR(hg::get(cutLabel, "Position").number(1), cy - h, 1e-9);
  for (hg::Handle t : {labels[0], cutLabel}) {
    EXPECT_EQ(hg::get(t, "Selected").str(), "on");
    EXPECT_EQ(hg::get(t, "UserData").number(0), preference("layerDesmonte"));
  }
  EXPECT_EQ(programState().OpEnDibujo, "moverSeleccion");
  pushResult("pushbutton4");  // Aceptar
  EXPECT_FALSE(hg::ishandle(resultsWindow()));
  user.drag("QUELVARAXES", cx + 0.2, cy + 0.1, cx + 4.2, cy - 4.9).run();
  EXPECT_NEAR(hg::get(labels[0], "Position").number(0), cx + 4, 1e-6);
  menu("deshacer");
  EXPECT_NEAR(hg::get(labels[0], "Position").number(0), cx, 1e-6);
  EXPECT_NEAR(hg::get(cutLabel, "Position").number(1), cy - h, 1e-6);
}

TEST_F(VolumeWindowTest, ConcaveRegionAdvancedKrigingAndTheFallbacks) {
  survey(60);
  openWindow();
  chooseData();
  choose("popupmenu1", 3);
  chooseRegion(concave);
  level("115");
  push("radiobutton1");
  push("pushbutton5");
  const Value single = volumesState().SingleVolEstimate;
  EXPECT_NEAR(single.number(0), volume(concave, 115), tolerance(concave));
  EXPECT_NEAR(single.number(1), cut(concave, 115), tolerance(concave));
  pushResult("pushbutton4");

  // A TIN has no error estimate: a warning, then the standard window.
  std::string warned;
  push("pushbutton6", look(warned));
  EXPECT_NE(warned.find(texto("WARNNoHuboSuficientesPuntos")), std::string::npos);
  EXPECT_EQ(volumesState().tipo, "estandar");
  pushResult("pushbutton4");

  // Kriging with the default variogram: the warning, the intervals, the border on the cut layer.
  choose("popupmenu1", 2);
  push("pushbutton6", [](hg::ScriptedUser& u) { u.press("OKButton"); });
  EXPECT_EQ(volumesState().tipo, "avanzado");
  EXPECT_EQ(terrainState().variograma.field("linaje").str(), "estimated");
  const Value& ve = volumesState().VolEstimate;
  ASSERT_EQ(ve.rows(), 2u);
  EXPECT_LT(ve.number(0, 0), ve.number(0, 1));
  EXPECT_EQ(result("text5"), intervalLine(ve, 0));
  EXPECT_TRUE(resultEnabled("text9"));
  EXPECT_EQ(result("text6"), intervalLine(ve, 1));
  const hg::Handle border = volumesState().regionIntegrationBorder.number(0);
  EXPECT_EQ(hg::get(border, "UserData").number(0), preference("layerDesmonte"));
  // A four-row table of three columns.
  dialogs.chooseFile((out.path() / "adv").string());
  pushResult("pushbutton2");
  const std::string csv = read(out.path() / "adv.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 8);
  // Four labels at 0, 1, 3 and 4 text heights under the centre of the view.
  const auto [cx, cy] = viewCentre();
  const std::size_t texts = hg::findobj(ax(), hg::Query().type(hg::Type::Text)).size();
  pushResult("pushbutton3");
  hg::Handles labels = hg::findobj(ax(), hg::Query().type(hg::Type::Text));
  ASSERT_EQ(labels.size(), texts + 4);
  labels.resize(4);
  std::reverse(labels.begin(), labels.end());  // children come newest first
  const double h = hg::get(labels[0], "Extent").number(3);
  const double below[] = {0, 1, 3, 4};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto p = hg::get(labels[i], "Position").toVector();
    EXPECT_DOUBLE_EQ(p[0], cx);
    EXPECT_NEAR(p[1], cy - below[i] * h, 1e-9) << i;
  }
  EXPECT_EQ(hg::get(labels[3], "String").str().rfind(texto("StdDesmonte") + " = ", 0), 0u);
  pushResult("pushbutton4");

  // A data point deleted from the drawing meanwhile: no request.
  deleteAt(2.1, 1.3);
  std::string refused;
  push("pushbutton5", look(refused));
  EXPECT_NE(refused.find(texto("WARNSeleccionePuntosPrimero")), std::string::npos) << refused;
  EXPECT_FALSE(hg::ishandle(resultsWindow()));
}

TEST_F(VolumeWindowTest, TheReferenceTableGoesIntoTheRequest) {
  // Level 0 is a level; Avanzado with a level forgets the surface layer, Estandar does not.
  for (VolumeKind kind : {VolumeKind::Standard, VolumeKind::Advanced}) {
    shellState().valoresPorDefecto.setField("NivelDeReferencia", Value(0.0));
    shellState().valoresPorDefecto.setField("superficieDeReferencia", Value(3.0));
    const VolumeReference r = volumeReference(kind);
    EXPECT_EQ(r.codigoReferencia, 0);
    EXPECT_EQ(r.NivelDeReferencia, 0.0);
    EXPECT_EQ(r.X, std::vector<double>{0});
    EXPECT_EQ(shellState().valoresPorDefecto.field("superficieDeReferencia").isEmpty(),
              kind == VolumeKind::Advanced);
  }
  shellState().valoresPorDefecto.setField("superficieDeReferencia", Value::empty());

  // The design surface on a layer of its own: the plane of the hillside lowered by 2 m, given
  // by four shots with heights; a two-vertex line of that layer does not count.
  survey(40);
  openWindow();
  chooseData();
  choose("popupmenu1", 3);
  choose("popupmenu2", 3, [](hg::ScriptedUser& u) { u.type("Edit1", "Design").press("OK"); });
  ASSERT_EQ(preference("layerDesmonte"), 2);
  user.in(fig()).pick("PopUpDeCapas", 2).in(hg::kRoot).run();
  ASSERT_EQ(preference("layer"), 2);
  std::vector<test::SurveyPoint> design;
  for (auto [x, y] : {std::pair{0.4, 0.2}, {40.1, -0.3}, {40.3, 30.2}, {-0.2, 30.4}})
    design.push_back({X0 + x, Y0 + y, slope(x, y) - 2});
  importPoints(design, "design.csv");
  menu("dibujarPoligonoAbierto");
  click(X0 + 5, Y0 + 6);
  click(X0 + 6, Y0 + 25);
  rightClick(X0 + 6, Y0 + 25);
  user.in(fig()).pick("PopUpDeCapas", 1).in(hg::kRoot).run();
  chooseRegion(square);
  push("radiobutton3");
  choose("popupmenu4", 3, [](hg::ScriptedUser& u) { u.pick("listbox", 1).press("ok_btn"); });
  EXPECT_TRUE(shellState().valoresPorDefecto.field("NivelDeReferencia").isEmpty());
  EXPECT_EQ(preference("superficieDeReferencia"), 2);
  const VolumeReference standard = volumeReference(VolumeKind::Standard);
  EXPECT_EQ(standard.codigoReferencia, 1);
  EXPECT_EQ(standard.NivelDeReferencia, 0.0);
  EXPECT_EQ(standard.X.size(), 4u);
  EXPECT_FALSE(volumeReference(VolumeKind::Advanced).NivelDeReferencia);

  const double expected = test::VolumeWindowFixture::integral(
      square, [](double x, double y) { return ground(x, y) - slope(x, y) + 2; });
  push("pushbutton5");
  EXPECT_NEAR(volumesState().SingleVolEstimate.number(0), expected, tolerance(square));
  pushResult("pushbutton4");
  push("pushbutton6", [](hg::ScriptedUser& u) { u.press("OKButton"); });  // TIN: no estimate
  EXPECT_NEAR(volumesState().SingleVolEstimate.number(0), expected, tolerance(square));
  pushResult("pushbutton4");

  // Neither a level nor a layer: an empty level and no points; the helper finds no surface.
  shellState().valoresPorDefecto.setField("superficieDeReferencia", Value::empty());
  const VolumeReference none = volumeReference(VolumeKind::Standard);
  EXPECT_FALSE(none.NivelDeReferencia);
  EXPECT_TRUE(none.X.empty());
  std::string said;
  push("pushbutton5", look(said));
  EXPECT_NE(said.find(texto("ERRORVOLsuperficieDeReferencia")), std::string::npos) << said;
}

TEST_F(VolumeWindowTest, FailuresLeaveNothingDrawnAndThePointerBack) {
  squareOverTheSurvey();
  push("radiobutton1");

  // A helper that never answers: both buttons held and the "watch" pointer while it works; Esc
  // ends the wait, nothing is drawn and no results window opens.
  test::ScratchFolder helpers;
  remote::setHelperDir(helpers.path());
  fakeHelper(helpers.path(), "sleep 30");
  std::string during;
  user.duringPause()
      .then("look at the window",
            [&] {
              during = std::string(enabled(control("pushbutton5")) ? "on" : "off") +
                       (enabled(control("pushbutton6")) ? "on" : "off") +
                       hg::get(window(), "Pointer").str();
            })
      .then("Esc in the main window", [&] { hg::keyPress(fig(), "\x1b", "escape", {}); })
      .duringWaits();
  const std::size_t before = hg::children(ax()).size();
  push("pushbutton5");
  EXPECT_EQ(during, "offoffwatch");
  EXPECT_EQ(hg::children(ax()).size(), before);
  EXPECT_EQ(resultsWindow(), 0);  // never opened
  EXPECT_TRUE(volumesState().HDesmontes.empty());
  EXPECT_EQ(hg::get(window(), "Pointer").str(), "arrow");
  EXPECT_TRUE(usable("pushbutton5"));
  remote::setHelperDir(CALVIAN_BIN);

  // A cut-area export into a folder that cannot be written says so and names the file.
  push("pushbutton5");
  ASSERT_FALSE(volumesState().HDesmontes.empty());
  pushResult("pushbutton4");
  const std::string target = (out.path() / "missing" / "cut.csv").string();
  dialogs.chooseFile(target);
  std::string said;
  push("pushbutton9", look(said));
  EXPECT_NE(said.find(target), std::string::npos) << said;
  // Written where it can be: one line per vertex of the last cut areas.
  dialogs.chooseFile((out.path() / "cut").string());
  push("pushbutton9");
  std::size_t vertices = 0;
  for (hg::Handle p : volumesState().HDesmontes) vertices += hg::xdataOf(p).size();
  const std::string csv = read(out.path() / "cut.csv");
  EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), vertices);
  EXPECT_NE(status().find("cut.csv"), std::string::npos);

  // The border deleted from the drawing: the message, no request, both buttons off, the pointer
  // back.
  const auto bx = hg::xdataOf(volumesState().regionIntegrationBorder.number(0));
  const auto by = hg::ydataOf(volumesState().regionIntegrationBorder.number(0));
  deleteAt((bx[0] + bx[1]) / 2 - X0, (by[0] + by[1]) / 2 - Y0);
  const auto requests = std::filesystem::last_write_time(exchange.path());
  said.clear();
  push("pushbutton5", look(said));
  EXPECT_NE(said.find(texto("ERRORLaRegionDeIntegracionEstaMalDefinida")), std::string::npos);
  EXPECT_FALSE(enabled(control("pushbutton5")));
  EXPECT_FALSE(enabled(control("pushbutton6")));
  EXPECT_EQ(hg::get(window(), "Pointer").str(), "arrow");
  EXPECT_EQ(std::filesystem::last_write_time(exchange.path()), requests);
}

// A calculation its user cancels, by each of the window's calculation routes: no error box,
// nothing drawn, the button usable, and the same button calculates once the helper answers.
TEST_F(VolumeWindowTest, ACancelledCalculationIsNoErrorAndTheButtonCalculatesAgain) {
  squareOverTheSurvey();
  const struct {
    const char* name;
    const char* button;
    bool cutAreas;
    bool warned;  // the advanced result of a method without a variance warns it is the standard
  } routes[] = {{"standard", "pushbutton5", false, false},
                {"advanced", "pushbutton6", false, true},
                {"cut areas", "pushbutton5", true, false}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.name);
    if ((value("radiobutton1") != 0) != r.cutAreas) push("radiobutton1");
    test::ScratchFolder helpers;
    test::WaitingHelper helper(helpers.path(), "tavrop-volumenes");
    const std::size_t before = hg::children(ax()).size();
    test::escapeWhileHelperWorks(user, fig());
    EXPECT_NO_THROW(push(r.button));
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_EQ(hg::children(ax()).size(), before);
    const auto resultsShown = [] {
      const hg::Handle w = resultsWindow();
      return w != 0 && hg::ishandle(w) && visible(w);
    };
    EXPECT_FALSE(resultsShown());
    EXPECT_TRUE(usable(r.button));
    helper.answer();
    push(r.button, [&](hg::ScriptedUser& u) {
      if (r.warned) u.press("OKButton");
    });
    ASSERT_TRUE(resultsShown());
    EXPECT_EQ(volumesState().HDesmontes.empty(), !r.cutAreas);
    user.close(hg::get(resultsWindow(), "Name").str()).run();
  }
  remote::setHelperDir(CALVIAN_BIN);
}

TEST_F(VolumeWindowTest, RuleAndOrderGroupFollowsThePresses) {
  survey(30);
  openWindow();
  // Before the data the group shows the defaults and cannot be reached.
  EXPECT_EQ(value("radiobutton4"), 1);
  for (const char* tag : {"radiobutton4", "popupmenu5", "text11", "pushbutton4", "pushbutton8"})
    EXPECT_FALSE(enabled(control(tag))) << tag;
  chooseData();
  chooseRegion(square);
  ASSERT_TRUE(usable("radiobutton4"));
  struct Step {
    const char* control;  // "switch", ">", "<", "rule 2", "rule 1"
    double rule, order;
    bool up, down;  // ">" and "<" enabled
  };
  const Step steps[] = {
      {"switch", 1, 1, true, false}, {">", 1, 2, true, true},       {">", 1, 5, true, true},
      {">", 1, 7, false, true},      {"<", 1, 5, true, true},       {"rule 2", 2, 5, true, true},
      {">", 2, 7, false, true},      {"rule 1", 1, 7, false, true}, {"<", 1, 5, true, true},
      {"<", 1, 2, true, true},       {"<", 1, 1, true, false},      {">", 1, 2, true, true},
      {"rule 2", 2, 2, true, true},  {"switch", 1, 1, false, false}};
  for (const Step& s : steps) {
    const std::string c = s.control;
    if (c == "switch") push("radiobutton4");
    if (c == ">") push("pushbutton4");
    if (c == "<") push("pushbutton8");
    if (c.rfind("rule", 0) == 0) choose("popupmenu5", c.back() - '0');
    EXPECT_EQ(preference("ReglaIntegracion"), s.rule) << c;
    EXPECT_EQ(preference("OrdenIntegracion"), s.order) << c;
    EXPECT_EQ(enabled(control("pushbutton4")), s.up) << c << s.order;
    EXPECT_EQ(enabled(control("pushbutton8")), s.down) << c << s.order;
    EXPECT_EQ(shown("text11"), texto("OrdenIntegracion") + val::num2str(s.order));
    const bool usableGroup = value("radiobutton4") == 0;
    EXPECT_EQ(enabled(control("popupmenu5")), usableGroup) << c;
    EXPECT_EQ(enabled(control("text10")), usableGroup) << c;
    EXPECT_EQ(value("popupmenu5"), s.rule) << c;
  }
  EXPECT_EQ(value("radiobutton4"), 1);
}

// A rule and order stored in one run of the program are shown, usable and used in the next,
// without ticking "Default values" to reach them.
TEST_F(VolumeWindowTest, AStoredRuleAndOrderAreShownAndUsedAfterARestart) {
  survey(40);
  openWindow();
  chooseData();
  chooseRegion(square);
  push("radiobutton4");
  choose("popupmenu5", 2);
  push("pushbutton4");
  push("pushbutton4");
  ASSERT_EQ(preference("ReglaIntegracion"), 2);
  ASSERT_EQ(preference("OrdenIntegracion"), 5);
  user.menu("salir").press("Btn2").run();  // File › Exit, the job not saved
  ASSERT_FALSE(hg::ishandle(fig()));

  restart();
  survey(40);
  openWindow();
  EXPECT_EQ(value("radiobutton4"), 0);
  EXPECT_EQ(value("popupmenu5"), 2);
  EXPECT_EQ(shown("text11"), texto("OrdenIntegracion") + "5");
  chooseData();
  for (const char* tag : {"text10", "popupmenu5", "text11", "pushbutton4", "pushbutton8"})
    EXPECT_TRUE(usable(tag)) << tag;
  chooseRegion(square);
  EXPECT_EQ(value("radiobutton4"), 0);
  push("pushbutton5");
  EXPECT_EQ(volumesState().quadMethod, 2);
  EXPECT_EQ(volumesState().order, 5);
  pushResult("pushbutton4");
  // The shown rule is the one changed, and the order stays.
  choose("popupmenu5", 1);
  EXPECT_EQ(preference("ReglaIntegracion"), 1);
  EXPECT_EQ(preference("OrdenIntegracion"), 5);
  // A new job keeps the choice on show.
  user.menu("nuevo").press("Btn2").run();
  EXPECT_EQ(value("popupmenu5"), 1);
  EXPECT_EQ(value("radiobutton4"), 0);
  EXPECT_EQ(shown("text11"), texto("OrdenIntegracion") + "5");
}

TEST_F(VolumeWindowTest, TheLampWorksAtTheFirstPressAndCloseKeepsTheChoiceForTheOthers) {
  survey(30);
  openWindow();
  chooseData();
  push("pushbutton7");  // close with the points chosen, then show the window again
  EXPECT_FALSE(visible(window()));
  openWindow();
  const hg::Handles points(drawingState().puntosDatoMDT.owners().begin(),
                           drawingState().puntosDatoMDT.owners().end());
  ASSERT_FALSE(points.empty());
  EXPECT_TRUE(usable("togglebutton1"));
  const std::string was = hg::get(points[0], "Selected").str();
  push("togglebutton1");
  EXPECT_NE(hg::get(points[0], "Selected").str(), was);
  chooseRegion(square);
  EXPECT_TRUE(usable("pushbutton5"));
  const DataRows chosen = drawingState().puntosDatoMDT;
  push("pushbutton7");
  // The region goes and the points' highlight ends; the chosen data stay for the other windows.
  EXPECT_EQ(drawingState().seleccionados, chosen);
  EXPECT_EQ(drawingState().puntosDatoMDT, chosen);
  for (hg::Handle p : points) EXPECT_EQ(hg::get(p, "Selected").str(), "off");
  EXPECT_TRUE(volumesState().regionIntegrationBorder.isEmpty());
  EXPECT_FALSE(visible(window()));
  EXPECT_EQ(shellState().valoresPorDefecto.field("POSmenuvol").numel(), 4u);
}

// From the toolbar through the window's own controls to a saved job, a new one and the saved one
// reopened, where every control usable with the reopened data is pressed and does its work.
TEST_F(VolumeWindowTest, EndToEndThroughASavedNewAndReopenedJob) {
  survey(90);
  press(fig(), "BTNmenuVol");
  ASSERT_TRUE(visible(window()));
  chooseData();
  choose("popupmenu1", 3);
  choose("popupmenu2", 3, [](hg::ScriptedUser& u) { u.type("Edit1", "Cut areas").press("OK"); });
  ASSERT_EQ(preference("layerDesmonte"), 2);
  chooseRegion(concave);
  level("115.5");
  push("radiobutton1");
  push("radiobutton4");
  push("pushbutton4");  // order 2
  push("pushbutton5");
  ASSERT_TRUE(hg::ishandle(resultsWindow()));
  EXPECT_EQ(volumesState().order, 2);
  const hg::Handles areas = volumesState().HDesmontes;
  ASSERT_FALSE(areas.empty());
  pushResult("pushbutton3");  // the labels into the plan
  pushResult("pushbutton4");
  dialogs.chooseFile((out.path() / "first").string());
  push("pushbutton9");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "first.csv"));
  const std::size_t labels = volumeLabels().size();
  ASSERT_EQ(labels, 1u);

  const std::string job = (home / "volumes.tmt").string();
  saveJobAs(job);
  newJob();
  EXPECT_TRUE(hg::findobj(ax(), hg::Query().tag("desmonte")).empty());
  for (const char* tag : {"pushbutton1", "pushbutton7"}) EXPECT_TRUE(usable(tag)) << tag;
  for (const char* tag : {"pushbutton2", "popupmenu1", "popupmenu2", "radiobutton3", "pushbutton5",
                          "pushbutton6", "pushbutton9", "radiobutton1", "radiobutton4"})
    EXPECT_FALSE(enabled(control(tag))) << tag;
  EXPECT_EQ(shown("pushbutton1"), texto("Definir"));

  openJob(job);
  openWindow();
  EXPECT_EQ(hg::findobj(ax(), hg::Query().tag("desmonte")).size(), areas.size());
  EXPECT_EQ(volumeLabels().size(), labels);
  ASSERT_FALSE(drawingState().seleccionados.empty());
  EXPECT_EQ(shown("pushbutton1"), texto("Redefinir"));
  // The lamp highlights the reopened data points and puts them back.
  const hg::Handle first = drawingState().puntosDatoMDT.owners().front();
  const std::string was = hg::get(first, "Selected").str();
  push("togglebutton1");
  EXPECT_NE(hg::get(first, "Selected").str(), was);
  push("togglebutton1");
  EXPECT_EQ(hg::get(first, "Selected").str(), was);
  // Method, layer of the results (the existing cut layer), the rule group as stored.
  choose("popupmenu1", 2);
  choose("popupmenu1", 3);
  EXPECT_EQ(preference("CNtipo"), 3);
  choose("popupmenu2", 2, [](hg::ScriptedUser& u) { u.pick("listbox", 2).press("ok_btn"); });
  EXPECT_EQ(preference("layerDesmonte"), 2);
  EXPECT_EQ(value("radiobutton4"), 0);
  EXPECT_EQ(shown("text11"), texto("OrdenIntegracion") + "2");
  push("pushbutton8");
  EXPECT_EQ(preference("OrdenIntegracion"), 1);
  // A new region, a new level, cut areas, and the advanced calculation of a TIN falling back to
  // the standard results.
  chooseRegion(square);
  ASSERT_TRUE(usable("pushbutton6"));
  push("radiobutton3");
  push("radiobutton3");
  level("114.8");
  EXPECT_EQ(preference("NivelDeReferencia"), 114.8);
  push("radiobutton1");
  push("pushbutton6", [](hg::ScriptedUser& u) { u.press("OKButton"); });
  ASSERT_TRUE(hg::ishandle(resultsWindow()));
  EXPECT_NEAR(volumesState().SingleVolEstimate.number(0), volume(square, 114.8), tolerance(square));
  dialogs.chooseFile((out.path() / "again.wk1").string());
  pushResult("pushbutton1");
  dialogs.chooseFile((out.path() / "again.csv").string());
  pushResult("pushbutton2");
  pushResult("pushbutton3");
  pushResult("pushbutton4");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "again.wk1"));
  EXPECT_TRUE(std::filesystem::exists(out.path() / "again.csv"));
  EXPECT_EQ(volumeLabels().size(), labels + 1);
  dialogs.chooseFile((out.path() / "second.csv").string());
  push("pushbutton9");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "second.csv"));
  // The data chosen again, and the window closed.
  chooseData();
  EXPECT_FALSE(drawingState().seleccionados.empty());
  push("pushbutton7");
  EXPECT_FALSE(visible(window()));
  EXPECT_FALSE(drawingState().seleccionados.empty());
}

}  // namespace
}  // namespace calvian::profiles
