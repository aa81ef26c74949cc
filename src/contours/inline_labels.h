#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"
#include "platform/value/value.h"

// Labels written into the contour lines: at each label place a gap is cut into the line and the
// level is written there, turned along the line and never upside down. Automatically the labels
// are spaced along every piece from a random start; by hand one label goes where the user
// clicks, until Enter, the right button or a click outside the axes. In the drawing axes every
// cut and label is one undo group.
namespace calvian::contours {

struct InlineLabelOptions {
  bool manual = false;
  std::vector<double> levels;  // empty: every level
  double spacing = 144;        // points between labels along a piece
  hg::PropList textProps;      // given to every label after its own properties
};

// The options from the arguments after the contour matrix and the lines: "manual" or a level
// list first, a spacing option ("lab…" then its value) anywhere, the rest name/value pairs.
InlineLabelOptions inlineLabelOptions(std::vector<val::Value> args);

// Labels the pieces of cs drawn by lines (one per piece, in piece order); returns the label
// texts in creation order. Throws Error("Not enough contour handles.") when a piece to label
// has no line; labels made before stay.
hg::Handles inline_labels(const val::Value& cs, const hg::Handles& lines,
                          const InlineLabelOptions& options);

}  // namespace calvian::contours
