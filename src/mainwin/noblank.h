#pragma once

#include "platform/value/value.h"

namespace calvian {

// The rows of a text matrix, or the texts of a cell list, without their leading and trailing
// white space and NUL characters, as a column cell list; rows holding nothing else are dropped.
// An empty input gives an empty value of its own kind (an empty text, an empty cell list).
val::Value noblank(const val::Value& s);

}  // namespace calvian
