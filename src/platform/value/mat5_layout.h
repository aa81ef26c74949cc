#pragma once

#include <cstddef>
#include <string_view>

namespace calvian::val {

// Checks the element structure of a whole level-5 MAT file held in memory: the header, every
// top-level variable (compressed ones are inflated), and inside each array its flags,
// dimensions, name and contents, down through cells, structs, objects and function handles. Every
// element must lie inside its parent, cells and structs must hold as many arrays as their
// dimensions say, and numeric data must be long enough; an opaque array may declare no more
// elements than its bytes could hold. Returns the number of top-level variables; throws Error with
// a short description of the first fault (the caller adds the file name).
//
// matio does not report every short write, and it trusts the sizes it reads; this check catches
// a truncated or damaged file before it is taken for a good one.
std::size_t checkMat5Layout(std::string_view file);

}  // namespace calvian::val
