#include "calc/triangle_contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

struct Line {
  std::vector<double> x, y;
  void add(double px, double py) {
    if (!x.empty() && x.back() == px && y.back() == py) return;
    x.push_back(px);
    y.push_back(py);
  }
};

// The distinct levels, ascending, each the first given of equal values.
std::vector<double> distinctLevels(std::span<const double> levels) {
  std::vector<double> out;
  for (double level : levels)
    if (!std::isnan(level)) out.push_back(level);
  std::stable_sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The triangles each level crosses (lowest corner below it, highest at or above it), ascending,
// as one list per level.
struct LevelBuckets {
  std::vector<std::size_t> start;  // level l's triangles: triangles[start[l] .. start[l + 1])
  std::vector<int> triangles;
};

// Where each point's height falls among the levels: the number of levels at or below it (the
// place std::upper_bound gives). A triangle crosses the levels from its lowest corner's place to
// its highest corner's, so each height is placed once instead of once for every triangle at its
// point; kUnplaced marks a height that is not a number, whose triangles are placed as a whole.
constexpr std::uint32_t kUnplaced = UINT32_MAX;

std::vector<std::uint32_t> levelPlaces(std::span<const double> z,
                                       const std::vector<double>& levels) {
  constexpr std::size_t kChunk = 65536;
  std::vector<std::uint32_t> place(z.size());
  num::parallelFor((z.size() + kChunk - 1) / kChunk, [&](std::size_t c) {
    for (std::size_t i = c * kChunk; i < std::min(z.size(), (c + 1) * kChunk); ++i)
      place[i] = std::isnan(z[i])
                     ? kUnplaced
                     : std::uint32_t(std::upper_bound(levels.begin(), levels.end(), z[i]) -
                                     levels.begin());
  });
  return place;
}

// The levels a triangle crosses: [first, last).
std::array<std::size_t, 2> crossedLevels(const num::Triangulation& tri, std::span<const double> z,
                                         const std::vector<double>& levels,
                                         const std::vector<std::uint32_t>& place, std::size_t t) {
  const auto& v = tri.triangle(int(t));
  const std::uint32_t a = place[std::size_t(v[0])], b = place[std::size_t(v[1])],
                      c = place[std::size_t(v[2])];
  if (a != kUnplaced && b != kUnplaced && c != kUnplaced)
    return {std::min({a, b, c}), std::max({a, b, c})};
  const double lo = std::min({z[v[0]], z[v[1]], z[v[2]]});
  const double hi = std::max({z[v[0]], z[v[1]], z[v[2]]});
  return {std::size_t(std::upper_bound(levels.begin(), levels.end(), lo) - levels.begin()),
          std::size_t(std::upper_bound(levels.begin(), levels.end(), hi) - levels.begin())};
}

// Counted, then filled, in chunks of triangles on all cores; each chunk writes its share of every
// level's list after the chunks before it, so the lists stay ascending. The count keeps, for each
// chunk, the few triangles that cross any level and which levels they cross, so that the filling
// reads only those.
LevelBuckets bucketsOf(const num::Triangulation& tri, std::span<const double> z,
                       const std::vector<double>& levels) {
  constexpr std::size_t kChunk = 65536;
  const std::size_t n = tri.triangleCount(), m = levels.size();
  const std::size_t chunks = (n + kChunk - 1) / kChunk;
  const std::vector<std::uint32_t> place = levelPlaces(z, levels);
  struct Crossing {
    int triangle;
    std::uint32_t first, last;
  };
  // Chunk c, level l: at[c * m + l]. A chunk counts and fills in lists of its own and writes
  // its crossings and its row of counts once: the rows of neighbouring chunks, short when there
  // are few levels, and the lists' headers share cache lines.
  std::vector<std::vector<Crossing>> crossings(chunks);
  std::vector<std::size_t> at(chunks * m, 0);
  const auto row = [&](std::size_t c) { return at.begin() + std::ptrdiff_t(c * m); };
  num::parallelFor(chunks, [&](std::size_t c) {
    std::vector<Crossing> crossing;
    std::vector<std::size_t> counted(m, 0);
    for (std::size_t t = c * kChunk; t < std::min(n, (c + 1) * kChunk); ++t) {
      const auto [first, last] = crossedLevels(tri, z, levels, place, t);
      if (first == last) continue;
      crossing.push_back({int(t), std::uint32_t(first), std::uint32_t(last)});
      for (std::size_t l = first; l < last; ++l) ++counted[l];
    }
    crossings[c] = std::move(crossing);
    std::copy(counted.begin(), counted.end(), row(c));
  });
  LevelBuckets b;
  b.start.assign(m + 1, 0);
  std::size_t total = 0;
  for (std::size_t l = 0; l < m; ++l) {
    b.start[l] = total;
    for (std::size_t c = 0; c < chunks; ++c) total += std::exchange(at[c * m + l], total);
  }
  b.start[m] = total;
  b.triangles.resize(total);
  num::parallelFor(chunks, [&](std::size_t c) {
    std::vector<std::size_t> next(row(c), row(c) + std::ptrdiff_t(m));
    for (const Crossing& k : crossings[c])
      for (std::size_t l = k.first; l < k.last; ++l) b.triangles[next[l]++] = k.triangle;
    std::vector<Crossing>().swap(crossings[c]);
  });
  return b;
}

// One level's lines through the triangles it crosses.
class LevelTracer {
 public:
  LevelTracer(const num::Triangulation& tri, std::span<const double> z, double level,
              std::span<const int> crossed)
      : tri_(tri), z_(z), level_(level), crossed_(crossed), visited_(crossed.size(), 0) {}

  std::vector<Line> lines() {
    std::vector<Line> out;
    // Lines that end on the hull start in a triangle whose entry edge is a hull edge.
    for (int t : crossed_)
      if (tri_.neighbours(t)[passage(t).entry] < 0) keep(out, walk(t));
    for (std::size_t k = 0; k < crossed_.size(); ++k)
      if (!visited_[k]) keep(out, walk(crossed_[k]));
    return out;
  }

 private:
  // The edges (by opposite corner) through which the level enters and leaves a triangle, so
  // that the higher corners lie on the left of the way through.
  struct Passage {
    int entry, exit;
  };

  Passage passage(int t) const {
    const auto& v = tri_.triangle(t);
    int above = 0, lone = 0;
    for (int m = 0; m < 3; ++m) above += z_[v[m]] >= level_;
    for (int m = 0; m < 3; ++m)
      if ((z_[v[m]] >= level_) == (above == 1)) lone = m;
    if (above == 1) return {(lone + 2) % 3, (lone + 1) % 3};
    return {(lone + 1) % 3, (lone + 2) % 3};
  }

  // Where the level meets edge k of triangle t, computed from the edge's lower end towards its
  // higher one, so both triangles sharing the edge find the same point; an end at the level
  // gives that end itself.
  void addCrossing(Line& line, int t, int k) const {
    const auto& v = tri_.triangle(t);
    int lo = v[(k + 1) % 3], hi = v[(k + 2) % 3];
    if (z_[lo] >= level_) std::swap(lo, hi);
    const auto x = tri_.x();
    const auto y = tri_.y();
    if (z_[hi] == level_) {
      line.add(x[hi], y[hi]);
    } else {
      const double s = (level_ - z_[lo]) / (z_[hi] - z_[lo]);
      line.add(x[lo] + s * (x[hi] - x[lo]), y[lo] + s * (y[hi] - y[lo]));
    }
  }

  std::size_t position(int t) const {
    return std::size_t(std::lower_bound(crossed_.begin(), crossed_.end(), t) - crossed_.begin());
  }

  // Follows the level from triangle `start` to the hull, or round to `start` again.
  Line walk(int start) {
    Line line;
    int t = start;
    Passage p = passage(t);
    addCrossing(line, t, p.entry);
    for (;;) {
      std::size_t k = position(t);
      if (k == crossed_.size() || crossed_[k] != t || visited_[k])
        throw Error("contour tracing lost its way through the triangles");
      visited_[k] = 1;
      addCrossing(line, t, p.exit);
      t = tri_.neighbours(t)[p.exit];
      if (t < 0 || t == start) return line;
      p = passage(t);
    }
  }

  static void keep(std::vector<Line>& out, Line line) {
    if (line.x.size() >= 2) out.push_back(std::move(line));
  }

  const num::Triangulation& tri_;
  std::span<const double> z_;
  double level_;
  std::span<const int> crossed_;
  std::vector<char> visited_;
};

}  // namespace

num::ContourMatrix triangleContours(const num::Triangulation& triangulation,
                                    std::span<const double> z, std::span<const double> levels,
                                    const num::Progress& progress) {
  if (z.size() != triangulation.pointCount())
    throw Error("contour tracing: one height per point of the triangulation is needed");
  const std::vector<double> distinct = distinctLevels(levels);
  const LevelBuckets buckets = bucketsOf(triangulation, z, distinct);
  std::vector<std::vector<Line>> lines(distinct.size());
  num::parallelFor(distinct.size(), [&](std::size_t l) {
    const std::span<const int> crossed(buckets.triangles.data() + buckets.start[l],
                                       buckets.start[l + 1] - buckets.start[l]);
    lines[l] = LevelTracer(triangulation, z, distinct[l], crossed).lines();
  });
  num::ContourMatrix out;
  for (std::size_t l = 0; l < distinct.size(); ++l)
    for (const Line& line : lines[l]) {
      out.first.push_back(distinct[l]);
      out.second.push_back(double(line.x.size()));
      out.first.insert(out.first.end(), line.x.begin(), line.x.end());
      out.second.insert(out.second.end(), line.y.begin(), line.y.end());
    }
  if (progress) progress(1.0);
  return out;
}

}  // namespace calvian::calc
