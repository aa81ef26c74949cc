/*
 * Groups point pairs into equal distance classes and averages, for each class, the pair distance
 * and half the squared height difference. The hull diameter comes first because half of it is the
 * cut-off that sets the class width. Pairs then feed running sums that are divided at the end.
 */
#include "calc/empirical_variogram.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/numeric/convhull.h"

namespace calvian::calc {

namespace {

constexpr std::size_t kAllPairsUpTo = 3000;
constexpr std::size_t kSampledPairs = 2000000;

// The diameter of the point set, found among the hull's vertices.
double largestDistance(const DataPoints& p) {
  const num::ConvexHull hull = num::convhull(p.x, p.y);
  std::vector<int> v = hull.ring;
  if (v.size() > 1) v.pop_back();
  double largest = 0;
  for (std::size_t a = 0; a < v.size(); ++a)
    for (std::size_t b = a + 1; b < v.size(); ++b)
      largest = std::max(largest, std::hypot(p.x[v[a]] - p.x[v[b]], p.y[v[a]] - p.y[v[b]]));
  return largest;
}

}  // namespace

EmpiricalVariogram empiricalVariogram(const DataPoints& p, int lags) {
  EmpiricalVariogram out;
  out.largestDistance = largestDistance(p);
  const double cutoff = out.largestDistance / 2;
  // The negated test also stops a NaN cut-off. Coincident points leave with no lags and a zero
  // diameter, before a division by a zero width.
  if (!(cutoff > 0) || lags < 1) return out;
  const double width = cutoff / lags;
  std::vector<double> sumH(lags, 0), sumG(lags, 0), count(lags, 0);
  const auto add = [&](std::size_t i, std::size_t j) {
    const double d = std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]);
    if (d > cutoff) return;
    // With a cut-off of 30 and 15 lags the width is 2, so d = 5 goes to lag 2, while d = 30 would
    // give 15 and is held in lag 14.
    const int lag = std::min(lags - 1, int(d / width));
    const double dz = p.z[i] - p.z[j];
    sumH[lag] += d;
    sumG[lag] += 0.5 * dz * dz;
    count[lag] += 1;
  };
  const std::size_t n = p.size();
  if (n <= kAllPairsUpTo) {
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) add(i, j);
  } else {
    std::mt19937_64 random(20240607);
    for (std::size_t s = 0; s < kSampledPairs; ++s) {
      const std::size_t i = random() % n, j = random() % (n - 1);
      // Shifting j past i rules out pairing a point with itself and keeps the other points equally
      // likely: for i = 7, a drawn 7 becomes 8.
      add(i, j >= i ? j + 1 : j);
    }
  }
  for (int k = 0; k < lags; ++k) {
    if (count[k] == 0) continue;
    out.h.push_back(sumH[k] / count[k]);
    out.gamma.push_back(sumG[k] / count[k]);
    out.pairs.push_back(count[k]);
  }
  return out;
}

}  // namespace calvian::calc
