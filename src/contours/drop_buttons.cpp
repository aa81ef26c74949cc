// The contour window's drop, bubble and replay buttons.
#include "contours/drop_paths.h"
#include "contours/menucnivel_export.h"
#include "contours/path_animation.h"

namespace calvian::contours {

void MenuCnivel::pushbutton19_Callback(hg::Handle, dialogs::GuiHandles& handles) {
  burbujaGota(handles, 1);
}

void MenuCnivel::pushbutton26_Callback(hg::Handle, dialogs::GuiHandles& handles) {
  burbujaGota(handles, -1);
}

void MenuCnivel::pushbutton25_Callback(hg::Handle, dialogs::GuiHandles&) {
  replayDropPaths();
}

}  // namespace calvian::contours
