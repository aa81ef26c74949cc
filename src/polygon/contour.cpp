/*
 * Basic operations on vertex lists: closure and separator tests, two kinds of equality, reversal
 * and range copying. Each handles x and y as parallel arrays, so a change to one must be matched
 * in the other.
 */
#include "polygon/contour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace calvian::polygon {

bool isClosed(const Contour& c) {
  // The comparison is exact, and a NaN at either end makes the contour count as open.
  return !c.empty() && c.x.front() == c.x.back() && c.y.front() == c.y.back();
}

bool hasSeparator(const Contour& c) {
  return std::any_of(c.x.begin(), c.x.end(), [](double v) { return std::isnan(v); });
}

bool Contour::operator==(const Contour& other) const {
  auto same = [](const std::vector<double>& u, const std::vector<double>& v) {
    return std::equal(u.begin(), u.end(), v.begin(), v.end(), [](double a, double b) {
      return a == b || (std::isnan(a) && std::isnan(b));
    });
  };
  return same(x, other.x) && same(y, other.y);
}

bool identical(const Contour& a, const Contour& b) {
  auto same = [](const std::vector<double>& u, const std::vector<double>& v) {
    // Comparing bytes also tells apart NaNs with different bit patterns, which operator== treats
    // as equal.
    return u.size() == v.size() && std::memcmp(u.data(), v.data(), u.size() * sizeof(double)) == 0;
  };
  return same(a.x, b.x) && same(a.y, b.y);
}

Contour reversed(const Contour& c) {
  Contour r;
  r.x.assign(c.x.rbegin(), c.x.rend());
  r.y.assign(c.y.rbegin(), c.y.rend());
  return r;
}

void reverse(Contour& c) {
  std::reverse(c.x.begin(), c.x.end());
  std::reverse(c.y.begin(), c.y.end());
}

void appendRange(Contour& dst, const Contour& src, std::size_t from, std::size_t to) {
  // Vertices 2 to 5 means 2, 3 and 4. The caller keeps to within src.size(), and src must not be
  // dst, since insert may not take a range from its own vector.
  if (to <= from) return;
  dst.x.insert(dst.x.end(), src.x.begin() + from, src.x.begin() + to);
  dst.y.insert(dst.y.end(), src.y.begin() + from, src.y.begin() + to);
}

}  // namespace calvian::polygon
