#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The cut areas of a volume calculation: the blocks of the answer's contour-layout matrix
// (a header column whose row 2 counts the vertex columns after it; rows x, y, height) drawn as
// flat patches behind everything in the drawing, and their outlines written as a table.
namespace calvian::profiles {

// The vertex columns [first, last) of each block, in block order; nullopt when the matrix is not
// made of whole blocks (not three rows, a count that is not a positive whole number, a block
// running past the last column). An empty matrix has no block.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> cutAreaBlocks(
    const val::Value& CSdesmontes);

// One patch per block in the drawing axes, lifted by 1 % of the block's own height range, with
// the soft background colour, behind every object drawn before (the first block in front of
// the later ones), tag "desmonte" on the cut layer; the handles in block order. A matrix that
// is not made of whole blocks draws nothing: an error box says so and the result is empty.
hg::Handles dibujoDesmontes(const val::Value& CSdesmontes);

// The outline table of the patches: their x and y as two columns, one patch after the other,
// 99999 for every coordinate that is not a number; nullopt when there is no patch or one of them
// no longer exists.
std::optional<val::Value> cutAreaOutline(const hg::Handles& patches);

// The export of the volume window: the outline of the cut areas the last calculation drew, into
// a CSV file the user names. When it drew none a warning says so; when one of them has been
// deleted since, nothing is done.
void exportarDesmontes();

}  // namespace calvian::profiles
