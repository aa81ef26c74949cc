#pragma once

#include <optional>
#include <span>
#include <utility>

#include "polygon/contour.h"

namespace calvian::polygon {

// How near a vertex of one ring must come to an edge of the other to be taken as lying on it:
// wider than the box in which the crossing filter and the insertion take two points for one, so
// that a crossing found near a vertex is never a second point beside it, or wider still while a
// NearEdgeScope is in force on this thread.
double nearEdgeTolerance();

// Puts a wider tolerance of the joins in force on this thread for its lifetime: the entry widens
// it to a few units of the last place of the coordinates it was given, to which the results are
// moved back and where a narrower gap would close up.
class NearEdgeScope {
 public:
  explicit NearEdgeScope(double tol);
  ~NearEdgeScope();
  NearEdgeScope(const NearEdgeScope&) = delete;
  NearEdgeScope& operator=(const NearEdgeScope&) = delete;

 private:
  double previous_;
};

// Two closed rings made to meet exactly where they come within nearEdgeTolerance() of each
// other: a vertex of ring 2 that lies that near a vertex of ring 1 takes that vertex; then every
// vertex of either ring that lies that near an edge of the other (and further from both its ends)
// is made a vertex of that edge as well (of the nearest such edge), in order along it. Stretches
// that coincide only to rounding so become the same edges on both rings. Each ring takes only the
// other's own vertices. Nothing when no vertex comes so near.
std::optional<std::pair<Contour, Contour>> joinedNearVertices(const Contour& c1, const Contour& c2);

// Whether joinedNearVertices would change the rings.
bool hasNearVertices(const Contour& c1, const Contour& c2);

// Refers to two rings, or to their joined copies where a vertex of one lies on an edge of the
// other. The given rings must outlive it.
class JoinedRings {
 public:
  JoinedRings(const Contour& c1, const Contour& c2)
      : c1_(c1), c2_(c2), joined_(joinedNearVertices(c1, c2)) {}
  const Contour& first() const { return joined_ ? joined_->first : c1_; }
  const Contour& second() const { return joined_ ? joined_->second : c2_; }

 private:
  const Contour& c1_;
  const Contour& c2_;
  std::optional<std::pair<Contour, Contour>> joined_;
};

}  // namespace calvian::polygon
