#include "contours/dibujarcnivel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "contours/contour_requests.h"
#include "contours/draw_contour.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "remote/calculation_failure.h"
#include "state/armed_mode.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/default_variogram.h"
#include "terrain/mdt_data.h"

namespace calvian::contours {

using val::Value;

namespace {

std::vector<double> levelList() {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* v = prefs.isStruct() ? prefs.findField("CNniveles") : nullptr;
  if (!v || !v->isNumeric()) return {0.0};
  return {v->numbers().begin(), v->numbers().end()};
}

void warnAndWait(dialogs::MessageId id) {
  dialogs::warnAndWait(id);
}

void deleteAll(hg::Handles& hs) {
  for (hg::Handle h : hs)
    if (hg::ishandle(h)) hg::deleteObject(h);
  hs.clear();
}

// The lines of a new contour set: ZData their level, UserData the layer (or pi while hidden).
void settle(const hg::Handles& lines, const Value& userdata) {
  for (hg::Handle h : lines) {
    const double level = hg::get(h, "UserData").number(0);
    hg::set(h, "ZData", Value::row(std::vector<double>(hg::xdataOf(h).size(), level)));
    hg::set(h, "UserData", userdata);
  }
}

// The answer of the chosen method's request; kriging sends the program's variogram, the
// default one of the data when there is none, and keeps the one sent in `origin`.
remote::ContourAnswer send(int tipo, const ContourData& data, terrain::OriginParts& origin) {
  if (tipo == 1) return callContourRequest("ISO_cubico", data, {});
  if (tipo == 3) return callContourRequest("ISO_TINlineal", data, {});
  Value& variograma = terrainState().variograma;
  variograma = terrain::defaultedVariogram(variograma, data.X, data.Y, data.Z);
  if (const Value* l = variograma.findField("linaje"); l && l->str() == "estimated")
    warnAndWait("WARNlinajeEstimadoenVariograma");
  origin.variogram = variograma;
  const Value& v = origin.variogram;
  auto num = [&](const char* f, double fb) {
    const Value* x = v.findField(f);
    return x && x->isNumeric() && !x->isEmpty() ? x->number(0) : fb;
  };
  const Value* polin = v.findField("Polin");
  const VariogramFields fields{num("Sill", 1),
                               num("Range", 1),
                               num("model", 4),
                               num("P", 0),
                               polin && polin->isChar() ? polin->str() : "monom   ",
                               num("r", 0),
                               num("b", 0)};
  return callContourRequest("ISO_kriging", data, fields);
}

// Which kriging set the window shows: 1 elevations, 2 standard error, 3 slope arrows.
int krigingSet() {
  const dialogs::GuiHandles h = toolWindowHandles(toolWindows().cniv_fig);
  if (h.empty() || !h.has("radiobutton4")) return 1;
  return static_cast<int>(hg::get(h["radiobutton4"], "Value").number(0));
}

hg::Handles plotArrow(hg::Handle ax, const Value& record) {
  const Value* values = record.isStruct() ? record.findField("values") : nullptr;
  if (!values || values->isEmpty() || values->cols() < 2) return {};
  const std::size_t n = values->rows();
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = values->number(i, 0), y[i] = values->number(i, 1);
  return {hg::create(hg::Type::Line, ax,
                     {{"XData", Value::row(x)},
                      {"YData", Value::row(y)},
                      {"ZData", Value::row(std::vector<double>(n, 0.0))}})};
}

void drawKriging(hg::Handle ax, const remote::ContourAnswer& a, const std::vector<double>& levels,
                 const LineTypes& types, const Value& layer) {
  ContourResults& r = contourState().results;
  deleteAll(r.krigeado.H);
  deleteAll(r.krigeado.clabel);
  deleteAll(r.Hsigma);
  deleteAll(r.clabelError);
  deleteAll(r.Hflechas);
  r.krigeado.CS = a.cs;
  r.krigeado.cnivel = a.cnivel;
  r.Csigma = a.Csigma;
  r.errlevel = a.errlevel;
  std::vector<double> errLevels{0.0};
  for (double e : a.errlevel.numbers()) errLevels.push_back(e);
  r.krigeado.H = drawContour(ax, a.cs, levels, types);
  r.Hsigma = drawContour(ax, a.Csigma, errLevels, types);
  for (const Value* rec : {&a.body, &a.heads, &a.markers})
    for (hg::Handle h : plotArrow(ax, *rec)) r.Hflechas.push_back(h);
  const Value hidden(std::numbers::pi);
  settle(r.krigeado.H, hidden);
  settle(r.Hsigma, hidden);
  const hg::Handles* sets[] = {&r.krigeado.H, &r.Hsigma, &r.Hflechas};
  const int shown = krigingSet();
  for (int i = 0; i < 3; ++i) {
    if (shown < 1 || shown > 3) break;
    hg::set(*sets[i], "Visible", Value(i + 1 == shown ? "on" : "off"));
    if (i + 1 == shown) hg::set(*sets[i], "UserData", layer);
  }
}

std::vector<double> fieldNumbers(const Value& record, const char* name) {
  const Value* v = record.isStruct() ? record.findField(name) : nullptr;
  if (!v || !v->isNumeric()) return {};
  return {v->numbers().begin(), v->numbers().end()};
}

// The convex hull of the data points; none when they span no area.
std::optional<num::Polygon> dataHull(std::span<const double> x, std::span<const double> y) {
  const num::ConvexHull hull = num::convhull(x, y);
  if (hull.shape != num::HullShape::Polygon) return std::nullopt;
  std::vector<double> hx, hy;
  for (int i : hull.ring) hx.push_back(x[i]), hy.push_back(y[i]);
  return num::Polygon(hx, hy);
}

// The points' coordinates as the rows the model's record keeps.
std::array<Value, 3> coordinateRows(const DataRows& points) {
  const std::size_t n = points.size();
  std::array<Value, 3> columns{Value::unfilled(1, n), Value::unfilled(1, n), Value::unfilled(1, n)};
  const std::array<std::span<double>, 3> c = {columns[0].numbers(), columns[1].numbers(),
                                              columns[2].numbers()};
  constexpr std::size_t kPart = 65536;
  const std::array<val::StridedColumn, 3> from = {points.column(0), points.column(1),
                                                  points.column(2)};
  hg::onEveryCore((n + kPart - 1) / kPart, [&](std::size_t part) {
    for (std::size_t i = part * kPart; i < std::min(n, (part + 1) * kPart); ++i)
      for (std::size_t k = 0; k < 3; ++k) c[k][i] = from[k][i];
  });
  return columns;
}

bool allAlive(const hg::Handles& objects) {
  return !objects.empty() && std::all_of(objects.begin(), objects.end(), dataObjectAlive);
}

// The grid nodes of the model inside the hull of the data pulse as red circles for about two
// seconds, then go.
void flashGrid(hg::Handle ax, const Value& mdt, const num::Polygon& ring) {
  const std::vector<double> gx = fieldNumbers(mdt, "ValoresX"), gy = fieldNumbers(mdt, "ValoresY");
  if (gx.empty() || gy.empty()) return;
  std::vector<double> nx, ny;
  for (double x : gx)
    for (double y : gy)
      if (ring.test(x, y).in) nx.push_back(x), ny.push_back(y);
  if (nx.empty()) return;
  const hg::Handle nodes = hg::create(hg::Type::Line, ax,
                                      {{"XData", Value::row(nx)},
                                       {"YData", Value::row(ny)},
                                       {"LineStyle", "none"},
                                       {"Marker", "o"},
                                       {"Color", Value::row({1, 0, 0})},
                                       {"MarkerFaceColor", Value::row({1, 0, 0})},
                                       {"MarkerSize", Value(1.0)}});
  for (double size : {2, 3, 4, 5, 6, 5, 4, 3, 2, 1}) {
    if (!hg::ishandle(nodes)) return;
    hg::set(nodes, "MarkerSize", Value(size));
    hg::pause(0.2);
  }
  if (hg::ishandle(nodes)) hg::deleteObject(nodes);
}

}  // namespace

num::ContourMatrix polygonBlock(const hg::Handles& polygons) {
  num::ContourMatrix block;
  if (!allAlive(polygons)) return {{0.0}, {0.0}};
  for (hg::Handle h : polygons) {
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    block.first.push_back(1234);
    block.second.push_back(static_cast<double>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
      block.first.push_back(x[i]), block.second.push_back(i < y.size() ? y[i] : 0.0);
  }
  return block;
}

int dibujarcnivel() {
  const MainWindowState& mw = mainWindowState();
  endArmedMode();
  informacion(texto("LEYENDAPORFAVORESPERE"));
  // Read again where the choice keeps them, rather than beside them: a survey's rows are
  // hundreds of megabytes.
  if (!terrain::rereadChosenDataPoints()) {
    warnAndWait("ERRORCNIVELNOPUNTOS@contours");
    informacion(texto("INFOListo"));
    return 1;
  }
  // The points sent: a snapshot of the choice's rows, which the request reads in place. A change
  // of the choice while the helper works makes a new set and leaves this one as it is.
  const DataRows sent = drawingState().puntosDatoMDT;
  ContourData data;
  data.X = sent.column(0), data.Y = sent.column(1), data.Z = sent.column(2);
  data.levels = levelList();
  data.detail = preference("CNdetalle", 20);
  if (data.levels.size() > 1) {
    const auto [lo, hi] = std::minmax_element(data.levels.begin() + 1, data.levels.end());
    const auto [zlo, zhi] = std::minmax_element(data.Z.begin(), data.Z.end());
    if (*zhi < *lo || *zlo > *hi) {
      informacion(texto("ERRORDatosNoValidos"));
      warnAndWait("WARNNivelesYDatosFueraDeRango");
      return 1;
    }
  }
  const TerrainState& t = terrainState();
  data.dentro = polygonBlock(t.PoligonalPuntosDatoMDT ? hg::Handles{t.PoligonalPuntosDatoMDT}
                                                      : hg::Handles{});
  data.fuera = polygonBlock(t.Agujeros);
  const int tipo = static_cast<int>(preference("CNtipo", 1));
  // The rest of the model's origin as it is sent, whatever changes while the helper works: the
  // holes only when they are sent.
  terrain::OriginParts origin = terrain::originParts(tipo);
  if (!allAlive(t.Agujeros)) origin.holes.clear();
  const remote::ContourAnswer answer = send(tipo, data, origin);
  if (answer.failed()) {
    remote::showCalculationFailure(answer.cs.str());
    return 1;
  }
  const Value layer(roleLayer("layerCNivel"));
  const LineTypes types = lineTypesOf(contourState().TipoLineas);
  if (tipo == 2) {
    drawKriging(mw.ax, answer, data.levels, types, layer);
  } else {
    MethodResults& r = tipo == 1 ? contourState().results.cubico : contourState().results.TIN;
    deleteAll(r.H);
    deleteAll(r.clabel);
    r.CS = answer.cs;
    r.cnivel = answer.cnivel;
    r.H = drawContour(mw.ax, answer.cs, data.levels, types);
    settle(r.H, layer);
    if (tipo == 3)
      contourState().cnivelTIN.assign(answer.cnivel.numbers().begin(),
                                      answer.cnivel.numbers().end());
  }
  // The record keeps what it was made from, so the terrain window can draw it as it is. The
  // grid is flashed inside the hull of the data, found before the record takes them.
  Value mdt = answer.mdt;
  std::optional<num::Polygon> hull;
  if (mdt.isStruct() || tipo != 3) {
    std::array<Value, 3> columns = coordinateRows(sent);
    if (tipo != 3) hull = dataHull(columns[0].numbers(), columns[1].numbers());
    if (mdt.isStruct())
      mdt.setField("origen", terrain::mdtOrigin(origin, std::move(columns[0]),
                                                std::move(columns[1]), std::move(columns[2])));
  }
  hg::setappdata(mw.fig, "MDT", std::move(mdt));
  drawingChanged();
  if (hull) flashGrid(mw.ax, answer.mdt, *hull);
  informacion(texto("INFOListo"));
  return 0;
}

}  // namespace calvian::contours
