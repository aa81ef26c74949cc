/*
 * Evaluates one variogram structure, for a single distance or a run of them, and its slope.
 * operator() and addTo both end in positiveLagGamma, so a formula edited there changes for both.
 * Each of them deals with distance 0 before calling it, because several formulas have no value
 * there. derivative holds its own formulas, so a change to one of models 1 to 8 has to be made in
 * both places.
 */
#include "kriging/variogram_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/value/error.h"

namespace calvian::terrain {

namespace {

// J0, the C library's: the variogram is evaluated on every core at once, and the standard
// library's std::cyl_bessel_j goes through lgamma, which writes the process-wide signgam.
double besselJ0(double x) {
  return ::j0(x);
}

// γ of structure s at plan distance d > 0. Inlined with a constant model into each of the
// batch loops below, so that one switch serves a whole run of distances.
[[gnu::always_inline]] inline double positiveLagGamma(int model, const VariogramStructure& s,
                                                      double d) {
  const double S = s.S, b = s.b, r = s.r;
  // The nugget skips the division, so its R is never used. The choice matches lag(), which
  // derivative uses.
  const double h = model == 1 ? d : d / s.R;
  // Capping at 1 makes models 4 to 6 flat beyond the range. For model 4, h = 0.5 gives S·(0.75 -
  // 0.0625) = 0.6875·S, and h of 1 or more gives S·(1.5 - 0.5) = S.
  const double m = std::min(h, 1.0);
  switch (model) {
    case 1:
      return S;
    case 2:
      return S * (1 - std::exp(-h));
    case 3:
      return S * (1 - std::exp(-h * h));
    case 4:
      return S * (1.5 * m - 0.5 * m * m * m);
    case 5:
      return S * m;
    case 6:
      return S * (2 * m + m * m);
    case 7:
      return S * std::pow(h, b);
    case 8:
      return S * (1 - std::log10(h));
    case 9:
      return S * (1 - std::sin(h) / h);
    case 10:
      return S * (1 - besselJ0(h));
    case 11:
      return S * (1 - std::exp(-h) * std::cos(b * h));
    case 12:
      return S * (1 - std::exp(-h) * besselJ0(b * h));
    case 13:
      return S * (1 - std::exp(-h * h) * std::cos(b * h));
    case 14:
      return S * (1 - std::exp(-h * h) * besselJ0(b * h));
    case 15:
      return S * (1 - std::exp(-h * h) * (1 - b * r * r));
    default:
      throw Error("unimplemented yet!");
  }
}

template <int model>
void addAll(const VariogramStructure& s, const double* d, double* gamma, std::size_t count) {
  // The zero test has to stay in the loop: at d = 0 model 8 would take the logarithm of 0 and
  // model 9 would divide 0 by 0. Results are added to gamma, so the caller sets its starting
  // values.
  for (std::size_t i = 0; i < count; ++i)
    gamma[i] += d[i] == 0 ? 0.0 : positiveLagGamma(model, s, d[i]);
}

}  // namespace

int variogramModelNumber(double model) {
  // The comparison is written negated so that NaN, which fails both tests, also gives 0. A
  // fraction such as 5.5 gives 0 rather than being cut to 5.
  if (!(model >= 1 && model <= 15) || model != std::floor(model)) return 0;
  return static_cast<int>(model);
}

double VariogramStructure::operator()(double d) const {
  if (d == 0) return 0.0;
  return positiveLagGamma(model, *this, d);
}

void VariogramStructure::addTo(const double* d, double* gamma, std::size_t count) const {
  using Run = void (*)(const VariogramStructure&, const double*, double*, std::size_t);
  // Entry i serves model i + 1, so the order and length of this table must agree with the switch
  // and with the range check below.
  static constexpr Run runs[] = {addAll<1>,  addAll<2>,  addAll<3>,  addAll<4>,  addAll<5>,
                                 addAll<6>,  addAll<7>,  addAll<8>,  addAll<9>,  addAll<10>,
                                 addAll<11>, addAll<12>, addAll<13>, addAll<14>, addAll<15>};
  if (model < 1 || model > 15) throw Error("unimplemented yet!");
  runs[model - 1](*this, d, gamma, count);
}

// The slope is per unit of h, not of d; a slope per unit of plan distance needs a further division
// by R.
double VariogramStructure::derivative(double d) const {
  const double h = lag(d);
  switch (model) {
    case 1:
      return 0.0;
    case 2:
      return S * std::exp(-h);
    case 3:
      return 2 * S * std::exp(-h * h) * h;
    case 4:
      // The capped factor makes the slope 0 from the range outward. At h = 0.5 the result is
      // 1.5·S·0.5·1.5 = 1.125·S.
      return 1.5 * S * (1 - std::min(h, 1.0)) * (1 + h);
    case 5:
      // At h = 1 exactly, where the line meets the plateau, the flat side is taken.
      return h < 1 ? S : 0.0;
    case 6:
      return h < 1 ? 2 * S * (1 + h) : 0.0;
    case 7:
      return b * S * std::pow(h, b - 1);
    case 8:
      return -(S / std::numbers::ln10) / h;
    default:
      // Two messages separate a known model that has no derivative here from a number that is no
      // model at all.
      if (model >= 9 && model <= 15) throw Error("No esta implementado el RHS para este modelo");
      throw Error("unimplemented yet!");
  }
}

const std::array<std::string_view, 15>& variogramModelNames() {
  static const std::array<std::string_view, 15> names = {
      "   1: nugget effect       ", "   2: exponential model   ", "   3: gaussian model      ",
      "   4: spherical model     ", "   5: linear model        ", "   6: quadratic           ",
      "   7: power (h^b)         ", "   8: logarithmic         ", "   9: sinc    sin(h) / h  ",
      "  10: Bessel [ Jo (h) ]   ", "  11: exp(-h)*cos(bh)     ", "  12: exp(-h)*Jo(bh)      ",
      "  13: exp(-h^2)*cos(bh)   ", "  14: exp(-h^2) Jo(bh)    ", "  15: exp(-h^2)*(1 - br^2)"};
  return names;
}

}  // namespace calvian::terrain
