/*
 * Fits a centre and scatter to planar points so that a minority of outliers cannot pull them away.
 * Many small random subsets are improved by concentration steps, and the one with the smallest
 * determinant gives the raw estimate. That estimate either is degenerate and returned as an exact
 * fit, or is rescaled and used to choose the points of a second, ordinary estimate. Both the
 * subset search and the inlier tests measure distance through the same metric, which also copes
 * with singular scatters.
 */
#include "calc/fast_mcd.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "platform/value/error.h"

namespace calvian::calc {

namespace {

using Eigen::Matrix2d;
using Eigen::Vector2d;

constexpr int kStarts = 500, kKept = 10, kMostSteps = 100;
constexpr double kChi2Median = 1.3862943611198906;  // χ²₂ quantile at 0.5: 2 ln 2
constexpr double kSingular = 1e-12;

// Squared robust distances under one scatter, its eigen decomposition done once.
class RobustMetric {
 public:
  RobustMetric(const Matrix2d& scatter, double tolerance) {
    Eigen::SelfAdjointEigenSolver<Matrix2d> eigen;
    eigen.computeDirect(scatter);
    values_ = eigen.eigenvalues();
    vectors_ = eigen.eigenvectors();
    // Eigen returns the eigenvalues in increasing order, so index 1 is the larger one; rounding
    // can make it slightly negative, hence the floor at zero.
    largest_ = std::max(values_(1), 0.0);
    tolerance_ = std::max(tolerance, 1e-9 * std::sqrt(largest_));
  }

  // Sums the squared components along the eigenvectors, each divided by its variance: components 2
  // and 3 with eigenvalues 4 and 9 give 1 + 1 = 2. Along a direction without spread there is
  // nothing to divide by, so a point either lies within the tolerance and adds nothing, or is
  // infinitely far away.
  double operator()(const Vector2d& r) const {
    double d2 = 0;
    for (int k = 0; k < 2; ++k) {
      const double component = vectors_.col(k).dot(r);
      if (values_(k) > kSingular * largest_)
        d2 += component * component / values_(k);
      else if (std::fabs(component) > tolerance_)
        return std::numeric_limits<double>::infinity();
    }
    return d2;
  }

 private:
  Vector2d values_;
  Matrix2d vectors_;
  double largest_ = 0, tolerance_ = 0;
};

struct Points {
  std::span<const double> x, y;
  double tolerance = 0;  // below this a distance off a degenerate scatter counts as none
  std::size_t size() const { return x.size(); }
  Vector2d at(std::size_t k) const { return {x[k], y[k]}; }
};

struct Estimate {
  Vector2d centre = Vector2d::Zero();
  Matrix2d scatter = Matrix2d::Zero();
  // Starts at infinity so that the first candidate with a finite determinant replaces it.
  double det = std::numeric_limits<double>::infinity();
};

// Divides by the number of points, not by one less; fastMcd corrects the final scatter for that.
// The subset must not be empty.
Estimate estimateOf(const Points& p, const std::vector<std::size_t>& subset) {
  Estimate e;
  for (std::size_t k : subset) e.centre += p.at(k);
  e.centre /= double(subset.size());
  for (std::size_t k : subset) {
    const Vector2d r = p.at(k) - e.centre;
    e.scatter += r * r.transpose();
  }
  e.scatter /= double(subset.size());
  e.det = e.scatter.determinant();
  return e;
}

// A scatter whose determinant is negligible beside its size: the points lie on a line (or at a
// point).
bool isSingular(const Matrix2d& s) {
  // The half trace is the mean eigenvalue, so the test does not depend on the units. Eigenvalues 1
  // and 1e-13 give a size of about 0.5 and a limit of 2.5e-13, above the determinant of 1e-13, and
  // count as singular.
  const double size = 0.5 * s.trace();
  return size <= 0 || s.determinant() <= kSingular * size * size;
}

std::vector<double> distances2(const Points& p, const Estimate& e) {
  const RobustMetric metric(e.scatter, p.tolerance);
  std::vector<double> d(p.size());
  for (std::size_t k = 0; k < p.size(); ++k) d[k] = metric(p.at(k) - e.centre);
  return d;
}

// The h points nearest under the estimate (ties to the lower index).
std::vector<std::size_t> nearestSubset(const Points& p, const Estimate& e, std::size_t h) {
  const std::vector<double> d = distances2(p, e);
  std::vector<std::size_t> order(p.size());
  std::iota(order.begin(), order.end(), 0);
  std::nth_element(
      order.begin(), order.begin() + std::ptrdiff_t(h - 1), order.end(),
      [&](std::size_t a, std::size_t b) { return d[a] < d[b] || (d[a] == d[b] && a < b); });
  order.resize(h);
  // Sorted indices make the sums in estimateOf run in the same order for the same subset, so
  // rounding cannot make equal subsets differ.
  std::sort(order.begin(), order.end());
  return order;
}

// Concentration steps: each keeps the h points nearest under the last estimate, which never
// raises the determinant.
Estimate concentrate(const Points& p, Estimate e, std::size_t h, int steps) {
  for (int s = 0; s < steps && !isSingular(e.scatter); ++s) {
    const Estimate next = estimateOf(p, nearestSubset(p, e, h));
    // A determinant that no longer falls means the iteration has settled; a singular scatter ends
    // the loop as well, since it cannot be improved further.
    const bool better = next.det < e.det;
    e = next;
    if (!better) break;
  }
  return e;
}

// A random elemental start of three points, grown while its scatter is singular.
Estimate randomStart(const Points& p, std::size_t h, std::mt19937_64& random) {
  std::vector<std::size_t> order(p.size());
  std::iota(order.begin(), order.end(), 0);
  // The first three steps of a Fisher-Yates shuffle, which draw three different points without
  // shuffling the rest. The growth loop below continues the same shuffle from position 3.
  for (std::size_t k = 0; k < 3; ++k) std::swap(order[k], order[k + random() % (p.size() - k)]);
  std::size_t taken = 3;
  Estimate e = estimateOf(p, {order.begin(), order.begin() + 3});
  while (isSingular(e.scatter) && taken < h) {
    std::swap(order[taken], order[taken + random() % (p.size() - taken)]);
    ++taken;
    e = estimateOf(p, {order.begin(), order.begin() + std::ptrdiff_t(taken)});
  }
  return e;
}

Estimate rawMcd(const Points& p, std::size_t h) {
  std::vector<std::size_t> all(p.size());
  std::iota(all.begin(), all.end(), 0);
  // When the subset would hold every point there is nothing to search for. This also keeps
  // randomStart, which needs three points, away from smaller sets.
  if (h >= p.size() || p.size() <= 3) return estimateOf(p, all);
  std::mt19937_64 random(20240607);
  std::vector<Estimate> candidates;
  // Each start gets just two steps, which is enough to rank the starts; the costly iteration to
  // convergence is spent on the kept ones alone.
  for (int s = 0; s < kStarts; ++s)
    candidates.push_back(concentrate(p, randomStart(p, h, random), h, 2));
  // A stable sort leaves equal determinants in the order they were drawn, so the outcome is
  // repeatable.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Estimate& a, const Estimate& b) { return a.det < b.det; });
  Estimate best;
  for (int k = 0; k < kKept && k < int(candidates.size()); ++k) {
    const Estimate e = concentrate(p, candidates[k], h, kMostSteps);
    if (e.det < best.det) best = e;
  }
  return best;
}

double median(std::vector<double> v) {
  const std::size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(mid), v.end());
  if (v.size() % 2) return v[mid];
  // For an even count nth_element has left the smaller half before mid, and its maximum is the
  // lower middle value: {5, 1, 4, 2} gives 4 and 2, so 3. The vector is taken by value because it
  // is reordered.
  return 0.5 * (v[mid] + *std::max_element(v.begin(), v.begin() + std::ptrdiff_t(mid)));
}

std::vector<bool> within(const std::vector<double>& d2, double cutoff) {
  std::vector<bool> in(d2.size());
  for (std::size_t k = 0; k < d2.size(); ++k) in[k] = d2[k] <= cutoff;
  return in;
}

}  // namespace

RobustFit fastMcd(std::span<const double> x, std::span<const double> y) {
  if (x.empty() || y.size() != x.size()) throw Error("a robust fit needs at least one point");
  Points p{x, y};
  double extent = 0;
  for (std::size_t k = 0; k < x.size(); ++k)
    extent = std::max({extent, std::fabs(x[k]), std::fabs(y[k])});
  // Scaled by the largest coordinate, because rounding errors in the coordinates grow with their
  // magnitude.
  p.tolerance = 1e-12 * extent;
  // Ten points give h = 6. A single point would give 2, which the minimum brings back to 1.
  const std::size_t h = std::min(p.size(), (p.size() + 3) / 2);

  Estimate raw = rawMcd(p, h);
  RobustFit fit;
  if (isSingular(raw.scatter)) {
    // An exact fit: the line (or point) of at least h points; its points are the inliers.
    fit.centre = raw.centre;
    fit.scatter = raw.scatter;
    fit.inliers.resize(p.size());
    const std::vector<double> d2 = distances2(p, raw);
    // A distance is infinite just for points off the line, so a point far out along the line still
    // counts as an inlier.
    for (std::size_t k = 0; k < p.size(); ++k) fit.inliers[k] = std::isfinite(d2[k]);
    return fit;
  }
  // Consistency at the normal model, then one reweighting over the points within the cut-off.
  raw.scatter *= median(distances2(p, raw)) / kChi2Median;
  const std::vector<bool> rawInliers = within(distances2(p, raw), kOutlierCutoff);
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < p.size(); ++k)
    if (rawInliers[k]) kept.push_back(k);
  // The scaled raw estimate stands when fewer than three points are kept or when their scatter is
  // singular.
  Estimate reweighted = raw;
  if (kept.size() >= 3) {
    const Estimate e = estimateOf(p, kept);
    if (!isSingular(e.scatter)) {
      reweighted = e;
      // Turns the division by n into one by n - 1: with 11 kept points the factor is 1.1.
      reweighted.scatter *= double(kept.size()) / double(kept.size() - 1);
    }
  }
  fit.centre = reweighted.centre;
  fit.scatter = reweighted.scatter;
  fit.inliers = within(distances2(p, reweighted), kOutlierCutoff);
  return fit;
}

}  // namespace calvian::calc
