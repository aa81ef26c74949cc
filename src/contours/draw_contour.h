#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/graphics/object_api.h"
#include "platform/value/value.h"

// Contour lines into the drawing axes: one line per piece of a contour matrix, at the height of
// its level, with the per-level line types of the contour window.
namespace calvian::contours {

// The line types: one row of `color` (n x 3), one entry of `style` and of `width` per type.
struct LineTypes {
  std::vector<std::array<double, 3>> color{{1, 0, 0}};
  std::vector<std::string> style{"-"};
  std::vector<double> width{0.5};
};

// The types of a record with the fields Color, LineStyle and LineWidth; the single red solid
// type of width 0.5 when a field is missing or the record is not one.
LineTypes lineTypesOf(const val::Value& record);

// Draws the 2 x N contour matrix `c` into the axes `ax`. Every line carries its level as
// ZData at every vertex and as UserData. `levels` is the level list with its leading
// placeholder; successive distinct drawn levels take successive types, starting with the type
// of the lowest drawn level's place in the list. The axes keep their limits; axes not held get
// the 3-D view and the grid. Returns the lines by ascending level (pieces of one level in matrix
// order); nothing for an empty matrix.
hg::Handles drawContour(hg::Handle ax, const val::Value& c, const std::vector<double>& levels,
                        const LineTypes& types);

}  // namespace calvian::contours
