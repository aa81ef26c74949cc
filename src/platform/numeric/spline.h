#pragma once

#include <array>
#include <span>
#include <vector>

namespace calvian::num {

// Cubic spline interpolant with not-a-knot end conditions, as the runtime's `spline` builds
// it: two sites give the straight line, three the parabola through them, more the C2 cubic
// whose third derivative is continuous at the second and the next-to-last site. Several value
// components (for example the x and y of a curve over one parameter) share the sites. Sites
// need not be sorted; repeated or non-finite sites are refused with calvian::Error. Beyond the
// sites the end pieces are continued.
class Spline {
 public:
  // One component.
  Spline(std::span<const double> sites, std::span<const double> values);
  // values[c] holds component c at every site.
  Spline(std::span<const double> sites, const std::vector<std::vector<double>>& values);

  std::size_t components() const { return coefficients_.size(); }
  const std::vector<double>& breaks() const { return breaks_; }

  // Component c at parameter t (NaN for NaN t).
  double operator()(double t, std::size_t component = 0) const;
  std::vector<double> evaluate(std::span<const double> t, std::size_t component = 0) const;

 private:
  std::vector<double> breaks_;
  // Per component, per piece k: a, b, c, d of a + b s + c s^2 + d s^3 with s = t - breaks_[k].
  std::vector<std::vector<std::array<double, 4>>> coefficients_;
};

// Shorthand: the spline through (x, y) evaluated at xi.
std::vector<double> spline(std::span<const double> x, std::span<const double> y,
                           std::span<const double> xi);

}  // namespace calvian::num
