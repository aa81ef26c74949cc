/*
 * Draws what a drawing mode shows while the pointer moves between presses. Most routines read the
 * pointer and the first press point, delete the old shape, create a new one and leave its handle
 * in a preview slot of the editor state, where the next motion or the end of the mode finds it.
 * The polygon edge, the freehand line and the dam's side work instead on objects that already
 * exist. The last function ties each routine to the names of its modes.
 */
#include <algorithm>
#include <cmath>

#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/k72motion.h"
#include "editor/mode_picks.h"
#include "editor/preview_support.h"
#include "editor/segment_frame.h"
#include "editor/snapping.h"
#include "mainwin/informacion.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/numeric/linspace.h"
#include "platform/numeric/spline.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

// The previews of the drawing modes: rubber lines and edges, arrows, the spline through the
// picks, the hand-drawn line and the shapes that grow from the first press.
namespace calvian::editor {
namespace {

using val::Value;

// A preview that may become a drawing object: highlight colour, current layer.
void lookOfPendingObject(hg::Handle h) {
  // The layer is stored in UserData, so an object that is kept already belongs to the current
  // layer.
  hg::set(h, {{"Color", preferencia("colorRealzado")}, {"UserData", preferencia("layer")}});
}

// The first press point; at(0) throws when there is none, so callers check pendingClick() before
// asking for it.
std::array<double, 3> anchor() {
  return editorState().origenSegmento.at(0);
}

void segmentPreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = anchor();
  deletePreview(e.objPersistente);
  const hg::Handle line =
      hg::create(hg::Type::Line, mainWindowState().ax,
                 {{"XData", Value::row({o[0], p[0]})}, {"YData", Value::row({o[1], p[1]})}});
  lookOfPendingObject(line);
  e.objPersistente = {line};
}

// The arrow covers only the middle third of the way from press to pointer: with the press at x = 0
// and the pointer at x = 9, it runs from 3 to 6.
void northArrowPreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = anchor();
  deletePreview(e.objPersistente);
  const std::array<double, 2> second{p[0] + (o[0] - p[0]) * 0.3333333333333333,
                                     p[1] + (o[1] - p[1]) * 0.3333333333333333};
  const std::array<double, 2> first{p[0] + (o[0] - p[0]) * 0.6666666666666666,
                                    p[1] + (o[1] - p[1]) * 0.6666666666666666};
  const hg::Handle arrow = arrowInDrawing(first, second, false);
  lookOfPendingObject(arrow);
  e.objPersistente = {arrow};
}

void arrowPreview() {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = anchor();
  deletePreview(e.objPersistente);
  const hg::Handle arrow = arrowInDrawing({o[0], o[1]}, {p[0], p[1]});
  lookOfPendingObject(arrow);
  e.objPersistente = {arrow};
}

// The rubber edge from the last vertex: moved in place while it is a live line of one or two
// vertices, made again otherwise.
void polygonEdgePreview() {
  EditorState& e = editorState();
  if (e.ultimoPunto.empty()) return;
  const auto p = pointerPosition();
  const auto u = e.ultimoPunto[0];
  // The root stands for "no edge yet", since alive() rejects it.
  const hg::Handle edge = e.objPersistente.size() == 1 ? e.objPersistente[0] : hg::kRoot;
  // The limit of two vertices keeps a longer line that happens to be in the slot from having its
  // vertex lists overwritten.
  if (alive(edge) && hg::typeOf(edge) == hg::Type::Line && hg::xdataOf(edge).size() <= 2 &&
      !hg::xdataOf(edge).empty()) {
    hg::setData(edge, {u[0], p[0]}, {u[1], p[1]}, {u[2], p[2]});
    return;
  }
  // The new line is a single point at the pointer; the next motion finds that one vertex and
  // stretches the line back to the last vertex of the polygon.
  const hg::Handle line =
      hg::create(hg::Type::Line, mainWindowState().ax,
                 {{"XData", Value(p[0])}, {"YData", Value(p[1])}, {"ZData", Value(p[2])}});
  lookOfPendingObject(line);
  e.objPersistente = {line};
}

// The curve is parametrised by the length along the picks, with x, y and z each splined over it,
// so it may turn back on itself. The old curve is deleted first and therefore disappears even when
// no new one can be drawn.
void splinePreview() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  const SplinePicks& picks = modeState<SplinePicks>();
  if (picks.handles.size() <= 1 || picks.xx.empty()) return;
  const SnapResult snap = puntoMasCercano(currentPoint(mainWindowState().ax));
  if (snap.pt.empty()) return;
  // Worked on as copies: the pointer's point is a trial one and must not enter the mode's picks.
  std::vector<double> x = picks.xx, y = picks.yy, z = picks.zz, s = picks.s;
  x.push_back(snap.pt[0][0]);
  y.push_back(snap.pt[0][1]);
  z.push_back(snap.pt[0][2]);
  const std::size_t n = x.size();
  // Keeps one length per pick, then adds the pointer's: if the last pick is at length 5 and the
  // new point lies 3 across and 4 up from it, the new length is 5 + 5 = 10. Height does not count.
  s.resize(n - 1);
  s.push_back(s[n - 2] + std::hypot(x[n - 1] - x[n - 2], y[n - 1] - y[n - 2]));
  // A point straight on the last pick adds no length, and two equal parameter values would give
  // the spline an interval of zero width, so the point is dropped again.
  if (s[n - 1] == s[n - 2]) {
    x.pop_back(), y.pop_back(), z.pop_back(), s.pop_back();
  }
  const std::vector<double> t = num::linspace(0, *std::max_element(s.begin(), s.end()), 100);
  std::vector<double> xi, yi, zi;
  try {
    yi = num::Spline(s, y).evaluate(t);
    xi = num::Spline(s, x).evaluate(t);
    zi = num::Spline(s, z).evaluate(t);
  } catch (const std::exception&) {
    // Picks the spline cannot be built from leave this motion without a curve; the next motion
    // tries again.
    return;
  }
  const hg::Handle line = hg::create(hg::Type::Line, mainWindowState().ax,
                                     {{"XData", Value::row(xi)},
                                      {"YData", Value::row(yi)},
                                      {"ZData", Value::row(zi)},
                                      {"Color", preferencia("colorRealzado")}});
  e.objPersistente = {line};
}

// The freehand line follows the pointer once a press has begun it; a motion before that (the
// pointer brought in with its button down from a press the plan did not take) draws nothing.
void handDrawing() {
  // The line is held in patchPoligonal and not in a preview slot, so it grows by one vertex per
  // motion and is never deleted and redrawn here.
  const EditorState& e = editorState();
  if (e.patchPoligonal.empty() || !alive(e.patchPoligonal[0])) return;
  const hg::Handle line = e.patchPoligonal[0];
  const auto p = pointerPosition();
  std::vector<double> x = val::Value(hg::get(line, "XData")).toVector();
  std::vector<double> y = val::Value(hg::get(line, "YData")).toVector();
  x.push_back(p[0]);
  y.push_back(p[1]);
  // Both lists go in with one call, so x and y change length together.
  hg::set(line, {{"XData", Value::row(x)}, {"YData", Value::row(y)}});
}

// Position is left, bottom, width and height. Curvature {0, 0} gives square corners and {1, 1}
// rounds the rectangle into an ellipse.
hg::Handle shape(std::array<double, 4> position, std::array<double, 2> curvature) {
  return hg::create(hg::Type::Rectangle, mainWindowState().ax,
                    {{"Position", Value::row({position[0], position[1], position[2], position[3]})},
                     {"Curvature", Value::row({curvature[0], curvature[1]})}});
}

// The first press is the centre. With the pointer 3 across and 4 up from it, the circle gets a box
// of 8 by 8, from the larger distance, and the ellipse one of 6 by 8.
void circlePreview(bool circle) {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = anchor();
  deletePreview(e.objPersistente);
  const double dx = std::fabs(p[0] - o[0]), dy = std::fabs(p[1] - o[1]);
  // A pointer level with the centre in either direction has no box to draw; the old shape is
  // already gone by then.
  if (!(2 * dx > 0 && 2 * dy > 0)) return;
  if (circle) {
    const double side = std::max(2 * dx, 2 * dy);
    informacion(texto("INFORadio") + distanceText(side));
    e.objPersistente = {shape({o[0] - side / 2, o[1] - side / 2, side, side}, {1, 1})};
  } else {
    e.objPersistente = {shape({o[0] - dx, o[1] - dy, 2 * dx, 2 * dy}, {1, 1})};
  }
}

// A placement frame is blue and thick and lives in objPersistente3, an ordinary rectangle in
// objPersistente. Both slots are emptied first, so neither kind is left beside the other.
void rectanglePreview(bool placement) {
  if (!pendingClick()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto o = anchor();
  deletePreview(e.objPersistente3);
  deletePreview(e.objPersistente);
  const double w = std::fabs(p[0] - o[0]), h = std::fabs(p[1] - o[1]);
  if (!(w > 0 && h > 0)) return;
  // Taking the smaller coordinates lets the drag go any way: from (5, 5) to (2, 9) the corner is
  // (2, 5) and the size 3 by 4.
  const hg::Handle r = shape({std::min(p[0], o[0]), std::min(p[1], o[1]), w, h}, {0, 0});
  hg::set(r, "EdgeColor", preferencia("LineColor"));
  if (!placement) {
    e.objPersistente = {r};
    return;
  }
  hg::set(r, {{"EdgeColor", Value::row({0, 0, 1})}, {"LineWidth", Value(4.0)}});
  e.objPersistente3 = {r};
}

// Squares and rounded rectangles; the rounding comes from the sliders of the rounding window.
void squarePreview(const std::string& mode) {
  EditorState& e = editorState();
  // Deleted before the check for a pending click, so a leftover square goes even when no new one
  // follows.
  deletePreview(e.objPersistente);
  if (!pendingClick()) return;
  const auto p = pointerPosition();
  const auto o = anchor();
  const double ancho = p[0] - o[0], alto = p[1] - o[1];
  const double side = std::max(std::fabs(alto), std::fabs(ancho));
  double left, bottom, width, height;
  if (mode != "dibujarRectanguloc") {
    // The press stays a corner and the square grows towards the pointer: from (10, 10) to (7, 15)
    // the side is 5, left is 10 - 5 = 5 and bottom stays 10.
    left = ancho > 0 ? o[0] : o[0] - side;
    bottom = alto > 0 ? o[1] : o[1] - side;
    width = height = side;
  } else {
    left = ancho > 0 ? o[0] : o[0] + ancho;
    width = std::fabs(ancho);
    bottom = alto > 0 ? o[1] : o[1] + alto;
    height = std::fabs(alto);
  }
  if (!(height > 0 && width > 0)) return;
  std::array<double, 2> curvature{0, 0};
  // The other two modes read both slider values at every motion, so the rounding window's data
  // must hold slider1 and slider2 while they are armed.
  if (mode != "dibujarCuadrado") {
    const Value handles = hg::guidata(toolWindows().redond_fig);
    curvature = {hg::get(handles.field("slider1").number(0), "Value").number(0),
                 hg::get(handles.field("slider2").number(0), "Value").number(0)};
  }
  const hg::Handle r = shape({left, bottom, width, height}, curvature);
  hg::set(r, {{"EdgeColor", preferencia("LineColor")}, {"UserData", preferencia("layer")}});
  e.objPersistente = {r};
}

// The dam's second step shows the reservoir on the pointer's side of the axis's first segment:
// "Lizq" left of it, "Lder" on it or to its right.
void damSidePreview() {
  // The first object in the slot is the axis itself; it is only read here, and the routine changes
  // nothing but the visibility of the two sides.
  if (!pendingClick()) return;
  const EditorState& e = editorState();
  if (e.objPersistente.empty() || !alive(e.objPersistente[0])) return;
  const auto xs = hg::xdataOf(e.objPersistente[0]), ys = hg::ydataOf(e.objPersistente[0]);
  if (xs.size() < 2) return;
  const SegmentFrame f = centroAngulo(xs.first(2), ys.first(2));
  const auto p = pointerPosition();
  // The pointer is brought into the segment's own frame, where the sign of x alone tells the side,
  // whatever the segment's direction.
  const XYData local = rototrasladar(f.centro, f.fi, std::span(&p[0], 1), std::span(&p[1], 1));
  const bool left = local.x[0] < 0;
  const hg::Handle ax = mainWindowState().ax;
  for (const auto& [tag, shown] : {std::pair{"Lizq", left}, std::pair{"Lder", !left}}) {
    const hg::Handles side = hg::findobj(ax, hg::Query().tag(tag));
    if (!side.empty()) hg::set(side, "Visible", shown ? "on" : "off");
  }
}

}  // namespace

void registerDrawingPreviews() {
  registerPreview({"dibujarRepresaPaso2"}, damSidePreview);
  registerPreview({"dibujarSegmento", "dibujarRepresa"}, segmentPreview);
  registerPreview({"dibujarNorte"}, northArrowPreview);
  registerPreview({"dibujarFlecha"}, arrowPreview);
  registerPreview({"dibujarPoligonoCerrado", "dibujarPoligonoAbierto", "dibujarPoligonoPicando"},
                  polygonEdgePreview);
  registerPreview({"dibujarSpline"}, splinePreview);
  registerPreview({"dibujarAMano"}, handDrawing);
  registerPreview({"dibujarCirculo"}, [] { circlePreview(true); });
  registerPreview({"dibujarElipse"}, [] { circlePreview(false); });
  registerPreview({"dibujarRectangulo"}, [] { rectanglePreview(false); });
  registerPreview({"dibujarRectangulo2"}, [] { rectanglePreview(true); });
  // Each handler holds its own copy of the mode name, because squarePreview chooses the shape and
  // the rounding by it.
  for (const char* m : {"dibujarCuadradoc", "dibujarRectanguloc", "dibujarCuadrado"})
    registerPreview({m}, [mode = std::string(m)] { squarePreview(mode); });
}

}  // namespace calvian::editor
