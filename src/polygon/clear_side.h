#pragma once

#include <optional>

#include "polygon/contour.h"
#include "polygon/polygon_locator.h"

namespace calvian::polygon {

// Where ring a lies with respect to ring b when the answer is plain: Side::Inside or
// Side::Outside when no edge of b comes near the box of a (nearer than cleaning, snapping and
// the tolerances of the contour operations could ever bring them) and b encloses enough area
// that cleaning cannot collapse it. Then the contour operations need neither crossings nor the
// cleaning of b to decide. Nothing (std::nullopt) when a's box meets b's boundary, or when
// either ring is empty or holds a NaN or an infinity. Costs one pass over each ring.
std::optional<Side> clearSide(const Contour& a, const Contour& b);

}  // namespace calvian::polygon
