#include "polygon/uniqueerr.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace calvian::polygon {
namespace {

// Ascending order with NaN after every number.
bool lessNanLast(double a, double b) {
  return !std::isnan(a) && (std::isnan(b) || a < b);
}

// Sorted neighbours are equal when they differ by at most err; a NaN difference never is.
bool closeEnough(double lower, double upper, double err) {
  return std::fabs(upper - lower) <= err;
}

// Groups the sorted order: `equal(k)` tells whether sorted element k equals element k - 1.
template <typename Equal, typename Keep>
void groupSorted(const std::vector<std::size_t>& order, std::vector<std::size_t>& ndx,
                 std::vector<std::size_t>& pos, Equal equal, Keep keep) {
  const std::size_t n = order.size();
  pos.assign(n, 0);
  std::size_t group = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && !equal(k)) ++group;
    pos[order[k]] = group;
    if (k + 1 == n || !equal(k + 1)) {
      ndx.push_back(order[k]);
      keep(order[k]);
    }
  }
}

}  // namespace

UniqueValues uniqueerr(std::span<const double> a, double err) {
  UniqueValues r;
  if (a.empty()) return r;
  std::vector<std::size_t> order(a.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t i, std::size_t j) { return lessNanLast(a[i], a[j]); });
  groupSorted(
      order, r.ndx, r.pos,
      [&](std::size_t k) { return closeEnough(a[order[k - 1]], a[order[k]], err); },
      [&](std::size_t i) { r.b.push_back(a[i]); });
  return r;
}

UniqueRows uniqueerrRows(std::span<const Row2> a, double err) {
  UniqueRows r;
  if (a.empty()) return r;
  std::vector<std::size_t> order(a.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    if (lessNanLast(a[i][0], a[j][0])) return true;
    if (lessNanLast(a[j][0], a[i][0])) return false;
    return lessNanLast(a[i][1], a[j][1]);
  });
  groupSorted(
      order, r.ndx, r.pos,
      [&](std::size_t k) {
        const Row2& p = a[order[k - 1]];
        const Row2& q = a[order[k]];
        return closeEnough(p[0], q[0], err) && closeEnough(p[1], q[1], err);
      },
      [&](std::size_t i) { r.b.push_back(a[i]); });
  return r;
}

void mergeWithinTolerance(std::vector<double>& values, double err) {
  // Mostly no two values lie within err of each other without being identical, and every value
  // is then its own group's representative: one plain sort shows it. (0 and -0 are equal but
  // not identical: a group holding both is represented by one of them.)
  std::vector<double> sorted(values);
  if (std::none_of(sorted.begin(), sorted.end(), [](double v) { return std::isnan(v); })) {
    std::sort(sorted.begin(), sorted.end());
    auto sameBits = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
    bool unchanged = true;
    for (std::size_t k = 1; k < sorted.size() && unchanged; ++k) {
      unchanged = sameBits(sorted[k], sorted[k - 1]) || !closeEnough(sorted[k - 1], sorted[k], err);
    }
    if (unchanged) return;
  }
  const UniqueValues u = uniqueerr(values, err);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = u.b[u.pos[i]];
}

}  // namespace calvian::polygon
