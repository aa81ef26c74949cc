#pragma once

#include <string>

#include "polygon/contour.h"
#include "polygon/polybool.h"

namespace calvian::polygon::test {

// The area of an operation on two polygon sets, computed with exact arithmetic on the input
// doubles and rounded once at the end. Every item of a set is one polygon (outer ring, NaN,
// holes); the polygons of one set may touch but must not overlap.
double exactArea(BooleanOp op, const PolygonSet& a, const PolygonSet& b);

}  // namespace calvian::polygon::test

namespace calvian::polygon::test {

// What is wrong with the rings of one polygon (outer ring, NaN, holes), decided exactly: a ring
// not closed, of fewer than four points, not simple, or a hole reaching outside the outer ring.
// Empty when nothing is.
std::string ringFault(const Contour& polygon);

}  // namespace calvian::polygon::test

namespace calvian::polygon::test {

// The operation's name, for messages.
const char* operationName(BooleanOp op);

// What is wrong with booleanOperation(op, a, b); empty when nothing is: an exception, an area
// further than 1e-9 of the operands' area from the exact one, or a ring fault of a polygon.
std::string resultFault(BooleanOp op, const PolygonSet& a, const PolygonSet& b);

// The same for the one pass over all edges (sweptOperation), whatever the sizes of the sets;
// empty also when the pass declines the pair, which `taken` then tells.
// `declined`, when given, tells why the pass declined.
std::string sweptFault(BooleanOp op, const PolygonSet& a, const PolygonSet& b, bool& taken,
                       SweepDecline* declined = nullptr);

}  // namespace calvian::polygon::test
