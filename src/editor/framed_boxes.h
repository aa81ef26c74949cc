#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "state/editor_state.h"

// Rows of labelled typed-value boxes in a frame, opened beside a drawing point and kept inside
// the drawing axes: the boxes of the segments built at a typed angle (and azimuth).
namespace calvian::editor {

struct FramedRow {
  std::string tag;       // the edit box's tag; its label is tagged "Texto" + the capitalised tag
  std::string labelKey;  // language key of the label
};

// Opens the rows, top to bottom, at the drawing point. Returns the label and box of each row in
// order, then the frame. Two rows sit in a frame centred on the point; three rows hang below a
// point one box to the right and above.
hg::Handles openFramedBoxes(const std::vector<FramedRow>& rows, const PointRows& at);

}  // namespace calvian::editor
