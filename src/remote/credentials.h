#pragma once

#include <string>

namespace calvian::remote {

// The two credential values that head every request. The helper programs compute locally and
// skip them; they stay in the layout so that requests keep their shape.
struct Credentials {
  std::string user = "calvian";
  std::string key = "local";
};

// The pair the program sends.
inline Credentials programCredentials() {
  return {};
}

}  // namespace calvian::remote
