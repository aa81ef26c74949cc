// The volume window in the started program, driven as a user drives it, with the real volume
// helper: the data points and the region drawn in the plan, the reference, the method, Estandar
// and Avanzado, the results window with its exports and labels, the cut areas and their export,
// and the rule and order group.
#include "profiles/volume_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/callback_runner.h"
#include "platform/value/text_number.h"
#include "profiles/volume_buttons.h"
#include "profiles/volume_results_output.h"
#include "profiles/volume_results_window.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"
#include "tool_windows_fixture.h"

namespace calvian::profiles {
namespace {

using val::Value;
using Ring = std::vector<std::array<double, 2>>;

// A tilted plane over survey coordinates (x, y relative to X0, Y0).
double plane(double x, double y) {
  return 112.4 + 0.31 * x - 0.17 * y;
}

// The part of a ring where the plane is above the level (the ring clipped by a half plane).
Ring above(const Ring& ring, double level) {
  Ring out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    const double da = plane(a[0], a[1]) - level, db = plane(b[0], b[1]) - level;
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) {
      const double t = da / (da - db);
      out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
    }
  }
  return out;
}

// The integral of plane - level over a ring: its area times the difference at its centroid.
double integral(const Ring& ring, double level) {
  double a = 0, cx = 0, cy = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& p = ring[i];
    const auto& q = ring[(i + 1) % ring.size()];
    const double c = p[0] * q[1] - q[0] * p[1];
    a += c, cx += (p[0] + q[0]) * c, cy += (p[1] + q[1]) * c;
  }
  if (a == 0) return 0;
  cx /= 3 * a, cy /= 3 * a;
  return std::abs(a / 2) * (plane(cx, cy) - level);
}

// Shown texts with the lines of wrapped messages joined.
std::string flat(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

void fakeHelper(const std::filesystem::path& dir, const std::string& script) {
  const std::filesystem::path file = dir / "tavrop-volumenes";
  std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

class VolumeWindowTest : public test::ToolWindowsTest {
 protected:
  VolumeWindowTest() {
    terrainState().variograma = Value();
    prefs().setField("CNtipo", Value(3.0));
    prefs().setField("layerDesmonte", Value(2.0));
    prefs().setField("DirectorioDatos", Value(out.path().string()));
  }

  static hg::Handle window() { return toolWindows().vol_fig; }
  static dialogs::GuiHandles handles() { return toolWindowHandles(window()); }
  static void callback(const char* tag) {
    menuvol2().call(std::string(tag) + "_Callback", handles()[tag]);
  }
  static void set(const char* tag, double value) {
    hg::set(handles()[tag], "Value", Value(value));
    callback(tag);
  }
  static std::string enable(const char* tag) { return hg::get(handles()[tag], "Enable").str(); }
  static std::string shown(const char* tag) { return hg::get(handles()[tag], "String").str(); }
  static dialogs::GuiHandles results() {
    return toolWindowHandles(volumesState().outputmenuvol_fig);
  }
  static void resultButton(const char* tag) {
    outputmenuvol().call(std::string(tag) + "_Callback", results()[tag]);
  }
  static std::string result(const char* tag) { return hg::get(results()[tag], "String").str(); }

  void survey(int n) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < n; ++i) {
      const double x = 3 + 34 * u(rng) + 0.003 * i, y = 2 + 26 * u(rng);
      point(x, y, plane(x, y));
    }
    for (auto [x, y] : {std::pair{2.1, 1.3}, {38.2, 1.9}, {37.6, 28.4}, {1.8, 28.9}, {17.3, 14.2}})
      point(x, y, plane(x, y));
    point(17.3, 14.2, plane(17.3, 14.2));  // a duplicate place
  }
  void polygon(const Ring& ring) {
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) left(ring[i][0], ring[i][1]);
    right(ring.back()[0], ring.back()[1]);
  }
  void chooseData() {
    user.press("OKButton");  // the summary of the chosen points
    callback("pushbutton1");
    polygon({{1.2, 0.6}, {39.1, 1.1}, {38.8, 29.5}, {0.9, 29.8}});
  }
  void chooseRegion(const Ring& ring) {
    callback("pushbutton2");
    polygon(ring);
  }
  void level(double z) {
    set("radiobutton3", 1);
    user.type("Edit1", std::to_string(z)).press("OK");
    set("popupmenu4", 2);
  }
  std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  test::ScratchFolder out;
  const Ring square{{10.3, 8.1}, {24.6, 7.7}, {24.2, 20.4}, {9.8, 19.9}};
  const Ring concave{{8.2, 6.1}, {30.4, 5.3}, {31.1, 24.2}, {19.7, 12.6}, {7.9, 23.8}};
};

TEST_F(VolumeWindowTest, EstandarFromTheMenuToTheTablesAndLabels) {
  // Calculate > Volumes, and its toolbar button.
  const hg::Handles rows =
      hg::findall(fig(), hg::Query().type(hg::Type::Uimenu).tag("menuVolumenes"));
  ASSERT_EQ(rows.size(), 1u);
  bool button = false;
  for (hg::Handle b : programState().sax_botonera2)
    button |= hg::get(b, "Callback").str() == "k72('menuVolumenes')";
  EXPECT_TRUE(button);
  hg::runCallback(rows[0], "Callback");
  ASSERT_EQ(hg::get(window(), "Visible").str(), "on");
  EXPECT_EQ(status(), texto("LEYENDAVOLUMEN"));
  for (const char* tag : {"pushbutton1", "pushbutton7", "radiobutton4"})
    EXPECT_EQ(enable(tag), "on") << tag;
  for (const char* tag : {"pushbutton5", "pushbutton6", "text9", "radiobutton1", "pushbutton9",
                          "popupmenu4", "pushbutton4", "pushbutton8", "popupmenu5"})
    EXPECT_EQ(enable(tag), "off") << tag;
  for (const char* tag : {"pushbutton3", "popupmenu3", "radiobutton2"})
    EXPECT_EQ(hg::get(handles()[tag], "Visible").str(), "off") << tag;

  survey(120);
  chooseData();
  EXPECT_EQ(shown("pushbutton1"), texto("Redefinir"));
  for (const char* tag : {"popupmenu1", "popupmenu2", "pushbutton2", "radiobutton3"})
    EXPECT_EQ(enable(tag), "on") << tag;
  EXPECT_EQ(enable("pushbutton5"), "off");
  chooseRegion(square);
  ASSERT_FALSE(volumesState().regionIntegrationBorder.isEmpty());
  for (const char* tag : {"text9", "pushbutton5", "pushbutton6", "radiobutton1"})
    EXPECT_EQ(enable(tag), "on") << tag;

  // The method shows alike in the calculation windows.
  set("popupmenu1", 3);
  EXPECT_EQ(hg::get(toolWindowHandles(toolWindows().perf_fig)["popupmenu1"], "Value").number(0), 3);
  level(115);
  set("radiobutton1", 1);
  const std::size_t before = hg::children(ax()).size();
  callback("pushbutton5");

  ASSERT_TRUE(hg::ishandle(volumesState().outputmenuvol_fig));
  const Value& v = volumesState().SingleVolEstimate;
  ASSERT_EQ(v.numel(), 2u);
  EXPECT_NEAR(v.number(0), integral(square, 115), 1e-6);
  EXPECT_NEAR(v.number(1), integral(above(square, 115), 115), 1e-6);
  EXPECT_EQ(result("text1"), valueLine("Volumen", v.number(0)));
  EXPECT_EQ(result("text3"), valueLine("Desmonte", v.number(1)));
  EXPECT_EQ(hg::get(results()["text9"], "Enable").str(), "off");
  EXPECT_EQ(hg::get(volumesState().outputmenuvol_fig, "WindowStyle").str(), "modal");

  // The cut areas behind every earlier object, on the cut layer, bounded by the level line.
  const hg::Handles& cut = volumesState().HDesmontes;
  ASSERT_FALSE(cut.empty());
  const hg::Handles now = hg::children(ax());
  EXPECT_EQ(now.size(), before + cut.size());
  for (std::size_t i = 0; i < cut.size(); ++i) {
    EXPECT_EQ(now[now.size() - cut.size() + i], cut[i]);
    EXPECT_EQ(hg::get(cut[i], "Tag").str(), "desmonte");
    EXPECT_EQ(hg::get(cut[i], "UserData").number(0), 2);
    const auto x = hg::xdataOf(cut[i]), y = hg::ydataOf(cut[i]), z = hg::zdataOf(cut[i]);
    for (std::size_t k = 0; k < x.size(); ++k) {
      EXPECT_EQ(z[k], 115);
      EXPECT_GE(plane(x[k] - X0, y[k] - Y0), 115 - 1e-6);
    }
  }
  EXPECT_EQ(enable("pushbutton9"), "on");

  // The tables: a worksheet named with its extension in capitals, and CSV.
  dialogs.chooseFile((out.path() / "Result.WK1").string());
  resultButton("pushbutton1");
  EXPECT_TRUE(std::filesystem::exists(out.path() / "Result.WK1"));
  EXPECT_EQ(dialogs.fileRequests().back().request.folder, out.path().string());
  dialogs.chooseFile((out.path() / "table.txt").string());
  resultButton("pushbutton2");
  const std::string csv = read(out.path() / "table.txt.csv");
  EXPECT_EQ(std::stod(csv.substr(0, csv.find('\n'))), v.number(0));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2);

  // The labels under the centre of the view, selected, on the cut layer; a drag places them and
  // undo puts them back.
  setView(X0, X0 + 40, Y0, Y0 + 30);
  const hg::Handles labels = dibujarResultado();
  ASSERT_EQ(labels.size(), 2u);
  const auto p0 = hg::get(labels[0], "Position").toVector();
  const auto p1 = hg::get(labels[1], "Position").toVector();
  const double h = hg::get(labels[0], "Extent").number(3);
  EXPECT_DOUBLE_EQ(p0[0], X0 + 20);
  EXPECT_DOUBLE_EQ(p0[1], Y0 + 15);
  EXPECT_NEAR(p1[1], Y0 + 15 - h, 1e-9);
  for (hg::Handle t : labels) {
    EXPECT_EQ(hg::get(t, "Selected").str(), "on");
    EXPECT_EQ(hg::get(t, "UserData").number(0), 2);
  }
  EXPECT_EQ(programState().OpEnDibujo, "moverSeleccion");
  resultButton("pushbutton4");  // Aceptar
  EXPECT_FALSE(hg::ishandle(volumesState().outputmenuvol_fig));
  left(20.2, 15.1);
  test::moveTo(ax(), X0 + 22, Y0 + 12);
  test::moveTo(ax(), X0 + 24.2, Y0 + 10.1);
  test::releaseAt(ax(), X0 + 24.2, Y0 + 10.1);
  EXPECT_NEAR(hg::get(labels[0], "Position").number(0), X0 + 24, 1e-6);
  k72("deshacer");
  EXPECT_NEAR(hg::get(labels[0], "Position").number(0), X0 + 20, 1e-6);
  EXPECT_NEAR(hg::get(labels[1], "Position").number(1), Y0 + 15 - h, 1e-6);
}

TEST_F(VolumeWindowTest, ConcaveRegionAdvancedKrigingAndTheFallbacks) {
  survey(60);
  k72("menuVolumenes");
  chooseData();
  chooseRegion(concave);
  level(115);
  set("radiobutton1", 1);
  callback("pushbutton5");
  const Value single = volumesState().SingleVolEstimate;
  EXPECT_NEAR(single.number(0), integral(concave, 115), 1e-6);
  EXPECT_NEAR(single.number(1), integral(above(concave, 115), 115), 1e-6);
  resultButton("pushbutton4");

  // A TIN has no error estimate: a warning, then the standard window.
  std::string warned;
  user.then("look", [&] { warned = flat(test::shownTexts()); }).press("OKButton");
  callback("pushbutton6");
  EXPECT_NE(warned.find(texto("WARNNoHuboSuficientesPuntos")), std::string::npos);
  EXPECT_EQ(volumesState().tipo, "estandar");
  resultButton("pushbutton4");

  // Kriging with the default variogram: the warning, the intervals, the border on the cut layer.
  set("popupmenu1", 2);
  user.press("OKButton");
  callback("pushbutton6");
  EXPECT_EQ(volumesState().tipo, "avanzado");
  EXPECT_EQ(terrainState().variograma.field("linaje").str(), "estimated");
  const Value& ve = volumesState().VolEstimate;
  ASSERT_EQ(ve.rows(), 2u);
  EXPECT_LT(ve.number(0, 0), ve.number(0, 1));
  EXPECT_EQ(result("text5"), intervalLine(ve, 0));
  EXPECT_EQ(hg::get(results()["text9"], "Enable").str(), "on");
  EXPECT_EQ(result("text6"), intervalLine(ve, 1));
  const hg::Handle border = volumesState().regionIntegrationBorder.number(0);
  EXPECT_EQ(hg::get(border, "UserData").number(0), 2);
  // A four-row table of three columns.
  dialogs.chooseFile((out.path() / "adv").string());
  resultButton("pushbutton2");
  const std::string csv = read(out.path() / "adv.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 8);
  // Four labels at 0, 1, 3 and 4 text heights under the centre of the view.
  setView(X0, X0 + 40, Y0, Y0 + 30);
  const hg::Handles labels = dibujarResultado();
  ASSERT_EQ(labels.size(), 4u);
  const double h = hg::get(labels[0], "Extent").number(3);
  const double below[] = {0, 1, 3, 4};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto p = hg::get(labels[i], "Position").toVector();
    EXPECT_DOUBLE_EQ(p[0], X0 + 20);
    EXPECT_NEAR(p[1], Y0 + 15 - below[i] * h, 1e-9) << i;
  }
  EXPECT_EQ(hg::get(labels[3], "String").str().rfind(texto("StdDesmonte") + " = ", 0), 0u);
  resultButton("pushbutton4");

  // A data point deleted meanwhile: no request.
  hg::set(drawingState().seleccionados.front()[3], "UserData", Value(-2.0));
  std::string refused;
  user.then("look", [&] { refused = flat(test::shownTexts()); }).press("OKButton");
  callback("pushbutton5");
  EXPECT_NE(refused.find(texto("WARNSeleccionePuntosPrimero")), std::string::npos);
  EXPECT_FALSE(hg::ishandle(volumesState().outputmenuvol_fig));
}

TEST_F(VolumeWindowTest, TheReferenceTableGoesIntoTheRequest) {
  // Level 0 is a level; Avanzado with a level forgets the surface layer, Estandar does not.
  for (VolumeKind kind : {VolumeKind::Standard, VolumeKind::Advanced}) {
    prefs().setField("NivelDeReferencia", Value(0.0));
    prefs().setField("superficieDeReferencia", Value(3.0));
    const VolumeReference r = volumeReference(kind);
    EXPECT_EQ(r.codigoReferencia, 0);
    EXPECT_EQ(r.NivelDeReferencia, 0.0);
    EXPECT_EQ(r.X, std::vector<double>{0});
    EXPECT_EQ(prefs().field("superficieDeReferencia").isEmpty(), kind == VolumeKind::Advanced);
  }
  // A reference layer: four points with heights count; a two-vertex line and a point without a
  // height do not. Its surface is the plane lowered by 2.
  survey(40);
  k72("menuVolumenes");
  chooseData();
  chooseRegion(square);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 30.0}, {0.0, 30.0}})
    hg::set(point(x, y, plane(x, y) - 2), "UserData", Value(3.0));
  line({5, 6}, {5, 6}, 3);
  hg::create(hg::Type::Line, ax(),
             {{"XData", Value(X0 + 7)}, {"YData", Value(Y0 + 7)}, {"UserData", Value(3.0)}});
  prefs().setField("NivelDeReferencia", Value::empty());
  prefs().setField("superficieDeReferencia", Value(3.0));
  const VolumeReference standard = volumeReference(VolumeKind::Standard);
  EXPECT_EQ(standard.codigoReferencia, 1);
  EXPECT_EQ(standard.NivelDeReferencia, 0.0);
  EXPECT_EQ(standard.X.size(), 4u);
  EXPECT_FALSE(volumeReference(VolumeKind::Advanced).NivelDeReferencia);

  callback("pushbutton5");
  const double area = integral(square, plane(0, 0) - 1) - integral(square, plane(0, 0));
  EXPECT_NEAR(volumesState().SingleVolEstimate.number(0), 2 * area, 1e-6);
  resultButton("pushbutton4");
  user.press("OKButton");  // TIN: no error estimate
  callback("pushbutton6");
  EXPECT_NEAR(volumesState().SingleVolEstimate.number(0), 2 * area, 1e-6);
  resultButton("pushbutton4");

  // Neither a level nor a layer: an empty level and no points; the helper finds no surface.
  prefs().setField("superficieDeReferencia", Value::empty());
  const VolumeReference none = volumeReference(VolumeKind::Standard);
  EXPECT_FALSE(none.NivelDeReferencia);
  EXPECT_TRUE(none.X.empty());
  std::string shown;
  user.then("look", [&] { shown = flat(test::shownTexts()); }).press("OKButton");
  callback("pushbutton5");
  EXPECT_NE(shown.find(texto("ERRORVOLsuperficieDeReferencia")), std::string::npos);
}

TEST_F(VolumeWindowTest, FailuresLeaveNothingDrawnAndThePointerBack) {
  survey(40);
  k72("menuVolumenes");
  chooseData();
  chooseRegion(square);
  level(115);
  set("radiobutton1", 1);

  // A helper that never answers: both buttons held, the "watch" pointer, a second press does
  // nothing; Esc ends the wait, nothing is drawn and no results window opens.
  test::ScratchFolder helpers;
  remote::setHelperDir(helpers.path());
  fakeHelper(helpers.path(), "sleep 30");
  std::string during;
  user.duringPause()
      .then("look at the window",
            [&] {
              during = enable("pushbutton5") + enable("pushbutton6") +
                       hg::get(window(), "Pointer").str();
              callback("pushbutton6");
            })
      .then("Esc in the main window", [&] { hg::keyPress(fig(), "\x1b", "escape", {}); })
      .duringWaits();
  const std::size_t before = hg::children(ax()).size();
  callback("pushbutton5");
  EXPECT_EQ(during, "offoffwatch");
  EXPECT_EQ(hg::children(ax()).size(), before);
  EXPECT_EQ(volumesState().outputmenuvol_fig, 0);  // never opened
  EXPECT_TRUE(volumesState().HDesmontes.empty());
  EXPECT_EQ(hg::get(window(), "Pointer").str(), "arrow");
  EXPECT_EQ(enable("pushbutton5"), "on");
  remote::setHelperDir(CALVIAN_BIN);

  // A cut-area export into a folder that cannot be written says so and names the file.
  callback("pushbutton5");
  ASSERT_FALSE(volumesState().HDesmontes.empty());
  resultButton("pushbutton4");
  const std::string target = (out.path() / "missing" / "cut.csv").string();
  dialogs.chooseFile(target);
  std::string shown;
  user.then("look", [&] { shown = flat(test::shownTexts()); }).press("OKButton");
  callback("pushbutton9");
  EXPECT_NE(shown.find(target), std::string::npos) << shown;
  // Written where it can be: one line per vertex of the last cut areas.
  dialogs.chooseFile((out.path() / "cut").string());
  callback("pushbutton9");
  std::size_t vertices = 0;
  for (hg::Handle p : volumesState().HDesmontes) vertices += hg::xdataOf(p).size();
  const std::string csv = read(out.path() / "cut.csv");
  EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), vertices);
  EXPECT_NE(status().find("cut.csv"), std::string::npos);

  // A deleted border: the message, no request, both buttons off, the pointer back.
  hg::deleteObject(volumesState().regionIntegrationBorder.number(0));
  const auto requests = std::filesystem::last_write_time(exchange.path());
  shown.clear();
  user.then("look", [&] { shown = flat(test::shownTexts()); }).press("OKButton");
  callback("pushbutton5");
  EXPECT_NE(shown.find(texto("ERRORLaRegionDeIntegracionEstaMalDefinida")), std::string::npos);
  EXPECT_EQ(enable("pushbutton5"), "off");
  EXPECT_EQ(enable("pushbutton6"), "off");
  EXPECT_EQ(hg::get(window(), "Pointer").str(), "arrow");
  EXPECT_EQ(std::filesystem::last_write_time(exchange.path()), requests);
}

TEST_F(VolumeWindowTest, RuleAndOrderGroupFollowsThePresses) {
  k72("menuVolumenes");
  struct Step {
    const char* control;  // "switch off", "switch on", ">", "<", "rule 2", "rule 1"
    double rule, order;
    bool up, down;  // ">" and "<" enabled
  };
  const Step steps[] = {{"switch off", 1, 1, true, false}, {">", 1, 2, true, true},
                        {">", 1, 5, true, true},           {">", 1, 7, false, true},
                        {"<", 1, 5, true, true},           {"rule 2", 2, 5, true, true},
                        {">", 2, 7, false, true},          {"rule 1", 1, 7, false, true},
                        {"<", 1, 5, true, true},           {"<", 1, 2, true, true},
                        {"<", 1, 1, true, false},          {">", 1, 2, true, true},
                        {"switch on", 1, 1, false, false}};
  for (const Step& s : steps) {
    const std::string c = s.control;
    if (c == "switch off" || c == "switch on") set("radiobutton4", c == "switch on" ? 1 : 0);
    if (c == ">") callback("pushbutton4");
    if (c == "<") callback("pushbutton8");
    if (c.rfind("rule", 0) == 0) set("popupmenu5", c.back() - '0');
    EXPECT_EQ(prefs().field("ReglaIntegracion").number(0), s.rule) << c;
    EXPECT_EQ(prefs().field("OrdenIntegracion").number(0), s.order) << c;
    EXPECT_EQ(enable("pushbutton4"), s.up ? "on" : "off") << c << s.order;
    EXPECT_EQ(enable("pushbutton8"), s.down ? "on" : "off") << c << s.order;
    EXPECT_EQ(shown("text11"), texto("OrdenIntegracion") + val::num2str(s.order));
    const bool usable = c != "switch on";
    EXPECT_EQ(enable("popupmenu5"), usable ? "on" : "off") << c;
    EXPECT_EQ(hg::get(handles()["popupmenu5"], "Value").number(0), s.rule) << c;
  }
  // A window opened with a stored rule 2 and order 5 shows them, with the group usable.
  prefs().setField("ReglaIntegracion", Value(2.0));
  prefs().setField("OrdenIntegracion", Value(5.0));
  menuvol2().open();
  EXPECT_EQ(hg::get(handles()["radiobutton4"], "Value").number(0), 0);
  EXPECT_EQ(hg::get(handles()["popupmenu5"], "Value").number(0), 2);
  EXPECT_EQ(shown("text11"), texto("OrdenIntegracion") + "5");
  for (const char* tag : {"popupmenu5", "text11", "pushbutton4", "pushbutton8"})
    EXPECT_EQ(enable(tag), "on") << tag;
}

TEST_F(VolumeWindowTest, TheLampWorksAtTheFirstPressAndCloseForgetsTheChoice) {
  survey(30);
  k72("menuVolumenes");
  chooseData();
  callback("pushbutton7");  // close with the points chosen, then show the window again
  k72("menuVolumenes");
  const hg::Handles& points = drawingState().puntosDatoMDT;
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(hg::get(handles()["togglebutton1"], "Visible").str(), "on");
  const std::string was = hg::get(points[0], "Selected").str();
  const hg::Handle lamp = handles()["togglebutton1"];
  hg::set(lamp, "Value", Value(1 - hg::get(lamp, "Value").number(0)));  // the press
  callback("togglebutton1");
  EXPECT_NE(hg::get(points[0], "Selected").str(), was);
  chooseRegion(square);
  EXPECT_EQ(enable("pushbutton5"), "on");
  callback("pushbutton7");
  EXPECT_TRUE(drawingState().seleccionados.empty());
  EXPECT_TRUE(volumesState().regionIntegrationBorder.isEmpty());
  EXPECT_EQ(hg::get(window(), "Visible").str(), "off");
  EXPECT_EQ(prefs().field("POSmenuvol").numel(), 4u);
}

}  // namespace
}  // namespace calvian::profiles
