#pragma once

#include <Eigen/Core>
#include <string_view>

namespace calvian::terrain {

// The drift terms of universal kriging at a set of test points.
struct DriftBasis {
  // p_terms(P) × n: row r holds drift term r at each test point; row 1 is the constant 1.
  Eigen::MatrixXd FunctionVector;
  // rows × 2n: ∂/∂x of each term at the test points, then ∂/∂y at the same points.
  Eigen::MatrixXd dFunctionVectordP;
};

// The five drift families. Terms are ordered by degree, and within a degree the power of x
// falls; rows 2 and 3 are the plain coordinates in every family. Degrees above 4 print
// "Unimplemented option" and the degree on the console and leave the further rows at their
// fill (ones for the monomial and Laguerre families, zeros for the others).
DriftBasis f_monom(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P);
DriftBasis f_hermite(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P);
DriftBasis f_tcheb(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P);
DriftBasis f_legendre(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P);
DriftBasis f_laguerre(const Eigen::VectorXd& Xtest, const Eigen::VectorXd& Ytest, int P);

// The basis of the family named by the 8-character text Polin ("monom   ", "hermite ",
// "tcheb   ", "legendre", "laguerre"); throws calvian::Error
// "el polinomio esta mal definido; el texto que llego es "<Polin>"" for any other text.
DriftBasis driftBasis(std::string_view Polin, const Eigen::VectorXd& Xtest,
                      const Eigen::VectorXd& Ytest, int P);

}  // namespace calvian::terrain
