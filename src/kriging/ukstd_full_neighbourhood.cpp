// Kriging with every data point in every estimate. The system is factorised once and the
// right-hand sides of the test points are solved a chunk at a time, so the working memory stays
// at a few N × chunk blocks per thread whatever the number of test points.
#include <algorithm>
#include <cmath>

#include "kriging/kriging_factors.h"
#include "kriging/kriging_problem.h"
#include "platform/numeric/parallel_for.h"

namespace calvian::terrain {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

namespace {

// Test points per chunk: 256, fewer when N is large, so that the few N × chunk blocks each
// thread works on stay near 4 MiB apiece and the two N × N matrices dominate the memory.
std::size_t chunkFor(Index N) {
  constexpr std::size_t kBlockBytes = std::size_t(4) << 20;
  return std::clamp<std::size_t>(
      kBlockBytes / (sizeof(double) * std::size_t(std::max<Index>(N, 1))), 32, 256);
}

// The block of the chunk a thread works on, kept for its next chunk: blocks of megabytes taken
// fresh from the system for every chunk cost as much in page faults as the arithmetic.
MatrixXd& chunkBlock() {
  thread_local MatrixXd block;
  return block;
}

}  // namespace

void gammaBlock(const KrigingProblem& p, Index begin, Index end, MatrixXd& G) {
  const Index N = p.N();
  G.resize(N, end - begin);
  for (Index k = begin; k < end; ++k) {
    double* column = G.col(k - begin).data();
    for (Index i = 0; i < N; ++i) column[i] = p.gamma(i, k);
  }
}

MatrixXd gammaBlock(const KrigingProblem& p, Index begin, Index end) {
  MatrixXd G;
  gammaBlock(p, begin, end, G);
  return G;
}

void gradientsFromDual(const KrigingProblem& p, const KrigingFactors::Dual& dual, Index begin,
                       Index end, MatrixXd& Zgrad) {
  for (Index k = begin; k < end; ++k) {
    double gx = 0, gy = 0;
    for (Index i = 0; i < p.N(); ++i) {
      const auto [dx, dy] = p.gammaGradient(i, k);
      gx += dx * dual.w(i);
      gy += dy * dual.w(i);
    }
    Zgrad(k, 0) = gx;
    Zgrad(k, 1) = gy;
  }
}

void krigeFullNeighbourhood(const KrigingProblem& p, UkstdResult& result) {
  const KrigingFactors factors(p.a, p.Z, p.sills());
  KrigingFactors::Dual dual;
  if (p.results == 1 || p.results == 5) dual = factors.dual();

  // The calling thread's block is given back however the work ends; the pool's threads keep
  // theirs (4 MB at most each) for the next kriging.
  struct GiveBack {
    ~GiveBack() { chunkBlock() = MatrixXd(); }
  } giveBack;
  num::parallelChunks(
      std::size_t(p.M()), chunkFor(p.N()), p.threads,
      [&](std::size_t from, std::size_t to) {
        const Index begin = Index(from), end = Index(to), count = end - begin;
        MatrixXd& G = chunkBlock();
        gammaBlock(p, begin, end, G);
        if (p.results == 1) {
          result.Zaster.segment(begin, count) = (G.transpose() * dual.w).array() + dual.m;
        } else {
          const Eigen::Array<bool, Eigen::Dynamic, 1> finite =
              p.Xtest.segment(begin, count).array().isFinite() &&
              p.Ytest.segment(begin, count).array().isFinite();
          MatrixXd lambda;
          factors.solve(G, finite, result.Zaster.segment(begin, count),
                        result.sigma.segment(begin, count), p.results >= 3 ? &lambda : nullptr);
          if (p.results >= 3) result.lambda.middleCols(begin, count) = lambda;
        }
        if (p.results == 5) gradientsFromDual(p, dual, begin, end, result.Zgrad);
      },
      p.progress);
}

}  // namespace calvian::terrain
