/*
 * Turns presses in the plan into annotation objects, through handlers that registerAnnotationModes
 * gives to the mode registry. The two-press modes keep their first point in origenSegmento of the
 * shared editor state: while it is empty a press stores it and sets the motion to k72motion,
 * otherwise the press draws, empties it and sets coords again. Radials keep their centre in a mode
 * state of their own, so one centre serves many presses, while a hatch needs a single press and
 * remembers nothing. The modes that follow the pointer share objPersistente as the handle of the
 * temporary line.
 */
#include <cmath>
#include <optional>
#include <string>

#include "editor/annotation_tools.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/estilos_norte.h"
#include "editor/hatch_morvela.h"
#include "editor/hatch_strokes.h"
#include "editor/k72motion.h"
#include "editor/preview_support.h"
#include "editor/snapping.h"
#include "mainwin/informacion.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/numeric/inpolygon.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

// The annotations of the plan: north arrows and arrows from two presses, hatches in every
// outline around a press, and radial lines from a centre. None of them is undone; each marks the
// job as changed.
namespace calvian::editor {
namespace {

using val::Value;

void lineStyleOf(hg::Handle line) {
  giveLineStyle(line);
}

// The north arrow: the unit shape scaled to a third of the drag, turned so that its north points
// from the first point to the second, its origin a sixth of the way along.
hg::Handle placeNorthArrow(const std::array<double, 3>& o, const std::array<double, 3>& pt) {
  // The two points must differ, since R divides below; pressNorth refuses equal ones before
  // calling.
  const double dx = pt[0] - o[0], dy = pt[1] - o[1];
  const double R = std::sqrt(dx * dx + dy * dy);
  const double s = dx / R, c = dy / R;
  // Sine and cosine are swapped against the usual atan2 order, so the angle is in degrees
  // clockwise from the y axis: a drag straight up gives 0, one to the right gives 90.
  const double angulo = 57.29577951308232 * std::atan2(s, c);
  const NorthArrowStyle style = estilosNorte(1);
  const double cx = pt[0] / 6 + 5 * o[0] / 6, cy = pt[1] / 6 + 5 * o[1] / 6;
  std::vector<double> x, y;
  for (Eigen::Index i = 0; i < style.shape.rows(); ++i) {
    const double u = style.shape(i, 0), v = style.shape(i, 1);
    // Turns the shape clockwise by that angle. For a drag from (0,0) to (6,0), s is 1, c is 0 and
    // the origin is (1,0), so the shape's point (0,1) lands on (3,0), towards the second point.
    x.push_back(cx + (R / 3) * (u * c + v * s));
    y.push_back(cy + (R / 3) * (-u * s + v * c));
  }
  const hg::Handle line = hg::create(hg::Type::Line, mainWindowState().ax,
                                     {{"XData", Value::row(x)}, {"YData", Value::row(y)}});
  lineStyleOf(line);
  // The tag carries the style number and the angle after colons, so both can be read back from the
  // object itself.
  hg::set(line, "Tag",
          Value("NorteNorteNorte:" + std::to_string(style.estilo) + ":" + val::num2str(angulo)));
  return line;
}

// A second press on the first point gives no direction: the mode keeps waiting.
void pressNorth(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    endMode();
    return;
  }
  if (e.origenSegmento.empty()) {
    e.origenSegmento = PuntoActual(p.object).pt;
    setMotion("k72motion");
    return;
  }
  const PointRows pt = snappedPoint(p.point, false);
  const auto o = e.origenSegmento[0];
  // Written as a negation so that a NaN distance is refused too. Returning here leaves
  // origenSegmento filled, so the next press is again taken as the second one.
  if (!(std::hypot(pt[0][0] - o[0], pt[0][1] - o[1]) > 0)) return;
  placeNorthArrow(o, pt[0]);
  e.origenSegmento.clear();
  setMotion("coords");
  deletePreview(e.objPersistente);
  drawingChanged();
}

// Follows the same two steps as pressNorth, but takes both points straight from the press, without
// snappedPoint.
void pressArrow(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    endMode();
    setMotion("coords");
    return;
  }
  if (e.origenSegmento.empty()) {
    e.origenSegmento = p.point;
    setMotion("k72motion");
    return;
  }
  deletePreview(e.objPersistente);
  const auto o = e.origenSegmento[0];
  const auto q = p.point.at(0);
  const hg::Handle arrow = arrowInDrawing({o[0], o[1]}, {q[0], q[1]});
  lineStyleOf(arrow);
  e.origenSegmento.clear();
  setMotion("coords");
  drawingChanged();
}

// An object whose UserData is the single number -2 is left out; text, empty data or a longer
// vector does not exclude it.
bool shownOutline(hg::Handle h) {
  if (hg::get(h, "Visible").str() != "on") return false;
  const Value u = hg::userDataOf(h);
  return !(u.isNumeric() && u.numel() == 1 && u.number(0) == -2);
}

// Every visible line and patch whose outline holds the press is hatched, nested ones too; the
// hatches go on the current layer, so that they hide with it.
void pressHatch(const Press& p) {
  const hg::Handle ax = mainWindowState().ax;
  const double px = p.point.at(0)[0], py = p.point.at(0)[1];
  hg::Handles outlines;
  // The outlines are gathered before the first hatch is drawn, so hatches made by this press are
  // not tested as outlines themselves.
  for (hg::Handle h : hg::findall(ax)) {
    const hg::Type t = hg::typeOf(h);
    if ((t != hg::Type::Line && t != hg::Type::Patch) || !shownOutline(h)) continue;
    const std::vector<double> x = Value(hg::get(h, "XData")).toVector(),
                              y = Value(hg::get(h, "YData")).toVector();
    // Fewer than three points enclose no area, and the polygon test needs x and y in pairs.
    if (x.size() < 3 || x.size() != y.size()) continue;
    if (num::Polygon(x, y).test(px, py).in) outlines.push_back(h);
  }
  const Value& prefs = shellState().valoresPorDefecto;
  // A preference that is missing or stored empty falls back to the default given here, for example
  // an angle of 30 and a step of 3.
  auto field = [&](const char* name, Value fallback) {
    const Value* v = prefs.findField(name);
    return v && !v->isEmpty() ? *v : fallback;
  };
  bool made = false, tooDense = false;
  for (hg::Handle h : outlines) {
    std::optional<hg::Handle> hatch;
    try {
      hatch =
          hatchMorvela({h}, field("hatchAngulo", 30.0), field("hatchColor", Value::row({1, 0, 0})),
                       field("hatchEstilo", "-").str(), field("hatchPaso", 3.0).number(0),
                       field("hatchAncho", 2.0).number(0));
    } catch (const HatchTooDense&) {
      // One outline that is too dense does not stop the others: the loop goes on, and the error
      // box comes once, after the last outline.
      tooDense = true;
    }
    if (!hatch) continue;
    hg::set(*hatch, "UserData", Value(currentLayer()));
    made = true;
  }
  if (made) drawingChanged();
  // The density error takes precedence over the notice, which appears only when nothing was
  // hatched and nothing was too dense. Hatches already made stay in either case.
  if (tooDense)
    errorBox("ERRORRayadoDemasiadoDenso");
  else if (!made)
    informacion(texto("AVISOPulseDentroDeUnContorno"));
}

// The centre of the radial set being drawn.
struct RadialCentre {
  // Empty means that the next left press sets a centre; filled, that it draws a radial.
  PointRows centro;
};

// The centre stays after each radial, so with a centre at (2,3) presses at (5,7) and (0,3) draw
// two lines that both start at (2,3). A right press closes the set without calling endMode, and
// the next left press then starts another centre.
void pressRadials(const Press& p) {
  PointRows& centro = modeState<RadialCentre>().centro;
  EditorState& e = editorState();
  if (p.isRight()) {
    if (!centro.empty()) deletePreview(e.objPersistente);
    centro.clear();
    setMotion("coords");
    informacion(texto("LEYENDAtareaCulminada"));
    return;
  }
  const auto q = p.point.at(0);
  if (centro.empty()) {
    centro = p.point;
    hg::create(hg::Type::Line, mainWindowState().ax,
               {{"XData", Value(q[0])},
                {"YData", Value(q[1])},
                {"Marker", "o"},
                {"LineStyle", "none"},
                {"Color", preferencia("LineColor")},
                {"UserData", Value(currentLayer())}});
  } else {
    // The radial takes the rubber line's place; the next motion draws that again.
    deletePreview(e.objPersistente);
    const auto c = centro[0];
    hg::create(hg::Type::Line, mainWindowState().ax,
               {{"XData", Value::row({c[0], q[0]})},
                {"YData", Value::row({c[1], q[1]})},
                {"Color", preferencia("LineColor")},
                {"UserData", Value(currentLayer())}});
  }
  setMotion("k72motion");
  drawingChanged();
}

// Draws the temporary line from the centre to the pointer and hands it to replacePreview together
// with the handle of the previous one. Before a centre is set there is nothing to draw.
void radialPreview() {
  const PointRows& centro = modeState<RadialCentre>().centro;
  if (centro.empty()) return;
  EditorState& e = editorState();
  const auto p = pointerPosition();
  const auto c = centro[0];
  replacePreview(e.objPersistente, hg::create(hg::Type::Line, mainWindowState().ax,
                                              {{"XData", Value::row({c[0], p[0]})},
                                               {"YData", Value::row({c[1], p[1]})},
                                               {"Color", preferencia("LineColor")},
                                               {"UserData", Value(currentLayer())}}));
}

// Drops a half-finished drag. A first point left behind would make the next press count as a
// second one and draw from a stale place.
void endTwoPressMode() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  e.origenSegmento.clear();
}

}  // namespace

// The hatch mode has no clean-up callbacks because pressHatch keeps nothing between presses. The
// radial preview is registered under the same name as its mode.
void registerAnnotationModes() {
  registerMode({{"dibujarNorte"}, pressNorth, endTwoPressMode, endTwoPressMode});
  registerMode({{"dibujarFlecha"},
                pressArrow,
                [] { editorState().origenSegmento.clear(); },
                endTwoPressMode});
  registerMode({{"rellenar"}, pressHatch, {}, {}});
  registerMode({{"dibujarRadiales"},
                pressRadials,
                [] { modeState<RadialCentre>().centro.clear(); },
                [] {
                  deletePreview(editorState().objPersistente);
                  modeState<RadialCentre>().centro.clear();
                }});
  registerPreview({"dibujarRadiales"}, radialPreview);
}

}  // namespace calvian::editor
