#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "polygon/contour.h"
#include "polygon/operand.h"

namespace calvian::polygon {

enum class BooleanOp { Intersection, Union, ExclusiveOr, Subtraction };
enum class SweepDecline : int;  // set_sweep.h
enum class OutputFormat { Vector, CutVector, Cell };

struct PolyboolResult {
  OutputFormat format = OutputFormat::Vector;
  Contour vector;    // "vector" and "cutvector": NaN-separated rings
  PolygonSet cells;  // "cell": one item per polygon
};

// The entry of the polygon library: polybool(flag, x1, y1, x2, y2[, format]). The flag names the
// operation in any case ("intersection", "and", "&"; "union", "or", "|", "+", "plus";
// "exclusiveor", "xor"; "subtraction", "minus", "-"); the format is "vector" (default),
// "cutvector" or "cell", in any case. Each polygon set is a numeric pair of NaN-separated rings
// (every ring one polygon) or a pair of cell lists (every cell one polygon with its holes).
// Failures throw calvian::Error with the fixed texts of the argument checks.
PolyboolResult polybool(std::span<const Operand> args);

// The same for two numeric ring vectors, with the result in vector form.
Contour polybool(std::string_view flag, const Contour& a, const Contour& b);

// Applies an operation to two polygon sets. Both are moved to a local origin near their middle
// first, so that the absolute tolerances of the machinery keep their meaning at survey
// coordinates, and the result is moved back. Rings that come nearer each other than a few units
// of the last place of the given coordinates are joined where they do (near_vertices.h).
// Sets of many polygons go through one pass over all their edges at once (set_sweep.h); the
// operations pair of polygons by pair take sets of fewer than 16 polygons in all, whose pieces
// callers get in their order, and the kinds of input the pass declines (SweepDecline: vertices
// near an edge they do not meet exactly, polygons of one set overlapping each other, and the
// like), and only those.
PolygonSet booleanOperation(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2);

// The same operation by each path alone, whatever the sizes of the sets: pair by pair, and in one
// pass (none when the pass does not take the sets).
PolygonSet pairwiseOperation(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2);
// `declined`, when given, tells why the pass gave none.
std::optional<PolygonSet> sweptOperation(BooleanOp op, const PolygonSet& p1, const PolygonSet& p2,
                                         SweepDecline* declined = nullptr);

}  // namespace calvian::polygon
