#pragma once

#include "dialogs/gui_handles.h"

// The variogram of the chosen data points fitted by the calculation service, after the user
// agrees to the wait.
namespace calvian::terrain {

// With the estimate choice ticked: asks first, then fits among the models the model pop-up
// shows. A fit becomes the program's variogram ("calculated") and fills the pop-up with its one
// model name and the range and sill fields; a failed fit keeps the earlier variogram and the
// fields, and shows the helper's text (a fit its user cancelled shows none). With the choice
// unticked, ticks the specify choice. True when a fit became the program's variogram.
bool calcularVariograma(const dialogs::GuiHandles& handles);

}  // namespace calvian::terrain
