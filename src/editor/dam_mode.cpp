#include "editor/dam_mode.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/flashes.h"
#include "editor/segment_frame.h"
#include "editor/snapping.h"
#include "editor/typed_value_box.h"
#include "mainwin/informacion.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "state/drawing_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

// The dam's first step: the axis from two presses or one press on a two-vertex line, the
// terrain-model check, the two reservoir previews and the panel of the four values.
namespace calvian::editor {
namespace {

using val::Value;

constexpr double kT0 = 2.220446049250313e-13;

const char* const kLabelKeys[] = {"LEYENDAINGRESEanchoRepresa", "LEYENDAINGRESECotaRepresa",
                                  "LEYENDAINGRESERepresaI", "LEYENDAINGRESERepresaE"};
const char* const kBoxTags[] = {"especificarAncho", "especificarCota", "especificarTaludInterior",
                                "especificarTaludExterior"};
const char* const kLabelTags[] = {"TextoEspecificarAncho", "TextoEspecificarCota",
                                  "TextoEspecificarTaludInterior", "TextoEspecificarTaludExterior"};
const char* const kTooltipKeys[] = {"TTCalleRepresa", "TTCotaRepresa", "TTAnguloRepresaI",
                                    "TTAnguloRepresaE"};

void setPointer(const char* pointer) {
  hg::set(mainWindowState().fig, "Pointer", Value(pointer));
}

// The ellipse's parameter list: 0, then t0 to pi - 0.1 in steps of 0.1, pi - t0, pi; the same
// again shifted by pi.
std::vector<double> ellipseParameters() {
  std::vector<double> t{0};
  for (int k = 0; kT0 + 0.1 * k <= std::numbers::pi - 0.1; ++k) t.push_back(kT0 + 0.1 * k);
  t.push_back(std::numbers::pi - kT0);
  t.push_back(std::numbers::pi);
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) t.push_back(t[i] + std::numbers::pi);
  return t;
}

// The two halves of the reservoir ellipse around the axis, hidden until the pointer shows a side.
void makeReservoirPreviews(const SegmentFrame& f, double R) {
  std::vector<double> rx, ry, lx, ly;
  for (double t : ellipseParameters()) {
    const double x = 0.2 * R * std::sin(t), y = R * (std::cos(t) + 1) / 2;
    if (x >= 0) {
      rx.push_back(x);
      ry.push_back(y);
    }
    if (x <= 0) {
      lx.push_back(x);
      ly.push_back(y);
    }
  }
  const auto patch = [&](const std::vector<double>& x, const std::vector<double>& y,
                         const char* tag) {
    const XYData d = antirototrasladar(f.centro, -f.fi, x, y);
    hg::create(hg::Type::Patch, mainWindowState().ax,
               {{"XData", Value::column(d.x)},
                {"YData", Value::column(d.y)},
                {"FaceColor", Value::row({0, 0, 1})},
                {"Visible", "off"},
                {"Tag", Value(tag)}});
  };
  patch(lx, ly, "Lizq");
  patch(rx, ry, "Lder");
}

hg::Handle control(const char* style, const std::array<double, 4>& pos) {
  return hg::create(hg::Type::Uicontrol, mainWindowState().fig,
                    {{"Style", Value(style)},
                     {"Units", "normalized"},
                     {"Position", Value::row({pos[0], pos[1], pos[2], pos[3]})},
                     {"Visible", "off"}});
}

// The panel of the four values beside the axis's upper right corner, kept inside the axes.
void openValuePanel(double maxX, double maxY) {
  EditorState& e = editorState();
  const MainWindowState& mw = mainWindowState();
  e.ptdown = {{maxX, maxY, 0}};
  const std::array<double, 4> a = normalizedAxesPosition(mw.ax);
  const Value xl = hg::get(mw.ax, "XLim"), yl = hg::get(mw.ax, "YLim");
  double xp = a[0] + (maxX - xl.number(0)) / (xl.number(1) - xl.number(0)) * a[2];
  double yp = a[1] + (maxY - yl.number(0)) / (yl.number(1) - yl.number(0)) * a[3];
  std::vector<std::string> labels;
  for (const char* k : kLabelKeys) labels.push_back(texto(k));
  const hg::Handle probe = control("text", {xp, yp, 0.5, 0.1});
  hg::set(probe, "String", Value::cellOfTexts(labels));
  const std::array<double, 4> ext = hg::extentOf(probe);
  hg::deleteObject(probe);
  const double w = 1.05 * ext[2], h = 1.5 * ext[3] / 4;
  deletePreview(e.objPersistente2);
  const hg::Handle frame = control("frame", {xp, yp - 0.05 * h, 1.08 * w, 8.75 * h});
  if (xp + 1.08 * w > a[0] + a[2]) xp = xp - 1.05 * (xp + 1.08 * w) + (a[0] + a[2]);
  const double top = yp - 0.05 * h + 8.75 * h;
  if (top > a[1] + a[3]) yp = yp - 1.05 * top + (a[1] + a[3]);
  hg::set(frame, "Position", Value::row({xp, yp - 0.05 * h, 1.08 * w, 8.75 * h}));
  for (int k = 0; k < 4; ++k) {
    const double row = 7.25 - 2 * k;
    const hg::Handle label = control("text", {xp + 0.04 * w, yp + row * h, w, h});
    hg::set(label, {{"String", Value(labels[k])},
                    {"Tag", Value(kLabelTags[k])},
                    {"HorizontalAlignment", "left"},
                    {"Enable", "on"}});
    const hg::Handle box = control("edit", {xp + 0.04 * w, yp + (row - 0.75) * h, w, h});
    hg::set(box, {{"Tag", Value(kBoxTags[k])},
                  {"TooltipString", Value(texto(kTooltipKeys[k]))},
                  {"HorizontalAlignment", "left"},
                  {"BackgroundColor", "w"},
                  {"ButtonDownFcn", "k72down"},
                  {"Enable", "on"}});
    e.objPersistente2.push_back(label);
    e.objPersistente2.push_back(box);
  }
  e.objPersistente2.push_back(frame);
  hg::set(e.objPersistente2, "Visible", Value("on"));
}

// The axis is known: without a terrain model say so; otherwise the previews, the panel and the
// second step.
void axisComplete() {
  EditorState& e = editorState();
  if (!damTerrainData()) {
    informacion(texto("ERRORDebeDefinirMDT"));
    errorBox("ERRORDebeDefinirMDT");
    return;
  }
  const hg::Handle axis = e.objPersistente.at(0);
  const std::span<const double> xs = hg::xdataOf(axis), ys = hg::ydataOf(axis);
  const SegmentFrame f = centroAngulo(xs.first(2), ys.first(2));
  const XYData local = rototrasladar(f.centro, f.fi, xs.first(2), ys.first(2));
  const double R = std::fabs(local.y[1] - local.y[0]);
  makeReservoirPreviews(f, R);
  openValuePanel(std::max(xs[0], xs[1]), std::max(ys[0], ys[1]));
  shellState().OpEnDibujo = "dibujarRepresaPaso2";
  informacion(texto("LEYENDAPINCHELAGO"));
  hg::set(mainWindowState().fig,
          {{"WindowButtonMotionFcn", "k72motion"}, {"WindowButtonDownFcn", "k72down"}});
}

// An axis whose two ends coincide has no direction: the press waits for another far end.
bool axisHasLength() {
  const hg::Handle axis = editorState().objPersistente.at(0);
  const std::span<const double> xs = hg::xdataOf(axis), ys = hg::ydataOf(axis);
  return xs.size() >= 2 && ys.size() >= 2 && std::hypot(xs[1] - xs[0], ys[1] - ys[0]) > 0;
}

// A two-vertex line pressed with no first end is the whole axis: a copy of it flashes.
void axisFromLine(hg::Handle line) {
  EditorState& e = editorState();
  if (e.objPersistente.empty() || e.objPersistente[0] != line)
    replacePreview(e.objPersistente, hg::copyobj(line, mainWindowState().ax));
  flashLook(e.objPersistente[0], {{"Color", preferencia("colorRealzado")}}, 0.25);
}

// The far end of a two-press axis: the rubber line as the pointer left it, or, before any
// motion, a line to the press point itself.
void farEnd(const PointRows& far) {
  EditorState& e = editorState();
  const auto a = e.origenSegmento.at(0);
  const auto b = far.at(0);
  if (e.objPersistente.empty() || !alive(e.objPersistente[0]) ||
      hg::typeOf(e.objPersistente[0]) != hg::Type::Line) {
    const hg::Handle line =
        hg::create(hg::Type::Line, mainWindowState().ax,
                   {{"Color", preferencia("colorRealzado")}, {"UserData", preferencia("layer")}});
    replacePreview(e.objPersistente, line);
  }
  hg::set(e.objPersistente[0],
          {{"XData", Value::row({a[0], b[0]})}, {"YData", Value::row({a[1], b[1]})}});
}

void pressDamAxis(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    endMode();
    setPointer("arrow");
    return;
  }
  const hg::Handle ax = mainWindowState().ax;
  // Only points and two-vertex lines have a role here (takesAxisObject); anything else under the
  // pointer reached this mode as the ground.
  const std::size_t L = p.object == ax ? 1 : hg::xdataOf(p.object).size();
  if (L == 1 && e.origenSegmento.empty()) {
    deletePreview(e.objPersistente);
    if (p.object == ax && p.hit != ax) {
      // On a contour line, a cut area or a text: the point where the press landed, snapped to a
      // vertex within the tolerance as the other drawing tools snap.
      e.origenSegmento = snappedPoint(p.point, true);
    } else {
      const SnapResult start = PuntoActual(p.object);
      e.origenSegmento = start.pt;
      if (start.distance < preferenciaNumber("tol", 0)) snapFlash(start.pt[0][0], start.pt[0][1]);
    }
    setMotion("k72motion");
    return;
  }
  if (L == 1) {
    if (e.objPersistente.empty() || !alive(e.objPersistente[0])) farEnd(p.point);
  } else {
    setPointer("arrow");
    if (e.origenSegmento.empty())
      axisFromLine(p.object);
    else
      farEnd(snappedPoint(p.point, true));
  }
  if (!axisHasLength()) return;
  axisComplete();
}

// A point object or a two-vertex line: the first end snapped to it, or the whole axis.
bool takesAxisObject(hg::Handle h) {
  if (!alive(h) || hg::typeOf(h) != hg::Type::Line) return false;
  const std::size_t n = hg::xdataOf(h).size();
  return n == 1 || n == 2;
}

void endDamAxis() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  e.origenSegmento.clear();
}

}  // namespace

void removeDamLeftovers() {
  EditorState& e = editorState();
  const hg::Handle ax = mainWindowState().ax;
  for (const char* tag : {"Lder", "Lizq"}) hg::deleteObjects(hg::findobj(ax, hg::Query().tag(tag)));
  deletePreview(e.objPersistente);
  deletePreview(e.objPersistente2);
}

hg::Handles liveDamPatches() {
  hg::Handles live;
  for (hg::Handle h : hg::findobj(mainWindowState().ax, hg::Query().tag("represa"))) {
    if (hg::typeOf(h) != hg::Type::Patch) continue;
    const Value& layer = hg::userDataOf(h);
    if (layer.isNumeric() && layer.numel() == 1 && (layer.number(0) == -2 || layer.number(0) == 0))
      continue;
    live.push_back(h);
  }
  std::reverse(live.begin(), live.end());
  return live;
}

void registerDamModes() {
  registerMode({{"dibujarRepresa"},
                pressDamAxis,
                [] { editorState().origenSegmento.clear(); },
                endDamAxis,
                takesAxisObject});
  registerMode({{"dibujarRepresaPaso2"}, pressDamSide, {}, removeDamLeftovers});
  // The axis is the rubber shape; the reservoir shown on either side waits for the side press.
  setShownWork("dibujarRepresaPaso2", [] {
    const hg::Handle ax = mainWindowState().ax;
    hg::Handles shown;
    for (const char* tag : {"Lder", "Lizq"})
      for (hg::Handle h : hg::findobj(ax, hg::Query().tag(tag))) shown.push_back(h);
    return shown;
  });
}

}  // namespace calvian::editor
