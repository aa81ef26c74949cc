#pragma once

#include <array>
#include <optional>

#include "platform/graphics/handle.h"
#include "state/editor_state.h"

// The move of the selection: at the press a record of the moved objects with a snapshot of their
// places; while the pointer moves, each object stands at its start plus the pointer's
// displacement since the press, so an object deleted meanwhile stops nothing and nothing runs
// away.
namespace calvian::editor {

// The reference point of an object: the first vertex of a line or patch, the position of a text,
// the lower-left corner of a rectangle.
std::array<double, 2> referencePoint(hg::Handle h);

MoveRecord makeMoveRecord(hg::Handles lines, hg::Handles texts, hg::Handles rectangles,
                          hg::Handle reference, std::array<double, 2> pressPoint);

// Places every live object of the record at its start moved by (dx, dy).
void placeMovedObjects(const MoveRecord& record, double dx, double dy);

// The displacement of the move so far, from the reference object or, when it is gone, from the
// first live moved object; nullopt when none is left.
std::optional<std::array<double, 2>> moveDisplacement(const MoveRecord& record);

}  // namespace calvian::editor
