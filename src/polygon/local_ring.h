#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "polygon/contour.h"
#include "polygon/may_overlap.h"
#include "polygon/polygon_locator.h"

namespace calvian::polygon {

// The outer ring of a growing union, kept so that a change near one place costs what that place
// holds: the vertices in a linked ring with a start vertex, the edges filed in horizontal bands,
// the x and y values counted in sorted maps, and the signed area with a bound on its error.
//
// It only holds rings that cleaning leaves as they are (ringCleanAsIs), closed and running
// counter-clockwise with a signed area (sparea) certainly below zero; every answer below is the
// one the same question about contour() would get.
class LocalRing {
 public:
  // Takes the ring when it qualifies (then true); otherwise holds nothing. `bandHeight`: about
  // the size of the polygons joined to the ring.
  bool assign(const Contour& ring, double bandHeight);
  void clear();
  bool held() const { return start_ != kNone; }

  // The ring from its start vertex, closed.
  Contour contour() const;
  // Vertices of contour(), the closing one included.
  std::size_t size() const { return count_ + 1; }
  double startX() const { return x_[start_]; }
  double startY() const { return y_[start_]; }
  // boxOf(contour()).
  RingBox box() const;

  // PolygonLocator(contour()).classify(x, y), and inpolygonerr against contour().
  Side classify(double x, double y) const;
  double sideValue(double x, double y, double err) const;

  // Whether some x (y) value of the ring differs from v by more than 0 and at most err (as
  // ptserr compares them; true for a value too large to tell).
  bool nearX(double v, double err) const { return near(xs_, v, err); }
  bool nearY(double v, double err) const { return near(ys_, v, err); }
  // Whether v is a zero and the ring holds a zero of the other sign, which cleaning would merge.
  bool otherZeroX(double v) const { return otherZero(xs_, negativeZeroX_, v); }
  bool otherZeroY(double v) const { return otherZero(ys_, negativeZeroY_, v); }
  bool hasX(double v) const { return xs_.count(v) > 0; }
  bool hasY(double v) const { return ys_.count(v) > 0; }

  // The stretch of the ring that holds every edge reaching into a box: vertices w[0..k] in ring
  // order, the edges between them, and the place of the start vertex in it (0 when it is w[0] or
  // not in the stretch). Empty when no edge reaches the box; none when the edges that do are
  // not all in one short stretch, or when the stretch is (nearly) the whole ring.
  struct Window {
    std::vector<std::uint32_t> w;
    std::size_t start = 0;
    bool empty() const { return w.empty(); }
  };
  std::optional<Window> windowNear(const RingBox& box, double margin) const;
  // The edges (by start vertex) whose boxes meet the box widened by margin; none when the box
  // spans too many bands to look.
  std::optional<std::vector<std::uint32_t>> edgesNear(const RingBox& box, double margin) const;

  // Figures of contour() with bounds on their rounding: twice its signed area as sparea sums it
  // (the sum of the exact terms lies within areaError() of areaTotal(), and every term is below
  // areaAbsolute() in magnitude all together), and its length as the sum of |dx| + |dy|.
  double areaTotal() const { return total_; }
  double areaError() const { return error_; }
  double areaAbsolute() const { return absolute_; }
  double perimeter() const { return perimeter_; }
  double perimeterError() const { return perimeterError_; }

  // Whether the ray from the point towards +x crosses an odd number of edges that straddle its
  // height and lie wholly to its right.
  bool oddRightCrossings(double px, double py) const;
  Contour coordinates(const Window& window, std::size_t from, std::size_t to) const;

  // The rest of the ring beyond a window runs from the vertex after its last to the vertex
  // before its first: its vertex count, and its first two and last two vertices (in that order,
  // repeated when it has fewer than four).
  std::size_t beyondCount(const Window& window) const { return count_ - window.w.size(); }
  Contour beyondEnds(const Window& window) const;

  // Whether a ring made of `head`, the rest beyond `window` and `tail` (head's first vertex
  // repeated at the end closes it) is certainly of negative signed area, and the figures to keep
  // when it becomes the ring.
  struct AreaChange {
    double total, error, absolute;
    double perimeter, perimeterError;
  };
  std::optional<AreaChange> areaAfter(const Window& window, const Contour& head,
                                      const Contour& tail) const;

  // Makes the ring head, the rest beyond the window, tail; head's first vertex becomes the start.
  void splice(const Window& window, const Contour& head, const Contour& tail,
              const AreaChange& area);

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::vector<double> x_, y_;
  std::vector<std::uint32_t> next_, prev_;
  std::vector<std::uint32_t> free_;
  std::uint32_t start_ = kNone;
  std::size_t count_ = 0;  // distinct vertices
  double band_ = 0;
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> bands_;  // edges by start vertex
  std::map<double, std::uint32_t> xs_, ys_;
  // Twice the signed area as sparea sums it (exact sum of the rounded terms' exact values
  // within error_), and a bound on the sum of the terms' magnitudes.
  double total_ = 0, error_ = 0, absolute_ = 0;
  double perimeter_ = 0, perimeterError_ = 0;

  std::size_t negativeZeroX_ = 0, negativeZeroY_ = 0;  // values -0 among the zeros

  static bool near(const std::map<double, std::uint32_t>& values, double v, double err);
  static bool otherZero(const std::map<double, std::uint32_t>& values, std::size_t negative,
                        double v);
  std::int64_t bandOf(double y) const;
  std::uint32_t newVertex(double x, double y);
  void fileEdge(std::uint32_t s);
  void unfileEdge(std::uint32_t s);
  bool edgeMeets(std::uint32_t s, const RingBox& box) const;
  bool anyEdgeNear(double x, double y, double margin) const;
};

// Whether cleandata gives the ring back unchanged: closed, every two x values (y values) either
// identical or further apart than the tolerance, no two neighbouring vertices within it, and no
// vertex where two edges of equal slope meet, the closing one included.
bool ringCleanAsIs(const Contour& ring);

}  // namespace calvian::polygon
