#include <cmath>
#include <optional>
#include <string>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/framed_boxes.h"
#include "editor/k72motion.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "editor/segment_construction.h"
#include "editor/snapping.h"
#include "editor/typed_value_box.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"
#include "state/texts.h"

// Segments built on a picked segment of a line: a press picks the segment (the line is reversed
// or split so that it becomes a first segment), typed values fix the length and the angles, the
// preview follows the pointer and a last press commits it, as one undo group from the pick.
// Adjusting a length moves the end vertex of a line's end segment along that segment.
namespace calvian::editor {
namespace {

using val::Value;

constexpr double kDegree = 0.017453292519943295;
constexpr const char* kPlain = "segmentoAPartirDe";
constexpr const char* kAngle = "segmentoAPartirDeFormandoAngulo";
constexpr const char* kAzimuth = "segmentoAPartirDeFormandoAnguloAzimuth";

enum class Kind { Plain, Angle, Azimuth };

struct SegmentUse {
  Kind kind = Kind::Plain;
  hg::Handle tramo2 = 0;
  hg::Handles boxes;
  UndoGroup group;
  Vertex origin{}, other{};
  double s = 0;
  std::optional<double> distancia, angulo, azimuth;
  std::optional<std::array<double, 2>> far;
};

PointRows rowsAt(const Vertex& v) {
  return pointOf(v[0], v[1], v[2]);
}

// ---- segment from a segment -------------------------------------------------------------

SegmentUse& use() {
  return modeState<SegmentUse>();
}

void dropPending() {
  SegmentUse& u = use();
  deletePreview(u.boxes);
  hg::Handles copy{u.tramo2};
  if (u.tramo2) deletePreview(copy);
  u.tramo2 = 0;
  u.distancia.reset();
  u.angulo.reset();
  u.azimuth.reset();
  u.far.reset();
}

void openSegmentBoxes(const Vertex& anchor) {
  SegmentUse& u = use();
  if (u.kind == Kind::Plain) {
    u.boxes.push_back(
        openTypedValueBox(
            {"especificarDistancia", {}, "1234567890", "", "LEYENDAINGRESENUMERO", ""},
            rowsAt(anchor))
            .box);
    return;
  }
  std::vector<FramedRow> rows{{"especificarDistancia", "LEYENDAINGRESELARGO"},
                              {"especificarAngulo", "LEYENDAINGRESEANGULO"}};
  if (u.kind == Kind::Azimuth) rows.push_back({"especificarAzimuth", "LEYENDAINGRESEAZIMUTH"});
  u.boxes = openFramedBoxes(rows, rowsAt(anchor));
}

// A line of the drawing the segment may start from: not the mark of an empty job, which is
// none of the drawing, and not the segment under way, which the pick drops.
bool pickable(hg::Handle line) {
  return isDrawnLine(line) && line != use().tramo2 && hg::tagOf(line) != "ejesPorDefault" &&
         hg::xdataOf(line).size() >= 2;
}

void pickSegment(const Press& p, Kind kind) {
  const hg::Handle line = p.object;
  if (!pickable(line)) return;
  dropPending();
  SegmentUse& u = use();
  u.kind = kind;
  u.group.restart();
  if (pickedSegmentHasNoLength(line, p.point)) {
    informacion(texto("ERRORTramoSinLargo"));
    return;
  }
  const Restructured r = pickFirstSegment(line, p.point, "segmentoApartirDe", u.group);
  const Vertex a = r.line.at(0), b = r.line.at(1);
  const SegmentEnds ends = nearerEnd(a, b, p.point[0][0], p.point[0][1]);
  u.origin = ends.origin;
  u.other = ends.other;
  u.s = grade(a, b);
  // The segment under way is a working copy of the line: on no layer until it is placed, and
  // shown only where the pointer places it.
  u.tramo2 = hg::copyobj(line, mainWindowState().ax);
  // The copy lies over the line: a press there picks the line again, not the copy.
  hg::set(u.tramo2, {{"UserData", Value()}, {"HitTest", Value("off")}});
  if (kind != Kind::Azimuth) {
    hg::setData(u.tramo2, {0, 0}, {0, 0}, {0, u.s});
    hg::set(u.tramo2, "Visible", "off");
  }
  Vertex anchor;
  for (int i = 0; i < 3; ++i) anchor[i] = u.other[i] + 1.2 * (u.origin[i] - u.other[i]);
  openSegmentBoxes(anchor);
}

std::optional<double> boxNumber(std::size_t labelled, bool absolute) {
  const SegmentUse& u = use();
  const std::size_t i = u.kind == Kind::Plain ? 0 : 2 * labelled + 1;
  if (i >= u.boxes.size()) return std::nullopt;
  return readTypedNumber(u.boxes[i], absolute);
}

void readValues() {
  SegmentUse& u = use();
  const std::optional<double> length = boxNumber(0, true);
  std::optional<double> angle, azimuth;
  if (u.kind != Kind::Plain) angle = boxNumber(1, true);
  if (u.kind == Kind::Azimuth) azimuth = boxNumber(2, false);
  const bool complete =
      length && (u.kind == Kind::Plain || angle) && (u.kind != Kind::Azimuth || azimuth);
  if (!complete) {
    informacion(texto("ERRORDatosNoValidos"));
    return;
  }
  deletePreview(u.boxes);
  u.distancia = length;
  if (angle) u.angulo = *angle * kDegree;
  if (azimuth) u.azimuth = *azimuth * kDegree;
  k72motion();
}

bool valuesComplete() {
  const SegmentUse& u = use();
  return u.distancia && (u.kind == Kind::Plain || u.angulo) &&
         (u.kind != Kind::Azimuth || u.azimuth);
}

void commitSegment() {
  SegmentUse& u = use();
  const hg::Handle seg = u.tramo2;
  if (u.kind != Kind::Azimuth)
    hg::set(seg, "ZData", Value::row({u.origin[2], u.origin[2] + u.s * *u.distancia}));
  hg::set(seg, {{"Color", preferencia("LineColor")},
                {"UserData", preferencia("layer")},
                {"HitTest", Value("on")},
                {"Visible", Value("on")}});
  u.group.push({newObjectPair(seg, "segmentoApartirDe", preferenciaNumber("layer", 1))});
  u.group.restart();
  u.tramo2 = 0;
  u.distancia.reset();
  u.angulo.reset();
  u.azimuth.reset();
  u.far.reset();
  setMotion("coords");
}

void pressSegmentFrom(const Press& p, Kind kind) {
  if (p.isRight()) {
    dropPending();
    endMode();
    setMotion("coords");
    return;
  }
  setMotion("k72motion");
  // The segment under way and the mark of an empty job are no lines to pick: a press on them
  // is a press on the ground.
  const bool ground = p.object == 0 || p.object == mainWindowState().ax ||
                      p.object == use().tramo2 || !alive(p.object) ||
                      hg::tagOf(p.object) == "ejesPorDefault";
  if (!ground) {
    pickSegment(p, kind);
    return;
  }
  SegmentUse& u = use();
  if (!u.boxes.empty()) {
    readValues();
  } else if (alive(u.tramo2) && valuesComplete() && u.far) {
    // Only a segment the pointer has placed is kept; until then the press waits for it.
    commitSegment();
  }
}

void previewSegmentFrom() {
  SegmentUse& u = use();
  if (!alive(u.tramo2)) return;
  hg::set(u.tramo2, "Visible", "off");
  if (!valuesComplete()) return;
  const PointRows at = currentPoint(mainWindowState().ax);
  const std::array<double, 2> P{at[0][0], at[0][1]};
  if (u.kind == Kind::Plain) {
    if (auto f = farEndStraightOrSquare(u.origin, u.other, P, *u.distancia)) u.far = f;
  } else {
    u.far = farEndAtAngle(u.origin, u.other, P, *u.distancia, *u.angulo);
  }
  if (!u.far) return;
  hg::set(u.tramo2, {{"XData", Value::row({u.origin[0], (*u.far)[0]})},
                     {"YData", Value::row({u.origin[1], (*u.far)[1]})}});
  if (u.kind == Kind::Azimuth)
    hg::set(u.tramo2, "ZData",
            Value::row({u.origin[2], u.origin[2] + *u.distancia * std::sin(*u.azimuth)}));
  hg::set(u.tramo2, {{"Color", Value::row({1, 0, 0})}, {"Visible", "on"}});
}

// ---- adjusting a length ------------------------------------------------------------------

struct LengthUse {
  hg::Handle line = 0;
  LineVertices before;
  Vertex moving{}, fixed{};
  hg::Handles box;
};

void dropLengthUse() {
  LengthUse& u = modeState<LengthUse>();
  deletePreview(u.box);
  u.line = 0;
}

void pickLength(const Press& p) {
  const hg::Handle line = p.object;
  if (!isDrawnLine(line)) return;
  dropLengthUse();
  LengthUse& u = modeState<LengthUse>();
  const LineVertices before = listsOf(line);
  const std::size_t n = before.size();
  if (n < 2) {
    informacion(texto("ERRORTramoSinLargo"));
    return;
  }
  const NearSegment near =
      tramoMasProximo({p.point[0][0], p.point[0][1]}, before.x, before.y, before.z);
  if (near.I != 1 && near.I != static_cast<int>(n) - 1) {
    errorBox("ERRORSoloModificamosUn");
    return;
  }
  const LineVertices lists = near.I == 1 ? before : reversed(before);
  const Vertex a = lists.at(0), b = lists.at(1);
  if (planLength(a, b) == 0) {
    informacion(texto("ERRORTramoSinLargo"));
    return;
  }
  if (near.I != 1) setLists(line, lists);
  // Only the line's end vertex moves; on a two-vertex line that is the end nearer the press.
  const SegmentEnds ends =
      n == 2 ? nearerEnd(a, b, p.point[0][0], p.point[0][1]) : SegmentEnds{a, b};
  u.line = line;
  u.before = before;
  u.moving = ends.origin;
  u.fixed = ends.other;
  Vertex anchor;
  for (int i = 0; i < 3; ++i) anchor[i] = u.fixed[i] + 1.1 * (u.moving[i] - u.fixed[i]);
  u.box.push_back(
      openTypedValueBox({"especificarDistancia", std::array<double, 2>{0.2, 0.04}, "", "", "", ""},
                        rowsAt(anchor))
          .box);
}

void applyLength() {
  LengthUse& u = modeState<LengthUse>();
  if (u.box.empty()) return;
  const std::optional<double> length = readTypedNumber(u.box[0]);
  if (!length) {
    informacion(texto("ERRORDatosNoValidos"));
    return;
  }
  if (alive(u.line)) {
    const LineVertices now = listsOf(u.line);
    LineVertices after;
    const Vertex moved = adjustedEnd(u.fixed, u.moving, *length);
    for (const Vertex& v : {moved, u.fixed}) {
      after.x.push_back(v[0]);
      after.y.push_back(v[1]);
      after.z.push_back(v[2]);
    }
    for (std::size_t i = 2; i < now.size(); ++i) {
      after.x.push_back(now.x[i]);
      after.y.push_back(now.y[i]);
      after.z.push_back(now.z[i]);
    }
    setLists(u.line, after);
    UndoGroup group;
    group.push({listsPair(u.line, "ajustarLargo", u.before, after)});
    setMotion("coords");
  }
  dropLengthUse();
}

void pressAdjustLength(const Press& p) {
  if (p.isRight()) {
    dropLengthUse();
    endMode();
    setMotion("coords");
    return;
  }
  editorState().ptdown = p.point;
  if (p.object != 0 && p.object != mainWindowState().ax) {
    pickLength(p);
  } else {
    applyLength();
  }
}

}  // namespace

bool segmentGroundPressHasUse() {
  const SegmentUse& u = use();
  return !u.boxes.empty() || (alive(u.tramo2) && valuesComplete());
}

bool lengthGroundPressHasUse() {
  return !modeState<LengthUse>().box.empty();
}

void registerLineEditModes() {
  modeState<SegmentUse>() = {};
  modeState<LengthUse>() = {};
  registerMode({{kPlain},
                [](const Press& p) { pressSegmentFrom(p, Kind::Plain); },
                dropPending,
                dropPending});
  registerMode({{kAngle},
                [](const Press& p) { pressSegmentFrom(p, Kind::Angle); },
                dropPending,
                dropPending});
  registerMode({{kAzimuth},
                [](const Press& p) { pressSegmentFrom(p, Kind::Azimuth); },
                dropPending,
                dropPending});
  registerPreview({kPlain, kAngle, kAzimuth}, previewSegmentFrom);
  // The segment under way, a working copy of the picked line, until it is placed.
  for (const char* mode : {kPlain, kAngle, kAzimuth})
    setShownWork(mode, [] { return hg::Handles{use().tramo2}; });
  registerMode({{"ajustarLargo"}, pressAdjustLength, dropLengthUse, dropLengthUse});
  registerFilletMode();
  registerDivisionMode();
  registerParallelMode();
  registerExtensionMode();
  registerIntersectionMode();
  registerJoinMode();
}

}  // namespace calvian::editor
