/*
 * Prepares a drawn polygon, cut to the data hull, for clipping many mesh triangles against it.
 * Building splits it into pieces and ear-clipped triangles, and indexes border segments and
 * triangles in two R-trees. Queries first ask whether the border touches a triangle: if not, one
 * point decides for the whole triangle, and just the remaining ones are clipped piece by piece.
 * The indices stored in the trees refer to the border and triangle lists, so those must keep their
 * order.
 */
#include "calc/integration_region.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <limits>
#include <utility>

#include "calc/convex_clip.h"
#include "platform/numeric/inpolygon.h"
#include "platform/numeric/orientation.h"

namespace calvian::calc {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BoxPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<BoxPoint>;
using IndexedBox = std::pair<Box, std::size_t>;
using Tree = bgi::rtree<IndexedBox, bgi::quadratic<16>>;

struct Segment {
  double ax, ay, bx, by;
};

Box boxOf(std::initializer_list<std::pair<double, double>> points) {
  // The box starts inverted, so the first point sets all four sides.
  double xmin = std::numeric_limits<double>::infinity(), ymin = xmin, xmax = -xmin, ymax = -xmin;
  for (auto [x, y] : points) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  return Box(BoxPoint(xmin, ymin), BoxPoint(xmax, ymax));
}

Box boxOf(const Triangle& t) {
  return boxOf({{t[0], t[1]}, {t[2], t[3]}, {t[4], t[5]}});
}

int turn(double ax, double ay, double bx, double by, double cx, double cy) {
  return num::orientation(ax, ay, bx, by, cx, cy);
}

// Needs a counter-clockwise triangle, where a point inside is on the left of each side; a zero
// turn counts, so the border belongs to the triangle.
bool pointInTriangle(const Triangle& t, double x, double y) {
  return turn(t[0], t[1], t[2], t[3], x, y) >= 0 && turn(t[2], t[3], t[4], t[5], x, y) >= 0 &&
         turn(t[4], t[5], t[0], t[1], x, y) >= 0;
}

// Whether two closed segments share a point (touching counts).
bool segmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) {
  const int d1 = turn(ax, ay, bx, by, cx, cy), d2 = turn(ax, ay, bx, by, dx, dy);
  const int d3 = turn(cx, cy, dx, dy, ax, ay), d4 = turn(cx, cy, dx, dy, bx, by);
  // Opposite signs in both products mean that each segment's ends lie strictly on different sides
  // of the other, a proper crossing.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  // This checks just the bounding box of the segment, which is enough only because it is asked
  // after a zero turn has shown the point to be on the same line.
  const auto onSegment = [](double px, double py, double qx, double qy, double rx, double ry) {
    return std::min(px, qx) <= rx && rx <= std::max(px, qx) && std::min(py, qy) <= ry &&
           ry <= std::max(py, qy);
  };
  return (d1 == 0 && onSegment(ax, ay, bx, by, cx, cy)) ||
         (d2 == 0 && onSegment(ax, ay, bx, by, dx, dy)) ||
         (d3 == 0 && onSegment(cx, cy, dx, dy, ax, ay)) ||
         (d4 == 0 && onSegment(cx, cy, dx, dy, bx, by));
}

bool segmentMeetsTriangle(const Segment& s, const Triangle& t) {
  // A segment wholly inside the triangle crosses none of its sides, so the end points are tested
  // first.
  if (pointInTriangle(t, s.ax, s.ay) || pointInTriangle(t, s.bx, s.by)) return true;
  for (int e = 0; e < 3; ++e)
    if (segmentsMeet(s.ax, s.ay, s.bx, s.by, t[2 * e], t[2 * e + 1], t[(2 * e + 2) % 6],
                     t[(2 * e + 3) % 6]))
      return true;
  return false;
}

// Whether every vertex of the ring lies in the convex counter-clockwise hull (border included).
bool insideConvex(const Ring& ring, const Ring& hull) {
  for (std::size_t k = 0; k < ring.size(); ++k)
    for (std::size_t i = 0; i < hull.size(); ++i) {
      const std::size_t j = (i + 1) % hull.size();
      if (turn(hull.x[i], hull.y[i], hull.x[j], hull.y[j], ring.x[k], ring.y[k]) < 0) return false;
    }
  return true;
}

// The drawn polygon cut to the data hull. A polygon within the hull, the usual case, is R as it
// was drawn, vertex for vertex; only one that reaches out needs the overlay.
std::vector<Shape> clippedToHull(const Shape& drawn, const Ring& hull) {
  if (insideConvex(drawn.outer, hull)) return {drawn};
  return intersection({drawn}, {Shape{hull, {}}});
}

}  // namespace

// The second member of a tree entry is a position in border for borderTree and in the region's
// triangles_ for triangleTree.
struct IntegrationRegion::Index {
  std::vector<Segment> border;
  Tree borderTree;
  Tree triangleTree;
  std::unique_ptr<num::Polygon> inside;
};

IntegrationRegion::IntegrationRegion() : index_(std::make_unique<Index>()) {}
IntegrationRegion::~IntegrationRegion() = default;
IntegrationRegion::IntegrationRegion(IntegrationRegion&&) noexcept = default;
IntegrationRegion& IntegrationRegion::operator=(IntegrationRegion&&) noexcept = default;

// Gives no region for coordinate lists of different lengths, a hull of fewer than three vertices,
// an outline that simplePolygon does not accept, or a result without area. Cutting to the hull may
// leave several pieces; they share one set of bounds, one border list and one triangle list.
std::optional<IntegrationRegion> IntegrationRegion::build(std::span<const double> x,
                                                          std::span<const double> y,
                                                          const Ring& hull) {
  if (x.size() != y.size() || hull.size() < 3) return std::nullopt;
  const std::optional<Shape> drawn =
      simplePolygon(Ring{{x.begin(), x.end()}, {y.begin(), y.end()}});
  if (!drawn) return std::nullopt;
  IntegrationRegion r;
  // A simple polygon cut to a convex one has no holes.
  for (const Shape& shape : clippedToHull(*drawn, hull)) {
    if (!shape.holes.empty()) return std::nullopt;
    r.pieces_.push_back(shape.outer);
  }

  constexpr double inf = std::numeric_limits<double>::infinity();
  r.bounds_ = {inf, -inf, inf, -inf};
  std::vector<double> ringsX, ringsY;  // every piece, NaN between them
  std::vector<IndexedBox> borderBoxes, triangleBoxes;
  for (const Ring& piece : r.pieces_) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      // The modulo adds the closing edge, since the rings do not repeat their first vertex.
      const std::size_t j = (i + 1) % piece.size();
      const Segment s{piece.x[i], piece.y[i], piece.x[j], piece.y[j]};
      borderBoxes.emplace_back(boxOf({{s.ax, s.ay}, {s.bx, s.by}}), r.index_->border.size());
      r.index_->border.push_back(s);
      r.bounds_.xmin = std::min(r.bounds_.xmin, s.ax);
      r.bounds_.xmax = std::max(r.bounds_.xmax, s.ax);
      r.bounds_.ymin = std::min(r.bounds_.ymin, s.ay);
      r.bounds_.ymax = std::max(r.bounds_.ymax, s.ay);
    }
    ringsX.insert(ringsX.end(), piece.x.begin(), piece.x.end());
    ringsY.insert(ringsY.end(), piece.y.begin(), piece.y.end());
    // The NaN entries keep the polygon test from joining the end of one piece to the start of the
    // next.
    ringsX.push_back(std::numeric_limits<double>::quiet_NaN());
    ringsY.push_back(std::numeric_limits<double>::quiet_NaN());
    for (const Triangle& t : earClip(piece)) {
      triangleBoxes.emplace_back(boxOf(t), r.triangles_.size());
      r.triangles_.push_back(t);
      // Half the cross product of two sides, positive for counter-clockwise corners: (0, 0), (4,
      // 0), (0, 3) adds 0.5 * 4 * 3 = 6.
      r.area_ += 0.5 * ((t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1]));
    }
  }
  // Also covers a polygon wholly outside the hull: without pieces the area stays 0. Being negated,
  // the tests reject NaN too.
  if (!(r.area_ > 0) || !(r.bounds_.width() > 0) || !(r.bounds_.height() > 0)) return std::nullopt;
  r.index_->borderTree = Tree(borderBoxes);
  r.index_->triangleTree = Tree(triangleBoxes);
  r.index_->inside = std::make_unique<num::Polygon>(ringsX, ringsY);
  return r;
}

// The tree narrows the border down to segments whose boxes touch the triangle's box, and the
// orientation tests then decide. Touching counts as meeting.
bool IntegrationRegion::borderMeets(const Triangle& t) const {
  const Box box = boxOf(t);
  for (auto it = index_->borderTree.qbegin(bgi::intersects(box)); it != index_->borderTree.qend();
       ++it)
    if (segmentMeetsTriangle(index_->border[it->second], t)) return true;
  return false;
}

// A triangle that lies inside but touches the border gives false, so false does not mean that it
// is outside.
bool IntegrationRegion::containsTriangle(const Triangle& t) const {
  // No border passes through the triangle: it lies wholly inside or wholly outside.
  return !borderMeets(t) &&
         index_->inside->test((t[0] + t[2] + t[4]) / 3, (t[1] + t[3] + t[5]) / 3).in;
}

std::vector<std::size_t> IntegrationRegion::trianglesNear(const Triangle& t) const {
  std::vector<std::size_t> near;
  for (auto it = index_->triangleTree.qbegin(bgi::intersects(boxOf(t)));
       it != index_->triangleTree.qend(); ++it)
    near.push_back(it->second);
  // The tree returns hits in an order that depends on its layout; sorting makes the result
  // independent of it.
  std::sort(near.begin(), near.end());
  return near;
}

// Appends the parts of the triangle that lie in the region to out and leaves what is already
// there. The cheap tests come first: bounding box, then border contact, and clipping last.
void IntegrationRegion::clipTriangle(const Triangle& t, std::vector<Ring>& out) const {
  const Box box = boxOf(t);
  if (!bg::intersects(
          box, Box(BoxPoint(bounds_.xmin, bounds_.ymin), BoxPoint(bounds_.xmax, bounds_.ymax))))
    return;
  const Ring whole{{t[0], t[2], t[4]}, {t[1], t[3], t[5]}};
  // Drops flat and clockwise triangles, for which the inside tests on the left of each side would
  // not hold.
  if (!(signedArea(whole) > 0)) return;
  if (!borderMeets(t)) {
    // With no border touching the triangle, its centroid speaks for all of it, and it is kept
    // whole or not at all.
    if (index_->inside->test((t[0] + t[2] + t[4]) / 3, (t[1] + t[3] + t[5]) / 3).in)
      out.push_back(whole);
    return;
  }
  for (auto it = index_->triangleTree.qbegin(bgi::intersects(box));
       it != index_->triangleTree.qend(); ++it) {
    // Cuts the triangle with each nearby region triangle in turn. As those cover the region
    // without overlapping, the areas of the pieces add up to the common area.
    Ring piece = clipToTriangle(whole, triangles_[it->second]);
    // Region triangles that merely touch at a corner or along a side leave pieces without area,
    // which are dropped.
    if (piece.size() >= 3 && signedArea(piece) > 0) out.push_back(std::move(piece));
  }
}

}  // namespace calvian::calc
