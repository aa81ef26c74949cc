#pragma once

#include "platform/numeric/nice_levels.h"

// The helpers choose their automatic contour levels as the plots do.
namespace calvian::calc {

using num::niceLevels;

}  // namespace calvian::calc
