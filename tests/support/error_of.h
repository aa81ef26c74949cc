#pragma once

#include <functional>
#include <string>

#include "platform/value/error.h"

namespace calvian::test {

// The message of the Error the call throws, or "(no error)" when it returns.
inline std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace calvian::test
