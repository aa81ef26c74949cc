/*
 * Evaluates four families of orthogonal polynomials and their x-derivatives over arrays of points.
 * Apart from the Chebyshev values, which come from closed forms, higher degrees are built by
 * recurrences that keep only the last two degrees. The functions taking n as a double check it
 * before casting to int; those taking an int rely on the caller for n >= 0. Value and derivative
 * of a family must carry the same scaling, so a change to one needs the matching change to the
 * other.
 */
#include "kriging/orthogonal_polynomials.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::terrain {

namespace {

using Eigen::ArrayXd;

// A NaN degree is refused too, because NaN compares unequal to its own floor.
void requireInteger(double n) {
  if (n != std::floor(n)) throw Error("n should be integer");
}

void requireNonNegative(double n, const char* name) {
  if (n < 0) throw Error(std::string(name) + ": n must not be negative");
}

// The unscaled Hermite polynomial Hn (H1 = 2x) and its derivative 2n·Hn−1.
ArrayXd hermiteUnscaled(const ArrayXd& x, int n) {
  ArrayXd previous = ArrayXd::Ones(x.size());
  if (n == 0) return previous;
  ArrayXd current = 2 * x;
  for (int k = 1; k < n; ++k) {
    // Needs both earlier degrees intact, so it goes into a third array before the moves below. For
    // x = 3, n = 2: 2·(3·6 − 1·1) = 34, which is 4·9 − 2.
    ArrayXd next = 2 * (x * current - k * previous);
    previous = std::move(current);
    current = std::move(next);
  }
  return current;
}

// Chebyshev polynomial Tn(x) for any real x: the cosine form inside [−1, 1], the hyperbolic
// form outside (the real value of cos(n·acos x) there).
double chebyshevT(double x, int n) {
  if (std::fabs(x) <= 1) return std::cos(n * std::acos(x));
  const double value = std::cosh(n * std::acosh(std::fabs(x)));
  // cosh has lost the sign of x, and Tn is odd for odd n: T3(−2) = −26, while T2(−2) = 7.
  return (x < 0 && n % 2 != 0) ? -value : value;
}

double tchebScale() {
  return std::sqrt(0.6366197723675814);
}

}  // namespace

ArrayXd hermite(const ArrayXd& x, double n) {
  requireInteger(n);
  requireNonNegative(n, "hermite");
  if (n == 1) return 2 * x / std::sqrt(2 * std::sqrt(std::numbers::pi));
  return hermiteUnscaled(x, static_cast<int>(n));
}

ArrayXd laguerre(const ArrayXd& x, double n) {
  requireInteger(n);
  requireNonNegative(n, "laguerre");
  ArrayXd previous = ArrayXd::Ones(x.size());
  if (n == 0) return previous;
  ArrayXd current = 1 - x;
  for (int k = 1; k < static_cast<int>(n); ++k) {
    // The double factor keeps k² out of int arithmetic, where it would overflow for large k.
    ArrayXd next = (2 * k + 1 - x) * current - double(k) * k * previous;
    previous = std::move(current);
    current = std::move(next);
  }
  return current;
}

ArrayXd tcheb(const ArrayXd& x, double n) {
  requireInteger(n);
  // One element inside the interval is enough to let the whole array through; the others then take
  // the hyperbolic form.
  if (x.size() > 0 && (x.abs() > 1).all()) {
    std::string text = "x must be in [-1,1]";
    for (Eigen::Index i = 0; i < x.size(); ++i) text += (i ? "  " : "") + val::num2str(x(i));
    throw Error(text);
  }
  if (n == 0) return ArrayXd::Constant(1, 1 / std::sqrt(std::numbers::pi));
  const int m = static_cast<int>(std::fabs(n));
  return tchebScale() * x.unaryExpr([m](double v) { return chebyshevT(v, m); });
}

ArrayXd legendreP(const ArrayXd& x, int n) {
  ArrayXd previous = ArrayXd::Ones(x.size());
  if (n == 0) return previous;
  ArrayXd current = x;
  for (int k = 1; k < n; ++k) {
    ArrayXd next = ((2 * k + 1) * x * current - k * previous) / (k + 1);
    previous = std::move(current);
    current = std::move(next);
  }
  return current;
}

ArrayXd hermiteDerivative(const ArrayXd& x, int n) {
  if (n == 0) return ArrayXd::Zero(x.size());
  // The slope of the scaled degree 1 term in hermite; the general formula below would give the
  // unscaled 2.
  if (n == 1) return ArrayXd::Constant(x.size(), 2 / std::sqrt(2 * std::sqrt(std::numbers::pi)));
  return 2 * n * hermiteUnscaled(x, n - 1);
}

ArrayXd laguerreDerivative(const ArrayXd& x, int n) {
  // Differentiating the recurrence: ℓ'k+1 = −ℓk + (2k + 1 − x)·ℓ'k − k²·ℓ'k−1.
  ArrayXd value = ArrayXd::Ones(x.size()), previousValue;
  ArrayXd slope = ArrayXd::Zero(x.size()), previousSlope;
  for (int k = 0; k < n; ++k) {
    ArrayXd nextValue =
        k == 0 ? ArrayXd(1 - x) : ArrayXd((2 * k + 1 - x) * value - double(k) * k * previousValue);
    ArrayXd nextSlope =
        k == 0 ? ArrayXd(-ArrayXd::Ones(x.size()))
               : ArrayXd(-value + (2 * k + 1 - x) * slope - double(k) * k * previousSlope);
    // Both new arrays are complete by now; moving value or slope earlier would spoil the
    // recurrences that read them.
    previousValue = std::move(value);
    previousSlope = std::move(slope);
    value = std::move(nextValue);
    slope = std::move(nextSlope);
  }
  return slope;
}

ArrayXd tchebDerivative(const ArrayXd& x, int n) {
  // T'k+1 = 2·Tk + 2x·T'k − T'k−1, with T0 = 1, T1 = x.
  ArrayXd t = ArrayXd::Ones(x.size()), tPrevious;
  ArrayXd slope = ArrayXd::Zero(x.size()), slopePrevious;
  for (int k = 0; k < n; ++k) {
    ArrayXd tNext = k == 0 ? ArrayXd(x) : ArrayXd(2 * x * t - tPrevious);
    ArrayXd slopeNext =
        k == 0 ? ArrayXd(ArrayXd::Ones(x.size())) : ArrayXd(2 * t + 2 * x * slope - slopePrevious);
    tPrevious = std::move(t);
    slopePrevious = std::move(slope);
    t = std::move(tNext);
    slope = std::move(slopeNext);
  }
  return n == 0 ? slope : ArrayXd(tchebScale() * slope);
}

ArrayXd legendreDerivative(const ArrayXd& x, int n) {
  // P'k+1 = P'k−1 + (2k + 1)·Pk.
  ArrayXd slopePrevious = ArrayXd::Zero(x.size());
  if (n == 0) return slopePrevious;
  ArrayXd slope = ArrayXd::Ones(x.size());
  for (int k = 1; k < n; ++k) {
    // legendreP restarts from degree 0 for each k, so the work grows with n². For n = 2 this gives
    // 0 + 3·P1 = 3x.
    ArrayXd next = slopePrevious + (2 * k + 1) * legendreP(x, k);
    slopePrevious = std::move(slope);
    slope = std::move(next);
  }
  return slope;
}

}  // namespace calvian::terrain
