#pragma once

#include <array>
#include <cmath>

#include "platform/numeric/orientation.h"
#include "platform/numeric/triangulation.h"

namespace calvian::num {

// Point location for a run of nearby queries, such as the nodes of a grid row: the triangle the
// last walk ended in is tried first with its corners kept at hand, and only a query outside it
// walks. Every answer, and the walking state left behind, is what `Triangulation::findTriangle`
// gives from the same cursor.
class TriangleCursor {
 public:
  explicit TriangleCursor(const Triangulation& tri) : tri_(tri) {}

  // The triangle containing (x, y), or -1 outside the hull.
  int find(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return -1;
    if (cursor_ < 0) return walkFromStart(x, y);
    if (loaded_ != cursor_) load(cursor_);
    // The walk's first step, on the corners at hand: the first edge, in order, that has the
    // query on its outer side leads on; with none the query is inside.
    int k = 0;
    if (orientation(xs_[1], ys_[1], xs_[2], ys_[2], x, y) >= 0) {
      k = 1;
      if (orientation(xs_[2], ys_[2], xs_[0], ys_[0], x, y) >= 0) {
        k = 2;
        if (orientation(xs_[0], ys_[0], xs_[1], ys_[1], x, y) >= 0) return cursor_;
      }
    }
    const int next = tri_.neighbours(cursor_)[k];
    if (next < 0) return -1;  // beyond a hull edge: the walk stops here
    return walkOn(x, y, cursor_, next);
  }

  // Barycentric weights of (x, y) in the triangle the last successful `find` returned, computed
  // as `Triangulation::barycentric` computes them.
  std::array<double, 3> weights(double xq, double yq) const {
    std::array<double, 3> w;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      w[i] = ((xs_[j] - xq) * (ys_[k] - yq) - (xs_[k] - xq) * (ys_[j] - yq)) / area_[i];
    }
    return w;
  }

 private:
  int walkFromStart(double x, double y) {
    const int t = tri_.findTriangle(x, y, cursor_);
    if (t >= 0 && loaded_ != t) load(t);
    return t;
  }

  // The rest of the walk of `Triangulation::findTriangle` after its first step from `from` to
  // `t`, step for step; past its step limit the whole search is left to findTriangle.
  int walkOn(double x, double y, int from, int t) {
    const auto px = tri_.x();
    const auto py = tri_.y();
    const std::size_t limit = 4 * tri_.triangleCount() + 16;
    int previous = from;
    for (std::size_t step = 1; step < limit; ++step) {
      const auto& corners = tri_.triangle(t);
      const auto& nb = tri_.neighbours(t);
      int next = -2;
      for (int j = 0; j < 3; ++j) {
        const int k = (j + static_cast<int>(step)) % 3;
        if (nb[k] == previous) continue;
        const int a = corners[(k + 1) % 3], b = corners[(k + 2) % 3];
        if (orientation(px[a], py[a], px[b], py[b], x, y) < 0) {
          next = nb[k];
          break;
        }
      }
      if (next == -2) {
        cursor_ = t;
        load(t);
        return t;
      }
      if (next == -1) {
        cursor_ = t;
        return -1;
      }
      previous = t;
      t = next;
    }
    cursor_ = from;
    return walkFromStart(x, y);
  }

  void load(int t) {
    const auto& v = tri_.triangle(t);
    const auto px = tri_.x();
    const auto py = tri_.y();
    for (int i = 0; i < 3; ++i) {
      xs_[i] = px[v[i]];
      ys_[i] = py[v[i]];
    }
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      area_[i] = (xs_[j] - xs_[i]) * (ys_[k] - ys_[i]) - (xs_[k] - xs_[i]) * (ys_[j] - ys_[i]);
    }
    loaded_ = t;
  }

  const Triangulation& tri_;
  int cursor_ = -1;  // where the next walk starts, as findTriangle leaves it
  int loaded_ = -1;  // the triangle whose corners are below
  double xs_[3] = {}, ys_[3] = {}, area_[3] = {};
};

}  // namespace calvian::num
