#pragma once

#include <matio.h>

#include <memory>

#include "platform/value/value.h"

namespace calvian::val {

// Conversions between a Value and matio's variable tree, used by the .mat reader and writer.

struct MatvarFree {
  void operator()(matvar_t* v) const { Mat_VarFree(v); }
};
using MatvarPtr = std::unique_ptr<matvar_t, MatvarFree>;

// A matio variable for the value. Numbers and characters are not copied: the variable points into
// the value, which must outlive it. Char data are written as UTF-16 (miUTF16).
MatvarPtr toMatvar(const char* name, const Value& value);

// The value of a variable read by matio. Integer and single classes become doubles, logicals
// stay logical, char data in any of the encodings a level-5 file may use become UTF-16 units.
// Complex, sparse, object and function values throw Error.
Value fromMatvar(const matvar_t& var);

}  // namespace calvian::val
