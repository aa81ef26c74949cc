#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/graphics/handle.h"

// What a click needs of an axes' children without walking a survey's millions of points. The
// single points (lines of one vertex at a finite x and y) lie in a grid over their coordinates;
// the other children, with the points made or changed since the grid was laid, are kept in a list
// by their place. Each child has a rank: of two children, the newer has the larger rank. The index
// is kept with the axes and brought up to date from the model's records of changes whenever it is
// asked; when those records no longer reach back far enough it is laid again from the children.
namespace calvian::hg {

struct Object;
class ShownObject;

// Visits the children of `axes` that lie outside its grid, read in place, newest first, with
// their ranks, while `visit` returns true; those whose handles are hidden only with `hiddenToo`.
// The visit must not change the drawing.
void forEachChildOutsideGrid(
    Handle axes, bool hiddenToo,
    const std::function<bool(const ShownObject&, std::uint32_t rank)>& visit);

// Visits the children of `axes` whose handles are shown (as findobj finds them), newest first,
// while `visit` returns true.
void forEachShownChild(Handle axes, const std::function<bool(const ShownObject&)>& visit);

// A visible point of the grid whose handle is shown, nearest to (px, py) by dx * dx + dy * dy
// (dx = x - px, dy = y - py, as written), other than `except`; the newest of several at that
// distance. A NaN distance is passed over. z is the point's ZData, or 0 without one.
struct GridPoint {
  Handle handle = kRoot;
  std::uint32_t rank = 0;
  double d = std::numeric_limits<double>::infinity();
  double x = 0, y = 0, z = 0;
  bool found = false;
};
GridPoint nearestGridPoint(Handle axes, double px, double py, Handle except);

namespace detail {

// The largest MarkerSize of the points in the grid of `axes` (0 when none has one), for the
// widest reach of a click on one of them; brought up to date first.
double gridMarkerSize(const Object& axes);
// Visits every point of the grid that may lie in [x0, x1] x [y0, y1] (and some beside it), in no
// particular order, with its rank: the caller checks each one. A bound that is NaN leaves that
// axis unbounded. The visit must not change the drawing.
void forEachGridPointIn(const Object& axes, double x0, double x1, double y0, double y1,
                        const std::function<void(const Object&, std::uint32_t)>& visit);

}  // namespace detail

}  // namespace calvian::hg
