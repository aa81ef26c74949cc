#pragma once

#include <utility>

#include "polygon/contour.h"

namespace calvian::polygon {

// How one ring lies with respect to another, when that can be told without following crossings.
enum class Relation { In, Out, Neither };

// The relation of closed ring 1 to ring 2 and of ring 2 to ring 1 (tolerance 1e4 eps): both In
// for identical rings (any start, any direction); In when every vertex (but the repeated first)
// lies inside the other ring, or all but one which lies on its boundary; Out when they all lie
// outside (or all but one on the boundary) and the rings meet at most once; Neither otherwise.
std::pair<Relation, Relation> polyinit(const Contour& c1, const Contour& c2);

}  // namespace calvian::polygon
