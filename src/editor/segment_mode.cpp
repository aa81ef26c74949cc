/*
 * Draws straight segments in two presses. origenSegmento holds the state: while it is empty a left
 * press takes the start and switches the motion handler on, and once it is filled the next left
 * press creates the line and empties it, so segments can follow one another. A right press ends
 * the mode.
 */
#include "editor/drawing_mode_support.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/flashes.h"
#include "editor/snapping.h"
#include "platform/graphics/object_api.h"
#include "state/main_window_state.h"

// Two-press segments: the start snapped to the nearest vertex, the end to a vertex within the
// snap tolerance.
namespace calvian::editor {
namespace {

using val::Value;

void firstPress(const Press& p) {
  EditorState& e = editorState();
  const SnapResult start = PuntoActual(p.object);
  // The start takes this vertex whatever its distance; the tolerance just decides whether it
  // flashes.
  e.origenSegmento = start.pt;
  if (start.distance < preferenciaNumber("tol", 0)) snapFlash(start.pt[0][0], start.pt[0][1]);
  setMotion("k72motion");
}

void secondPress(const Press& p) {
  EditorState& e = editorState();
  const auto a = e.origenSegmento.at(0);
  const auto b = snappedPoint(p.point, true).at(0);
  const hg::Handle line = hg::create(hg::Type::Line, mainWindowState().ax,
                                     {{"XData", Value::row({a[0], b[0]})},
                                      {"YData", Value::row({a[1], b[1]})},
                                      {"ZData", Value::row({a[2], b[2]})}});
  giveLineStyle(line);
  e.origenSegmento.clear();
  pushNewObject(line, "agregarSegmento");
  setMotion("coords");
  deletePreview(e.objPersistente);
}

void pressSegment(const Press& p) {
  if (p.isRight()) {
    endMode();
    return;
  }
  if (editorState().origenSegmento.empty()) {
    firstPress(p);
  } else {
    secondPress(p);
  }
}

// The rubber line goes with the pending start.
void endSegment() {
  EditorState& e = editorState();
  deletePreview(e.objPersistente);
  e.origenSegmento.clear();
}

}  // namespace

void registerSegmentMode() {
  // Arming drops a start left in origenSegmento, which the shape and rectangle modes use too;
  // otherwise the first press would count as an end.
  registerMode({{"dibujarSegmento"},
                pressSegment,
                [] { editorState().origenSegmento.clear(); },
                endSegment});
}

}  // namespace calvian::editor
