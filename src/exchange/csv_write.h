#pragma once

#include <string>

#include "platform/value/value.h"

// Numeric tables as comma-separated text (the volume results and the cut-area outlines): one
// line per row, the values of a row separated by commas, each number in the shortest form that
// reads back to the same double, with "." whatever the locale; NaN as "NaN", infinities as
// "Inf" and "-Inf".
namespace calvian::exchange {

// The text of the table `m` (a numeric matrix; an empty one gives an empty text).
std::string csvText(const val::Value& m);

// csvwrite: writes the table into a temporary file beside the target and renames it over the
// target, so a failed write leaves an earlier file as it was. Throws Error:
//   "The table to write must be numeric." for a matrix that is not numeric;
//   "Could not open file <name>." when the file cannot be written (an empty name included).
void csvwrite(const std::string& filename, const val::Value& m);

}  // namespace calvian::exchange
