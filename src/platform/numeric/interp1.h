#pragma once

#include <span>
#include <vector>

namespace calvian::num {

// Whether points beyond the first and last abscissa get a value.
enum class Extrapolation {
  None,    // NaN outside [min x, max x]
  Linear,  // the end segments continued
};

// Piecewise linear interpolation of (x, y) at xi. x need not be sorted but must hold at least
// two distinct, finite values with no repeats; otherwise calvian::Error is thrown. A query equal
// to a data abscissa returns its y exactly; NaN queries give NaN.
std::vector<double> interp1(std::span<const double> x, std::span<const double> y,
                            std::span<const double> xi,
                            Extrapolation extrapolation = Extrapolation::None);

}  // namespace calvian::num
