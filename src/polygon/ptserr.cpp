#include "polygon/ptserr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "polygon/stable_sort.h"

namespace calvian::polygon {
namespace {

// Reference values sorted ascending with a range-maximum table of their original positions.
class SnapTable {
 public:
  explicit SnapTable(std::span<const double> reference)
      : original_(reference.begin(), reference.end()) {
    std::vector<std::size_t> order;
    for (std::size_t j = 0; j < reference.size(); ++j) {
      if (!std::isnan(reference[j])) order.push_back(j);
    }
    stableSort(order.begin(), order.end(),
               [&](std::size_t i, std::size_t j) { return reference[i] < reference[j]; });
    values_.reserve(order.size());
    for (std::size_t j : order) values_.push_back(reference[j]);
    levels_.push_back(std::move(order));
  }

  // The snapped value of v, or v itself.
  double snap(double v, double err) const {
    if (!std::isfinite(v) || values_.empty()) return v;
    // Beyond the ends of the reference, by the same test as below, nothing qualifies.
    if (values_.back() - v < -err || values_.front() - v > err) return v;
    auto first = std::partition_point(values_.begin(), values_.end(),
                                      [&](double r) { return r - v < -err; });
    // Mostly no reference value lies within err: the range below is then empty.
    if (first == values_.end() || !(*first - v <= err)) return v;
    auto last = std::partition_point(first, values_.end(), [&](double r) { return r - v <= err; });
    auto eqFirst = std::lower_bound(first, last, v);
    auto eqLast = std::upper_bound(eqFirst, last, v);
    const std::size_t a = first - values_.begin(), b = eqFirst - values_.begin();
    const std::size_t c = eqLast - values_.begin(), d = last - values_.begin();
    std::size_t best = 0;
    bool found = false;
    for (auto [lo, hi] : {std::pair{a, b}, std::pair{c, d}}) {
      if (lo >= hi) continue;
      const std::size_t m = maxIn(lo, hi);
      if (!found || m > best) best = m;
      found = true;
    }
    return found ? original_[best] : v;
  }

 private:
  std::vector<double> original_;  // reference values by position
  std::vector<double> values_;    // reference values, ascending
  // levels_[k][i]: the largest position over [i, i+2^k); the levels above the first are built
  // when a value first snaps.
  mutable std::vector<std::vector<std::size_t>> levels_;

  std::size_t maxIn(std::size_t lo, std::size_t hi) const {
    if (levels_.size() == 1) {
      for (std::size_t w = 1; 2 * w <= levels_[0].size(); w *= 2) {
        const std::vector<std::size_t>& prev = levels_.back();
        std::vector<std::size_t> level(prev.size() - w);
        for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::max(prev[i], prev[i + w]);
        levels_.push_back(std::move(level));
      }
    }
    std::size_t k = 0;
    while ((std::size_t{2} << k) <= hi - lo) ++k;
    return std::max(levels_[k][lo], levels_[k][hi - (std::size_t{1} << k)]);
  }
};

// A few values snapped by one scan of the reference from its end: for each value, the first
// reference value met that differs from it by more than 0 and at most err is the last such in
// reference order. Reference values beyond err of every value are passed over at once.
constexpr std::size_t kScanAtMost = 16;

// Whether r - v lies within err of 0 without r being v; never for a NaN difference.
bool snapsOnto(double r, double v, double err) {
  return std::fabs(r - v) <= err && r != v;
}

void snapByScan(std::vector<double>& values, std::span<const double> reference, double err) {
  const std::size_t n = values.size();
  std::array<double, kScanAtMost> before;
  std::copy(values.begin(), values.end(), before.begin());
  // Bit k: value k is finite and not yet snapped.
  std::uint32_t open = 0;
  double lo = INFINITY, hi = -INFINITY;
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(values[k])) continue;
    open |= std::uint32_t{1} << k;
    lo = std::min(lo, values[k]);
    hi = std::max(hi, values[k]);
  }
  for (std::size_t j = reference.size(); j-- > 0 && open != 0;) {
    const double r = reference[j];
    if (r - lo < -err || r - hi > err) continue;
    std::uint32_t hit = 0;
    for (std::size_t k = 0; k < n; ++k) {
      hit |= static_cast<std::uint32_t>(snapsOnto(r, before[k], err)) << k;
    }
    hit &= open;
    open &= ~hit;
    for (; hit != 0; hit &= hit - 1) values[std::countr_zero(hit)] = r;
  }
}

// Values snapped one by one onto a short reference, scanned from its end: the first reference
// value met that differs from the value by more than 0 and at most err is the last such.
constexpr std::size_t kShortReference = 16;

void snapOntoShortReference(std::vector<double>& values, std::span<const double> reference,
                            double err) {
  // fl(r - v) grows with r: a value beyond err of the reference's ends meets none of it. (NaN
  // reference values meet nothing and are left out of the ends.)
  double lo = INFINITY, hi = -INFINITY;
  for (const double r : reference) {
    if (std::isnan(r)) continue;
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  for (double& v : values) {
    if (!std::isfinite(v) || hi - v < -err || lo - v > err) continue;
    // Bit j: reference value j snaps v; the last such is taken.
    std::uint32_t hit = 0;
    for (std::size_t j = 0; j < reference.size(); ++j) {
      hit |= static_cast<std::uint32_t>(snapsOnto(reference[j], v, err)) << j;
    }
    if (hit != 0) v = reference[std::bit_width(hit) - 1];
  }
}

}  // namespace

void snapCoordinates(std::vector<double>& values, std::span<const double> reference, double err) {
  if (values.empty() || reference.empty()) return;
  // A few values are cheaper to look up one by one than to sort the reference for, and so are
  // values against a short reference.
  if (values.size() <= kScanAtMost) {
    snapByScan(values, reference, err);
    return;
  }
  if (reference.size() <= kShortReference) {
    snapOntoShortReference(values, reference, err);
    return;
  }
  const SnapTable table(reference);
  for (double& v : values) v = table.snap(v, err);
}

void ptserr(std::vector<double>& xi, std::vector<double>& yi, std::span<const double> xa,
            std::span<const double> ya, double err) {
  snapCoordinates(xi, xa, err);
  snapCoordinates(yi, ya, err);
}

}  // namespace calvian::polygon
