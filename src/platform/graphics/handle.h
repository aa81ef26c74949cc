#pragma once

#include <vector>

namespace calvian::hg {

// A graphics handle: a double naming one object. Handles are unique for the run and never
// reused; no handle is an integer (figures included), so a number that is not a handle is never
// taken for one. The root object is 0.
using Handle = double;
using Handles = std::vector<Handle>;

inline constexpr Handle kRoot = 0.0;

// Passed as a parent to let the creation rules choose one (current figure, current axes).
inline constexpr Handle kAutoParent = -1.0;

}  // namespace calvian::hg
