#pragma once

#include <functional>

// The profiles laid over the plan (the rows of p_handle): each profile axes sits over its
// frame's box, and what a row shows, its profile axes or its frame, follows one rule, applied
// wherever the rows or the view change: a frame placed, a zoom, a pan, zoom to extent, the
// profile window shown again, a profile drawn or copied into the plan, a job opened, Undo and
// Redo, a frame deleted.
//
//   - a row whose profile was copied into the plan (its copies tagged "DibujoPerfil:<n>") shows
//     neither: the copies stand for it;
//   - a row whose frame the user deleted shows nothing of its profile axes;
//   - a drawn row (its axes hold a profile line) shows its profile axes where its frame lies
//     wholly in the view (touching the border counts as inside), and its frame elsewhere;
//   - any other row (placed, or with a trace but no profile yet) shows its frame, its axes
//     hidden: an empty profile axes is never shown.
//
// The rule holds whether the profile window is shown or not, so that what is shown is what a
// saved job shows when it is opened again.
namespace calvian::editor {

struct ProfilePlacement {
  // The texts inside each profile axes take the size of the profile's first letter in the plan
  // (zoom window, zoom to extent, the window shown again); rows without letters keep theirs.
  bool letterSize = false;
};

// Places every row's profile axes over its frame for the current view and shows each row by the
// rule above. Rows whose axes or frame is not a live object are passed over.
void placeProfileAxes(ProfilePlacement how = {});

// Whoever keeps the profile list is told when a frame adds a row or a pick gives a row its
// trace, so the row's objects carry their tags from the start.
void setProfileRowsChanged(std::function<void()> hook);
void profileRowsChanged();

}  // namespace calvian::editor
