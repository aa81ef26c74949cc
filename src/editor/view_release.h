#pragma once

#include <array>

// The drags of the view modes: the zoom window's frame while the pointer moves, and the ends of
// the zoom window and of the pan at the release.
namespace calvian::editor {

// The far corner of the zoom frame from anchor O towards pointer P: the largest rectangle with
// the height-to-width ratio m inside the box spanned by O and P, with a corner at O.
std::array<double, 2> zoomFrameCorner(std::array<double, 2> o, std::array<double, 2> p, double m);

// Registers the zoom frame preview and the pan and zoom-window releases.
void registerViewReleases();

}  // namespace calvian::editor
