/*
 * Builds a piecewise cubic by first finding a slope at every site and then fitting one cubic to
 * the values and slopes at the two ends of each interval. The constructor sorts the sites once for
 * all components and solves a separate system for each. Evaluation solves nothing: it looks up the
 * interval and computes that cubic from the stored coefficients.
 */
#include "platform/numeric/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "platform/value/error.h"

namespace calvian::num {

namespace {

// Solves a tridiagonal system with partial pivoting (the not-a-knot rows are not diagonally
// dominant). sub[i] is A(i, i-1), diag[i] A(i, i), super[i] A(i, i+1).
std::vector<double> solveTridiagonal(std::vector<double> sub, std::vector<double> diag,
                                     std::vector<double> super, std::vector<double> rhs) {
  const std::size_t n = diag.size();
  std::vector<double> super2(n, 0.0);  // fill-in from row exchanges
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (std::abs(sub[i + 1]) > std::abs(diag[i])) {
      std::swap(diag[i], sub[i + 1]);
      // Row i + 1 has its diagonal in the column of super[i] and its super in the column of
      // super2[i], so the exchange shifts the names by one. The last step has no column i + 2,
      // hence the guards.
      std::swap(super[i], diag[i + 1]);
      if (i + 2 < n) std::swap(super2[i], super[i + 1]);
      std::swap(rhs[i], rhs[i + 1]);
    }
    const double m = sub[i + 1] / diag[i];
    diag[i + 1] -= m * super[i];
    if (i + 2 < n) super[i + 1] -= m * super2[i];
    rhs[i + 1] -= m * rhs[i];
  }
  std::vector<double> s(n);
  // Back substitution from the last row up; the test comes before the decrement, so row 0 is
  // served and the unsigned index ends the loop without being used wrapped.
  for (std::size_t i = n; i-- > 0;) {
    double v = rhs[i];
    if (i + 1 < n) v -= super[i] * s[i + 1];
    if (i + 2 < n) v -= super2[i] * s[i + 2];
    s[i] = v / diag[i];
  }
  return s;
}

// Slopes at the sites for the not-a-knot spline (n >= 4), or of the parabola (n == 3), or of
// the line (n == 2).
std::vector<double> slopes(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  std::vector<double> h(n - 1), delta(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    h[k] = x[k + 1] - x[k];
    delta[k] = (y[k + 1] - y[k]) / h[k];
  }
  if (n == 2) return {delta[0], delta[0]};
  if (n == 3) {
    // The parabola through three points: its slope at each site.
    const double c = (delta[1] - delta[0]) / (x[2] - x[0]);
    // Sites 0, 1, 3 with values 0, 1, 9 give delta 1 and 4 and c = 3 / 3 = 1, so the slopes are 0,
    // 2 and 6, those of x^2.
    return {delta[0] - c * h[0], delta[0] + c * h[0], delta[1] + c * h[1]};
  }
  std::vector<double> sub(n, 0.0), diag(n), super(n, 0.0), rhs(n);
  const double x31 = x[2] - x[0], xn = x[n - 1] - x[n - 3];
  // The end condition ties the first three slopes together; the third is eliminated with the row
  // of site 1 to keep the system tridiagonal. For x^3 at sites 0, 1, 2, 3 this row reads s0 + 2 s1
  // = 6, which the slopes 0 and 3 meet. The last row mirrors it.
  diag[0] = h[1];
  super[0] = x31;
  rhs[0] = ((h[0] + 2 * x31) * h[1] * delta[0] + h[0] * h[0] * delta[1]) / x31;
  // Row i equates the second derivatives of the two pieces meeting at site i, multiplied through
  // to clear the divisions by h.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    sub[i] = h[i];
    diag[i] = 2 * (h[i] + h[i - 1]);
    super[i] = h[i - 1];
    rhs[i] = 3 * (h[i] * delta[i - 1] + h[i - 1] * delta[i]);
  }
  sub[n - 1] = xn;
  diag[n - 1] = h[n - 3];
  rhs[n - 1] =
      (h[n - 2] * h[n - 2] * delta[n - 3] + (2 * xn + h[n - 2]) * h[n - 3] * delta[n - 2]) / xn;
  return solveTridiagonal(std::move(sub), std::move(diag), std::move(super), std::move(rhs));
}

}  // namespace

Spline::Spline(std::span<const double> sites, std::span<const double> values)
    : Spline(sites, std::vector<std::vector<double>>{{values.begin(), values.end()}}) {}

Spline::Spline(std::span<const double> sites, const std::vector<std::vector<double>>& values) {
  const std::size_t n = sites.size();
  if (n < 2) throw Error("spline: at least two sites are needed");
  for (const auto& v : values) {
    if (v.size() != n) throw Error("spline: every component needs one value per site");
  }
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return sites[a] < sites[b]; });
  breaks_.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    breaks_[k] = sites[order[k]];
    if (!std::isfinite(breaks_[k])) throw Error("spline: the sites must be finite");
    // Equal sites are neighbours after the sort, so looking one back finds them. A repeat would
    // make an interval of length zero, which slopes divides by.
    if (k > 0 && breaks_[k] == breaks_[k - 1]) throw Error("spline: the sites must be distinct");
  }
  for (const auto& v : values) {
    std::vector<double> y(n);
    for (std::size_t k = 0; k < n; ++k) y[k] = v[order[k]];
    const std::vector<double> s = slopes(breaks_, y);
    std::vector<std::array<double, 4>> pieces(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const double h = breaks_[k + 1] - breaks_[k];
      const double delta = (y[k + 1] - y[k]) / h;
      // Matches value and slope at both ends. For x^3 on [1, 2], y = 1, slopes 3 and 12 and delta
      // 7 give 1, 3, 3, 1, which is (1 + s)^3.
      pieces[k] = {y[k], s[k], (3 * delta - 2 * s[k] - s[k + 1]) / h,
                   (s[k] + s[k + 1] - 2 * delta) / (h * h)};
    }
    coefficients_.push_back(std::move(pieces));
  }
}

double Spline::operator()(double t, std::size_t component) const {
  if (std::isnan(t)) return std::numeric_limits<double>::quiet_NaN();
  const auto& pieces = coefficients_.at(component);
  // Piece k serves [breaks_[k], breaks_[k+1]); the end pieces continue beyond the sites.
  std::size_t k = std::upper_bound(breaks_.begin(), breaks_.end(), t) - breaks_.begin();
  // With breaks 0, 1, 2, 3, t = 1 finds position 2 and takes piece 1; t = 3 finds 4, clamped to 3,
  // piece 2; t = -5 finds 0, clamped to 1, piece 0.
  k = std::clamp<std::size_t>(k, 1, pieces.size()) - 1;
  const auto& c = pieces[k];
  const double s = t - breaks_[k];
  return c[0] + s * (c[1] + s * (c[2] + s * c[3]));
}

std::vector<double> Spline::evaluate(std::span<const double> t, std::size_t component) const {
  std::vector<double> out(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) out[i] = (*this)(t[i], component);
  return out;
}

std::vector<double> spline(std::span<const double> x, std::span<const double> y,
                           std::span<const double> xi) {
  return Spline(x, y).evaluate(xi);
}

}  // namespace calvian::num
