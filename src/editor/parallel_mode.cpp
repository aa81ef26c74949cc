#include <optional>
#include <string>

#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/k72motion.h"
#include "editor/line_edit_modes.h"
#include "editor/line_edit_support.h"
#include "editor/snapping.h"
#include "editor/typed_value_box.h"
#include "editor/undo_group.h"
#include "mainwin/informacion.h"
#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"
#include "state/program_state.h"
#include "state/texts.h"

// Parallels: a picked segment becomes a pending copy, a box asks for the distance, and each
// further press places the copy that distance to the side of the press, the next copy starting
// from the one just placed (a row of equally spaced parallels).
namespace calvian::editor {
namespace {

using val::Value;

constexpr const char* kPick = "dibujarParalelas";
constexpr const char* kPlace = "pedirDistanciaEntreParalelas";

struct ParallelUse {
  hg::Handle pending = 0;
  hg::Handles box;
  std::optional<double> distancia;
};

ParallelUse& use() {
  return modeState<ParallelUse>();
}

// The pending copy and the box go with the mode.
void dropParallels() {
  ParallelUse& u = use();
  deletePreview(u.box);
  hg::Handles pending{u.pending};
  if (u.pending) deletePreview(pending);
  u.pending = 0;
  u.distancia.reset();
}

void pickSegment(const Press& p) {
  if (!isDrawnLine(p.object)) return;
  const LineVertices v = listsOf(p.object);
  if (v.size() < 2) return;
  editorState().ptdown = p.point;
  const NearSegment near = tramoMasProximo({p.point[0][0], p.point[0][1]}, v.x, v.y, v.z);
  const auto& P = near.P;
  ParallelUse& u = use();
  u.pending = hg::copyobj(p.object, mainWindowState().ax);
  hg::setData(u.pending, {P[0], P[1]}, {P[2], P[3]}, {P[4], P[5]});
  hg::set(u.pending, "Selected", "on");
  programState().OpEnDibujo = kPlace;
  u.box.push_back(
      openTypedValueBox({"distanciaIngresada", std::array<double, 2>{0.1, 0.04}, "", "", "", ""},
                        p.point)
          .box);
}

void placeParallel(const Press& p) {
  ParallelUse& u = use();
  if (!alive(u.pending)) return;
  const LineVertices v = listsOf(u.pending);
  const auto moved = offsetSegment(v.at(0), v.at(1), {p.point[0][0], p.point[0][1]}, *u.distancia);
  const double layer = preferenciaNumber("layer", 1);
  hg::set(u.pending, {{"XData", Value::row({moved[0][0], moved[1][0]})},
                      {"YData", Value::row({moved[0][1], moved[1][1]})},
                      {"Selected", "off"},
                      {"UserData", Value(layer)}});
  UndoGroup group;
  group.push({newObjectPair(u.pending, "agregarParalela", layer)});
  u.pending = hg::copyobj(u.pending, mainWindowState().ax);
  deletePreview(u.box);
}

void pressParallels(const Press& p) {
  if (p.isRight()) {
    dropParallels();
    endMode();
    return;
  }
  ParallelUse& u = use();
  if (programState().OpEnDibujo == kPick) {
    if (!alive(u.pending)) pickSegment(p);
    return;
  }
  if (!u.distancia) {
    if (u.box.empty()) return;
    u.distancia = readTypedNumber(u.box[0]);
    if (!u.distancia) informacion(texto("ERRORDatosNoValidos"));
    return;
  }
  placeParallel(p);
}

// A pending copy held while picking follows the pointer: its second vertex goes to the pointer,
// its first edge keeps its direction and length.
void followPointer() {
  const ParallelUse& u = use();
  if (!alive(u.pending)) return;
  const PointRows at = currentPoint(mainWindowState().ax);
  const auto xx = hg::xdataOf(u.pending), yy = hg::ydataOf(u.pending);
  if (at.empty() || xx.size() < 2) return;
  const double px = at[0][0], py = at[0][1];
  hg::set(u.pending, {{"XData", Value::row({px + xx[0] - xx[1], px})},
                      {"YData", Value::row({py + yy[0] - yy[1], py})}});
}

}  // namespace

void registerParallelMode() {
  modeState<ParallelUse>() = {};
  registerMode({{kPick, kPlace}, pressParallels, dropParallels, dropParallels});
  // The copy of the picked segment, while the distance is asked and while it follows the pointer.
  setShownWork(kPick, [] { return hg::Handles{use().pending}; });
  registerPreview({kPick}, followPointer);
}

}  // namespace calvian::editor
