#include "kriging/griddata_duplicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <iostream>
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

double spread(const std::vector<Row>& rows, int column) {
  if (rows.empty()) return 0;
  auto [lo, hi] =
      std::minmax_element(rows.begin(), rows.end(),
                          [column](const Row& a, const Row& b) { return a[column] < b[column]; });
  return (*hi)[column] - (*lo)[column];
}

}  // namespace

GriddataPoints mergeDuplicatePoints(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                                    const Eigen::VectorXd& z) {
  std::vector<Row> rows(x.size());
  for (Eigen::Index i = 0; i < x.size(); ++i) rows[i] = {x(i), y(i), z(i)};
  uniqueRows(rows);
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    const auto order = compare(a[1], b[1]);
    return order != 0 ? order < 0 : compare(a[0], b[0]) < 0;
  });

  // The cube root of the machine epsilon, relative to the extent of the data.
  const double myeps = std::max(spread(rows, 0), spread(rows, 1)) * 6.055454452393343e-06;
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
