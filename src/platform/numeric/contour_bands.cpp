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
  const std::size_t first = band.x.size();
  for (const Vertex& v : p) {
    // Drop repeated vertices that a level through a corner makes.
    if (band.x.size() > first && band.x.back() == v.x && band.y.back() == v.y) continue;
    band.x.push_back(v.x);
    band.y.push_back(v.y);
  }
  if (band.x.size() - first > 1 && band.x[first] == band.x.back() && band.y[first] == band.y.back())
    band.x.pop_back(), band.y.pop_back();
  if (band.x.size() - first >= 3) {
    band.starts.push_back(band.x.size());
  } else {
    band.x.resize(first), band.y.resize(first);
  }
}

// A run of whole cells of one band along a row, kept open while the next cell continues it.
struct Run {
  std::size_t band = 0, from = 0;
  bool open = false;
};

void closeRun(Run& run, std::size_t to, double y0, double y1, std::span<const double> x,
              std::vector<Band>& bands) {
  if (!run.open) return;
  Band& b = bands[run.band];
  b.x.insert(b.x.end(), {x[run.from], x[to], x[to], x[run.from]});
  b.y.insert(b.y.end(), {y0, y0, y1, y1});
  b.starts.push_back(b.x.size());
  run.open = false;
}

}  // namespace

double Band::area() const {
  double total = 0;
  for (std::size_t p = 0; p + 1 < starts.size(); ++p) {
    const std::size_t a = starts[p], n = starts[p + 1] - a;
    double s = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = a + k, m = a + (k + 1) % n;
      s += (x[i] - x[a]) * (y[m] - y[a]) - (x[m] - x[a]) * (y[i] - y[a]);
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
  for (std::size_t i = 0; i + 1 < ny; ++i) {
    Run run;
    for (std::size_t j = 0; j + 1 < nx; ++j) {
      const std::array<Vertex, 4> c = {Vertex{x[j], y[i], z[i * nx + j]},
                                       Vertex{x[j + 1], y[i], z[i * nx + j + 1]},
                                       Vertex{x[j + 1], y[i + 1], z[(i + 1) * nx + j + 1]},
                                       Vertex{x[j], y[i + 1], z[(i + 1) * nx + j]}};
      if (std::any_of(c.begin(), c.end(), [](const Vertex& v) { return std::isnan(v.z); })) {
        closeRun(run, j, y[i], y[i + 1], x, result.bands);
        continue;
      }
      const auto [lo, hi] = std::minmax({c[0].z, c[1].z, c[2].z, c[3].z});
      // A whole cell inside one band extends the row's run.
      const auto above = std::upper_bound(levels.begin(), levels.end(), hi);
      const std::size_t whole =
          above == levels.begin() ? levels.size() : std::size_t(above - levels.begin()) - 1;
      const bool inside = whole + 1 < levels.size() && lo >= levels[whole];
      if (inside && run.open && run.band == whole) continue;
      closeRun(run, j, y[i], y[i + 1], x, result.bands);
      if (inside) {
        run = {whole, j, true};
        continue;
      }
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
    closeRun(run, nx - 1, y[i], y[i + 1], x, result.bands);
  }
  return result;
}

}  // namespace calvian::num
