#pragma once

#include <optional>

#include "platform/value/value.h"

// Whole numbers written as letter codes and read back: the digits are the capital letters, "A"
// being zero, so in base 26 the codes run A, B, ..., Z, BA, BB, ... Profile points are labelled
// with such codes.
namespace calvian {

// One row of letters per value of d (column order), all rows as long as the longest, shorter
// codes padded on the left with "A"; at least nin digits when given. Values must be whole numbers
// from 0 to 2^52 ("D must be an integer, 0 <= D <= 2^52.") and the base a whole number from 2 to
// 36 ("B must be an integer, 2 <= B <= 36."); in bases above 26 the digits 26 to 35 are written
// "a" to "j".
val::Value dec2baseMORVELA(const val::Value& d, double b, std::optional<double> nin = {});

// One number per code: h is a text, a text matrix (one code per row) or a cell list of texts.
// Letters read in either case; characters below "A" (digits, blanks, punctuation) read as zero;
// a row with blanks is first right-justified. Any other character throws Error. An empty h gives
// an empty result.
val::Value base2decMORVELA(const val::Value& h, double b);

}  // namespace calvian
