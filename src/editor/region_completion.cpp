#include "editor/region_completion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "dialogs/message_dialogs.h"
#include "editor/drawing_modes.h"
#include "editor/editor_idioms.h"
#include "editor/hatch_morvela.h"
#include "editor/isonline.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_state.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "platform/numeric/orientation.h"
#include "platform/value/text_number.h"
#include "polygon/polybool.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian::editor {
namespace {

using val::Value;

std::vector<double> dataOf(hg::Handle h, bool x) {
  const auto s = x ? hg::xdataOf(h) : hg::ydataOf(h);
  return {s.begin(), s.end()};
}

void modalError(const char* key) {
  const hg::Handle box = dialogs::errordlgMorvela({texto(key)}, texto("ERROR"), "modal");
  if (alive(box)) hg::uiwait(box);
}

// Enables the named controls of a tool window's handles record; a missing window or control is
// passed over.
void enableControls(hg::Handle window, std::initializer_list<const char*> tags) {
  if (!alive(window)) return;
  const Value handles = hg::guidata(window);
  for (const char* tag : tags)
    if (handles.isStruct() && handles.hasField(tag))
      if (const hg::Handle c = static_cast<hg::Handle>(handles.field(tag).number(0)); alive(c))
        hg::set(c, "Enable", Value("on"));
}

// Visible lines and patches, patches first, found in one pass over the drawing.
hg::Handles candidates() {
  hg::Handles patches, lines;
  const hg::Handles found = hg::findobj(mainWindowState().ax, hg::Query().where([](hg::Handle h) {
    const hg::Type t = hg::typeOf(h);
    return (t == hg::Type::Patch || t == hg::Type::Line) && hg::isVisible(h);
  }));
  lines.reserve(found.size());
  for (hg::Handle h : found) (hg::typeOf(h) == hg::Type::Patch ? patches : lines).push_back(h);
  patches.insert(patches.end(), lines.begin(), lines.end());
  return patches;
}

// The box of a polygon's vertices (NaN separators left out): points outside it need no test.
struct Box {
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  Box(const std::vector<double>& x, const std::vector<double>& y) {
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
      if (std::isnan(x[i]) || std::isnan(y[i])) continue;
      x0 = std::min(x0, x[i]), x1 = std::max(x1, x[i]);
      y0 = std::min(y0, y[i]), y1 = std::max(y1, y[i]);
    }
  }
  bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

hg::Handle regionPolygon() {
  const EditorState& e = editorState();
  return e.patchPoligonal.empty() ? 0 : e.patchPoligonal[0];
}

void addHole() {
  const hg::Handle poly = regionPolygon();
  if (!alive(poly)) return;
  const hg::Handle hole = hg::create(hg::Type::Patch, mainWindowState().ax,
                                     {{"XData", hg::get(poly, "XData")},
                                      {"YData", hg::get(poly, "YData")},
                                      {"FaceColor", Value::row({0, 0, 0})},
                                      {"EraseMode", Value("xor")},
                                      {"UserData", preferencia("layerCNivel")}});
  TerrainState& c = terrainState();
  c.Agujeros.push_back(hole);
  c.numAgujero = static_cast<int>(c.Agujeros.size());
  enableControls(toolWindows().cniv_fig, {"pushbutton22", "pushbutton23"});
  hg::deleteObject(poly);
  editorState().patchPoligonal.clear();
}

void integrationBorder() {
  const hg::Handle poly = regionPolygon();
  if (!drawingState().seleccionados.empty() && alive(poly)) {
    const BorderCheck check = checkIntegrationBorder(hg::xdataOf(poly), hg::ydataOf(poly));
    if (!check.ok) {
      modalError(check.message.c_str());
      editorState().patchPoligonal.clear();
      return;
    }
    volumesState().regionIntegrationBorder = Value(poly);
    shellState().OpEnDibujo.clear();
    informacion(texto("LEYENDAtareaCulminada"));
  }
  enableVolumeControls(true);
}

struct MarkerLook {
  Value marker, size, face;
};

// The chosen points by their marker look before the highlight: most points share a look, so
// each distinct look is kept once with the points that had it.
struct LookGroup {
  MarkerLook look;
  hg::Handles owners;
};

std::vector<LookGroup> saveLooks(const hg::Handles& owners) {
  std::vector<LookGroup> groups;
  std::map<std::string, std::vector<std::size_t>> many;  // looks beyond the first few, by text
  std::size_t last = 0;
  for (hg::Handle h : owners) {
    const Value& marker = hg::valueRef(h, hg::prop::Marker);
    const Value& size = hg::valueRef(h, hg::prop::MarkerSize);
    const Value& face = hg::valueRef(h, hg::prop::MarkerFaceColor);
    auto same = [&](const LookGroup& g) {
      return g.look.marker.identical(marker) && g.look.size.identical(size) &&
             g.look.face.identical(face);
    };
    if (last < groups.size() && same(groups[last])) {
      groups[last].owners.push_back(h);
      continue;
    }
    std::size_t found = groups.size();
    if (groups.size() <= 32) {
      found = static_cast<std::size_t>(std::find_if(groups.begin(), groups.end(), same) -
                                       groups.begin());
    } else {
      auto& candidates =
          many[val::mat2str(marker) + ";" + val::mat2str(size) + ";" + val::mat2str(face)];
      for (std::size_t k : candidates)
        if (same(groups[k])) found = k;
      if (found == groups.size()) candidates.push_back(found);
    }
    if (found == groups.size()) groups.push_back({{marker, size, face}, {}});
    groups[found].owners.push_back(h);
    last = found;
  }
  return groups;
}

// The chosen points as red filled circles while the summary is read, told to the renderer as one
// change.
void highlight(const hg::Handles& owners) {
  hg::ChangeBatch batch;
  hg::setMany(owners, {{"Marker", Value("o")},
                       {"MarkerFaceColor", Value::row({1, 0, 0})},
                       {"MarkerSize", Value(2.0)}});
}

// Each point that is still there gets its own look back.
void restoreLooks(std::vector<LookGroup>& groups) {
  hg::ChangeBatch batch;
  for (LookGroup& g : groups) {
    std::erase_if(g.owners, [](hg::Handle h) { return !alive(h); });
    hg::setMany(
        g.owners,
        {{"Marker", g.look.marker}, {"MarkerSize", g.look.size}, {"MarkerFaceColor", g.look.face}});
  }
}

// The points that can be corners of the hull: those strictly inside the polygon of the extreme
// points in eight directions never are, and most of a survey lies there.
void keepHullCandidates(std::vector<double>& x, std::vector<double>& y) {
  if (x.size() < 64) return;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
  // Extremes by direction, counter-clockwise from the left.
  std::array<std::size_t, 8> at{};
  auto better = [&](int k, std::size_t i, std::size_t j) {
    const double dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    return dx[k] * x[i] + dy[k] * y[i] > dx[k] * x[j] + dy[k] * y[j];
  };
  for (std::size_t i = 1; i < x.size(); ++i)
    for (int k = 0; k < 8; ++k)
      if (better(k, i, at[static_cast<std::size_t>(k)])) at[static_cast<std::size_t>(k)] = i;
  std::vector<std::size_t> ring;
  for (std::size_t i : at)
    if (ring.empty() || x[i] != x[ring.back()] || y[i] != y[ring.back()]) ring.push_back(i);
  while (ring.size() > 1 && x[ring[0]] == x[ring.back()] && y[ring[0]] == y[ring.back()])
    ring.pop_back();
  if (ring.size() < 3) return;
  auto inside = [&](std::size_t i) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const std::size_t a = ring[k], b = ring[(k + 1) % ring.size()];
      if (num::orientation(x[a], y[a], x[b], y[b], x[i], y[i]) <= 0) return false;
    }
    return true;
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!inside(i)) x[kept] = x[i], y[kept] = y[i], ++kept;
  x.resize(kept);
  y.resize(kept);
}

// The red markers and the hatched hull over the selection while the summary is read.
hg::Handles hullPreview(const std::vector<std::array<double, 4>>& rows, hg::Handle poly) {
  std::vector<double> x, y;
  x.reserve(rows.size());
  y.reserve(rows.size());
  for (const auto& r : rows) x.push_back(r[0]), y.push_back(r[1]);
  keepHullCandidates(x, y);
  const num::ConvexHull hull = num::convhull(x, y);
  if (hull.shape != num::HullShape::Polygon) return {};
  polygon::Contour ring;
  for (int i : hull.ring) ring.x.push_back(x[i]), ring.y.push_back(y[i]);
  try {
    ring = polygon::polybool("intersection", ring, {dataOf(poly, true), dataOf(poly, false)});
  } catch (const std::exception&) {
  }
  const hg::Handle outline =
      hg::create(hg::Type::Line, mainWindowState().ax,
                 {{"XData", Value::row(ring.x)}, {"YData", Value::row(ring.y)}});
  hg::Handles out{outline};
  // The hatch only decorates the preview: a hatch that cannot be drawn leaves the outline.
  try {
    if (const auto hatch = hatchMorvela(
            {outline}, preferencia("hatchAngulo"), preferencia("hatchColor"),
            preferencia("hatchEstilo").isEmpty() ? "-" : preferencia("hatchEstilo").str(),
            preferenciaNumber("hatchPaso", 10), preferenciaNumber("hatchAncho", 1)))
      out.push_back(*hatch);
  } catch (const std::exception&) {
  }
  return out;
}

void selectData() {
  const hg::Handle poly = regionPolygon();
  if (!alive(poly)) return;
  const std::vector<double> px = dataOf(poly, true), py = dataOf(poly, false);
  hg::set(poly, {{"Visible", Value("off")}, {"UserData", Value(-1.0)}});
  std::vector<std::array<double, 4>> rows;
  hg::Handles owners;
  const num::Polygon region(px, py);
  const Box bounds(px, py);
  const hg::Handles found = candidates();
  rows.reserve(found.size());
  owners.reserve(found.size());
  for (hg::Handle h : found) {
    const auto z = hg::zdataOf(h);
    const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h);
    if (z.size() != 1 || xs.size() != 1 || ys.size() != 1) continue;
    const double x = xs[0], y = ys[0];
    if (!bounds.holds(x, y) || !region.test(x, y).in) continue;
    rows.push_back({x, y, z[0], static_cast<double>(h)});
    owners.push_back(h);
  }
  if (rows.empty()) {
    // The previous selection stays whole; the drawn polygon is no part of the drawing.
    modalError("ERRORCNIVELNOPUNTOS");
    hg::deleteObject(poly);
    editorState().patchPoligonal.clear();
    return;
  }
  double zmin = rows[0][2], zmax = rows[0][2];
  for (const auto& r : rows) zmin = std::min(zmin, r[2]), zmax = std::max(zmax, r[2]);
  const std::size_t chosen = rows.size();
  // Room kept for every candidate is given back when few were chosen.
  if (rows.size() < rows.capacity() / 2) rows.shrink_to_fit();
  DrawingState& d = drawingState();
  d.seleccionados = std::move(rows);
  d.puntosDatoMDT = owners;
  std::vector<LookGroup> saved = saveLooks(owners);
  highlight(owners);
  terrainState().matrixA = Value();
  hg::Handles preview = hullPreview(d.seleccionados, poly);
  hg::pause(0.5);
  haySeleccionados();
  std::string count = texto("INFOSelecciono");
  if (const auto at = count.find("XYZ"); at != std::string::npos)
    count.replace(at, 3, val::num2str(static_cast<double>(chosen)));
  const hg::Handle box =
      dialogs::infodlgMorvela({count, texto("INFOElValorMinimoEs") + val::num2str(zmin),
                               texto("INFOElValorMaximoEs") + val::num2str(zmax)},
                              texto("INFO"), "modal");
  if (alive(box)) hg::uiwait(box);
  restoreLooks(saved);
  hg::pause(0.25);
  deletePreview(preview);
  terrainState().PoligonalPuntosDatoMDT = poly;
  hg::set(poly, "UserData", Value());
  informacion(texto("INFOListo"));
  shellState().OpEnDibujo.clear();
}

void selectObjects() {
  const hg::Handle poly = regionPolygon();
  if (!alive(poly)) return;
  const std::vector<double> px = dataOf(poly, true), py = dataOf(poly, false);
  hg::deleteObject(poly);
  editorState().patchPoligonal.clear();
  const num::Polygon region(px, py);
  hg::Handles chosen;
  for (hg::Handle h : candidates()) {
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
      if (region.test(x[i], y[i]).in) {
        chosen.push_back(h);
        break;
      }
  }
  if (!chosen.empty()) hg::set(chosen, "Selected", Value("on"));
  shellState().OpEnDibujo = "seleccionarPorRegion";
  informacion(texto("INFOListo"));
}

void completeRegion() {
  const std::string& from = editorState().venimosDe;
  if (from == "agregarAgujero") {
    addHole();
  } else if (from == "definirRegionIntegracion") {
    integrationBorder();
  } else if (from == "seleccionarDatos") {
    selectData();
  } else if (from == "seleccionarRegion") {
    selectObjects();
  }
}

}  // namespace

BorderCheck checkIntegrationBorder(std::span<const double> x, std::span<const double> y) {
  const auto& rows = drawingState().seleccionados;
  std::vector<double> dx, dy;
  for (const auto& r : rows) dx.push_back(r[0]), dy.push_back(r[1]);
  const num::ConvexHull hull = num::convhull(dx, dy);
  if (hull.shape != num::HullShape::Polygon) return {false, "ERRORDatosSinEnvolvente"};
  std::set<std::pair<double, double>> distinct;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) distinct.insert({x[i], y[i]});
  const char* outside = "ERRORRegionDeIntegracionFueraPoligonoConvexo";
  if (distinct.size() < 3) return {false, outside};
  std::vector<double> hx, hy;
  for (int i : hull.ring) hx.push_back(dx[i]), hy.push_back(dy[i]);
  const num::Polygon ring(hx, hy);
  Eigen::MatrixXd edges(static_cast<Eigen::Index>(hx.size() - 1), 4);
  for (std::size_t i = 0; i + 1 < hx.size(); ++i)
    edges.row(static_cast<Eigen::Index>(i)) << hx[i], hy[i], hx[i + 1], hy[i + 1];
  const double tol = preferenciaNumber("tol", 0);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (ring.test(x[i], y[i]).in) continue;
    Eigen::MatrixXd pt(1, 2);
    pt << x[i], y[i];
    if (isonline(pt, edges, false, tol).sum() == 0) return {false, outside};
  }
  return {true, {}};
}

void enableVolumeControls(bool withRadio4) {
  const hg::Handle vol = toolWindows().vol_fig;
  try {
    enableControls(vol, {"togglebutton1"});
  } catch (const std::exception&) {
  }
  if (preferencia("CNtipo").isEmpty() || volumesState().regionIntegrationBorder.isEmpty() ||
      drawingState().seleccionados.empty())
    return;
  enableControls(vol, {"text9", "pushbutton5", "pushbutton6", "radiobutton1"});
  if (withRadio4) enableControls(vol, {"radiobutton4"});
}

void registerRegionCompletion() {
  setSelectRegion(completeRegion);
}

}  // namespace calvian::editor
