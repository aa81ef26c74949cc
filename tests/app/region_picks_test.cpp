// Every pick that takes an existing closed outline (or a line) for a tool, in the started program:
// what the plan shows, what a layer switch shows, what a saved and reopened job holds and what a
// DXF export writes must agree. A pick's working copy is never a drawn object of a user's layer,
// the layer switch shows only what hiding a layer hid, and the export writes only the drawing.
// Beside it, the integration border: a region the pick accepts is one the volume calculation
// accepts, and one the calculation would refuse is refused at the pick with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "../exchange/dxf_reading.h"
#include "dialogs/gui_handles.h"
#include "editor/editor_idioms.h"
#include "shown_texts.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;
using Ring = std::vector<std::array<double, 2>>;

constexpr double X0 = 512874.63, Y0 = 4389217.28;
constexpr const char* kPlan = "QUELVARAXES";

double ground(double x, double y) {
  return 112.4 + 0.31 * x - 0.17 * y + 0.004 * (x - 20) * (x - 20);
}

// The outline round the whole survey, the outline inside it, and a press on an edge of each,
// away from every survey point.
const Ring kAround{{-3.1, -2.9}, {43.2, -2.4}, {42.7, 33.1}, {-2.6, 32.4}};
const Ring kInside{{12.3, 6.1}, {27.4, 7.2}, {26.6, 21.3}, {13.1, 20.4}};
constexpr std::array<double, 2> kAroundEdge{20.05, -2.65}, kInsideEdge{19.85, 6.65};

class RegionPicksTest : public test::UserProgramTest {
 protected:
  // Survey shots at irregular places (x in [3, 37], y in [2, 28]), one taken twice.
  void survey() {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    for (int i = 0; i < 70; ++i) {
      const double x = 3 + 34 * u(rng), y = 2 + 26 * u(rng);
      // None on the inner outline's pressed edge.
      if (std::abs(y - 6.65) < 1.5 && std::abs(x - 19.85) < 3) continue;
      pts.push_back({X0 + x, Y0 + y, ground(x, y)});
    }
    pts.push_back(pts[11]);
    importPoints(pts);
    menu("zoomextent");
    hg::set(ax(),
            {{"XLim", Value::row({X0 - 6, X0 + 46})}, {"YLim", Value::row({Y0 - 6, Y0 + 40})}});
  }
  void clickAt(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click(kPlan, X0 + x, Y0 + y, b).run();
  }
  // Draw › Closed polygons: a press per corner, the right press on the last; a second right press
  // ends the tool. The outline drawn.
  hg::Handle drawOutline(const Ring& ring) {
    const hg::Handles before = drawing();
    menu("dibujarPoligonoCerrado");
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) clickAt(ring[i][0], ring[i][1]);
    clickAt(ring.back()[0], ring.back()[1], hg::MouseButton::Right);
    clickAt(ring.back()[0], ring.back()[1], hg::MouseButton::Right);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
  hg::Handle drawOpenLine(const Ring& ring) {
    const hg::Handles before = drawing();
    menu("dibujarPoligonoAbierto");
    for (const auto& p : ring) clickAt(p[0], p[1]);
    clickAt(ring.back()[0], ring.back()[1], hg::MouseButton::Right);
    clickAt(ring.back()[0], ring.back()[1], hg::MouseButton::Right);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }

  static std::size_t layerCount() { return programState().layersVisibles.size(); }
  // Objects of the plan that are hidden while carrying the number of a shown layer: what no
  // layer switch should ever bring out.
  static hg::Handles hiddenOnShownLayers() {
    hg::Handles out;
    const auto& flags = programState().layersVisibles;
    for (hg::Handle h : hg::allChildren(ax())) {
      const Value& u = hg::userDataOf(h);
      if (!u.isNumeric() || u.numel() != 1 || visible(h)) continue;
      const double layer = u.number(0);
      if (layer >= 1 && layer <= static_cast<double>(flags.size()) && layer == std::floor(layer) &&
          flags[static_cast<std::size_t>(layer) - 1] != 0)
        out.push_back(h);
    }
    return out;
  }
  // The shown lines and patches of the plan with a corner at (x, y).
  static std::size_t shownThrough(double x, double y) {
    std::size_t count = 0;
    for (hg::Handle h : drawing()) {
      const hg::Type t = hg::typeOf(h);
      if (!visible(h) || (t != hg::Type::Line && t != hg::Type::Patch)) continue;
      const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h);
      for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        if (std::abs(xs[i] - x) < 1e-3 && std::abs(ys[i] - y) < 1e-3) {
          ++count;
          break;
        }
    }
    return count;
  }
  static hg::Handles shownObjects() {
    hg::Handles out;
    for (hg::Handle h : drawing())
      if (visible(h)) out.push_back(h);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Layers › Show and hide › Select all › OK.
  // (A plan of one layer shows no Select all: its one row is marked already.)
  void showAllLayers() {
    user.in(hg::kRoot).menu("mostrarLayers").then("Select all", [this] {
      if (!hg::findall(hg::kRoot, hg::Query().tag("selectall_btn")).empty())
        user.press("selectall_btn");
      user.press("ok_btn");
    });
    user.run();
  }
  // The polylines of a DXF 3-D export that pass through this corner.
  std::size_t exportedThrough(const std::string& file, double x, double y) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const exchange::test::DxfFile dxf = exchange::test::parseDxf(text.str());
    std::size_t count = 0;
    for (const exchange::test::Record& r : dxf.entities())
      if (r.type == "VERTEX" && std::abs(r.number(10) - x) < 1e-3 &&
          std::abs(r.number(20) - y) < 1e-3)
        ++count;
    for (const exchange::test::Record& r : dxf.entities("LWPOLYLINE")) {
      const auto xs = r.numbers(10), ys = r.numbers(20);
      for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        if (std::abs(xs[i] - x) < 1e-3 && std::abs(ys[i] - y) < 1e-3) ++count;
    }
    return count;
  }
  std::string exportDxf3d(const std::string& name) {
    const std::string path = (home / name).string();
    dialogs.chooseFile(path);
    menu("guardarDXF3D");
    return path;
  }
  // A window's button, then the outline's edge pressed `presses` times (the button again before
  // each), then the count of the chosen points acknowledged when the pick chose data.
  void pickWith(hg::Handle ToolWindowsState::*window, const char* button,
                std::array<double, 2> edge, int presses, bool chosesData) {
    for (int k = 0; k < presses; ++k) {
      user.in(toolWindows().*window).press(button).in(hg::kRoot);
      user.click(kPlan, X0 + edge[0], Y0 + edge[1]);
      if (chosesData) user.press("OKButton");
      user.run();
    }
  }
};

// What each route leaves of the outline it picked, kept beside the test:
//   volumes data, contours data, profiles data, terrain model data: a hidden copy on no layer,
//     the data border (the copies of earlier picks gone);
//   volumes integration region: the outline itself, in view, is the border;
//   contours hole: a hole patch of the contour layer, no copy;
//   Edit › Select › By region: the outline's objects selected, no copy;
//   Segment from… forming an angle: while it is under way a working copy on no layer; after the
//     right press nothing.
// After every route: nothing hidden on a shown layer, a layer switch that changes nothing
// changes nothing in view, and at the end a DXF export and a saved and reopened job hold each
// outline once.
TEST_F(RegionPicksTest, PicksOfAnOutlineLeaveNothingALayerSwitchSaveOrExportTakesForDrawing) {
  survey();
  const hg::Handle around = drawOutline(kAround), inside = drawOutline(kInside);
  ASSERT_TRUE(around && inside);
  const hg::Handle line = drawOpenLine({{4.2, 35.3}, {16.8, 36.4}, {29.1, 35.1}});
  ASSERT_TRUE(line);
  const std::size_t lines = console.size();

  struct Route {
    const char* what;
    std::function<void()> pick;
    std::function<void()> left;  // what the route leaves, checked before the layer switch
  };
  const Route routes[] = {
      {"volumes data",
       [&] {
         menu("menuVolumenes");
         pickWith(&ToolWindowsState::vol_fig, "pushbutton1", kAroundEdge, 2, true);
       },
       [&] {
         const hg::Handle b = terrainState().PoligonalPuntosDatoMDT;
         ASSERT_TRUE(editor::alive(b));
         EXPECT_FALSE(visible(b));
         EXPECT_TRUE(hg::userDataOf(b).isEmpty());
       }},
      {"volumes integration region, three times",
       [&] { pickWith(&ToolWindowsState::vol_fig, "pushbutton2", kInsideEdge, 3, false); },
       [&] {
         EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
         ASSERT_FALSE(volumesState().regionIntegrationBorder.isEmpty());
         EXPECT_EQ(volumesState().regionIntegrationBorder.number(0), inside);
       }},
      {"contours data",
       [&] {
         menu("menucnivel");
         pickWith(&ToolWindowsState::cniv_fig, "pushbutton10", kAroundEdge, 1, true);
       },
       {}},
      {"contours hole",
       [&] { pickWith(&ToolWindowsState::cniv_fig, "pushbutton21", kInsideEdge, 1, false); },
       [&] { EXPECT_EQ(terrainState().Agujeros.size(), 1u); }},
      {"profiles data",
       [&] {
         menu("menuPerfiles");
         pickWith(&ToolWindowsState::perf_fig, "pushbutton1", kAroundEdge, 1, true);
       },
       {}},
      {"terrain model data",
       [&] {
         menu("menumdt");
         pickWith(&ToolWindowsState::mdt_fig, "pushbutton1", kAroundEdge, 1, true);
       },
       {}},
      {"Edit › Select › By region",
       [&] {
         menu("seleccionarPorRegion");
         clickAt(30.5, 24.5);
         clickAt(kInsideEdge[0], kInsideEdge[1]);
       },
       {}},
      {"Segment from… forming an angle, under way",
       [&] {
         menu("segmentoAPartirDeFormandoAngulo");
         clickAt(10.3, 35.9);
         user.moveTo(kPlan, X0 + 12.0, Y0 + 38.0).run();
       },
       {}},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.what);
    r.pick();
    if (r.left) r.left();
    for (hg::Handle h : hiddenOnShownLayers())
      ADD_FAILURE() << "hidden on a shown layer: " << hg::get(h, "Type").str() << " of "
                    << hg::xdataOf(h).size() << " vertices";
    for (hg::Handle h : {around, inside, line}) EXPECT_TRUE(editor::alive(h) && visible(h));
    const hg::Handles shown = shownObjects();
    showAllLayers();
    EXPECT_EQ(shownObjects(), shown) << "the layer switch changed what is in view";
  }
  // The export, with the segment still under way, writes what the plan shows through each
  // corner (the hole's patch lies on the inner outline) and no working copy.
  const std::string dxf = exportDxf3d("picked.dxf");
  for (hg::Handle h : {around, inside, line})
    for (std::size_t i : {std::size_t{0}, hg::xdataOf(h).size() - 2}) {
      const double x = hg::xdataOf(h)[i], y = hg::ydataOf(h)[i];
      EXPECT_EQ(exportedThrough(dxf, x, y), shownThrough(x, y));
    }
  EXPECT_EQ(shownThrough(hg::xdataOf(around)[0], hg::ydataOf(around)[0]), 1u);

  // Saved, new, reopened: the same drawing in view, and still nothing hidden on a layer.
  const std::size_t inView = shownObjects().size();
  saveJobAs((home / "picked.tmt").string());
  newJob();
  openJob((home / "picked.tmt").string());
  EXPECT_EQ(shownObjects().size(), inView);
  EXPECT_TRUE(hiddenOnShownLayers().empty());
  showAllLayers();
  EXPECT_EQ(shownObjects().size(), inView);
  // The program's own trace lines ("En k72…", "ajustar …") aside, nothing is written on the
  // console.
  for (std::size_t i = lines; i < console.size(); ++i)
    if (console[i].rfind("En k72", 0) != 0 && console[i].rfind("ajustar ", 0) != 0)
      ADD_FAILURE() << "console: " << console[i];
}

// A job saved before picks stopped leaving copies holds a hidden copy of an outline on the
// outline's layer. Opened, its layers all shown again (a layer switch that changes nothing), the
// copy stays hidden and the export writes the outline once; hiding the layer and showing it again
// brings back the outline alone.
TEST_F(RegionPicksTest, ALayerSwitchShowsOnlyWhatHidingALayerHid) {
  const std::string job = jobHolding("older.tmt", [](hg::Handle axes) {
    const Value x = Value::row({X0 + 1.3, X0 + 17.9, X0 + 16.2, X0 + 1.3}),
                y = Value::row({Y0 + 2.1, Y0 + 3.4, Y0 + 15.8, Y0 + 2.1});
    hg::create(hg::Type::Line, axes, {{"XData", x}, {"YData", y}, {"UserData", Value(1.0)}});
    hg::create(hg::Type::Line, axes,
               {{"XData", x}, {"YData", y}, {"UserData", Value(1.0)}, {"Visible", "off"}});
  });
  openJob(job);
  user.in(hg::kRoot).menu("agregarLayer").type("Edit1", "Kerbs").press("OK").run();
  const hg::Handles shown = shownObjects();
  ASSERT_EQ(hiddenOnShownLayers().size(), 1u);
  showAllLayers();
  EXPECT_EQ(shownObjects(), shown);
  const std::string dxf = exportDxf3d("older.dxf");
  EXPECT_EQ(exportedThrough(dxf, X0 + 17.9, Y0 + 3.4), 1u);
  user.in(hg::kRoot).menu("mostrarLayers").press("selectNone_btn").press("ok_btn");
  user.press("OKButton").run();  // the current layer is hidden: the warning
  EXPECT_TRUE(shownObjects().size() < shown.size());
  showAllLayers();
  EXPECT_EQ(shownObjects(), shown);
}

// The integration border drawn in the volume window: four presses round the inside of the
// data, the fourth a right press. Beside the last corner and beyond its edge, the right press
// makes the closing edge cross the edge before it: the pick refuses the border with the
// calculation's own message, and the calculation is never offered. Otherwise the pick says it is
// done and Standard gives a volume. Random quadrilaterals from a fixed seed, some crossing, are
// taken by the pick exactly when the calculation takes them.
TEST_F(RegionPicksTest, ABorderThePickTakesIsOneTheVolumesTake) {
  survey();
  menu("menuVolumenes");
  const hg::Handle window = toolWindows().vol_fig;
  user.in(window).press("pushbutton1").in(hg::kRoot);
  for (std::size_t i = 0; i < kAround.size(); ++i)
    user.click(kPlan, X0 + kAround[i][0], Y0 + kAround[i][1],
               i + 1 < kAround.size() ? hg::MouseButton::Left : hg::MouseButton::Right);
  user.press("OKButton").run();
  user.in(window).pick("popupmenu1", 3).in(hg::kRoot).run();
  const std::size_t lines = console.size();

  struct Border {
    const char* what;
    Ring corners;  // the last one is the right press
    bool taken;
  };
  std::vector<Border> borders = {
      {"three corners and the right press on a fourth",
       {{12.3, 6.1}, {27.4, 7.2}, {26.6, 21.3}, {13.1, 20.4}},
       true},
      {"the right press beside the third corner, beyond its edge",
       {{12.0, 6.0}, {27.0, 7.0}, {20.0, 21.0}, {20.27, 21.13}},
       false},
      {"a bow tie", {{12.0, 6.0}, {27.0, 7.0}, {13.0, 20.0}, {26.0, 21.0}}, false},
  };
  std::mt19937 rng(9021);
  std::uniform_real_distribution<double> u(0, 1);
  for (int k = 0; k < 6; ++k) {
    Ring r;
    for (int c = 0; c < 4; ++c) r.push_back({6 + 28 * u(rng), 4 + 22 * u(rng)});
    borders.push_back({"random", r, false});
  }
  for (Border& b : borders) {
    SCOPED_TRACE(b.what);
    std::string said;
    user.in(window).press("pushbutton2").in(hg::kRoot);
    for (std::size_t i = 0; i < b.corners.size(); ++i)
      user.click(kPlan, X0 + b.corners[i][0], Y0 + b.corners[i][1],
                 i + 1 < b.corners.size() ? hg::MouseButton::Left : hg::MouseButton::Right);
    const Value earlier = volumesState().regionIntegrationBorder;
    // A box the pick shows is read and closed.
    user.then("look", [&] {
      said = test::shownTexts();
      if (!hg::findall(hg::kRoot, hg::Query().tag("OKButton")).empty()) user.press("OKButton");
    });
    user.run();
    const Value& border = volumesState().regionIntegrationBorder;
    const bool taken = !border.isEmpty() && !border.identical(earlier);
    if (!taken) {
      // The refusal is the calculation's own message (or, for a random corner beyond the data,
      // the message that says so).
      const bool illDefined =
          said.find(texto("ERRORLaRegionDeIntegracionEstaMalDefinida")) != std::string::npos;
      const bool outside =
          said.find(texto("ERRORRegionDeIntegracionFueraPoligonoConvexo")) != std::string::npos;
      EXPECT_TRUE(illDefined || (outside && std::string(b.what) == "random")) << said;
      if (std::string(b.what) != "random") {
        EXPECT_FALSE(b.taken);
      }
      menu("deshacer");  // the polygon goes, so that the next one's presses do not pick it
      continue;
    }
    if (std::string(b.what) != "random") {
      EXPECT_TRUE(b.taken);
    }
    EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
    // Standard takes the border: a volume, no error.
    user.in(window).press("pushbutton5").in(hg::kRoot).run();
    ASSERT_TRUE(hg::ishandle(volumesState().outputmenuvol_fig)) << "Standard refused the border";
    user.in(volumesState().outputmenuvol_fig).press("pushbutton4").in(hg::kRoot).run();
    menu("deshacer");
  }
  // The program's own trace lines ("En k72…", "ajustar …") aside, nothing is written on the
  // console.
  for (std::size_t i = lines; i < console.size(); ++i)
    if (console[i].rfind("En k72", 0) != 0 && console[i].rfind("ajustar ", 0) != 0)
      ADD_FAILURE() << "console: " << console[i];
}

}  // namespace
}  // namespace calvian
