#pragma once

#include <Eigen/Core>

namespace calvian::terrain {

// One-dimensional terms of the drift families, evaluated element by element.
// Each throws calvian::Error when n is not a whole number ("n should be integer") or, for
// hermite and laguerre, negative.

// Hermite: 1, 2x/√(2√π) (only degree 1 is scaled), then 4x² − 2, 8x³ − 12x, …
Eigen::ArrayXd hermite(const Eigen::ArrayXd& x, double n);
// n! times the Laguerre polynomial Ln: 1, 1 − x, x² − 4x + 2, …
Eigen::ArrayXd laguerre(const Eigen::ArrayXd& x, double n);
// Orthonormal Chebyshev polynomial of the first kind √(2/π)·Tn(x); n = 0 gives the single
// value 1/√π. Throws "x must be in [-1,1]" followed by x when every element of x lies outside
// [−1, 1]; a negative n gives the value for |n|.
Eigen::ArrayXd tcheb(const Eigen::ArrayXd& x, double n);
// Legendre polynomial Pn(x) without normalisation.
Eigen::ArrayXd legendreP(const Eigen::ArrayXd& x, int n);

// Derivatives d/dx of the terms above for n >= 0 (tcheb's n = 0 term is a constant).
Eigen::ArrayXd hermiteDerivative(const Eigen::ArrayXd& x, int n);
Eigen::ArrayXd laguerreDerivative(const Eigen::ArrayXd& x, int n);
Eigen::ArrayXd tchebDerivative(const Eigen::ArrayXd& x, int n);
Eigen::ArrayXd legendreDerivative(const Eigen::ArrayXd& x, int n);

}  // namespace calvian::terrain
