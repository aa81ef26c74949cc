#include "editor/preview_support.h"

#include <string>

#include "app/program_state.h"
#include "editor/arrow_morvela.h"
#include "editor/editor_idioms.h"
#include "platform/graphics/current_objects.h"
#include "platform/value/safe_format.h"

namespace calvian::editor {

std::array<double, 3> pointerPosition() {
  const PointRows p = currentPoint(programState().ax);
  return p.empty() ? std::array<double, 3>{0, 0, 0} : p[0];
}

bool pendingClick() {
  return !editorState().origenSegmento.empty();
}

hg::Handle arrowInDrawing(std::array<double, 2> tail, std::array<double, 2> head, bool issquare) {
  const ProgramState& s = programState();
  const hg::Handle before = hg::currentAxes(s.fig);
  hg::makeCurrentAxes(s.ax);
  const hg::Handle arrow = arrowMorvela(tail, head, issquare);
  if (before != s.ax && alive(before)) hg::makeCurrentAxes(before);
  return arrow;
}

std::string distanceText(double d) {
  return val::safeFormat(programState().digitos.formatD, d);
}

}  // namespace calvian::editor
