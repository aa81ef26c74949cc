#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "polygon/contour.h"

namespace calvian::polygon::test {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A ring from its vertices, in order.
inline Contour ring(std::initializer_list<std::pair<double, double>> vertices) {
  Contour c;
  for (auto [x, y] : vertices) appendVertex(c, x, y);
  return c;
}

inline Contour xy(std::vector<double> x, std::vector<double> y) {
  return Contour{x, y};
}

inline Contour shiftedBy(Contour c, double dx, double dy) {
  for (double& v : c.x) v += dx;
  for (double& v : c.y) v += dy;
  return c;
}

// Equal vertex by vertex, NaN matching NaN.
inline ::testing::AssertionResult sameContour(const Contour& actual, const Contour& expected) {
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  bool ok = actual.size() == expected.size() && actual.y.size() == expected.y.size();
  for (std::size_t i = 0; ok && i < actual.size(); ++i) {
    ok = same(actual.x[i], expected.x[i]) && same(actual.y[i], expected.y[i]);
  }
  if (ok) return ::testing::AssertionSuccess();
  auto show = [](const Contour& c) {
    std::ostringstream s;
    s.precision(17);
    for (std::size_t i = 0; i < c.size(); ++i) s << "(" << c.x[i] << "," << c.y[i] << ") ";
    return s.str();
  };
  return ::testing::AssertionFailure()
         << "\n  actual:   " << show(actual) << "\n  expected: " << show(expected);
}

inline ::testing::AssertionResult sameList(const ContourList& actual, const ContourList& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "list of " << actual.size() << " items, expected " << expected.size();
  }
  for (std::size_t k = 0; k < actual.size(); ++k) {
    auto r = sameContour(actual[k], expected[k]);
    if (!r) return r << " (item " << k << ")";
  }
  return ::testing::AssertionSuccess();
}

// Area enclosed by NaN-separated rings: outer rings count positive, holes negative, whatever
// their direction, by the signed area of each ring.
inline double signedRingArea(const std::vector<double>& x, const std::vector<double>& y,
                             std::size_t from, std::size_t to) {
  // Relative to the first vertex, so that survey coordinates lose no digits.
  if (to <= from) return 0;
  const double x0 = x[from], y0 = y[from];
  double s = 0;
  for (std::size_t k = from; k < to; ++k) {
    const std::size_t j = k + 1 == to ? from : k + 1;
    s += (x[k] - x0) * (y[j] - y0) - (x[j] - x0) * (y[k] - y0);
  }
  return s / 2;  // counter-clockwise positive
}

// Area of a polygon (outer ring, NaN, holes): outer minus holes.
inline double polygonArea(const Contour& p) {
  double area = 0;
  std::size_t from = 0;
  bool outer = true;
  for (std::size_t i = 0; i <= p.size(); ++i) {
    if (i == p.size() || std::isnan(p.x[i])) {
      const double a = std::fabs(signedRingArea(p.x, p.y, from, i));
      area += outer ? a : -a;
      outer = false;
      from = i + 1;
    }
  }
  return area;
}

inline double setArea(const ContourList& set) {
  double a = 0;
  for (const Contour& p : set) a += polygonArea(p);
  return a;
}

}  // namespace calvian::polygon::test
