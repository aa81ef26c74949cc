#include "editor/cae_dentro.h"

#include <algorithm>
#include <cmath>

#include "editor/intrsect.h"
#include "platform/numeric/inpolygon.h"
#include "platform/value/error.h"

namespace calvian::editor {

namespace {

// One vertex of a polyline being clipped: `in` is the point-in-polygon answer (border counts as
// inside), `on` marks a vertex inserted at a border crossing.
struct ClipVertex {
  double x;
  double y;
  bool in;
  bool on;
};

struct Ring {
  std::vector<double> x;
  std::vector<double> y;
};

// The polygon: its closed ring for the crossing search and the point-in-polygon test, which
// counts a point on the border as inside.
struct ClipPolygon {
  Ring ring;
  num::Polygon area;

  explicit ClipPolygon(Ring r) : ring(std::move(r)), area(ring.x, ring.y) {}
  bool contains(double x, double y) const { return area.test(x, y).in; }
};

// The polygon as a closed ring: the crossings are searched on the sides between consecutive
// vertices, so an open ring gets its closing side.
Ring closedRing(std::span<const double> xv, std::span<const double> yv) {
  if (xv.size() != yv.size()) throw Error("polygon clipping: polygon x and y of different lengths");
  Ring ring{{xv.begin(), xv.end()}, {yv.begin(), yv.end()}};
  if (!ring.x.empty() && (ring.x.front() != ring.x.back() || ring.y.front() != ring.y.back())) {
    ring.x.push_back(ring.x.front());
    ring.y.push_back(ring.y.front());
  }
  return ring;
}

Eigen::MatrixXd segmentsOf(const std::vector<double>& x, const std::vector<double>& y) {
  const auto n = static_cast<Eigen::Index>(x.size());
  Eigen::MatrixXd seg(std::max<Eigen::Index>(n - 1, 0), 4);
  for (Eigen::Index k = 0; k + 1 < n; ++k) seg.row(k) << x[k], y[k], x[k + 1], y[k + 1];
  return seg;
}

// The polyline's vertices with the border crossings inserted, then a midpoint between every two
// consecutive crossings, which decides whether that stretch lies inside.
std::vector<ClipVertex> withCrossings(const XYData& line, const ClipPolygon& polygon) {
  const Ring& ring = polygon.ring;
  const std::size_t n = line.x.size();
  const Intersections cut = intrsect(segmentsOf(line.x, line.y), segmentsOf(ring.x, ring.y));
  std::vector<ClipVertex> vertices;
  vertices.reserve(n + 8);
  struct Crossing {
    double along, x, y;
  };
  std::vector<Crossing> crossings;
  for (std::size_t j = 0; j < n; ++j) {
    vertices.push_back({line.x[j], line.y[j], polygon.contains(line.x[j], line.y[j]), false});
    if (j + 1 == n) break;
    // Crossings of segment j, in their order along the segment, so that the pieces never double
    // back over the part of the segment between them.
    crossings.clear();
    const auto row = static_cast<Eigen::Index>(j);
    for (Eigen::Index s = 0; s < cut.intsct.cols(); ++s) {
      if (!cut.intsct(row, s)) continue;
      const double cx = cut.x(row, s), cy = cut.y(row, s);
      crossings.push_back({std::hypot(cx - line.x[j], cy - line.y[j]), cx, cy});
    }
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const Crossing& a, const Crossing& b) { return a.along < b.along; });
    for (const Crossing& c : crossings) vertices.push_back({c.x, c.y, false, true});
  }

  std::vector<ClipVertex> out;
  out.reserve(vertices.size() * 3 / 2);
  for (std::size_t p = 0; p < vertices.size(); ++p) {
    out.push_back(vertices[p]);
    if (p + 1 < vertices.size() && vertices[p].on && vertices[p + 1].on) {
      const double mx = (vertices[p].x + vertices[p + 1].x) / 2;
      const double my = (vertices[p].y + vertices[p + 1].y) / 2;
      out.push_back({mx, my, polygon.contains(mx, my), false});
    }
  }
  return out;
}

PolylineList clip(const PolylineList& polylines, std::span<const double> xv,
                  std::span<const double> yv, bool keepInside) {
  if (polylines.empty() || polylines.front().empty()) return {};
  const ClipPolygon polygon(closedRing(xv, yv));
  PolylineList pieces;
  for (const XYData& line : polylines) {
    if (line.x.size() != line.y.size())
      throw Error("polygon clipping: polyline x and y of different lengths");
    const std::vector<ClipVertex> vertices = withCrossings(line, polygon);

    // Runs of consecutive kept vertices.
    std::vector<XYData> runs;
    bool inRun = false;
    for (const ClipVertex& v : vertices) {
      const bool kept = v.on || (keepInside ? v.in : !v.in);
      if (!kept) {
        inRun = false;
        continue;
      }
      if (!inRun) runs.emplace_back();
      inRun = true;
      runs.back().x.push_back(v.x);
      runs.back().y.push_back(v.y);
    }
    if (runs.empty()) continue;
    for (std::size_t r = 1; r < runs.size(); ++r) pieces.push_back(std::move(runs[r]));
    pieces.push_back(std::move(runs.front()));
  }
  return pieces;
}

}  // namespace

PolylineList caeDentro(const PolylineList& polylines, std::span<const double> xv,
                       std::span<const double> yv) {
  return clip(polylines, xv, yv, true);
}

PolylineList caeFuera(const PolylineList& polylines, std::span<const double> xv,
                      std::span<const double> yv) {
  return clip(polylines, xv, yv, false);
}

}  // namespace calvian::editor
