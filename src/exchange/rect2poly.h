#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/graphics/handle.h"

namespace calvian::exchange {

// The closed outline of a rectangle object as a vertex list.
struct RectOutline {
  std::vector<double> x;
  std::vector<double> y;
};

// The outline of a rectangle with `position` [x0 y0 w h] (lower-left corner, width, height) and
// corner `curvature` [ch cv] (each 0 to 1). Curvature [0 0]: 5 vertices clockwise from the
// top-left corner, the first repeated at the end. Any other curvature: each corner a quarter
// ellipse with radii ch*w/2 and cv*h/2 sampled at 101 angles from 0 to pi/2, the four quarters
// counter-clockwise from the lower end of the right side's straight part, the last vertex also
// put in front: 405 vertices, the first equal to the last.
RectOutline rectangleOutline(const std::array<double, 4>& position,
                             const std::array<double, 2>& curvature);

// Shows an input error of rect2poly to the user (text, title) and returns when it is closed.
using Rect2polyErrorDialog = std::function<void(std::string_view text, std::string_view title)>;

// Turns the rectangle object `obj` into a new closed line in the rectangle's parent with the
// outline of rectangleOutline and `Color` = the rectangle's EdgeColor; every other property of
// the line keeps its default and the rectangle is left as it is. Returns the line.
// Not a valid handle: the dialog "Input should be a valid object" and no line (nullopt).
// A handle of another type: the dialog "Input should be a rectangle" and a copy of `obj` in its
// own parent is returned.
std::optional<hg::Handle> rect2poly(hg::Handle obj, const Rect2polyErrorDialog& showError);

}  // namespace calvian::exchange
