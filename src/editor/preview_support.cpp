/*
 * Answers the motion previews' questions from the shared window and editor state, keeping no state
 * of its own.
 */
#include "editor/preview_support.h"

#include <string>

#include "editor/arrow_morvela.h"
#include "editor/editor_idioms.h"
#include "platform/graphics/current_objects.h"
#include "platform/value/safe_format.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::editor {

// Without a current point this gives the origin, which callers cannot tell from a pointer really
// there.
std::array<double, 3> pointerPosition() {
  const PointRows p = currentPoint(mainWindowState().ax);
  return p.empty() ? std::array<double, 3>{0, 0, 0} : p[0];
}

// For a profile frame, pressFrame fills origenSegmento at the first corner and clears it at the
// second.
bool pendingClick() {
  return !editorState().origenSegmento.empty();
}

// If no live axes was current before, the drawing axes stays current afterwards.
hg::Handle arrowInDrawing(std::array<double, 2> tail, std::array<double, 2> head, bool issquare) {
  const hg::Handle before = hg::currentAxes(mainWindowState().fig);
  hg::makeCurrentAxes(mainWindowState().ax);
  const hg::Handle arrow = arrowMorvela(tail, head, issquare);
  if (before != mainWindowState().ax && alive(before)) hg::makeCurrentAxes(before);
  return arrow;
}

std::string distanceText(double d) {
  return val::safeFormat(mainWindowState().digitos.formatD, d);
}

}  // namespace calvian::editor
