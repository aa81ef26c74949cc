// Kriging with the NMAX data points nearest to each test point: one small system per test
// point, test points spread over threads. Neighbours come from a k-d tree; equally distant data
// points go to the lower data index, so the result never depends on the tree or the threads.
// Each system lists its data points in ascending data order, so a set of neighbours always
// gives the same system: when the next test point of a chunk has the same set (neighbouring
// grid nodes often do), its factorisation is reused, with the same numbers as a new one.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <span>
#include <vector>

#include "kriging/kriging_lu.h"
#include "kriging/kriging_problem.h"
#include "platform/numeric/nearest_neighbours.h"
#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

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

// The estimates of one chunk of test points, with the storage their neighbourhoods share:
// allocated once per chunk, reused from one test point to the next.
class ChunkKriging {
 public:
  ChunkKriging(const KrigingProblem& p, const num::NearestNeighbours& neighbours, Eigen::Index NMAX,
               UkstdResult& result, std::vector<char>& reported)
      : p_(p),
        neighbours_(neighbours),
        result_(result),
        reported_(reported),
        n_(NMAX),
        ld_(NMAX + 1),
        columns_(p.results == 5 ? 3 : 1),
        lu_(NMAX + 1),
        np1_(std::size_t(NMAX + 1)),
        previous_(std::size_t(NMAX)),
        xs_(std::size_t(NMAX)),
        ys_(std::size_t(NMAX)),
        lags_(std::size_t(NMAX * (NMAX - 1) / 2 + NMAX)),
        gammas_(lags_.size()),
        B_(std::size_t(ld_ * columns_)),
        solution_(B_.size()) {
    nearest_.reserve(std::size_t(NMAX));
  }

  void estimate(Eigen::Index k) {
    if (!std::isfinite(p_.Xtest(k)) || !std::isfinite(p_.Ytest(k))) {
      markUndefined(result_, k, p_.results);
      return;
    }
    neighbours_.nearest(p_.Xtest(k), p_.Ytest(k), std::size_t(n_), nearest_);
    std::copy(nearest_.begin(), nearest_.end(), np1_.begin());
    std::sort(np1_.begin(), np1_.begin() + n_);
    np1_[std::size_t(n_)] = p_.N();
    if (!factorised_ || !std::equal(previous_.begin(), previous_.end(), np1_.begin())) {
      factorised_ = false;
      factorise();
      std::copy(np1_.begin(), np1_.begin() + n_, previous_.begin());
      factorised_ = true;
    }
    solveAt(k);
  }

 private:
  // γ at lags_[0 .. count-1], summed over the structures, into gammas_.
  void gammasAt(std::size_t count) {
    std::fill_n(gammas_.begin(), count, 0.0);
    for (const auto& s : p_.structures) s.addTo(lags_.data(), gammas_.data(), count);
  }

  // The bordered system [Γ 1; 1ᵀ 0] of the neighbours np1_, from krige1's matrix when there is
  // one, else from the structures (the same numbers), factorised and checked.
  void factorise() {
    const Eigen::Index n = n_, ld = ld_;
    double* A = lu_.matrix(ld);
    if (p_.a.size() > 0) {
      for (Eigen::Index c = 0; c <= n; ++c)
        for (Eigen::Index r = 0; r <= n; ++r)
          A[c * ld + r] = p_.a(np1_[r], np1_[c]) + p_.a(np1_[c], np1_[r]);
    } else {
      for (Eigen::Index q = 0; q < n; ++q) {
        xs_[q] = p_.X(np1_[q]);
        ys_[q] = p_.Y(np1_[q]);
      }
      std::size_t pair = 0;
      for (Eigen::Index c = 0; c < n; ++c)
        for (Eigen::Index r = 0; r < c; ++r) {
          const double dx = xs_[r] - xs_[c], dy = ys_[r] - ys_[c];
          lags_[pair++] = std::sqrt(dx * dx + dy * dy);
        }
      gammasAt(pair);
      pair = 0;
      for (Eigen::Index c = 0; c < n; ++c) {
        A[c * ld + c] = 0;
        for (Eigen::Index r = 0; r < c; ++r) A[c * ld + r] = A[r * ld + c] = gammas_[pair++] + 0.0;
        A[c * ld + n] = A[n * ld + c] = 1.0;
      }
      A[n * ld + n] = 0;
    }
    lu_.factorise();
    // The condition estimate costs several solves; a guaranteed bound spares it for the
    // systems that cannot be refused.
    if (!(lu_.rcondLowerBound() >= kClearlySolvable))
      requireSolvable(lu_.rcond(), " of a neighbourhood");
  }

  // The right-hand side of test point k, its solution and the results drawn from it.
  void solveAt(Eigen::Index k) {
    const Eigen::Index n = n_, ld = ld_, columns = columns_;
    double* const B = B_.data();
    double* const solution = solution_.data();
    for (Eigen::Index q = 0; q < n; ++q) {
      const double dx = p_.X(np1_[q]) - p_.Xtest(k), dy = p_.Y(np1_[q]) - p_.Ytest(k);
      lags_[q] = std::sqrt(dx * dx + dy * dy);
    }
    gammasAt(std::size_t(n));
    double largestGamma = 0;
    for (Eigen::Index q = 0; q < n; ++q) {
      B[q] = gammas_[q];
      largestGamma = std::max(largestGamma, B[q]);
      if (columns == 3) std::tie(B[ld + q], B[2 * ld + q]) = p_.gammaGradient(np1_[q], k);
    }
    B[n] = 1.0;
    for (Eigen::Index c = 1; c < columns; ++c) B[c * ld + n] = 0.0;
    std::copy(B, B + ld * columns, solution);
    for (Eigen::Index c = 0; c < columns; ++c) lu_.solveInPlace(solution + c * ld);

    double z = 0, sigma = solution[n] * B[n];
    for (Eigen::Index q = 0; q < n; ++q) {
      z += p_.Z(np1_[q]) * solution[q];
      sigma += solution[q] * B[q];
    }
    if (!std::all_of(solution, solution + ld * columns,
                     [](double v) { return std::isfinite(v); }) ||
        !std::isfinite(sigma))
      throw Error(kNotFinite);
    if (sigma < 0) {
      const double nearestLag = n > 0 ? p_.structures.back().lag(p_.distance(nearest_[0], k)) : 0.0;
      if (negativeVarianceIsReal(sigma, largestGamma, nearestLag))
        reported_[k] = 1;
      else
        sigma = -sigma;
    }
    result_.Zaster(k) = z;
    if (p_.results >= 2) result_.sigma(k) = sigma;
    if (p_.results >= 3)
      for (Eigen::Index q = 0; q < n; ++q) result_.lambda(np1_[q], k) = solution[q];
    if (p_.results == 5) {
      double gx = 0, gy = 0;
      for (Eigen::Index q = 0; q < n; ++q) {
        gx += p_.Z(np1_[q]) * solution[ld + q];
        gy += p_.Z(np1_[q]) * solution[2 * ld + q];
      }
      result_.Zgrad(k, 0) = gx;
      result_.Zgrad(k, 1) = gy;
    }
  }

  const KrigingProblem& p_;
  const num::NearestNeighbours& neighbours_;
  UkstdResult& result_;
  std::vector<char>& reported_;
  const Eigen::Index n_, ld_, columns_;
  KrigingLu lu_;
  bool factorised_ = false;             // lu_ holds the system of previous_
  std::vector<int> nearest_;            // nearest first
  std::vector<Eigen::Index> np1_;       // the same in data order, then the border row
  std::vector<Eigen::Index> previous_;  // the neighbours of the factorised system
  std::vector<double> xs_, ys_;         // their coordinates
  std::vector<double> lags_, gammas_;   // distances and their γ
  std::vector<double> B_, solution_;    // right-hand sides and solutions, column-major
};

}  // namespace

void krigeLocalNeighbourhood(const KrigingProblem& p, Eigen::Index NMAX, UkstdResult& result) {
  const Eigen::Index M = p.M(), N = p.N();
  const num::NearestNeighbours neighbours(std::span<const double>(p.X.data(), N),
                                          std::span<const double>(p.Y.data(), N));
  std::vector<char> reported(M, 0);
  num::parallelChunks(
      std::size_t(M), kChunk, p.threads,
      [&](std::size_t from, std::size_t to) {
        ChunkKriging chunk(p, neighbours, NMAX, result, reported);
        for (auto k = Eigen::Index(from); k < Eigen::Index(to); ++k) chunk.estimate(k);
      },
      p.progress);

  for (char r : reported)
    if (r) std::cout << "varianza negativa en ukstd\n";
}

}  // namespace calvian::terrain
