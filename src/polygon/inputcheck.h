#pragma once

#include <span>
#include <string>
#include <string_view>

#include "polygon/operand.h"

namespace calvian::polygon {

// Checks arguments of the type named by `type` ("scalar", "vector", "xyvector", "cellvector",
// "cellxyvector", "rmm", "gmm", "geostruct", "mstruct") and returns the message of the first
// failing test, or an empty text when they pass. Throws calvian::Error "Unrecognized argument
// type" for another type word and "Incorrect number of input arguments" for a wrong count.
std::string inputcheck(std::string_view type, std::span<const Operand> args);

}  // namespace calvian::polygon
