#pragma once

#include <string>

namespace calvian::remote {

// The elapsed time of a running calculation as HH:MM:SS, each field cut to its last two digits
// (100 hours show as 00).
std::string elapsedTimeText(double seconds);

}  // namespace calvian::remote
