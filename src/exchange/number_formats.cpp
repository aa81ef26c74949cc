/*
 * Turns the decimals and ranges of an import into display settings: for each coordinate a factor
 * 10^decimals and a printf format whose width follows the largest magnitude to be shown.
 */
#include "exchange/number_formats.h"

#include <algorithm>
#include <cmath>

namespace calvian::exchange {
namespace {

double factorOf(int decimals) {
  return std::pow(10.0, decimals);
}

// Infinite and NaN values are passed over; with no finite value the result is 0, which fixedFormat
// counts as one digit.
double largestMagnitude(std::initializer_list<double> values) {
  double r = 0;
  for (double v : values)
    if (std::isfinite(v)) r = std::max(r, std::abs(v));
  return r;
}

}  // namespace

std::string fixedFormat(int decimals, double reference) {
  const double r = std::abs(reference);
  // For 822.81, log10 is about 2.9, giving 3 digits and, with 2 decimals, "%5.2f". The width is a
  // minimum, so longer text is not cut.
  const int integerDigits =
      r >= 1 && std::isfinite(r) ? static_cast<int>(std::floor(std::log10(r))) + 1 : 1;
  return "%" + std::to_string(decimals + integerDigits) + "." + std::to_string(decimals) + "f";
}

Digitos numberFormats(const ImportedPrecision& p) {
  Digitos d;
  d.X = factorOf(p.xDecimals);
  d.formatX = fixedFormat(p.xDecimals, largestMagnitude({p.rangoX[0], p.rangoX[1]}));
  d.Y = factorOf(p.yDecimals);
  d.formatY = fixedFormat(p.yDecimals, largestMagnitude({p.rangoY[0], p.rangoY[1]}));
  d.Z = factorOf(p.zDecimals);
  d.formatZ = fixedFormat(p.zDecimals, largestMagnitude({p.minZ, p.maxZ}));
  d.E = d.Z;
  d.formatE = fixedFormat(p.zDecimals, std::abs(p.maxZ - p.minZ));
  const int dDecimals = std::max(p.xDecimals, p.yDecimals);
  d.D = factorOf(dDecimals);
  d.formatD = fixedFormat(dDecimals,
                          largestMagnitude({p.rangoX[0], p.rangoX[1], p.rangoY[0], p.rangoY[1]}));
  d.A = 100;
  d.formatA = "%5.2fº";
  d.P = 100;
  d.formatP = "%5.2f%%";
  return d;
}

}  // namespace calvian::exchange
