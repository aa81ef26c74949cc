#include "calc/ear_clipping.h"

#include <cstddef>

#include "platform/numeric/orientation.h"

namespace calvian::calc {

namespace {

struct Corner {
  double x, y;
};

int turn(const Corner& a, const Corner& b, const Corner& c) {
  return num::orientation(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Whether p lies in the closed triangle abc (counter-clockwise).
bool inClosedTriangle(const Corner& a, const Corner& b, const Corner& c, const Corner& p) {
  return turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0;
}

// Drops corners that lie on the straight line through their neighbours: they bound nothing.
void dropStraightCorners(std::vector<Corner>& v) {
  bool changed = true;
  while (changed && v.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
      const std::size_t prev = (i + v.size() - 1) % v.size(), next = (i + 1) % v.size();
      if (turn(v[prev], v[i], v[next]) == 0) {
        v.erase(v.begin() + std::ptrdiff_t(i));
        changed = true;
        --i;
      }
    }
  }
}

bool isEar(const std::vector<Corner>& v, std::size_t i) {
  const std::size_t n = v.size(), prev = (i + n - 1) % n, next = (i + 1) % n;
  const Corner &a = v[prev], &b = v[i], &c = v[next];
  if (turn(a, b, c) <= 0) return false;
  for (std::size_t k = 0; k < n; ++k) {
    if (k == prev || k == i || k == next) continue;
    // A corner touching the ear would be cut off from the rest of the polygon.
    if ((v[k].x == a.x && v[k].y == a.y) || (v[k].x == c.x && v[k].y == c.y)) continue;
    if (inClosedTriangle(a, b, c, v[k])) return false;
  }
  return true;
}

}  // namespace

std::vector<Triangle> earClip(const Ring& polygon) {
  std::vector<Corner> v;
  for (std::size_t i = 0; i < polygon.size(); ++i) v.push_back({polygon.x[i], polygon.y[i]});
  std::vector<Triangle> triangles;
  dropStraightCorners(v);
  std::size_t start = 0;
  while (v.size() >= 3) {
    // Searching on from the last ear finds the next one quickly in most polygons.
    std::size_t ear = v.size();
    for (std::size_t k = 0; k < v.size(); ++k) {
      const std::size_t i = (start + k) % v.size();
      if (isEar(v, i)) {
        ear = i;
        break;
      }
    }
    // Rounding in a nearly degenerate polygon can leave no clean ear: take the first convex
    // corner, so the clipping always ends.
    if (ear == v.size())
      for (std::size_t i = 0; i < v.size() && ear == v.size(); ++i)
        if (turn(v[(i + v.size() - 1) % v.size()], v[i], v[(i + 1) % v.size()]) > 0) ear = i;
    if (ear == v.size()) break;
    const std::size_t n = v.size(), prev = (ear + n - 1) % n, next = (ear + 1) % n;
    triangles.push_back({v[prev].x, v[prev].y, v[ear].x, v[ear].y, v[next].x, v[next].y});
    v.erase(v.begin() + std::ptrdiff_t(ear));
    dropStraightCorners(v);
    start = v.empty() ? 0 : ear % v.size();
  }
  return triangles;
}

}  // namespace calvian::calc
