#pragma once

#include <array>

#include "platform/graphics/handle.h"
#include "state/editor_state.h"

// What the previews of the motion handler share: the pointer, the anchor and arrows drawn in the
// drawing axes whatever axes is current.
namespace calvian::editor {

// Row 1 of the drawing axes' CurrentPoint.
std::array<double, 3> pointerPosition();
// The anchor of a two-press operation is set.
bool pendingClick();
// An arrow (arrowMorvela) drawn in the drawing axes; the current axes stays as it was.
hg::Handle arrowInDrawing(std::array<double, 2> tail, std::array<double, 2> head,
                          bool issquare = false);
// A distance with the distance format of the drawing.
std::string distanceText(double d);

}  // namespace calvian::editor
