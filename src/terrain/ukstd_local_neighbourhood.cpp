// Kriging with the NMAX data points nearest to each test point: one small system per test
// point, test points spread over threads. Neighbours come from a k-d tree; equally distant data
// points go to the lower data index, so the result never depends on the tree or the threads.
#include <Eigen/LU>
#include <cmath>
#include <iostream>
#include <limits>
#include <span>
#include <vector>

#include "platform/numeric/nearest_neighbours.h"
#include "platform/value/error.h"
#include "terrain/kriging_problem.h"
#include "terrain/parallel_chunks.h"

namespace calvian::terrain {

namespace {

constexpr std::size_t kChunk = 512;

// A negative variance beyond rounding, at a test point that is not on a data point, is kept
// and reported; anything smaller is rounding noise around zero and is made positive.
bool negativeVarianceIsReal(double sigma, double largestGamma, double nearestLag) {
  return std::fabs(sigma) > 2.220446049250313e-15 * largestGamma && nearestLag > 0.01;
}

// A test point without coordinates has no neighbourhood and no estimate.
void markUndefined(UkstdResult& result, Eigen::Index k, int results) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  result.Zaster(k) = nan;
  if (results >= 2) result.sigma(k) = nan;
  if (results == 5) result.Zgrad.row(k).setConstant(nan);
}

// The bordered system [Γ 1; 1ᵀ 0] of the data points np1[0 .. n-1] (np1[n] is the border),
// with Γ from the structures: the same numbers krige1's matrix gives for them.
void fillSystem(const KrigingProblem& p, const std::vector<Eigen::Index>& np1, Eigen::MatrixXd& A) {
  const Eigen::Index n = Eigen::Index(np1.size()) - 1;
  for (Eigen::Index c = 0; c < n; ++c) {
    A(c, c) = 0;
    for (Eigen::Index r = 0; r < c; ++r) {
      const Eigen::Index i = np1[r], j = np1[c];
      const double dx = p.X(i) - p.X(j), dy = p.Y(i) - p.Y(j);
      const double d = std::sqrt(dx * dx + dy * dy);
      double gamma = 0;
      for (const auto& s : p.structures) gamma += s(d);
      A(r, c) = A(c, r) = gamma + 0.0;
    }
    A(n, c) = A(c, n) = 1.0;
  }
  A(n, n) = 0;
}

}  // namespace

void krigeLocalNeighbourhood(const KrigingProblem& p, Eigen::Index NMAX, UkstdResult& result) {
  const Eigen::Index M = p.M(), N = p.N();
  const num::NearestNeighbours neighbours(std::span<const double>(p.X.data(), N),
                                          std::span<const double>(p.Y.data(), N));
  const VariogramStructure& last = p.structures.back();
  const Eigen::Index columns = p.results == 5 ? 3 : 1;
  std::vector<char> reported(M, 0);

  parallelChunks(
      std::size_t(M), kChunk, p.threads,
      [&](std::size_t from, std::size_t to) {
        // Everything a neighbourhood needs is allocated once per chunk.
        Eigen::MatrixXd A(NMAX + 1, NMAX + 1), B(NMAX + 1, columns), solution(NMAX + 1, columns);
        Eigen::PartialPivLU<Eigen::MatrixXd> lu(NMAX + 1);
        std::vector<Eigen::Index> np1(NMAX + 1);
        std::vector<int> nearest;
        nearest.reserve(std::size_t(NMAX));
        for (auto k = Eigen::Index(from); k < Eigen::Index(to); ++k) {
          if (!std::isfinite(p.Xtest(k)) || !std::isfinite(p.Ytest(k))) {
            markUndefined(result, k, p.results);
            continue;
          }
          neighbours.nearest(p.Xtest(k), p.Ytest(k), std::size_t(NMAX), nearest);
          for (Eigen::Index q = 0; q < NMAX; ++q) np1[q] = nearest[q];
          np1[NMAX] = N;

          if (p.a.size() == 0)
            fillSystem(p, np1, A);
          else
            for (Eigen::Index c = 0; c <= NMAX; ++c)
              for (Eigen::Index r = 0; r <= NMAX; ++r)
                A(r, c) = p.a(np1[r], np1[c]) + p.a(np1[c], np1[r]);
          double largestGamma = 0;
          for (Eigen::Index q = 0; q < NMAX; ++q) {
            B(q, 0) = p.gamma(np1[q], k);
            largestGamma = std::max(largestGamma, B(q, 0));
            if (columns == 3) std::tie(B(q, 1), B(q, 2)) = p.gammaGradient(np1[q], k);
          }
          B.row(NMAX) << 1.0, Eigen::RowVectorXd::Zero(columns - 1);

          lu.compute(A);
          requireSolvable(lu, " of a neighbourhood");
          solution = lu.solve(B);

          double z = 0, sigma = solution(NMAX, 0) * B(NMAX, 0);
          for (Eigen::Index q = 0; q < NMAX; ++q) {
            z += p.Z(np1[q]) * solution(q, 0);
            sigma += solution(q, 0) * B(q, 0);
          }
          if (!solution.allFinite() || !std::isfinite(sigma)) throw Error(kNotFinite);
          if (sigma < 0) {
            const double nearestLag = NMAX > 0 ? last.lag(p.distance(np1[0], k)) : 0.0;
            if (negativeVarianceIsReal(sigma, largestGamma, nearestLag))
              reported[k] = 1;
            else
              sigma = -sigma;
          }
          result.Zaster(k) = z;
          if (p.results >= 2) result.sigma(k) = sigma;
          if (p.results >= 3)
            for (Eigen::Index q = 0; q < NMAX; ++q) result.lambda(np1[q], k) = solution(q, 0);
          if (p.results == 5) {
            double gx = 0, gy = 0;
            for (Eigen::Index q = 0; q < NMAX; ++q) {
              gx += p.Z(np1[q]) * solution(q, 1);
              gy += p.Z(np1[q]) * solution(q, 2);
            }
            result.Zgrad(k, 0) = gx;
            result.Zgrad(k, 1) = gy;
          }
        }
      },
      p.progress);

  for (char r : reported)
    if (r) std::cout << "varianza negativa en ukstd\n";
}

}  // namespace calvian::terrain
