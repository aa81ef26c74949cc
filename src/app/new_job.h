#pragma once

// The action "nuevo": after the save-changes question it clears the drawing and every piece of
// job state and leaves an empty, untitled job showing the axis marker of an empty job, with the
// default layer, number formats and limits, empty undo lists and no unsaved changes. The first
// new job also removes the logo window of the start-up.
namespace calvian {

void nuevo();

// The axis marker of an empty job: a green line through (-0.5, 9.5), (-0.5, -0.5), (9.5, -0.5),
// tagged "ejesPorDefault".
void drawEmptyJobMarker();

}  // namespace calvian
