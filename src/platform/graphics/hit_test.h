#pragma once

#include "platform/graphics/handle.h"

namespace calvian::hg {

// The object under a point of a figure, in figure pixels, as a click would pick it: controls
// by their position box, then axes newest first; inside axes their drawn objects newest first
// (lines and patch edges within a few pixels of the point, markers around their vertices,
// filled patches and rectangles by their inside, texts by their extent, images by their area);
// the axes themselves inside their plot box; otherwise the figure. Invisible objects and
// objects with HitTest 'off' are passed over.
Handle hitTest(Handle figure, double px, double py);

// How near (pixels) a line must pass to be hit.
inline constexpr double kHitTolerance = 4.0;

namespace detail {
// The same, found by looking at every child of each axes in turn, newest first: how a view that
// turns the drawing is searched, and what the axes' grid of points must always agree with.
Handle hitTestWalking(Handle figure, double px, double py);
}  // namespace detail

}  // namespace calvian::hg
