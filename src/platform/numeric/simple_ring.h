#pragma once

#include <span>

namespace calvian::num {

// What keeps a closed ring of vertices from bounding a region: the one rule by which a region is
// taken where it is picked and where it is calculated, so that a region the drawing accepts is
// never refused by the calculation it was chosen for.
enum class RingFault {
  None,           // a simple polygon of positive area
  NotFinite,      // a vertex with an infinite or NaN coordinate
  TooFewCorners,  // fewer than three distinct corners
  NoArea,         // every corner on one straight line
  Crossing,       // an edge crosses, touches or runs back along another
};

// The ring as drawn: consecutive repeated vertices count once and the first vertex repeated at
// the end only closes it. Every other pair of edges is decided exactly, so that a ring judged
// simple here is simple for any exact overlay of its coordinates.
RingFault simpleRingFault(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::num
