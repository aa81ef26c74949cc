#pragma once

#include <stdexcept>

namespace calvian {

// The one exception type for internal failures; the callback dispatcher catches it and prints
// its message on the console.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace calvian
