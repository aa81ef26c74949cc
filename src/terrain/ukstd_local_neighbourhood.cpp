// Kriging with the NMAX data points nearest to each test point: one small system per test
// point, test points spread over threads. Neighbours come from a k-d tree; equally distant data
// points go to the lower data index, so the result never depends on the tree or the threads.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <span>
#include <vector>

#include "platform/numeric/nearest_neighbours.h"
#include "platform/value/error.h"
#include "terrain/kriging_lu.h"
#include "terrain/kriging_problem.h"
#include "terrain/parallel_chunks.h"

namespace calvian::terrain {

namespace {

constexpr std::size_t kChunk = 512;
// A system whose reciprocal condition number is surely above this is surely above the
// threshold of requireSolvable, whatever the rounding of its estimate.
constexpr double kClearlySolvable = 1e4 * std::numeric_limits<double>::epsilon();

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

// What one neighbourhood needs, allocated once per chunk of test points and reused.
struct Workspace {
  Workspace(Eigen::Index NMAX, Eigen::Index columns)
      : lu(NMAX + 1),
        np1(std::size_t(NMAX + 1)),
        xs(std::size_t(NMAX)),
        ys(std::size_t(NMAX)),
        lags(std::size_t(NMAX * (NMAX - 1) / 2 + NMAX)),
        gammas(lags.size()),
        B(std::size_t((NMAX + 1) * columns)),
        solution(B.size()) {
    nearest.reserve(std::size_t(NMAX));
  }
  KrigingLu lu;
  std::vector<int> nearest;
  std::vector<Eigen::Index> np1;
  std::vector<double> xs, ys;        // coordinates of the neighbours
  std::vector<double> lags, gammas;  // distances and their γ
  std::vector<double> B, solution;   // right-hand sides and solutions, column-major
};

// γ at the distances lags[0 .. count-1], summed over the structures.
void gammasAt(const KrigingProblem& p, Workspace& w, std::size_t count) {
  std::fill_n(w.gammas.begin(), count, 0.0);
  for (const auto& s : p.structures) s.addTo(w.lags.data(), w.gammas.data(), count);
}

// The bordered system [Γ 1; 1ᵀ 0] of the n neighbours in w.xs, w.ys, with Γ from the
// structures: the same numbers krige1's matrix gives for them.
void fillSystem(const KrigingProblem& p, Eigen::Index n, Workspace& w) {
  double* A = w.lu.matrix(n + 1);
  const Eigen::Index ld = n + 1;
  std::size_t pair = 0;
  for (Eigen::Index c = 0; c < n; ++c)
    for (Eigen::Index r = 0; r < c; ++r) {
      const double dx = w.xs[r] - w.xs[c], dy = w.ys[r] - w.ys[c];
      w.lags[pair++] = std::sqrt(dx * dx + dy * dy);
    }
  gammasAt(p, w, pair);
  pair = 0;
  for (Eigen::Index c = 0; c < n; ++c) {
    A[c * ld + c] = 0;
    for (Eigen::Index r = 0; r < c; ++r) A[c * ld + r] = A[r * ld + c] = w.gammas[pair++] + 0.0;
    A[c * ld + n] = A[n * ld + c] = 1.0;
  }
  A[n * ld + n] = 0;
}

}  // namespace

void krigeLocalNeighbourhood(const KrigingProblem& p, Eigen::Index NMAX, UkstdResult& result) {
  const Eigen::Index M = p.M(), N = p.N();
  const num::NearestNeighbours neighbours(std::span<const double>(p.X.data(), N),
                                          std::span<const double>(p.Y.data(), N));
  const VariogramStructure& last = p.structures.back();
  const Eigen::Index columns = p.results == 5 ? 3 : 1;
  const Eigen::Index ld = NMAX + 1;
  std::vector<char> reported(M, 0);

  parallelChunks(
      std::size_t(M), kChunk, p.threads,
      [&](std::size_t from, std::size_t to) {
        Workspace w(NMAX, columns);
        double* const B = w.B.data();
        double* const solution = w.solution.data();
        for (auto k = Eigen::Index(from); k < Eigen::Index(to); ++k) {
          if (!std::isfinite(p.Xtest(k)) || !std::isfinite(p.Ytest(k))) {
            markUndefined(result, k, p.results);
            continue;
          }
          neighbours.nearest(p.Xtest(k), p.Ytest(k), std::size_t(NMAX), w.nearest);
          for (Eigen::Index q = 0; q < NMAX; ++q) {
            const Eigen::Index i = w.nearest[q];
            w.np1[q] = i;
            w.xs[q] = p.X(i);
            w.ys[q] = p.Y(i);
          }
          w.np1[NMAX] = N;

          if (p.a.size() == 0) {
            fillSystem(p, NMAX, w);
          } else {
            double* A = w.lu.matrix(ld);
            for (Eigen::Index c = 0; c <= NMAX; ++c)
              for (Eigen::Index r = 0; r <= NMAX; ++r)
                A[c * ld + r] = p.a(w.np1[r], w.np1[c]) + p.a(w.np1[c], w.np1[r]);
          }
          for (Eigen::Index q = 0; q < NMAX; ++q) {
            const double dx = w.xs[q] - p.Xtest(k), dy = w.ys[q] - p.Ytest(k);
            w.lags[q] = std::sqrt(dx * dx + dy * dy);
          }
          gammasAt(p, w, std::size_t(NMAX));
          double largestGamma = 0;
          for (Eigen::Index q = 0; q < NMAX; ++q) {
            B[q] = w.gammas[q];
            largestGamma = std::max(largestGamma, B[q]);
            if (columns == 3) std::tie(B[ld + q], B[2 * ld + q]) = p.gammaGradient(w.np1[q], k);
          }
          B[NMAX] = 1.0;
          for (Eigen::Index c = 1; c < columns; ++c) B[c * ld + NMAX] = 0.0;

          w.lu.factorise();
          // The condition estimate costs several solves; a guaranteed bound spares it for the
          // systems that cannot be refused.
          if (!(w.lu.rcondLowerBound() >= kClearlySolvable))
            requireSolvable(w.lu.rcond(), " of a neighbourhood");
          std::copy(B, B + ld * columns, solution);
          for (Eigen::Index c = 0; c < columns; ++c) w.lu.solveInPlace(solution + c * ld);

          double z = 0, sigma = solution[NMAX] * B[NMAX];
          for (Eigen::Index q = 0; q < NMAX; ++q) {
            z += p.Z(w.np1[q]) * solution[q];
            sigma += solution[q] * B[q];
          }
          if (!std::all_of(solution, solution + ld * columns,
                           [](double v) { return std::isfinite(v); }) ||
              !std::isfinite(sigma))
            throw Error(kNotFinite);
          if (sigma < 0) {
            const double nearestLag = NMAX > 0 ? last.lag(p.distance(w.np1[0], k)) : 0.0;
            if (negativeVarianceIsReal(sigma, largestGamma, nearestLag))
              reported[k] = 1;
            else
              sigma = -sigma;
          }
          result.Zaster(k) = z;
          if (p.results >= 2) result.sigma(k) = sigma;
          if (p.results >= 3)
            for (Eigen::Index q = 0; q < NMAX; ++q) result.lambda(w.np1[q], k) = solution[q];
          if (p.results == 5) {
            double gx = 0, gy = 0;
            for (Eigen::Index q = 0; q < NMAX; ++q) {
              gx += p.Z(w.np1[q]) * solution[ld + q];
              gy += p.Z(w.np1[q]) * solution[2 * ld + q];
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
