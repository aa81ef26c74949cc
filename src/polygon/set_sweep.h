#pragma once

#include <optional>

#include "polygon/contour.h"
#include "polygon/polybool.h"

namespace calvian::polygon {

// An operation on two polygon sets in one pass over all their edges at once, rather than pair of
// polygons by pair: every edge is split where it meets another (decided exactly on the given
// doubles; crossings rounded once), the pieces form one planar arrangement, every face of it
// learns how many polygons of each set cover it, and the pieces between a face in the result and
// one outside it are linked into rings: outer rings counter-clockwise, holes clockwise, each hole
// with the smallest outer ring around it. Polygons that touch come out as one polygon.
//
// Declines the sets it does not suit, for the pairwise operations to take over; each kind of
// input it leaves to them is named here, and the entry falls back for these alone.
enum class SweepDecline : int {
  None,
  // A coordinate that is not a finite number.
  NotFinite,
  // A vertex nearer than `tol` to an edge or to another vertex that it does not meet exactly, or
  // a crossing that near another point of its edge: the pairwise operations join such rings
  // where they come near (near_vertices.h); the pass works on the exact doubles.
  NearContact,
  // A place covered twice by one set, or covered less than not at all: polygons of one set that
  // overlap each other, a hole outside its polygon, a ring that crosses itself. The pass counts
  // each set's cover as 0 or 1 only.
  Overlapping,
  // Edges of very different lengths (a few long ones among many short ones), which the cells of
  // the pass cannot file within its bound of memory.
  Spread,
  // Rounded crossings that leave the pieces of the arrangement disagreeing (two pieces along
  // one another without common ends, a face counted two ways, a point of one part on a ring of
  // another, rings that do not close or a hole on its outer ring).
  Inconsistent,
};

// The result, or why there is none.
struct SweepOutcome {
  std::optional<PolygonSet> result;
  SweepDecline declined = SweepDecline::None;
};

// The sets are read less (ox, oy), as though moved there first; the result stays there.
SweepOutcome sweepOperation(BooleanOp op, const PolygonSet& a, const PolygonSet& b, double tol,
                            double ox = 0, double oy = 0);

// How the pass finds the pairs of edges that may meet: chosen from the sets (few boxes overlapping
// across x: one sweep across x; otherwise square cells), or always one way. Both ways meet the
// same pairs and give the same result; the tests hold one against the other.
enum class PairFinding : int { Chosen, Cells, AlongX };

// While it lives, the pass on this thread finds its pairs the given way.
class PairFindingScope {
 public:
  explicit PairFindingScope(PairFinding how);
  ~PairFindingScope();
  PairFindingScope(const PairFindingScope&) = delete;
  PairFindingScope& operator=(const PairFindingScope&) = delete;

 private:
  PairFinding outer_;
};

// The way of the innermost PairFindingScope of this thread (Chosen without one).
PairFinding pairFinding();

// A short name of a decline, for reports.
const char* declineName(SweepDecline why);

}  // namespace calvian::polygon
