#pragma once

#include <optional>

#include "polygon/contour.h"
#include "polygon/local_ring.h"

namespace calvian::polygon {

// The contour operations between a union's outer ring and a small ring, worked out from the
// stretch of the outer ring near the small one. Each gives what the operation on the whole ring
// gives, bit for bit, or nothing when it cannot show that it does: when a value of the two rings
// would be merged or snapped onto another, a crossing falls on a vertex, the rings touch without
// crossing, the outer ring comes near the small one in more than one stretch, or the result would
// reach beyond that stretch in another way than the operation allows for.

// spuni(ring, added) in the case where the two rings cross: the new outer ring as the head and
// tail that replace the window (with the rest of the ring between them), and the holes the union
// encloses, in order. `added`: the added outer ring, cleaned.
struct LocalUnion {
  LocalRing::Window window;
  Contour head, tail;
  LocalRing::AreaChange area;
  ContourList pockets;
};
std::optional<LocalUnion> uniteNear(const LocalRing& ring, const Contour& added);

// spsub(hole, ring): the parts of a ring (a hole of an added polygon, as given) outside the outer
// ring, counter-clockwise.
std::optional<ContourList> subtractNear(const Contour& hole, const LocalRing& ring);

}  // namespace calvian::polygon
