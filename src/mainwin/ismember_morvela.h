#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"

namespace calvian {

struct Membership {
  val::Value tf;   // logical: true where the element (or row) of a occurs in s
  val::Value loc;  // the index in s of its last occurrence (column order, or row number), else 0
};

// For each element of a (numbers, logicals or texts, compared by value; texts by character code)
// whether it occurs in s and the index of its last occurrence; tf and loc have the shape of a.
// NaN is never a member. With the flag "rows" (any letter case) whole rows are compared: tf and
// loc are columns with one value per row of a; texts of different widths are padded with blanks,
// other arrays must have the same number of columns ("A and S must have the same number of
// columns."). Any other non-empty flag throws "Unknown flag.".
Membership ismemberMorvela(const val::Value& a, const val::Value& s, const std::string& flag = "");

// The runtime's calling form with two or three values ("Not enough input arguments.", "Too many
// input arguments.").
Membership ismemberFromArgs(const std::vector<val::Value>& args);

}  // namespace calvian
