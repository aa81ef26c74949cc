/*
 * Registers the drawing modes of the plan by calling each family's own register routine in turn.
 */
#include "editor/drawing_modes.h"

#include "editor/dam_mode.h"
#include "editor/drawing_mode_support.h"

namespace calvian::editor {

void registerDrawingModes() {
  registerSegmentMode();
  registerPolylineModes();
  registerShapeModes();
  registerPointAndTextModes();
  registerDamModes();
}

}  // namespace calvian::editor
