#pragma once

#include <QCursor>
#include <string>

#include "platform/value/value.h"

namespace calvian::qt {

// The cursor of a figure's Pointer word. "custom" is built from PointerShapeCData and
// PointerShapeHotSpot; "fullcrosshair" is a cross (the canvas draws the full-size lines).
QCursor pointerCursor(const std::string& pointer, const val::Value& shapeCData,
                      const val::Value& hotSpot);

// A custom pointer from a 16 x 16 (or 32 x 32) matrix: 1 is black, 2 is white, NaN and any
// other value transparent. The hot spot is [row column] counted from 1, clamped into the
// shape. A matrix of another size gives the arrow.
QCursor customPointer(const val::Value& shapeCData, const val::Value& hotSpot);

}  // namespace calvian::qt
