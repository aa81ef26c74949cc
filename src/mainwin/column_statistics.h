#pragma once

#include "platform/value/value.h"

// Two statistics over the columns of an array of numbers, taken along its first dimension that
// is longer than one: one number for a row or a column, a row with one value per column for a
// matrix.
namespace calvian {

// The largest value minus the smallest (NaN values are passed over as max and min pass them
// over). An empty array gives an empty result.
val::Value range(const val::Value& x);

// The mean of the values that are not NaN; a column made only of NaN gives NaN, an empty array
// gives NaN.
val::Value nanmean(const val::Value& x);

}  // namespace calvian
