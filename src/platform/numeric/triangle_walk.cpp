// Point location and nearest-point search on a built triangulation: walks over the plain index
// arrays with the exact orientation predicate, no CGAL needed here.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "platform/numeric/atomic_extreme.h"
#include "platform/numeric/orientation.h"
#include "platform/numeric/parallel_for.h"
#include "platform/numeric/triangulation.h"

namespace calvian::num {

namespace {

// The cell of a coordinate along one side: worked out in floating point and clamped to the
// cells before it becomes an integer, so a far, overflowing or NaN position takes an edge cell.
int cellOf(double offset, double cellSize, int cells) {
  const double f = offset / cellSize;
  if (!(f > 0)) return 0;
  return f >= cells ? cells - 1 : static_cast<int>(f);
}

// A count of cells in floating point, clamped to [1, most] before it becomes an integer: the
// side ratio of a survey spread over an extreme range can overflow.
int cellCount(double wanted, int most) {
  if (!(wanted >= 1)) return 1;
  return wanted >= most ? most : static_cast<int>(wanted);
}

}  // namespace

void Triangulation::buildStartIndex() {
  constexpr int kMostCells = 2048;
  const auto [xmin, xmax] = std::minmax_element(x_.begin(), x_.end());
  const auto [ymin, ymax] = std::minmax_element(y_.begin(), y_.end());
  // A span that overflows is taken as the largest double so that cell sizes stay finite.
  const double most = std::numeric_limits<double>::max();
  const double w = std::clamp(*xmax - *xmin, 1e-300, most);
  const double h = std::clamp(*ymax - *ymin, 1e-300, most);
  // About four points per cell, cells roughly square.
  const double cells = std::max(1.0, static_cast<double>(x_.size()) / 4.0);
  cellsX_ = cellCount(std::sqrt(cells * (w / h)), kMostCells);
  cellsY_ = cellCount(cells / cellsX_, kMostCells);
  cellX0_ = *xmin;
  cellY0_ = *ymin;
  cellW_ = w / cellsX_;
  cellH_ = h / cellsY_;

  // Each cell takes the triangle of the first point in it (the lowest index) that is a corner;
  // the cells are then listed in the order of those points. With several cores both are found on
  // all of them: the first point of each cell by the least index any part finds there, then the
  // cells each part's points are first in, part after part.
  const std::size_t cellTotal = static_cast<std::size_t>(cellsX_) * cellsY_, n = x_.size();
  const auto cellOfPoint = [&](std::size_t i) {
    return cellOf(x_[i] - cellX0_, cellW_, cellsX_) +
           cellsX_ * cellOf(y_[i] - cellY0_, cellH_, cellsY_);
  };
  std::deque<int> filled;
  startCells_.assign(cellTotal, -1);
  if (threadCount() == 1) {
    for (std::size_t i = 0; i < n; ++i) {
      if (vertexTriangle_[i] < 0) continue;
      const int c = cellOfPoint(i);
      if (startCells_[std::size_t(c)] >= 0) continue;
      startCells_[std::size_t(c)] = vertexTriangle_[i];
      filled.push_back(c);
    }
  } else {
    constexpr std::size_t kPart = 65536;
    std::vector<int> first(cellTotal, std::numeric_limits<int>::max());
    parallelChunks(n, kPart, 0, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        if (vertexTriangle_[i] >= 0) keepLeast(first[std::size_t(cellOfPoint(i))], int(i));
      }
    });
    std::vector<std::vector<int>> firstIn((n + kPart - 1) / kPart);
    parallelChunks(n, kPart, 0, [&](std::size_t begin, std::size_t end) {
      // Filled apart and handed over once: the parts' lists' headers share cache lines.
      std::vector<int> cells;
      for (std::size_t i = begin; i < end; ++i) {
        if (vertexTriangle_[i] < 0) continue;
        const int c = cellOfPoint(i);
        if (first[std::size_t(c)] != int(i)) continue;
        startCells_[std::size_t(c)] = vertexTriangle_[i];
        cells.push_back(c);
      }
      firstIn[begin / kPart] = std::move(cells);
    });
    for (const std::vector<int>& part : firstIn)
      filled.insert(filled.end(), part.begin(), part.end());
  }
  // Empty cells take the triangle of a filled neighbour, spreading outwards.
  while (!filled.empty()) {
    const int c = filled.front();
    filled.pop_front();
    const int cx = c % cellsX_, cy = c / cellsX_;
    const int around[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (const auto& a : around) {
      if (a[0] < 0 || a[0] >= cellsX_ || a[1] < 0 || a[1] >= cellsY_) continue;
      const int n = a[0] + cellsX_ * a[1];
      if (startCells_[n] < 0) {
        startCells_[n] = startCells_[c];
        filled.push_back(n);
      }
    }
  }
}

int Triangulation::startTriangle(double x, double y) const {
  return startCells_[cellOf(x - cellX0_, cellW_, cellsX_) +
                     cellsX_ * cellOf(y - cellY0_, cellH_, cellsY_)];
}

int Triangulation::findTriangle(double x, double y, int& cursor) const {
  if (triangles_.empty() || std::isnan(x) || std::isnan(y)) return -1;
  int t =
      cursor >= 0 && cursor < static_cast<int>(triangles_.size()) ? cursor : startTriangle(x, y);
  int previous = -1;
  // A visibility walk terminates on a Delaunay triangulation with exact predicates; the bound
  // only guards against the unexpected.
  const std::size_t limit = 4 * triangles_.size() + 16;
  for (std::size_t step = 0; step < limit; ++step) {
    const auto& tri = triangles_[t];
    const auto& nb = neighbours_[t];
    int next = -2;
    for (int j = 0; j < 3; ++j) {
      const int k = (j + static_cast<int>(step)) % 3;
      if (nb[k] == previous && previous >= 0) continue;
      const int a = tri[(k + 1) % 3], b = tri[(k + 2) % 3];
      if (orientation(x_[a], y_[a], x_[b], y_[b], x, y) < 0) {
        next = nb[k];
        break;
      }
    }
    if (next == -2) {
      cursor = t;
      return t;
    }
    if (next == -1) {  // beyond a hull edge: outside the convex hull
      cursor = t;
      return -1;
    }
    previous = t;
    t = next;
  }
  // Unreachable in practice: fall back to testing every triangle.
  for (std::size_t s = 0; s < triangles_.size(); ++s) {
    const auto& tri = triangles_[s];
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k) {
      const int a = tri[(k + 1) % 3], b = tri[(k + 2) % 3];
      inside = orientation(x_[a], y_[a], x_[b], y_[b], x, y) >= 0;
    }
    if (inside) {
      cursor = static_cast<int>(s);
      return cursor;
    }
  }
  return -1;
}

std::array<double, 3> Triangulation::barycentric(int t, double xq, double yq) const {
  const auto& tri = triangles_[t];
  const double xs[3] = {x_[tri[0]], x_[tri[1]], x_[tri[2]]};
  const double ys[3] = {y_[tri[0]], y_[tri[1]], y_[tri[2]]};
  // Weight i is the area of (q, j, k) over that of (i, j, k), the latter taken relative to
  // vertex i so that a query on vertex i gets exactly 1 (and 0 for the others).
  std::array<double, 3> w;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const double area = (xs[j] - xs[i]) * (ys[k] - ys[i]) - (xs[k] - xs[i]) * (ys[j] - ys[i]);
    w[i] = ((xs[j] - xq) * (ys[k] - yq) - (xs[k] - xq) * (ys[j] - yq)) / area;
  }
  return w;
}

TriangleLocation Triangulation::locate(double x, double y, int hint) const {
  TriangleLocation result;
  int cursor = hint;
  result.triangle = findTriangle(x, y, cursor);
  if (result.triangle >= 0) result.weights = barycentric(result.triangle, x, y);
  return result;
}

int Triangulation::nearestPoint(double x, double y) const {
  if (triangles_.empty() || std::isnan(x) || std::isnan(y)) return -1;
  auto dist = [&](int p) {
    const double dx = x_[p] - x, dy = y_[p] - y;
    return dx * dx + dy * dy;
  };
  auto better = [&](int a, double da, int b, double db) { return da < db || (da == db && a < b); };
  const auto& first = triangles_[startTriangle(x, y)];
  int best = first[0];
  double bestD = dist(best);
  for (int k = 1; k < 3; ++k) {
    if (better(first[k], dist(first[k]), best, bestD)) best = first[k], bestD = dist(first[k]);
  }
  // Greedy descent over the Delaunay graph: a vertex with no nearer neighbour is the nearest.
  for (;;) {
    const int v = best;
    auto visit = [&](int t) {
      for (int p : triangles_[t]) {
        if (p != v && better(p, dist(p), best, bestD)) best = p, bestD = dist(p);
      }
    };
    auto indexIn = [&](int t) {
      const auto& tri = triangles_[t];
      return tri[0] == v ? 0 : (tri[1] == v ? 1 : 2);
    };
    const int t0 = vertexTriangle_[v];
    int t = t0;
    bool closed = false;
    do {  // counter-clockwise around v
      visit(t);
      t = neighbours_[t][(indexIn(t) + 1) % 3];
      if (t == t0) closed = true;
    } while (t >= 0 && !closed);
    if (!closed) {  // v is on the hull: sweep the other way too
      t = neighbours_[t0][(indexIn(t0) + 2) % 3];
      while (t >= 0) {
        visit(t);
        t = neighbours_[t][(indexIn(t) + 2) % 3];
      }
    }
    if (best == v) return v;
  }
}

}  // namespace calvian::num
