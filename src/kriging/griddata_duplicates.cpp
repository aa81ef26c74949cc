#include "kriging/griddata_duplicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <iostream>
#include <limits>
#include <vector>

namespace calvian::terrain {

namespace {

using Row = std::array<double, 3>;

// A total order on numbers (−0 taken as 0), so that a NaN cannot upset the sorts.
std::strong_ordering compare(double a, double b) {
  return std::strong_order(a == 0 ? 0.0 : a, b == 0 ? 0.0 : b);
}

// Distinct rows, ascending by x, then y, then z.
void uniqueRows(std::vector<Row>& rows) {
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    for (int c = 0; c < 3; ++c)
      if (const auto order = compare(a[c], b[c]); order != 0) return order < 0;
    return false;
  });
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

// The k-th smallest of the values (from 0).
double kth(std::span<const double> values, std::size_t k) {
  std::vector<double> v(values.begin(), values.end());
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return v[k];
}

// The box between the quartiles of x and of y.
struct QuartileBox {
  double x1, x2, y1, y2;
  double side() const { return std::max(x2 - x1, y2 - y1); }
};

QuartileBox quartileBox(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size();
  return {kth(x, n / 4), kth(x, 3 * n / 4), kth(y, n / 4), kth(y, 3 * n / 4)};
}

}  // namespace

double duplicateTolerance(std::span<const double> x, std::span<const double> y) {
  if (x.empty()) return 0;
  const auto [xlo, xhi] = std::minmax_element(x.begin(), x.end());
  const auto [ylo, yhi] = std::minmax_element(y.begin(), y.end());
  const double whole = std::max(*xhi - *xlo, *yhi - *ylo);
  // All at one position: no extent to measure by, and nothing merged here.
  if (!(whole > 0)) return 0;
  const double bulk = x.size() >= 4 ? std::min(whole, 2 * quartileBox(x, y).side()) : whole;
  // Points at exactly one place share it, however many of them crowd the quartiles.
  return std::max(std::min(bulk * 6.055454452393343e-06, 1e-3),
                  std::numeric_limits<double>::denorm_min());
}

StrayPoints strayPoints(std::span<const double> x, std::span<const double> y, std::size_t named) {
  StrayPoints stray;
  const std::size_t n = x.size();
  if (n < 4) return stray;
  const QuartileBox box = quartileBox(x, y);
  const double limit = kStrayFactor * box.side();
  if (!(limit > 0)) return stray;
  const auto outside = [](double v, double lo, double hi) {
    return v < lo ? lo - v : v > hi ? v - hi : 0.0;
  };
  const auto far = [&](std::size_t i) {
    return std::hypot(outside(x[i], box.x1, box.x2), outside(y[i], box.y1, box.y2)) > limit;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!far(i)) continue;
    ++stray.count;
    if (stray.named.size() < named) stray.named.push_back(i);
  }
  for (const std::size_t i : stray.named) {
    double d = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < n; ++j)
      if (!far(j)) d = std::min(d, std::hypot(x[j] - x[i], y[j] - y[i]));
    stray.distance.push_back(d);
  }
  return stray;
}

GriddataPoints mergeDuplicatePoints(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                                    const Eigen::VectorXd& z) {
  std::vector<Row> rows(x.size());
  for (Eigen::Index i = 0; i < x.size(); ++i) rows[i] = {x(i), y(i), z(i)};
  uniqueRows(rows);
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    const auto order = compare(a[1], b[1]);
    return order != 0 ? order < 0 : compare(a[0], b[0]) < 0;
  });

  // Within the duplicate tolerance of the distinct rows.
  std::vector<double> xs(rows.size()), ys(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) xs[k] = rows[k][0], ys[k] = rows[k][1];
  const double myeps = duplicateTolerance(xs, ys);
  std::vector<char> marked(rows.size(), 0);
  bool any = false;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    const Row &a = rows[k], &b = rows[k + 1];
    if (std::fabs(b[1] - a[1]) < myeps && std::fabs(b[0] - a[0]) < myeps &&
        std::fabs(b[2] - a[2]) > 0) {
      marked[k + 1] = 1;
      any = true;
    }
  }

  if (any) {
    std::cout << "Duplicate x-y data points detected: using average of the z values.\n";
    // A run is an unmarked row and the marked rows after it: its last row keeps the mean
    // height, the others go.
    std::vector<Row> kept;
    for (std::size_t start = 0; start < rows.size();) {
      std::size_t end = start + 1;
      double sum = rows[start][2];
      while (end < rows.size() && marked[end]) sum += rows[end++][2];
      Row last = rows[end - 1];
      if (end - start > 1) last[2] = sum / double(end - start);
      kept.push_back(last);
      start = end;
    }
    rows = std::move(kept);
    uniqueRows(rows);
  }

  GriddataPoints points{Eigen::VectorXd(rows.size()), Eigen::VectorXd(rows.size()),
                        Eigen::VectorXd(rows.size())};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    points.x(i) = rows[i][0];
    points.y(i) = rows[i][1];
    points.z(i) = rows[i][2];
  }
  return points;
}

}  // namespace calvian::terrain
