#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/dam_job_steps.h"
#include "dam_tool_fixture.h"
#include "dialogs/gui_handles.h"
#include "platform/value/text_number.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian {
namespace {

using val::Value;

constexpr std::array<double, 4> kAxis{5036.37, 7213.92, 5044.81, 7219.46};

double rightOfAxis(double x, double y) {
  const double dx = kAxis[2] - kAxis[0], dy = kAxis[3] - kAxis[1];
  return ((x - kAxis[0]) * dy - (y - kAxis[1]) * dx) / std::hypot(dx, dy);
}

// Area and centroid of a polygon (closed or not).
struct Shape {
  double area = 0, cx = 0, cy = 0;
};
Shape shapeOf(const std::vector<double>& x, const std::vector<double>& y) {
  double a = 0, sx = 0, sy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::size_t j = (i + 1) % x.size();
    const double c = x[i] * y[j] - x[j] * y[i];
    a += c;
    sx += (x[i] + x[j]) * c;
    sy += (y[i] + y[j]) * c;
  }
  return {std::fabs(a / 2), sx / (3 * a), sy / (3 * a)};
}

class DamVolumeTest : public test::DamToolTest {
 protected:
  void SetUp() override {
    DamToolTest::SetUp();
    if (!helperBuilt()) GTEST_SKIP() << "tavrop-volumenes is not built";
  }
  // Calculate › Volumes, its method chosen (1 cubic, 2 kriging, 3 linear over a triangulation):
  // the method the dam's volumes are calculated with.
  void volumeMethod(double method) {
    menu("menuVolumenes");
    pick(toolWindows().vol_fig, "popupmenu1", method);
  }
  // File › New, the changes not saved.
  void newJobWithoutSaving() { user.in(hg::kRoot).menu("nuevo").press("Btn2").run(); }
  // The wall volume the program reported: the negated sum of its volume results.
  double reportedVolume() const {
    double net = 0;
    for (std::size_t i = 0; i < requests.size(); ++i)
      if (requests[i].quiereDesmontes == 0) net += answers[i].SingleVolEstimate.number(0);
    return -net;
  }
  // The number the volume dialog showed.
  double shownVolume(const std::string& shown) const {
    const std::string head = texto("VolumenMuroRepresa");
    const std::size_t at = shown.find(head);
    EXPECT_NE(at, std::string::npos) << shown;
    if (at == std::string::npos) return NAN;
    const std::size_t end = shown.find('\n', at);
    const std::string line = shown.substr(at + head.size(), end - at - head.size());
    EXPECT_EQ(line.substr(line.size() - 4), " m\u00b3");
    return std::stod(line.substr(0, line.size() - 4));
  }
};

TEST_F(DamVolumeTest, TheWallVolumeIsThatOfTheDrawnFootprintsAndCrest) {
  struct Case {
    const char* what;
    double (*terrain)(double, double);
  };
  const Case cases[] = {
      {"flat", [](double, double) { return 0.0; }},
      {"tilted", [](double x, double y) { return 0.05 * (x - 5040) - 0.03 * (y - 7218) + 0.2; }}};
  const double d = 1.5, h = 2;
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) newJobWithoutSaving();
    first = false;
    setView(kViewX0, kViewX1, kViewY0, kViewY1);
    requests.clear();
    answers.clear();
    footprints.clear();
    terrain(c.terrain, 0.8);
    volumeMethod(3);
    const std::string shown = buildDam(kAxis, {"1.5", "2", "-45", "-45"}, {5043.0, 7214.0});
    ASSERT_EQ(requests.size(), 2u + footprints.size() + 1u) << shown;
    ASSERT_GE(footprints.size(), 2u);
    // Independently: the crest's area times its height over the terrain, and each footprint's
    // area times the face plane's height over the terrain at its centroid (both linear).
    const hg::Handle crest = crestPatch();
    ASSERT_TRUE(editor::alive(crest));
    for (double z : zs(crest)) EXPECT_EQ(z, h);
    Shape s = shapeOf(xs(crest), ys(crest));
    double expected = s.area * (h - c.terrain(s.cx, s.cy));
    EXPECT_NEAR(s.area, d * std::hypot(kAxis[2] - kAxis[0], kAxis[3] - kAxis[1]), 1e-6);
    for (hg::Handle f : footprints) {
      EXPECT_EQ(hg::tagOf(f), "represa");
      EXPECT_EQ(userdata(f), userdata(crest));
      s = shapeOf(xs(f), ys(f));
      const double plane = h - (std::fabs(rightOfAxis(s.cx, s.cy)) - d / 2);
      expected += s.area * (plane - c.terrain(s.cx, s.cy));
    }
    EXPECT_NEAR(reportedVolume(), expected, 1e-6 * expected);
    EXPECT_NEAR(shownVolume(shown), expected, 1e-4 * expected);
    EXPECT_EQ(represas().size(), shownDamPatches().size());
    EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  }
}

// The program's own volume functions (the volume window's) give the dam that the recorded
// stand-ins give.
TEST_F(DamVolumeTest, TheProgramsVolumeFunctionsGiveTheSameDam) {
  terrain([](double x, double y) { return 0.04 * (x - 5040) + 0.02 * (y - 7218) + 0.3; }, 0.8);
  volumeMethod(3);
  const std::size_t entries = programState().undoList.size();
  const std::string byStandIns = buildDam(kAxis, {"1.5", "2", "-45", "-45"}, {5043.0, 7214.0});
  const std::size_t patches = shownDamPatches().size();
  undoTo(entries);
  registerDamVolumeFunctions();
  const std::string byProgram = buildDam(kAxis, {"1.5", "2", "-45", "-45"}, {5043.0, 7214.0});
  EXPECT_NEAR(shownVolume(byProgram), shownVolume(byStandIns), 1e-4 * shownVolume(byStandIns));
  EXPECT_EQ(shownDamPatches().size(), patches);
  for (hg::Handle p : shownDamPatches()) EXPECT_EQ(hg::tagOf(p), "represa");
  EXPECT_EQ(represas().size(), patches);
}

TEST_F(DamVolumeTest, WithBothFacesVerticalOnlyTheCrestCounts) {
  terrain([](double, double) { return 0.0; }, 0.8);
  volumeMethod(3);
  buildDam(kAxis, {"1.5", "2", "-90", "-90"}, {5043.0, 7214.0});
  EXPECT_EQ(footprintCalls(), 0u);
  ASSERT_EQ(volumeRequests().size(), 1u);
  // A panel over each whole edge, from the terrain up to the crest.
  ASSERT_EQ(damPatches().size(), 3u);
  const double L = std::hypot(kAxis[2] - kAxis[0], kAxis[3] - kAxis[1]);
  EXPECT_NEAR(reportedVolume(), 1.5 * L * 2, 1e-6 * 1.5 * L * 2);
}

TEST_F(DamVolumeTest, KrigingWithoutAVariogramWarnsFirstAndKeepsTheDefault) {
  terrain([](double x, double y) { return 0.02 * (x - 5040) + 0.01 * (y - 7218); }, 1.6);
  volumeMethod(2);
  menu("dibujarRepresa");
  axisByPresses(kAxis[0], kAxis[1], kAxis[2], kAxis[3]);
  // The reservoir side is vertical: its panels come from kriging in the program, over data with
  // a repeated point.
  typePanel("1.5", "2", "-90", "-60");
  std::string first, second;
  user.click(kPlan, 5043.0, 7214.0)
      .then("warning", [&] { first = test::shownTexts(); })
      .press("OKButton")
      .then("report", [&] { second = test::shownTexts(); })
      .press("OKButton")
      .run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_NE(first.find(texto("WARNlinajeEstimadoenVariograma")), std::string::npos);
  EXPECT_EQ(first.find(texto("VolumenMuroRepresa")), std::string::npos);
  EXPECT_NE(second.find(texto("VolumenMuroRepresa")), std::string::npos);
  const Value& v = terrainState().variograma;
  ASSERT_TRUE(v.isStruct());
  EXPECT_EQ(v.findField("linaje")->str(), "estimated");
  EXPECT_EQ(v.findField("model")->number(0), 4);
  for (const auto& r : requests) EXPECT_EQ(r.linaje, "estimated");
  EXPECT_GT(reportedVolume(), 0);
  EXPECT_EQ(footprintCalls(), 1u);
  EXPECT_GE(damPatches().size(), 3u);
}

TEST_F(DamVolumeTest, AFailedCalculationLeavesNoDamAndNoUndoEntry) {
  terrain([](double, double) { return 0.0; }, 0.8);
  volumeMethod(3);
  // A dam already built keeps its place in the list.
  buildDam({5033.2, 7222.4, 5041.7, 7224.9}, {"1.2", "1.5", "-40", "-35"}, {5036.0, 7221.0});
  const std::vector<double> kept = represas();
  ASSERT_FALSE(kept.empty());
  for (std::size_t failing : {1u, 3u, 4u}) {
    SCOPED_TRACE(failing);
    requests.clear();
    std::size_t call = 0;
    answer = [&](const remote::VolumeInputs& in) {
      if (++call == failing) {
        remote::VolumeAnswer failed;
        failed.errText = "The volume helper ran out of memory";
        return failed;
      }
      return remote::volumenes_estandar_callWS({}, in);
    };
    const std::size_t entries = programState().undoList.size();
    const std::size_t before = drawing().size();
    const std::string shown = buildDam(kAxis, {"1.5", "2", "-45", "-45"}, {5043.0, 7214.0});
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_NE(shown.find("The volume helper ran out of memory"), std::string::npos);
    EXPECT_EQ(shown.find(texto("VolumenMuroRepresa")), std::string::npos);
    EXPECT_EQ(requests.size(), failing);
    EXPECT_EQ(shownDamPatches().size(), kept.size());
    EXPECT_EQ(drawing().size(), before);
    EXPECT_EQ(programState().undoList.size(), entries);
    EXPECT_EQ(represas(), kept);
    EXPECT_EQ(programState().OpEnDibujo, "");
  }
}

TEST_F(DamVolumeTest, DamsWithoutACrestOrWithoutVolumeFunctionsAreRefused) {
  terrain([](double, double) { return 0.0; }, 0.8);
  volumeMethod(3);
  struct Case {
    const char* what;
    std::array<const char*, 4> values;
    bool hooks;
    std::string says;
  };
  const Case cases[] = {
      // Vertical faces on ground above the crest: no panel, so no crest vertex at all.
      {"no crest", {"1.5", "-1", "-90", "-90"}, true, texto("ERRORRepresaSinCoronamiento")},
      {"no volume functions",
       {"1.5", "2", "-45", "-45"},
       false,
       "VolumenEstandar is not installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.hooks) editor::damVolumeHooks() = {};
    const std::size_t entries = programState().undoList.size();
    const std::size_t before = drawing().size();
    std::string shown = buildDam(kAxis, c.values, {5043.0, 7214.0});
    EXPECT_EQ(user.pending(), 0u);
    // The box wraps long texts into lines.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
    EXPECT_EQ(drawing().size(), before);
    EXPECT_EQ(programState().undoList.size(), entries);
    EXPECT_TRUE(represas().empty());
  }
}

// One survey (a valley across the axis, curved, irregular points) at its real
// coordinates and moved to local ones, and two axes 2.08 m apart: every dam builds at both
// places, pressed and typed as its user does, with the same wall volume to the rounding of the
// coordinates.
TEST_F(DamVolumeTest, TheSameDamWhereverTheSurveyLies) {
  const double e = 2668147.71 - kAxis[0], n = 6480172.33 - kAxis[1];
  // Along the axis the valley's sides rise above the crest height before the axis ends, so the
  // crest's corners are where the faces' foot lines meet the crest edges: computed points.
  const double ux = (kAxis[2] - kAxis[0]) / std::hypot(kAxis[2] - kAxis[0], kAxis[3] - kAxis[1]),
               uy = (kAxis[3] - kAxis[1]) / std::hypot(kAxis[2] - kAxis[0], kAxis[3] - kAxis[1]);
  auto valley = [&](double u, double v) {
    const double s = (u - 0.59) * ux + (v + 1.31) * uy;
    return 0.1 + 0.12 * s * s + 0.02 * v - 0.0007 * u * v + 0.05 * std::sin(0.4 * u + 0.2 * v);
  };
  // The survey as its file holds it (four decimals), wherever it lies.
  std::vector<test::SurveyPoint> local;
  int k = 0;
  for (double x = 5029.7; x <= 5051.3; x += 0.8)
    for (double y = 7209.6; y <= 7227.1; y += 0.8, ++k) {
      const double px = std::round((x + 0.25 * std::sin(1.7 * k)) * 1e4) / 1e4,
                   py = std::round((y + 0.22 * std::cos(2.3 * k)) * 1e4) / 1e4;
      local.push_back({px, py, std::round(valley(px - 5040, py - 7218) * 1e4) / 1e4});
    }
  bool first = true;
  auto build = [&](double dx, double dy, double shift) {
    std::vector<test::SurveyPoint> pts = local;
    for (auto& p : pts) p.x += dx, p.y += dy;
    if (!first) newJobWithoutSaving();
    first = false;
    requests.clear();
    answers.clear();
    model(pts, dx, dy);
    volumeMethod(3);
    const std::string shown =
        buildDam({kAxis[0] + shift + dx, kAxis[1] + dy, kAxis[2] + shift + dx, kAxis[3] + dy},
                 {"1.5", "2", "-45", "-45"}, {5043.0 + shift + dx, 7214.0 + dy});
    EXPECT_NE(shown.find(texto("VolumenMuroRepresa")), std::string::npos) << shown;
    EXPECT_FALSE(shownDamPatches().empty());
    return reportedVolume();
  };
  for (double shift : {0.0, 2.08}) {
    SCOPED_TRACE(shift);
    const double atHome = build(0, 0, shift), atSurvey = build(e, n, shift);
    EXPECT_GT(atHome, 0);
    EXPECT_NEAR(atSurvey, atHome, 1e-6 * atHome);
  }
}

// The terrain model is one record: closing the Volumes window (which lets go of the data chosen
// there) keeps the model the dam is built on; with the model's points deleted the tool asks for
// the model instead of blaming the site.
TEST_F(DamVolumeTest, TheDamIsBuiltOnTheTerrainModelWhateverTheVolumesWindowDid) {
  terrain([](double x, double y) { return 0.03 * (x - 5040) - 0.02 * (y - 7218) + 0.25; }, 0.8);
  // A volume calculated in the Volumes window over its own choice of the data, then Close.
  volumeMethod(3);
  const hg::Handle volumes = toolWindows().vol_fig;
  setView(5027.4, 5053.9, 7207.2, 7229.6);
  user.in(volumes).press("pushbutton1").in(hg::kRoot);
  user.click(kPlan, 5027.9, 7207.8).click(kPlan, 5053.3, 7207.9).click(kPlan, 5053.2, 7229.1);
  user.click(kPlan, 5027.8, 7229.2, hg::MouseButton::Right).press("OKButton").run();
  user.in(volumes).press("pushbutton2").in(hg::kRoot);
  user.click(kPlan, 5034.1, 7212.6).click(kPlan, 5046.3, 7213.2).click(kPlan, 5045.2, 7223.9);
  user.click(kPlan, 5035.3, 7222.8, hg::MouseButton::Right).run();
  user.in(volumes).press("pushbutton5").in(hg::kRoot).run();
  ASSERT_TRUE(hg::ishandle(volumesState().outputmenuvol_fig)) << "no volume was calculated";
  user.in(volumes).press("pushbutton7").in(hg::kRoot).run();
  setView(kViewX0, kViewX1, kViewY0, kViewY1);
  EXPECT_FALSE(visible(toolWindows().vol_fig));
  const std::string shown = buildDam(kAxis, {"1.5", "2", "-45", "-45"}, {5043.0, 7214.0});
  EXPECT_NE(shown.find(texto("VolumenMuroRepresa")), std::string::npos) << shown;
  EXPECT_GE(shownDamPatches().size(), 3u);
  EXPECT_GT(reportedVolume(), 0);

  // In a new job the model's points deleted (Select all, Delete): no dam, the model is asked for.
  newJobWithoutSaving();
  terrain([](double x, double y) { return 0.03 * (x - 5040) - 0.02 * (y - 7218) + 0.25; }, 0.8);
  menu("seleccionarTodo");
  menu("menuEliminar");
  std::string said;
  menu("dibujarRepresa");
  left(kAxis[0], kAxis[1]);
  move(kAxis[2], kAxis[3]);
  user.click(kPlan, kAxis[2], kAxis[3])
      .then("read", [&] { said = test::shownTexts(); })
      .press("OKButton")
      .run();
  std::replace(said.begin(), said.end(), '\n', ' ');
  EXPECT_NE(said.find(texto("ERRORDebeDefinirMDT")), std::string::npos) << said;
  EXPECT_EQ(said.find(texto("ERRORRepresaSinDatos")), std::string::npos) << said;
  EXPECT_TRUE(shownDamPatches().empty());
}

TEST_F(DamVolumeTest, UndoHidesTheDamAndRedoShowsItOnItsLayer) {
  terrain([](double, double) { return 0.0; }, 0.8);
  volumeMethod(3);
  // The terrain window's dam option, off until there is a dam.
  const hg::Handle option = dialogs::GuiHandles::of(toolWindows().mdt_fig)["radiobutton17"];
  buildDam({5033.2, 7222.4, 5041.7, 7224.9}, {"1.2", "1.5", "-40", "-35"}, {5036.0, 7221.0});
  const std::vector<double> earlier = represas();
  ASSERT_FALSE(earlier.empty());
  const std::size_t before = shownDamPatches().size();
  buildDam(kAxis, {"1.5", "2", "-45", "-30"}, {5043.0, 7214.0});
  EXPECT_EQ(hg::get(option, "Enable").str(), "on");
  hg::Handles dam;
  for (hg::Handle h : shownDamPatches())
    if (std::find(earlier.begin(), earlier.end(), h) == earlier.end()) dam.push_back(h);
  ASSERT_GE(dam.size(), 3u);
  ASSERT_EQ(shownDamPatches().size(), before + dam.size());
  const double layer = userdata(dam[0]);
  const std::vector<double> grown = represas();
  ASSERT_EQ(grown.size(), dam.size() + earlier.size());
  EXPECT_EQ(grown[0], earlier[0]);
  EXPECT_EQ(grown.back(), crestPatch());
  menu("deshacer");
  for (hg::Handle h : dam) {
    EXPECT_FALSE(visible(h));
    EXPECT_EQ(userdata(h), -2);
  }
  EXPECT_EQ(represas(), earlier);
  addLayers({"Reservoir", "Spillway"});  // the current layer moves on
  ASSERT_NE(programState().valoresPorDefecto.findField("layer")->number(0), layer);
  menu("rehacer");
  for (hg::Handle h : dam) {
    EXPECT_TRUE(visible(h));
    EXPECT_EQ(userdata(h), layer);
  }
  EXPECT_EQ(represas(), grown);
}

TEST_F(DamVolumeTest, AJobKeepsOnlyItsLiveDamsWhenReopened) {
  terrain([](double x, double) { return 0.01 * (x - 5040); }, 0.8);
  volumeMethod(3);
  // The tool from its menu row and its button.
  EXPECT_FALSE(
      hg::findall(fig(), hg::Query().type(hg::Type::Uimenu).tag("dibujarRepresa")).empty());
  bool button = false;
  for (hg::Handle h : hg::findall(hg::kRoot, hg::Query().type(hg::Type::Uicontrol)))
    if (hg::get(h, "Callback").str() == "k72('dibujarRepresa')") button = true;
  EXPECT_TRUE(button);
  user.menu("dibujarRepresa").run();
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRepresa");
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "fullcrosshair");
  axisByPresses(kAxis[0], kAxis[1], kAxis[2], kAxis[3]);
  typePanel("1.5", "2", "-45", "-45");
  user.click(kPlan, 5043.0, 7214.0).press("OKButton").run();
  const std::size_t first = damPatches().size();
  ASSERT_GE(first, 3u);
  const double layer = userdata(crestPatch());
  buildDam({5033.2, 7222.4, 5041.7, 7224.9}, {"1.2", "1.5", "-40", "-35"}, {5036.0, 7221.0});
  ASSERT_GT(damPatches().size(), first);
  menu("deshacer");
  const std::string path = (home.path() / "dams.tmt").string();
  saveJobAs(path);
  ASSERT_TRUE(std::filesystem::exists(path));
  newJob();
  EXPECT_TRUE(represas().empty());
  openJob(path);
  const std::vector<double> live = represas();
  ASSERT_EQ(live.size(), first);
  for (double h : live) {
    EXPECT_EQ(hg::tagOf(h), "represa");
    EXPECT_TRUE(visible(h));
    EXPECT_EQ(userdata(h), layer);
  }
  EXPECT_GT(damPatches().size(), first);  // the undone dam is still in the drawing, hidden
}

}  // namespace
}  // namespace calvian
