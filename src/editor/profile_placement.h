#pragma once

#include <functional>

// The profile axes laid over the plan (the rows of p_handle) follow their frames when the view
// changes: each axes is placed over its frame's box, and while the profile window is shown each
// axes is visible only where its frame lies wholly in the view (the frame is shown instead).
namespace calvian::editor {

struct ProfilePlacement {
  // Do nothing while the profile window is hidden (the zoom presses and zoom to extent).
  bool onlyWhileShown = true;
  // The texts inside each profile axes take the size of the profile's first letter in the plan
  // (zoom window, zoom to extent); rows without letters keep theirs.
  bool letterSize = false;
  // Apply the show and hide rule also while the window is hidden (the window about to be shown).
  bool showRule = false;
};

// Rows whose axes or frame is not a live object are passed over.
void placeProfileAxes(ProfilePlacement how);

// Whoever keeps the profile list is told when a frame adds a row or a pick gives a row its
// trace, so the row's objects carry their tags from the start.
void setProfileRowsChanged(std::function<void()> hook);
void profileRowsChanged();

}  // namespace calvian::editor
