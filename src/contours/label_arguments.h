#pragma once

#include <vector>

#include "platform/graphics/object_api.h"
#include "platform/value/value.h"

// What the two kinds of contour labels read alike from their arguments, and which levels they
// label.
namespace calvian::contours {

// Takes "manual" or a level list off the front of the arguments: sets `manual`, or fills
// `levels` (left empty when the first argument is another text or there is none).
void takeLabelChoice(std::vector<val::Value>& args, bool& manual, std::vector<double>& levels);

// The text properties from name/value pairs. Throws Error when a value is missing or a name is
// not a text.
hg::PropList labelTextProps(const std::vector<val::Value>& args);

// Whether a piece at `level` gets labels: every level when `levels` is empty, else the levels
// within a relative 1e-05 of one listed.
bool levelWanted(double level, const std::vector<double>& levels);

}  // namespace calvian::contours
