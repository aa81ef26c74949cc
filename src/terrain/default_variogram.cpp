/*
 * Supplies a variogram estimated from the data's spread when the given record cannot be used. The
 * given record is tested first and returned unchanged if it passes; otherwise the heights give the
 * sill and the plan extents give the range. Both estimates fall back to 1, so flat or missing data
 * still yield a positive sill and range.
 */
#include "terrain/default_variogram.h"

#include <algorithm>
#include <cmath>

namespace calvian::terrain {

using val::Value;

double estimatedSill(val::StridedColumn z) {
  double mean = 0;
  for (double v : z) mean += v;
  // The divisor is at least 1, so no heights give a mean of 0 instead of 0/0.
  mean /= static_cast<double>(std::max<std::size_t>(z.size(), 1));
  double ss = 0;
  for (double v : z) ss += (v - mean) * (v - mean);
  // Heights 10, 14, 18 have squares summing to 32; 32/2 is 16, its root 4, and the sill 2.
  const double sill = z.size() > 1 ? std::sqrt(ss / static_cast<double>(z.size() - 1)) / 2 : 0;
  return sill == 0 ? 1 : sill;
}

double extentOf(val::StridedColumn v) {
  if (v.empty()) return 0.0;
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return *hi - *lo;
}

Value estimatedVariogram(double sill, double range) {
  Value v = Value::structure();
  v.setField("Sill", Value(sill));
  v.setField("Range", Value(range));
  v.setField("r", Value(0.0));
  v.setField("b", Value(0.0));
  v.setField("model", Value(4.0));
  v.setField("P", Value(0.0));
  v.setField("Polin", Value("monom   "));
  v.setField("linaje", Value("estimated"));
  return v;
}

bool usableVariogram(const Value& variograma) {
  if (!variograma.isStruct() || variograma.numel() != 1) return false;
  for (const char* name : {"Sill", "Range"}) {
    const Value* f = variograma.findField(name);
    if (!f || !f->isNumeric() || f->numel() != 1 || !std::isfinite(f->number(0)) ||
        !(f->number(0) > 0))
      return false;
  }
  return true;
}

Value defaultedVariogram(const Value& variograma, val::StridedColumn x, val::StridedColumn y,
                         val::StridedColumn z) {
  if (usableVariogram(variograma)) return variograma;
  const double sx = extentOf(x), sy = extentOf(y);
  // Extents of 300 by 90 give a range of 30; points on one line, 300 by 0, give 100.
  double range = std::min(sx, sy) / 3;
  if (range <= 0) range = std::max(sx, sy) / 3;
  if (range <= 0) range = 1;
  return estimatedVariogram(estimatedSill(z), range);
}

}  // namespace calvian::terrain
