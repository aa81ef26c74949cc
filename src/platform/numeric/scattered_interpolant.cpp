#include "platform/numeric/scattered_interpolant.h"

#include <algorithm>

#include "platform/numeric/parallel_for.h"
#include "platform/value/error.h"

namespace calvian::num {

std::vector<double> ScatteredInterpolant::evaluate(std::span<const double> xq,
                                                   std::span<const double> yq) const {
  if (xq.size() != yq.size()) throw Error("interpolation: query x and y have different lengths");
  std::vector<double> out(xq.size());
  // Fixed blocks, each walking from a fresh start, keep the answer independent of threading.
  constexpr std::size_t kBlock = 2048;
  const std::size_t blocks = (xq.size() + kBlock - 1) / kBlock;
  parallelFor(blocks, [&](std::size_t b) {
    int cursor = -1;
    const std::size_t end = std::min(xq.size(), (b + 1) * kBlock);
    for (std::size_t i = b * kBlock; i < end; ++i) out[i] = valueAt(xq[i], yq[i], cursor);
  });
  return out;
}

std::vector<double> ScatteredInterpolant::evaluateGrid(std::span<const double> xg,
                                                       std::span<const double> yg) const {
  const std::size_t nx = xg.size();
  std::vector<double> out(nx * yg.size());
  // Row by row: along a row each point starts its walk where the previous one ended.
  parallelFor(yg.size(),
              [&](std::size_t row) { valuesAlongRow(xg, yg[row], out.data() + row * nx); });
  return out;
}

void ScatteredInterpolant::valuesAlongRow(std::span<const double> xg, double y, double* out) const {
  int cursor = -1;
  for (std::size_t j = 0; j < xg.size(); ++j) out[j] = valueAt(xg[j], y, cursor);
}

}  // namespace calvian::num
