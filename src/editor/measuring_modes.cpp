/*
 * Handles the presses of four measuring modes and registers them with their clean-up. A press on a
 * closed figure leaves an area label in the drawing, and two presses on lines report the angle
 * between the picked segments. The distance and tolerance modes take one press as the origin and a
 * later one as the end. Those two keep the origin in the shared editor state, where an empty
 * origenSegmento means that no origin is set yet, while the angle mode keeps its first segment in
 * its own mode state.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "editor/angl.h"
#include "editor/annotation_tools.h"
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/polyarea_morvela.h"
#include "editor/snapping.h"
#include "mainwin/informacion.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/safe_format.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

// The measuring modes: the area of a closed figure as a permanent label, the angle between two
// segments, the length of a drag and the snapping tolerance set by a drag from a centre.
namespace calvian::editor {
namespace {

using val::Value;

std::vector<double> dataOf(hg::Handle h, const char* name) {
  return val::Value(hg::get(h, name)).toVector();
}

// Area and centroid of the pressed object, when it has an area.
struct AreaAt {
  double area, x, y;
};

std::optional<AreaAt> measureOutline(hg::Handle h) {
  const std::vector<double> x = dataOf(h, "XData"), y = dataOf(h, "YData");
  // Fewer than three vertices enclose nothing, and lists of unequal length cannot be paired into
  // points, so both cases give no measurement.
  if (x.size() != y.size() || x.size() < 3) return std::nullopt;
  Eigen::MatrixXd crds(static_cast<Eigen::Index>(x.size()), 2);
  for (std::size_t i = 0; i < x.size(); ++i) {
    crds(static_cast<Eigen::Index>(i), 0) = x[i];
    crds(static_cast<Eigen::Index>(i), 1) = y[i];
  }
  const PolygonMeasures m = polyareaMorvela(crds);
  if (!std::isfinite(m.area) || !std::isfinite(m.centroid(0)) || !std::isfinite(m.centroid(1)))
    return std::nullopt;
  // The flash comes after the checks, so a figure that yields no finite area or centroid does not
  // light up.
  flashArea(x, y);
  return AreaAt{m.area, m.centroid(0), m.centroid(1)};
}

std::optional<AreaAt> measureRectangle(hg::Handle h) {
  const std::vector<double> pos = dataOf(h, "Position"), curv = dataOf(h, "Curvature");
  if (pos.size() < 4 || curv.size() < 2) return std::nullopt;
  // Position holds the lower-left corner, width and height. For {2, 1, 6, 4} the half sizes are 3
  // and 2 and the centre is (5, 3); the area is 24 with square corners and about 18.85 as a full
  // ellipse. Any curvature in between is refused, since neither formula fits it.
  const double rx = pos[2] / 2, ry = pos[3] / 2;
  double area;
  if (curv[0] == 1 && curv[1] == 1)
    area = std::numbers::pi * rx * ry;
  else if (curv[0] == 0 && curv[1] == 0)
    area = 4 * rx * ry;
  else
    return std::nullopt;
  flashLook(h, {{"FaceColor", preferencia("colorRealzado")}}, 0.5);
  return AreaAt{area, pos[0] + rx, pos[1] + ry};
}

void pressAreas(const Press& p) {
  if (p.isRight()) {
    endMode();
    return;
  }
  if (!alive(p.object)) return;
  std::optional<AreaAt> a;
  switch (hg::typeOf(p.object)) {
    case hg::Type::Line:
    case hg::Type::Patch:
      a = measureOutline(p.object);
      break;
    case hg::Type::Rectangle:
      a = measureRectangle(p.object);
      break;
    default:
      break;
  }
  // A press on something without a measurable area changes nothing and leaves the mode running;
  // only a right press ends it here.
  if (!a) return;
  // The label is drawn at the preferred size times escala, while its Tag keeps the unscaled size
  // as text: a preference of 10 at an escala of 2 is drawn at 20 with Tag "10".
  const double fontSize = preferenciaNumber("FontSize", 10);
  const hg::Handle label = hg::create(hg::Type::Text, mainWindowState().ax,
                                      {{"Position", Value::row({a->x, a->y, 0})},
                                       {"String", Value(val::safeFormat("a=%3.2f", a->area))},
                                       {"HorizontalAlignment", "center"},
                                       {"Color", preferencia("LineColor")},
                                       {"FontName", preferencia("FontName")},
                                       {"FontUnits", preferencia("FontUnits")},
                                       {"FontWeight", preferencia("FontWeight")},
                                       {"FontAngle", preferencia("FontAngle")},
                                       {"FontSize", Value(fontSize * mainWindowState().escala)},
                                       {"Tag", Value(val::num2str(fontSize))},
                                       {"Clipping", "on"},
                                       {"UserData", preferencia("layer")}});
  pushNewObject(label, "areas");
}

// The first segment of an angle, a selected copy of the picked line cut to that segment.
struct AngleState {
  hg::Handle tramo1 = 0;
};

void dropFirstSegment() {
  hg::Handles pending{modeState<AngleState>().tramo1};
  deletePreview(pending);
  // With the handle back at zero, the next press in pressAngles counts as the first segment again.
  modeState<AngleState>().tramo1 = 0;
}

double directionAngle(const std::array<double, 6>& P) {
  Eigen::MatrixXd d(1, 2), o(1, 2), north(1, 2);
  // P holds the x pair, then the y pair, then the z pair. Taking differences moves the segment to
  // the origin, so only its direction in plan counts and not where it lies.
  d << P[1] - P[0], P[3] - P[2];
  o << 0, 0;
  north << 0, 10;
  return angl(d, o, north, true)(0);
}

void pressAngles(const Press& p) {
  EditorState& e = editorState();
  if (p.isRight()) {
    e.origenSegmento.clear();
    endMode();
    setMotion("coords");
    return;
  }
  e.ptdown = p.point;
  if (!alive(p.object) || hg::typeOf(p.object) != hg::Type::Line) return;
  const std::vector<double> x = dataOf(p.object, "XData"), y = dataOf(p.object, "YData"),
                            z = dataOf(p.object, "ZData");
  const NearSegment near = tramoMasProximo({p.point[0][0], p.point[0][1]}, x, y, z);
  const auto& P = near.P;
  AngleState& a = modeState<AngleState>();
  if (!alive(a.tramo1)) {
    // The copy is cut down to the picked segment, so the user's line keeps its vertices. The
    // original is deselected below so that only the chosen segment shows as selected.
    a.tramo1 = hg::copyobj(p.object, mainWindowState().ax);
    hg::setData(a.tramo1, {P[0], P[1]}, {P[2], P[3]}, {P[4], P[5]});
    hg::set(a.tramo1, "Selected", "on");
    hg::set(p.object, "Selected", "off");
    // Both callbacks are emptied while the second segment is awaited, so neither pointer moves nor
    // the button release run a handler from the figure.
    hg::set(mainWindowState().fig, {{"WindowButtonMotionFcn", ""}, {"WindowButtonUpFcn", ""}});
    return;
  }
  const auto pending = hg::xdataOf(a.tramo1), pendingY = hg::ydataOf(a.tramo1);
  // The heights are filled with zeros because directionAngle and the red lines read only the first
  // four numbers.
  const std::array<double, 6> Q{pending[0], pending[1], pendingY[0], pendingY[1], 0, 0};
  auto red = [](const std::array<double, 6>& s) {
    return hg::create(hg::Type::Line, mainWindowState().ax,
                      {{"XData", Value::row({s[0], s[1]})},
                       {"YData", Value::row({s[2], s[3]})},
                       {"Color", Value::row({1, 0, 0})}});
  };
  // Both segments are stored as a preview and the angle is reported before the pause, so the user
  // sees them together for half a second. Dropping the first segment afterwards lets the next
  // press start a new angle.
  e.objPersistente3 = {red(P), red(Q)};
  double angle = std::fabs(directionAngle(Q) - directionAngle(P));
  if (angle > std::numbers::pi) angle -= std::numbers::pi;
  informacion(texto("LEYENDAINGRESEANGULO") +
              val::safeFormat(mainWindowState().digitos.formatA, 57.29577951308232 * angle));
  hg::pause(0.5);
  deletePreview(e.objPersistente3);
  dropFirstSegment();
}

void deleteRubber() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  deletePreview(e.objPersistente2);
  deletePreview(e.objPersistente3);
}

void pressDistance(const Press& p) {
  EditorState& e = editorState();
  // The arrows of the last measurement go at every press, including the right press that ends the
  // mode.
  deleteRubber();
  if (p.isRight()) {
    e.origenSegmento.clear();
    endMode();
    setMotion("coords");
    return;
  }
  if (e.origenSegmento.empty()) {
    // This point is the fixed end from which measuringPreview draws its arrows and takes the
    // distance; the press that finds it set ends the measurement.
    e.origenSegmento = p.point;
    hg::set(mainWindowState().fig,
            {{"WindowButtonMotionFcn", "k72motion"}, {"WindowButtonUpFcn", "k72up"}});
    return;
  }
  e.origenSegmento.clear();
  setMotion("coords");
}

// Either button sets the centre and then the tolerance; a second press that would give no
// tolerance at all (on the centre itself) is passed over.
void pressTolerance(const Press& p) {
  EditorState& e = editorState();
  if (e.origenSegmento.empty()) {
    e.origenSegmento = p.point;
    setMotion("k72motion");
    return;
  }
  const auto o = e.origenSegmento[0];
  const auto q = p.point.at(0);
  // The tolerance is twice the larger offset from the centre, the same side length that
  // tolerancePreview draws. With the centre at (10, 10) and a press at (13, 11) it is max(6, 2) =
  // 6.
  const double tol = std::max(std::fabs(2 * (q[0] - o[0])), std::fabs(2 * (q[1] - o[1])));
  // The negated test also catches NaN. Returning here keeps the centre, so the user can press
  // again without starting over.
  if (!(tol > 0) || !std::isfinite(tol)) return;
  shellState().valoresPorDefecto.setField("tol", Value(tol));
  endMode();
}

void endRubberMode() {
  deleteRubber();
  editorState().origenSegmento.clear();
}

}  // namespace

void registerMeasuringModes() {
  registerMode({{"areas"}, pressAreas, {}, {}});
  registerMode({{"medirAngulos"}, pressAngles, dropFirstSegment, [] {
                  dropFirstSegment();
                  deletePreview(editorState().objPersistente3);
                }});
  // The first segment, a selected copy, waits for the second.
  setShownWork("medirAngulos", [] { return hg::Handles{modeState<AngleState>().tramo1}; });
  // The third callback only forgets the origin, while endRubberMode also removes the drawn
  // previews.
  registerMode({{"medirDinamicamente"},
                pressDistance,
                [] { editorState().origenSegmento.clear(); },
                endRubberMode});
  registerMode({{"setearTolerancia"},
                pressTolerance,
                [] { editorState().origenSegmento.clear(); },
                endRubberMode});
}

}  // namespace calvian::editor
