#include "platform/numeric/contour_bands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/value/error.h"

namespace calvian::num {

namespace {

struct Vertex {
  double x, y, z;
};

// At most 4 corners, each clip adding at most one vertex per side crossed.
using Polygon = std::vector<Vertex>;

// Sutherland–Hodgman clipping of a polygon to the side z >= level (above) or z <= level (below)
// with z linear along every edge.
void clip(const Polygon& in, double level, bool above, Polygon& out) {
  out.clear();
  const std::size_t n = in.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Vertex& a = in[k];
    const Vertex& b = in[(k + 1) % n];
    const bool aIn = above ? a.z >= level : a.z <= level;
    const bool bIn = above ? b.z >= level : b.z <= level;
    if (aIn) out.push_back(a);
    if (aIn != bIn) {
      const double t = (level - a.z) / (b.z - a.z);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level});
    }
  }
}

void addPolygon(const Polygon& p, Band& band) {
  if (p.size() < 3) return;
  BandPolygon out;
  out.x.reserve(p.size());
  out.y.reserve(p.size());
  for (const Vertex& v : p) {
    // Drop repeated vertices that a level through a corner makes.
    if (!out.x.empty() && out.x.back() == v.x && out.y.back() == v.y) continue;
    out.x.push_back(v.x);
    out.y.push_back(v.y);
  }
  if (out.x.size() > 1 && out.x.front() == out.x.back() && out.y.front() == out.y.back())
    out.x.pop_back(), out.y.pop_back();
  if (out.x.size() >= 3) band.polygons.push_back(std::move(out));
}

}  // namespace

double Band::area() const {
  double total = 0;
  for (const BandPolygon& p : polygons) {
    const std::size_t n = p.x.size();
    double s = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t m = (k + 1) % n;
      s += (p.x[k] - p.x[0]) * (p.y[m] - p.y[0]) - (p.x[m] - p.x[0]) * (p.y[k] - p.y[0]);
    }
    total += s / 2;
  }
  return total;
}

ContourBands contourBands(std::span<const double> x, std::span<const double> y,
                          std::span<const double> z, std::vector<double> levels) {
  if (z.size() != x.size() * y.size())
    throw Error("contourBands: the grid needs one value per node");
  std::erase_if(levels, [](double v) { return std::isnan(v); });
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  ContourBands result;
  if (levels.size() < 2) return result;
  result.bands.resize(levels.size() - 1);
  for (std::size_t b = 0; b + 1 < levels.size(); ++b)
    result.bands[b].lower = levels[b], result.bands[b].upper = levels[b + 1];
  const std::size_t nx = x.size(), ny = y.size();
  Polygon cell, lower, clipped;
  for (std::size_t i = 0; i + 1 < ny; ++i)
    for (std::size_t j = 0; j + 1 < nx; ++j) {
      const std::array<Vertex, 4> c = {Vertex{x[j], y[i], z[i * nx + j]},
                                       Vertex{x[j + 1], y[i], z[i * nx + j + 1]},
                                       Vertex{x[j + 1], y[i + 1], z[(i + 1) * nx + j + 1]},
                                       Vertex{x[j], y[i + 1], z[(i + 1) * nx + j]}};
      if (std::any_of(c.begin(), c.end(), [](const Vertex& v) { return std::isnan(v.z); }))
        continue;
      const auto [lo, hi] = std::minmax({c[0].z, c[1].z, c[2].z, c[3].z});
      // The bands this cell touches, found by bisection.
      auto first = std::upper_bound(levels.begin(), levels.end(), lo);
      std::size_t b0 = first == levels.begin() ? 0 : std::size_t(first - levels.begin()) - 1;
      b0 = std::min(b0, levels.size() - 2);
      for (std::size_t b = b0; b + 1 < levels.size() && levels[b] <= hi; ++b) {
        const double l0 = levels[b], l1 = levels[b + 1];
        if (hi < l0 || lo > l1) continue;
        cell.assign(c.begin(), c.end());
        if (lo >= l0 && hi < l1) {
          addPolygon(cell, result.bands[b]);
          continue;
        }
        clip(cell, l0, true, lower);
        if (lower.size() < 3) continue;
        const bool last = b + 2 == levels.size();
        // The upper level belongs to the band above, except for the last band: a cell that only
        // touches the upper level adds nothing here.
        if (!last && lo >= l1) continue;
        clip(lower, l1, false, clipped);
        addPolygon(clipped, result.bands[b]);
      }
    }
  return result;
}

}  // namespace calvian::num
