/*
 * Estimates heights and variances at query points by solving one bordered kriging system for many
 * right-hand sides. The data and query coordinates first share one normalisation, which feeds the
 * drift terms, while the variogram works on distances in the original coordinates. The matrix is
 * factorised once, and parallel chunks then reuse the factors, each chunk writing its own range of
 * the output.
 */
#include "calc/universal_kriging.h"

#include <Eigen/LU>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "kriging/drift_bases.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr std::size_t kChunk = 256;

// Centre and scale that map the data's box onto [-1, 1] along its longer side.
struct Normalisation {
  double cx = 0, cy = 0, scale = 1;
  VectorXd xs(std::span<const double> x) const {
    VectorXd v(Index(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) v(Index(i)) = (x[i] - cx) / scale;
    return v;
  }
  VectorXd ys(std::span<const double> y) const {
    VectorXd v(Index(y.size()));
    for (std::size_t i = 0; i < y.size(); ++i) v(Index(i)) = (y[i] - cy) / scale;
    return v;
  }
};

// Over the data and the estimated points together: the orthogonal families are defined on
// [-1, 1] only.
Normalisation normalisationOf(const DataPoints& p, std::span<const double> xq,
                              std::span<const double> yq) {
  // Dereferencing min_element needs at least one data point; universalKriging rejects an empty set
  // before calling this.
  double xmin = *std::min_element(p.x.begin(), p.x.end()), xmax = xmin;
  double ymin = *std::min_element(p.y.begin(), p.y.end()), ymax = ymin;
  const auto extend = [](std::span<const double> v, double& lo, double& hi) {
    // Non-finite coordinates are passed over, since a single infinite query point would otherwise
    // make the scale infinite.
    for (double t : v)
      if (std::isfinite(t)) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
      }
  };
  extend(p.x, xmin, xmax);
  extend(p.y, ymin, ymax);
  extend(xq, xmin, xmax);
  extend(yq, ymin, ymax);
  Normalisation n;
  n.cx = 0.5 * (xmin + xmax);
  n.cy = 0.5 * (ymin + ymax);
  // One scale serves both axes. A box of x 1000 to 1400 and y 500 to 600 gives centre (1200, 550)
  // and scale 200, so y covers only -0.25 to 0.25.
  n.scale = 0.5 * std::max(xmax - xmin, ymax - ymin);
  if (!(n.scale > 0)) n.scale = 1;
  return n;
}

}  // namespace

KrigingEstimate universalKriging(const DataPoints& points, const terrain::VariogramStructure& gamma,
                                 int P, std::string_view Polin, std::span<const double> xq,
                                 std::span<const double> yq, const num::Progress& progress) {
  const Index N = Index(points.size());
  if (N == 0) throw Error("kriging needs data points");
  const Normalisation norm = normalisationOf(points, xq, yq);
  const MatrixXd F = terrain::driftBasis(Polin, norm.xs(points.x), norm.ys(points.y), P)
                         .FunctionVector.transpose();  // N × terms
  const Index terms = F.cols();

  // The diagonal and the lower right block keep these zeros; the loop computes each pair of points
  // once and mirrors it.
  MatrixXd A = MatrixXd::Zero(N + terms, N + terms);
  for (Index j = 0; j < N; ++j)
    for (Index i = 0; i < j; ++i)
      A(i, j) = A(j, i) = gamma(std::hypot(points.x[i] - points.x[j], points.y[i] - points.y[j]));
  A.topRightCorner(N, terms) = F;
  A.bottomLeftCorner(terms, N) = F.transpose();
  const Eigen::PartialPivLU<MatrixXd> lu(A);
  // The negated comparison also refuses a NaN condition estimate, which a plain less-than test
  // would let through.
  if (!(lu.rcond() >= std::numeric_limits<double>::epsilon()))
    throw Error("the universal kriging system is singular: drift degree " + std::to_string(P) +
                " needs more data points spread over the plane, or the variogram does not suit"
                " the data");

  const Eigen::Map<const VectorXd> Z(points.z.data(), N);
  const VectorXd xsq = norm.xs(xq), ysq = norm.ys(yq);
  KrigingEstimate out;
  // NaN is the answer for query points with a non-finite coordinate, which the result loop skips.
  out.z.assign(xq.size(), std::numeric_limits<double>::quiet_NaN());
  out.variance = out.z;
  // Rounds up: 600 query points make three chunks of 256, 256 and 88.
  const std::size_t chunks = (xq.size() + kChunk - 1) / kChunk;
  std::atomic<std::size_t> done{0};
  num::parallelFor(chunks, [&](std::size_t c) {
    const std::size_t begin = c * kChunk, end = std::min(xq.size(), begin + kChunk);
    const Index count = Index(end - begin);
    // The drift here must use the same family, degree and normalisation as F, or the constraint
    // rows would not match the matrix.
    const MatrixXd drift = terrain::driftBasis(Polin, xsq.segment(Index(begin), count),
                                               ysq.segment(Index(begin), count), P)
                               .FunctionVector;
    MatrixXd B(N + terms, count);
    for (Index k = 0; k < count; ++k) {
      const std::size_t q = begin + std::size_t(k);
      for (Index i = 0; i < N; ++i)
        B(i, k) = gamma(std::hypot(points.x[i] - xq[q], points.y[i] - yq[q]));
    }
    B.bottomRows(terms) = drift;
    const MatrixXd solution = lu.solve(B);
    for (Index k = 0; k < count; ++k) {
      const std::size_t q = begin + std::size_t(k);
      if (!std::isfinite(xq[q]) || !std::isfinite(yq[q])) continue;
      // The first N entries of a solution are the weights of the data heights, and the rest are
      // the multipliers of the drift constraints. The variance takes the full column, so it
      // includes the multiplier terms.
      out.z[q] = solution.col(k).head(N).dot(Z);
      out.variance[q] = solution.col(k).dot(B.col(k));
    }
    // Chunks may finish in any order, hence the atomic count of completed ones rather than the
    // chunk index.
    if (progress) progress(double(++done) / double(chunks));
  });
  return out;
}

}  // namespace calvian::calc
