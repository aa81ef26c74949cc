// The record drawn in the 3-D window in one of six styles, the more-detail button and the
// colormap button.
#include <algorithm>
#include <cmath>
#include <map>

#include "mainwin/tool_window_controls.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/colormaps.h"
#include "platform/numeric/nice_levels.h"
#include "platform/numeric/triangulation.h"
#include "platform/plots/contour_lines.h"
#include "platform/plots/filled_contours.h"
#include "platform/plots/lit_surface.h"
#include "platform/plots/mesh.h"
#include "platform/plots/new_plot.h"
#include "platform/plots/shading.h"
#include "platform/plots/trimesh.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "terrain/mdt_callbacks.h"
#include "terrain/mdt_hooks.h"
#include "terrain/mdt_record.h"
#include "terrain/mdt_support.h"
#include "terrain/terrain_styles.h"

namespace calvian::terrain {

using dialogs::GuiHandles;
using val::Value;

namespace {

// Turns the stored record into a picture in the 3-D axes. desplegarZI converts the grid, draws the
// style, sets the vertical exaggeration, adds or hides the reference mesh and last puts back a
// saved view, so that the view overrides what the drawing set. masDetalle feeds this path: it
// raises the detail, empties the record, saves the camera in the terrain state and calls dibujar,
// which recalculates and draws. The colormap button works apart from it, on the preference and the
// viewer's colours.
plots::GridData gridData(const std::vector<double>& gx, const std::vector<double>& gy,
                         const Eigen::MatrixXd& z) {
  plots::GridData g{gx, gy, {}};
  g.z.resize(gx.size() * gy.size());
  // Lays the heights out row by row, x running fastest: with 4 columns, row 2 and column 1 land at
  // 2 * 4 + 1 = 9. The matrix must have one row per gy and one column per gx.
  for (std::size_t i = 0; i < gy.size(); ++i)
    for (std::size_t j = 0; j < gx.size(); ++j)
      g.z[i * gx.size() + j] = z(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j));
  return g;
}

// The copies of the lines in the 3-D axes as the plan shows them now, one set per tag, shown.
hg::Handles showCopies(const hg::Handles& lines, hg::Handle ax) {
  // Grouped first because currentCopies takes one tag with its lines. The copies come back in the
  // order of the tags, not in that of the lines given.
  std::map<std::string, hg::Handles> byTag;
  for (hg::Handle line : lines) byTag[hg::get(line, "Tag").str()].push_back(line);
  hg::Handles copies;
  for (const auto& [tag, group] : byTag)
    for (hg::Handle copy : currentCopies(ax, tag, group)) {
      hg::set(copy, "Visible", Value("on"));
      copies.push_back(copy);
    }
  return copies;
}

// The drawing of one style into the cleared (or, for style 2 with lines, kept) axes: with kept
// contour lines, styles 2 and 4 show copies of them.
void drawStyle(int style, const GuiHandles& h, const plots::GridData& g, const hg::Handles& lines,
               hg::Handle ax) {
  // Without kept lines, styles 2 and 4 fall through to plotTerrainStyle like the others.
  if (style == 2 && !lines.empty()) {
    showCopies(lines, ax);
  } else if (style == 4 && !lines.empty()) {
    plots::hold(ax, false);
    plots::mesh(ax, g);
    // Read after the mesh is drawn, so that the floor is that of this model's axes.
    const double floor = hg::get(ax, "ZLim").number(0);
    for (hg::Handle copy : showCopies(lines, ax)) {
      // Every vertex of a copy gets the floor height, one value per x: with z limits of 100 and
      // 200 the curves lie flat at 100, beneath the mesh.
      const std::size_t n = hg::get(copy, "XData").numel();
      hg::set(copy, "ZData", Value::row(std::vector<double>(n, floor)));
    }
  } else {
    const plots::ContourPlot c = plotTerrainStyle(ax, style, g);
    // Only this style labels its curves, through the hook when one is set, and it turns off the
    // exaggeration and grid controls that desplegarZI enabled just before.
    if (style == 1) {
      if (mdtHooks().clabelMorvela) mdtHooks().clabelMorvela(c.cs, c.lines);
      enable(h,
             {"text7", "text5", "slider1", "radiobutton4", "radiobutton5", "radiobutton6",
              "pushbutton9", "pushbutton10", "pushbutton11"},
             false);
      setAll(h, {"radiobutton4", "radiobutton5", "radiobutton6"}, "Value", Value(0.0));
    }
  }
  plots::hold(ax, false);
}

// Takes the exaggeration from the aspect the new drawing came with and makes it equal in x and y.
// An aspect of {1, 4, 2} gives 0.5 and 2, so v is 2.
void exaggerate(const GuiHandles& h, hg::Handle ax) {
  const hg::Point3 a = hg::daspect(ax);
  const double v0 = a[0] / a[2], v1 = a[1] / a[2];
  double v = v0 == v1 ? v0 : std::max(v0, v1);
  const hg::Handle slider = h["slider1"];
  // Held within the slider's range before it is set, so that the slider and the axes show the same
  // value.
  v = std::max(std::min(v, hg::get(slider, "Max").number(0)), hg::get(slider, "Min").number(0));
  hg::set(slider, {{"Value", v}, {"Visible", "on"}});
  hg::daspect(ax, {v, v, 1});
}

// Switching the reference off hides the mesh instead of deleting it; switching it on shows a mesh
// already in the axes, and one is built only when there is none.
void referenceOverlay(const GuiHandles& h, hg::Handle ax, const MdtGrid& grid) {
  TerrainState& t = terrainState();
  if (valueOf(h, "radiobutton1") != 1) {
    if (hg::ishandle(t.Hmesh)) hg::set(t.Hmesh, "Visible", Value("off"));
    return;
  }
  const hg::Handles present = tagged(ax, "superficieDeReferencia");
  if (!present.empty()) {
    t.Hmesh = present.front();
    hg::set(t.Hmesh, "Visible", Value("on"));
    return;
  }
  // A model calculated without a reference has no reference heights to draw.
  if (grid.ZIref.size() == 0) return;
  std::vector<double> x, y, z;
  // The three lists grow together, so a triangle's indices into x and y also find its height in z.
  for (std::size_t j = 0; j < grid.ValoresX.size(); ++j)
    for (std::size_t i = 0; i < grid.ValoresY.size(); ++i) {
      x.push_back(grid.ValoresX[j]);
      y.push_back(grid.ValoresY[i]);
      z.push_back(grid.ZIref(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)));
    }
  const num::Triangulation tri(x, y);
  std::vector<std::array<int, 3>> faces;
  for (std::size_t k = 0; k < tri.triangleCount(); ++k)
    faces.push_back(tri.triangle(static_cast<int>(k)));
  // Hold is on just for this call, so that the mesh joins the surface instead of replacing it.
  plots::hold(ax, true);
  t.Hmesh = plots::trimesh(ax, faces, x, y, z);
  plots::hold(ax, false);
  // The tag is what lets the next drawing find this mesh again.
  hg::set(t.Hmesh, {{"FaceColor", "none"},
                    {"EdgeColor", Value::row({0, 0, 0})},
                    {"Tag", "superficieDeReferencia"}});
}

// Does nothing until masDetalle has saved a view. The saved view is not cleared here, so later
// drawings return to it as well. An exception ends the restoring midway and the drawing carries
// on.
void restoreView(const GuiHandles& h, hg::Handle ax) {
  const auto& saved = terrainState().AZ;
  if (!saved) return;
  try {
    hg::camva(ax, saved->CameraViewAngle);
    hg::campos(ax, saved->CameraPosition);
    hg::camtarget(ax, saved->CameraTarget);
    hg::camup(ax, saved->CameraUpVector);
    hg::set(ax, "Visible", Value(saved->DEMaxVisible));
    setIf(h, "radiobutton7", "Value", Value(saved->radiobuttonValue));
    const bool shown = saved->radiobuttonValue != 0;
    // The saved switch has the last word on whether the axes show, and their controls follow it.
    hg::set(ax, "Visible", Value(shown ? "on" : "off"));
    enable(h, axesControls(), shown);
    hg::view(ax, {saved->AZ, saved->EL});
  } catch (const std::exception&) {
  }
}

}  // namespace

void desplegarZI(const GuiHandles& h) {
  const std::optional<MdtGrid> grid = mdtGridOf(storedRecord());
  const hg::Handle ax = demax();
  if (!grid || !ax) return;
  // Enabled before the drawing, because style 1 disables most of these again in drawStyle.
  enable(h,
         {"text7", "radiobutton4", "radiobutton5", "radiobutton6", "pushbutton9", "pushbutton10",
          "pushbutton11"},
         true);
  setAll(h, {"radiobutton4", "radiobutton5", "radiobutton6"}, "Value", Value(1.0));
  // A method may have no contour tag; then no kept lines are looked for and the style is plotted
  // from the grid.
  const char* tag = contourTagOf(metodo());
  const hg::Handles lines = tag ? tagged(mainWindowState().fig, tag) : hg::Handles{};
  if (const hg::Handle viewer = demfig()) {
    hg::set(viewer, "Visible", Value("on"));
    hg::set(hg::kRoot, "CurrentFigure", Value(viewer));
  }
  enable(h, {"text5", "slider1"}, true);
  // A menu value outside the six styles is brought to the nearest one: 0 becomes 1 and 9 becomes
  // 6.
  const int style = std::clamp(static_cast<int>(valueOf(h, "popupmenu2")), 1, 6);
  drawStyle(style, h, gridData(grid->ValoresX, grid->ValoresY, grid->ZI), lines, ax);
  // Style 1 has its slider disabled, so its aspect is left as plotted.
  if (style != 1) exaggerate(h, ax);
  referenceOverlay(h, ax, *grid);
  restoreView(h, ax);
  hg::drawnow();
}

void masDetalle(const GuiHandles& h) {
  // 80 is the finest grid the calculations take: a press that finds the button enabled again
  // at 80 (a Draw enables it) goes no further.
  const double detail = std::min(preference("CNdetalle", 20) + 10, 80.0);
  setPreference("CNdetalle", Value(detail));
  if (detail >= 80) {
    enable(h, {"pushbutton30"}, false);
    return;
  }
  // An empty record makes needsRecompute answer true. The detail is no part of a record's origin,
  // so without this the old grid would be drawn again.
  storeRecord(Value());
  const hg::Handle ax = demax();
  if (ax) {
    TerrainState::SavedView v;
    const auto [az, el] = hg::view(ax);
    v.AZ = az, v.EL = el;
    v.CameraViewAngle = hg::camva(ax);
    v.CameraPosition = hg::campos(ax);
    v.CameraTarget = hg::camtarget(ax);
    v.CameraUpVector = hg::camup(ax);
    v.DEMaxVisible = hg::get(ax, "Visible").str();
    // Must be read before dibujar, whose prepareControls sets this switch back to 1.
    v.radiobuttonValue = valueOf(h, "radiobutton7");
    terrainState().AZ = v;
    terrainState().EL = el;
  }
  dibujar(h);
}

// The table is one closed ring that leads from summer back to summer. A name outside it gives
// prism, the same step as from jet.
std::string nextColormap(const std::string& current) {
  static const std::map<std::string, std::string> cycle = {
      {"summer", "hsv"},      {"hsv", "hot"},       {"hot", "gray"},      {"gray", "bone"},
      {"bone", "copper"},     {"copper", "pink"},   {"pink", "flag"},     {"flag", "lines"},
      {"lines", "colorcube"}, {"colorcube", "vga"}, {"vga", "jet"},       {"jet", "prism"},
      {"prism", "cool"},      {"cool", "autumn"},   {"autumn", "spring"}, {"spring", "winter"},
      {"winter", "summer"}};
  const auto next = cycle.find(current);
  return next == cycle.end() ? "prism" : next->second;
}

void siguienteColormap(const GuiHandles&) {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* current = prefs.isStruct() ? prefs.findField("colormap") : nullptr;
  const std::string name = nextColormap(current && current->isChar() ? current->str() : "jet");
  // Stored before the viewer is looked for, so the choice moves on even when no 3-D window is
  // open.
  setPreference("colormap", Value(name));
  const hg::Handle viewer = demfig();
  if (!viewer) return;
  const std::vector<num::Rgb> map = num::colormap(name, num::defaultColormapLength(name));
  std::vector<double> columns(map.size() * 3);
  // The matrix is filled column by column, all reds, then greens, then blues: of 64 colours, the
  // green of colour 10 is at 10 + 64 = 74.
  for (std::size_t k = 0; k < map.size(); ++k)
    for (std::size_t c = 0; c < 3; ++c) columns[k + c * map.size()] = map[k][c];
  hg::set(viewer, "Colormap", Value::matrix(map.size(), 3, columns));
}

}  // namespace calvian::terrain
