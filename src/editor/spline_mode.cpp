#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "editor/annotation_tools.h"
#include "editor/dentro_fuera.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/mode_picks.h"
#include "editor/snapping.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/numeric/linspace.h"
#include "platform/numeric/spline.h"
#include "state/armed_mode.h"
#include "state/contour_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

// The spline through picked vertices: every left press picks the nearest vertex and marks it,
// the right press adds the vertex nearest to it and replaces the picks by a not-a-knot cubic over
// the chord length, sampled at 100 points. Armed by the contour window, the curve becomes a
// hand-drawn contour of the chosen level, clipped to the data border and outside the holes.
namespace calvian::editor {
namespace {

using val::Value;

constexpr const char* kContourUse = "TINlinealSpline";

struct Curve {
  std::vector<double> x, y, z;
};

Curve sampleCurve(const std::vector<double>& x, const std::vector<double>& y,
                  const std::vector<double>& z, const std::vector<double>& s) {
  const std::vector<double> t = num::linspace(0, s.back(), 100);
  return {num::Spline(s, x).evaluate(t), num::Spline(s, y).evaluate(t),
          num::Spline(s, z).evaluate(t)};
}

void dropPicks() {
  SplinePicks& picks = modeState<SplinePicks>();
  deletePreview(picks.handles);
  picks = {};
}

void leftPress(const PointRows& pick) {
  if (pick.empty()) return;
  const auto v = pick[0];
  const hg::Handle marker = hg::create(
      hg::Type::Line, mainWindowState().ax,
      {{"XData", Value(v[0])}, {"YData", Value(v[1])}, {"Marker", "o"}, {"LineStyle", "none"}});
  SplinePicks& picks = modeState<SplinePicks>();
  if (picks.xx.empty()) {
    picks = {{v[0]}, {v[1]}, {v[2]}, {0.0}, {marker}};
    setMotion("k72motion");
    return;
  }
  // The curve's parameter is the length along the picks: a pick that does not lengthen it (the
  // same vertex again, or one so near that the sum rounds to the same length) adds nothing.
  const double next = picks.s.back() + std::hypot(v[0] - picks.xx.back(), v[1] - picks.yy.back());
  if (!(next > picks.s.back())) {
    hg::deleteObject(marker);
    return;
  }
  picks.xx.push_back(v[0]);
  picks.yy.push_back(v[1]);
  picks.zz.push_back(v[2]);
  picks.s.push_back(next);
  picks.handles.push_back(marker);
}

// The level chosen in the contour window and the position of its layer in the layer list; none
// when the window or its level cannot be read.
struct ContourTarget {
  double cota;
  double layer;
};

std::optional<ContourTarget> contourTarget() {
  const hg::Handle window = toolWindows().cniv_fig;
  if (!alive(window)) return std::nullopt;
  const Value handles = hg::guidata(window);
  const Value* levels = handles.findField("popupmenu6");
  const Value* layerControl = handles.findField("radiobutton1");
  if (!levels || !layerControl || levels->isEmpty() || layerControl->isEmpty()) return std::nullopt;
  const double index = hg::get(levels->number(0), "Value").number(0);
  const std::vector<double>& cnivel = contourState().cnivelTIN;
  if (!(index >= 1 && index <= static_cast<double>(cnivel.size()))) return std::nullopt;
  ContourTarget target{cnivel[static_cast<std::size_t>(index) - 1], currentLayer()};
  const Value names = hg::get(layerControl->number(0), "String");
  const std::string first = names.isCell()
                                ? (names.numel() ? names.cellAt(0).str() : "")
                                : (names.textLines().empty() ? "" : names.textLines()[0]);
  const Value layers = hg::getappdata(mainWindowState().fig, "layers");
  if (layers.isCell())
    for (std::size_t i = 0; i < layers.numel(); ++i)
      if (layers.cellAt(i).str() == first) target.layer = static_cast<double>(i + 1);
  return target;
}

Eigen::MatrixXd outlineOf(double h) {
  const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h);
  Eigen::MatrixXd m(static_cast<Eigen::Index>(xs.size()), 2);
  for (std::size_t i = 0; i < xs.size(); ++i) m(static_cast<Eigen::Index>(i), 0) = xs[i];
  for (std::size_t i = 0; i < ys.size() && i < xs.size(); ++i)
    m(static_cast<Eigen::Index>(i), 1) = ys[i];
  return m;
}

// The pieces of the curve inside the data border and outside every hole; holes whose handle is
// stale are passed over, and without border and holes the curve is kept whole.
num::ContourMatrix clipToModel(const Curve& c) {
  num::ContourMatrix cs;
  cs.first.push_back(std::nan(""));
  cs.second.push_back(static_cast<double>(c.x.size()));
  cs.first.insert(cs.first.end(), c.x.begin(), c.x.end());
  cs.second.insert(cs.second.end(), c.y.begin(), c.y.end());
  PolygonList dentro, fuera;
  const TerrainState& t = terrainState();
  if (alive(t.PoligonalPuntosDatoMDT)) dentro.push_back(outlineOf(t.PoligonalPuntosDatoMDT));
  for (double hole : t.Agujeros)
    if (alive(hole)) fuera.push_back(outlineOf(hole));
  if (dentro.empty() && fuera.empty()) return cs;
  if (fuera.empty()) fuera.emplace_back();
  return dentroFuera(cs, dentro, fuera);
}

UndoGroup::Pair assignPair(const char* variable, const Value& before, const Value& after) {
  Value u = Value::structure();
  u.setField("tip", Value("UNDOdibujarSpline"));
  u.setField("action", Value("assign"));
  u.setField("variable", Value(variable));
  u.setField("value", before);
  Value r = Value::structure();
  r.setField("tip", Value("REDOdibujarSpline"));
  r.setField("action", Value("assign"));
  r.setField("variable", Value(variable));
  r.setField("value", after);
  return {u, r};
}

// The hand-drawn contour: one styled copy of the curve per surviving piece, both contour lists
// grown in step, one undo group headed by the first piece (the unclipped curve goes).
void commitContour(hg::Handle curve, const ContourTarget& target) {
  const num::ContourMatrix cs = clipToModel({val::Value(hg::get(curve, "XData")).toVector(),
                                             val::Value(hg::get(curve, "YData")).toVector(),
                                             {}});
  const Value& props = contourState().SplineProps;
  if (props.isStruct())
    for (const char* f : {"LineWidth", "LineStyle", "Color"})
      if (const Value* v = props.findField(f)) hg::set(curve, f, *v);
  ContourState& c = contourState();
  const Value hBefore = c.H_TINspline, csBefore = c.CS_TINspline;
  std::vector<double> handles = c.H_TINspline.toVector();
  std::vector<double> blocks =
      c.CS_TINspline.isEmpty() ? std::vector<double>{} : c.CS_TINspline.toVector();
  std::vector<UndoGroup::Pair> pairs;
  for (std::size_t k = 0; k < cs.first.size();) {
    const auto n = static_cast<std::size_t>(cs.second[k]);
    std::vector<double> x(cs.first.begin() + k + 1, cs.first.begin() + k + 1 + n);
    std::vector<double> y(cs.second.begin() + k + 1, cs.second.begin() + k + 1 + n);
    const hg::Handle piece = hg::copyobj(curve, mainWindowState().ax);
    hg::setData(piece, x, y, std::vector<double>(n, target.cota));
    hg::set(piece, "UserData", Value(target.layer));
    pairs.push_back(newObjectPair(piece, "dibujarSpline", target.layer));
    handles.push_back(piece);
    blocks.push_back(target.cota);
    blocks.push_back(static_cast<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
      blocks.push_back(x[i]);
      blocks.push_back(y[i]);
    }
    k += n + 1;
  }
  hg::deleteObject(curve);
  deletePreview(editorState().objPersistente2);
  if (pairs.empty()) return;
  c.H_TINspline = Value::row(handles);
  c.CS_TINspline = Value::matrix(2, blocks.size() / 2, blocks);
  pairs.push_back(assignPair("H_TINspline", hBefore, c.H_TINspline));
  pairs.push_back(assignPair("CS_TINspline", csBefore, c.CS_TINspline));
  recordUndo(pairs);
}

void finishCurve(const PointRows& pick) {
  SplinePicks picks = modeState<SplinePicks>();
  dropPicks();
  std::vector<double> x = picks.xx, y = picks.yy, z = picks.zz, s = picks.s;
  if (!pick.empty()) {
    const auto v = pick[0];
    const double next = s.back() + std::hypot(v[0] - x.back(), v[1] - y.back());
    if (next > s.back()) {
      x.push_back(v[0]), y.push_back(v[1]), z.push_back(v[2]), s.push_back(next);
    }
  }
  const Curve c = sampleCurve(x, y, z, s);
  const double layer = currentLayer();
  const hg::Handle curve = hg::create(hg::Type::Line, mainWindowState().ax,
                                      {{"XData", Value::row(c.x)},
                                       {"YData", Value::row(c.y)},
                                       {"ZData", Value::row(c.z)},
                                       {"Color", preferencia("LineColor")},
                                       {"Tag", "spline"},
                                       {"UserData", Value(layer)}});
  if (editorState().pedidoDelModo == kContourUse) {
    if (const auto target = contourTarget()) {
      commitContour(curve, *target);
      return;
    }
  }
  pushNewObject(curve, "dibujarSpline");
}

void rightPress(const PointRows& pick) {
  if (modeState<SplinePicks>().xx.empty()) {
    setMotion("coords");
    informacion(texto("LEYENDAtareaCulminada"));
    return;
  }
  informacion(texto("LEYENDAsplineTerminada"));
  if (modeState<SplinePicks>().xx.size() < 2) {
    informacion(texto("ERRORSPLINE"));
    errorBox("ERRORSPLINE");
    dropPicks();
  } else {
    finishCurve(pick);
  }
  setMotion("coords");
  deletePreview(editorState().objPersistente);
}

void pressSpline(const Press& p) {
  const PointRows pick = puntoMasCercano(p.point).pt;
  if (p.isRight())
    rightPress(pick);
  else
    leftPress(pick);
}

void endSpline() {
  dropPicks();
  deletePreview(editorState().objPersistente);
}

}  // namespace

void registerSplineMode() {
  registerMode({{"dibujarSpline"}, pressSpline, dropPicks, endSpline});
  // The marks of the picks: no curve is in the job until the right press builds it.
  setShownWork("dibujarSpline", [] { return modeState<SplinePicks>().handles; });
}

void armHandDrawnContour() {
  endArmedMode();
  editorState().pedidoDelModo = kContourUse;
  shellState().OpEnDibujo = "dibujarSpline";
  dropPicks();
  hg::set(mainWindowState().fig, "CurrentAxes", Value(mainWindowState().ax));
  informacion(texto("LEYENDADIBUJARSPLINE"));
}

}  // namespace calvian::editor
