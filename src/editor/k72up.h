#pragma once

#include <functional>
#include <string>
#include <vector>

// The release handler of the drawing: the main window's WindowButtonUpFcn "k72up". It ends the
// drag of the current mode: commits a move, clears a selection, removes the measuring previews,
// pans or applies the zoom window. Every release ends the drag, also outside the view.
namespace calvian::editor {

void k72up();

void registerRelease(const std::vector<std::string>& names, std::function<void()> release);
void clearReleases();

// The release cases of the selection, move, measuring and radial modes.
void registerSelectionReleases();

}  // namespace calvian::editor
