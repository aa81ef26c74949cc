/*
 * Evaluates the drift terms of a polynomial family at the test points, together with their
 * derivatives in x and y. The public functions pick a family and go through build, which checks
 * the input, handles P <= 0 and hands over to monomialBasis or orthogonalBasis. Both walk the
 * terms in the same order, so a row number means the same pair of degrees (a, b) in every family.
 * One column stands for one test point, and the derivative matrix has two blocks of n columns.
 */
#include "kriging/drift_bases.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "kriging/orthogonal_polynomials.h"
#include "kriging/p_terms.h"
#include "platform/value/error.h"

namespace calvian::terrain {

namespace {

using Eigen::ArrayXd;

enum class Family { Monomial, Hermite, Chebyshev, Legendre, Laguerre };

// Caps the rows that are computed; a larger P still sets the row count of FunctionVector.
constexpr int kHighestDegree = 4;

// The one-dimensional term φn of a family and its derivative.
ArrayXd term(Family family, const ArrayXd& u, int n) {
  switch (family) {
    case Family::Monomial:
      // Both branches are converted to ArrayXd because a conditional expression needs one common
      // type, and Eigen's ones and powers are different expression types.
      return n == 0 ? ArrayXd(ArrayXd::Ones(u.size())) : ArrayXd(u.pow(n));
    case Family::Hermite:
      return hermite(u, n);
    case Family::Chebyshev:
      return tcheb(u, n);
    case Family::Legendre:
      return legendreP(u, n);
    case Family::Laguerre:
      return laguerre(u, n);
  }
  return {};
}

ArrayXd termDerivative(Family family, const ArrayXd& u, int n) {
  switch (family) {
    case Family::Monomial:
      // Degree 0 is handled apart: 0 * u^(-1) would give NaN where u is 0.
      return n == 0 ? ArrayXd(ArrayXd::Zero(u.size())) : ArrayXd(n * u.pow(n - 1));
    case Family::Hermite:
      return hermiteDerivative(u, n);
    case Family::Chebyshev:
      return tchebDerivative(u, n);
    case Family::Legendre:
      return legendreDerivative(u, n);
    case Family::Laguerre:
      return laguerreDerivative(u, n);
  }
  return {};
}

// The monomial powers x⁰ … x⁴ by successive products, as the terms reuse them.
std::vector<ArrayXd> powers(const ArrayXd& u, int highest) {
  // Powers 0 and 1 are present even for highest = 1; build has already dealt with P <= 0, so the
  // degree here is at least 1.
  std::vector<ArrayXd> result{ArrayXd::Ones(u.size()), u};
  for (int k = 2; k <= highest; ++k) result.push_back(result.back() * u);
  return result;
}

// Takes its terms from tables of powers instead of calling term for each one. Rows start as ones,
// which supplies the constant term in row 0 and the fill of rows above the highest degree.
DriftBasis monomialBasis(const ArrayXd& x, const ArrayXd& y, int P, Eigen::Index rows) {
  const Eigen::Index n = x.size();
  DriftBasis basis{Eigen::MatrixXd::Ones(rows, n), Eigen::MatrixXd::Zero(1, 2 * n)};
  const int degree = std::min(P, kHighestDegree);
  const auto px = powers(x, degree), py = powers(y, degree);
  // Term of the powers (a, b); a coordinate alone is its power, with no factor of ones.
  auto product = [&](int a, int b) -> ArrayXd {
    if (b == 0) return px[a];
    if (a == 0) return py[b];
    return px[a] * py[b];
  };
  // Sized by the capped degree and not by `rows`, so for P above 4 the derivatives cover only the
  // computed terms. Starting from zero lets the loop skip derivatives that vanish.
  basis.dFunctionVectordP = Eigen::MatrixXd::Zero(p_terms(degree), 2 * n);
  Eigen::Index row = 1;
  for (int d = 1; d <= degree; ++d) {
    // The row counter runs on across degrees: row 1 is x, row 2 is y, and degree 2 puts x², xy, y²
    // in rows 3, 4, 5.
    for (int a = d; a >= 0; --a, ++row) {
      const int b = d - a;
      basis.FunctionVector.row(row) = product(a, b).matrix().transpose();
      // The derivative of x^a y^b in x is a x^(a-1) y^b. The test for a > 0 also keeps the index a
      // - 1 from going below zero; the y half does the same with b. For x²y, row 7, the halves
      // hold 2xy and x².
      if (a > 0)
        basis.dFunctionVectordP.row(row).head(n) = (a * product(a - 1, b)).matrix().transpose();
      if (b > 0)
        basis.dFunctionVectordP.row(row).tail(n) = (b * product(a, b - 1)).matrix().transpose();
    }
  }
  return basis;
}

// Forms each term as the product of a polynomial in x and one in y, in the row order of
// monomialBasis.
DriftBasis orthogonalBasis(Family family, const ArrayXd& x, const ArrayXd& y, int P,
                           Eigen::Index rows) {
  const Eigen::Index n = x.size();
  const double fill = family == Family::Laguerre ? 1.0 : 0.0;
  DriftBasis basis{Eigen::MatrixXd::Constant(rows, n, fill), Eigen::MatrixXd::Zero(1, 2 * n)};
  const int degree = std::min(P, kHighestDegree);
  // The fill is zero for all families here but Laguerre, so the constant term has to be set by
  // itself.
  basis.FunctionVector.row(0).setOnes();
  basis.dFunctionVectordP = Eigen::MatrixXd::Zero(p_terms(degree), 2 * n);
  Eigen::Index row = 1;
  for (int d = 1; d <= degree; ++d) {
    for (int a = d; a >= 0; --a, ++row) {
      const int b = d - a;
      ArrayXd value, dx, dy;
      // Bypasses term, because a family's own first polynomial can differ from the coordinate, as
      // 1 - u does for Laguerre.
      if (d == 1) {  // the plain coordinates in every family
        value = a == 1 ? x : y;
        dx = ArrayXd::Constant(n, a == 1 ? 1.0 : 0.0);
        dy = ArrayXd::Constant(n, a == 1 ? 0.0 : 1.0);
      } else if (b == 0) {
        value = term(family, x, a);
        dx = termDerivative(family, x, a);
        dy = ArrayXd::Zero(n);
      } else if (a == 0) {
        value = term(family, y, b);
        dx = ArrayXd::Zero(n);
        dy = termDerivative(family, y, b);
      } else {
        // Each factor depends on one coordinate only, so a partial derivative replaces just that
        // factor. A factor of degree 1 comes from term here, not from the plain coordinate used
        // for d == 1.
        const ArrayXd tx = term(family, x, a), ty = term(family, y, b);
        value = tx * ty;
        dx = termDerivative(family, x, a) * ty;
        dy = tx * termDerivative(family, y, b);
      }
      basis.FunctionVector.row(row) = value.matrix().transpose();
      // The x derivatives fill the first n columns and the y derivatives the last n.
      basis.dFunctionVectordP.row(row) << dx.matrix().transpose(), dy.matrix().transpose();
    }
  }
  return basis;
}

DriftBasis build(Family family, const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P) {
  if (Xtest.size() != Ytest.size())
    throw Error("drift basis: Xtest and Ytest must have the same number of elements");
  const Eigen::Index n = Xtest.size();
  // Without a drift degree only the constant term remains, whose derivatives are zero.
  if (P <= 0) return {Eigen::MatrixXd::Ones(1, n), Eigen::MatrixXd::Zero(1, 2 * n)};
  // Only a message: the computation goes on with the degrees up to the cap.
  if (P > kHighestDegree) std::cout << "Unimplemented option\nP = " << P << "\n";
  const auto rows = static_cast<Eigen::Index>(p_terms(P));
  const ArrayXd x = Xtest.array(), y = Ytest.array();
  if (family == Family::Monomial) return monomialBasis(x, y, P, rows);
  return orthogonalBasis(family, x, y, P, rows);
}

}  // namespace

DriftBasis f_monom(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P) {
  return build(Family::Monomial, Xtest, Ytest, P);
}
DriftBasis f_hermite(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P) {
  return build(Family::Hermite, Xtest, Ytest, P);
}
DriftBasis f_tcheb(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P) {
  return build(Family::Chebyshev, Xtest, Ytest, P);
}
DriftBasis f_legendre(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P) {
  return build(Family::Legendre, Xtest, Ytest, P);
}
DriftBasis f_laguerre(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P) {
  return build(Family::Laguerre, Xtest, Ytest, P);
}

// The text is compared at its full width, trailing blanks included, so "monom" without its three
// blanks is refused.
DriftBasis driftBasis(std::string_view Polin, const Eigen::VectorXd& Xtest,
                      const Eigen::VectorXd& Ytest, int P) {
  if (Polin == "monom   ") return f_monom(Xtest, Ytest, P);
  if (Polin == "hermite ") return f_hermite(Xtest, Ytest, P);
  if (Polin == "tcheb   ") return f_tcheb(Xtest, Ytest, P);
  if (Polin == "legendre") return f_legendre(Xtest, Ytest, P);
  if (Polin == "laguerre") return f_laguerre(Xtest, Ytest, P);
  throw Error("el polinomio esta mal definido; el texto que llego es \"" + std::string(Polin) +
              "\"");
}

}  // namespace calvian::terrain
