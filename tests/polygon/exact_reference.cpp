// CGAL's own checks stay on in this reference (they verify its input and its arrangements): built
// without them at this optimisation, one set intersection of the tests came out wrong.
#undef NDEBUG
#include "exact_reference.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_set_2.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace calvian::polygon::test {
namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Point = Kernel::Point_2;
using Ring = CGAL::Polygon_2<Kernel>;
using Holed = CGAL::Polygon_with_holes_2<Kernel>;
using Set = CGAL::Polygon_set_2<Kernel>;

// The rings of one polygon, without closing vertices or repeated vertices.
std::vector<Ring> ringsOf(const Contour& p) {
  // Starting with one ring means rings[0] exists even for an empty contour, which setOf relies on.
  std::vector<Ring> rings(1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (std::isnan(p.x[i])) {
      rings.emplace_back();
      continue;
    }
    const Point v(p.x[i], p.y[i]);
    Ring& r = rings.back();
    // Compared with the last vertex kept, not the last one read, so a run of equal points leaves a
    // single vertex.
    if (r.is_empty() || r.vertices_end()[-1] != v) r.push_back(v);
  }
  for (Ring& r : rings) {
    // A loop, because the closing point may itself stand several times at the end; the size test
    // keeps at least one vertex.
    while (r.size() > 1 && r.vertices_end()[-1] == r.vertices_begin()[0]) {
      r.erase(r.vertices_end() - 1);
    }
  }
  return rings;
}

// Polygons join one after another, so the set's area counts ground covered twice only once. An
// outer ring of fewer than three vertices drops its polygon with all its holes; a hole that short
// drops alone.
Set setOf(const PolygonSet& polygons) {
  Set set;
  for (const Contour& p : polygons) {
    std::vector<Ring> rings = ringsOf(p);
    if (rings[0].size() < 3) continue;
    // CGAL expects outer rings counter-clockwise and holes clockwise, while the input may come in
    // either direction; the ring's position in the contour decides its role.
    if (rings[0].is_clockwise_oriented()) rings[0].reverse_orientation();
    Holed holed(rings[0]);
    for (std::size_t k = 1; k < rings.size(); ++k) {
      if (rings[k].size() < 3) continue;
      if (rings[k].is_counterclockwise_oriented()) rings[k].reverse_orientation();
      holed.add_hole(rings[k]);
    }
    set.join(holed);
  }
  return set;
}

Kernel::FT areaOf(const Set& set) {
  std::vector<Holed> parts;
  set.polygons_with_holes(std::back_inserter(parts));
  Kernel::FT area = 0;
  for (const Holed& h : parts) {
    area += h.outer_boundary().area();
    // Holes come out clockwise, so their signed area is negative and adding it subtracts: an outer
    // ring of 100 with a hole of -4 gives 96.
    for (auto hole = h.holes_begin(); hole != h.holes_end(); ++hole) area += hole->area();
  }
  return area;
}

}  // namespace

double exactArea(BooleanOp op, const PolygonSet& a, const PolygonSet& b) {
  // The operation changes this set in place, so for a subtraction it must hold a, from which b is
  // taken.
  Set result = setOf(a);
  const Set other = setOf(b);
  switch (op) {
    case BooleanOp::Intersection:
      result.intersection(other);
      break;
    case BooleanOp::Union:
      result.join(other);
      break;
    case BooleanOp::Subtraction:
      result.difference(other);
      break;
    case BooleanOp::ExclusiveOr:
      result.symmetric_difference(other);
      break;
  }
  return CGAL::to_double(areaOf(result));
}

}  // namespace calvian::polygon::test

namespace calvian::polygon::test {

// Stops at the first fault, taking the outer ring before the holes.
std::string ringFault(const Contour& polygon) {
  std::vector<Contour> rings(1);
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    if (std::isnan(polygon.x[i])) {
      rings.emplace_back();
    } else {
      appendVertex(rings.back(), polygon.x[i], polygon.y[i]);
    }
  }
  Ring outer;
  for (std::size_t k = 0; k < rings.size(); ++k) {
    const Contour& r = rings[k];
    const std::string which = k == 0 ? "outer ring" : "hole " + std::to_string(k);
    // Four points are a triangle with its closing vertex. An empty contour ends here too, as an
    // outer ring of 0 points.
    if (r.size() < 4) return which + " of " + std::to_string(r.size()) + " points";
    if (!isClosed(r)) return which + " not closed";
    Ring exact;
    // The closing vertex is left out because a CGAL polygon closes itself. Other repeated vertices
    // stay in, unlike in ringsOf, and so reach the simplicity test.
    for (std::size_t i = 0; i + 1 < r.size(); ++i) exact.push_back(Point(r.x[i], r.y[i]));
    if (!exact.is_simple()) return which + " not simple";
    if (k == 0) {
      outer = exact;
      continue;
    }
    for (auto v = exact.vertices_begin(); v != exact.vertices_end(); ++v) {
      // bounded_side needs a simple polygon, which the outer ring has proved to be by now. A hole
      // vertex on the outer ring is accepted.
      if (outer.bounded_side(*v) == CGAL::ON_UNBOUNDED_SIDE) return which + " outside the ring";
    }
  }
  return {};
}

}  // namespace calvian::polygon::test

namespace calvian::polygon::test {
namespace {

// Area of polygons (outer ring, NaN, holes): outer rings less their holes.
double areaOf(const PolygonSet& set) {
  double a = 0;
  for (const Contour& p : set) {
    std::size_t from = 0;
    bool outer = true;
    // Runs one past the last vertex so that the final ring, which has no NaN after it, is added as
    // well.
    for (std::size_t i = 0; i <= p.size(); ++i) {
      if (i < p.size() && !std::isnan(p.x[i])) continue;
      double s = 0;
      for (std::size_t k = from; k + 1 < i; ++k) {
        // Measured from the ring's first vertex to keep the products small: 431000 * 4472000 is
        // about 1.9e12, where doubles lie some 2.4e-4 apart. The edge back to that vertex would
        // add zero, so an open ring gives the same area.
        s += (p.x[k] - p.x[from]) * (p.y[k + 1] - p.y[from]) -
             (p.x[k + 1] - p.x[from]) * (p.y[k] - p.y[from]);
      }
      a += outer ? std::fabs(s) / 2 : -std::fabs(s) / 2;
      outer = false;
      from = i + 1;
    }
  }
  return a;
}

}  // namespace

const char* operationName(BooleanOp op) {
  switch (op) {
    case BooleanOp::Intersection:
      return "intersection";
    case BooleanOp::Union:
      return "union";
    case BooleanOp::Subtraction:
      return "difference";
    case BooleanOp::ExclusiveOr:
      return "exclusive-or";
  }
  return "";
}

namespace {

// What is wrong with a result of booleanOperation(op, a, b) against the exact area.
std::string faultOf(const PolygonSet& result, BooleanOp op, const PolygonSet& a,
                    const PolygonSet& b) {
  // The tolerance follows the operands, not the result, so a tiny or empty result is not held to a
  // relative error of its own: two operands of 100 allow 2e-7.
  const double scale = areaOf(a) + areaOf(b);
  double expected = 0;
  try {
    expected = exactArea(op, a, b);
  } catch (const std::exception& e) {
    return std::string("the exact reference refuses the pair: ") + e.what();
  }
  std::ostringstream out;
  out.precision(12);
  const double actual = areaOf(result);
  // Written as a negated comparison so that a NaN area counts as a fault.
  if (!(std::fabs(actual - expected) <= 1e-9 * scale)) {
    out << "area " << actual << ", exactly " << expected;
  }
  for (std::size_t k = 0; k < result.size(); ++k) {
    const std::string fault = ringFault(result[k]);
    if (!fault.empty()) out << " polygon " << k << ": " << fault;
  }
  return out.str();
}

}  // namespace

std::string resultFault(BooleanOp op, const PolygonSet& a, const PolygonSet& b) {
  PolygonSet result;
  try {
    result = booleanOperation(op, a, b);
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
  return faultOf(result, op, a, b);
}

std::string sweptFault(BooleanOp op, const PolygonSet& a, const PolygonSet& b, bool& taken,
                       SweepDecline* declined) {
  std::optional<PolygonSet> result;
  try {
    result = sweptOperation(op, a, b, declined);
  } catch (const std::exception& e) {
    // A pass that throws has not declined; setting this keeps the caller from reading the error as
    // a declined pair.
    taken = true;
    return std::string("error: ") + e.what();
  }
  taken = result.has_value();
  return taken ? faultOf(*result, op, a, b) : "";
}

}  // namespace calvian::polygon::test
