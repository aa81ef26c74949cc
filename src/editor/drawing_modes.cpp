#include "editor/drawing_modes.h"

#include "editor/drawing_mode_support.h"

namespace calvian::editor {

void registerDrawingModes() {
  registerSegmentMode();
  registerPolylineModes();
  registerShapeModes();
  registerPointAndTextModes();
}

}  // namespace calvian::editor
