/*
 * Fills the editor's mode, preview and release tables by running the register routine of each
 * group of tools.
 */
#include "editor/editor_handlers.h"

#include "editor/annotation_tools.h"
#include "editor/drag_presses.h"
#include "editor/drawing_modes.h"
#include "editor/k72motion.h"
#include "editor/k72up.h"
#include "editor/line_edit_modes.h"
#include "editor/press_roles.h"
#include "editor/region_completion.h"
#include "editor/selection_modes.h"
#include "editor/view_modes.h"

namespace calvian::editor {

// Modes come before press roles: setPressRole silently ignores a name that has no registered mode.
void registerEditorHandlers() {
  registerViewModes();
  registerDrawingModes();
  registerAnnotationTools();
  registerDrawingPreviews();
  registerMeasuringPreviews();
  registerLineEditModes();
  registerSelectionReleases();
  registerSelectionModes();
  registerRegionCompletion();
  registerPressRoles();
  registerDragPresses();
}

}  // namespace calvian::editor
