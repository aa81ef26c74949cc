#pragma once

#include <Eigen/Core>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace calvian::terrain {

struct UkstdResult {
  Eigen::VectorXd Zaster;  // M estimated heights
  Eigen::VectorXd sigma;   // M kriging variances (results >= 2)
  Eigen::MatrixXd lambda;  // N × M kriging weights (results >= 3)
  double COND = 0;         // 2-norm condition number of a + aᵀ (results >= 4)
  Eigen::MatrixXd Zgrad;   // M × 2 surface gradient ∂Ẑ/∂x, ∂Ẑ/∂y (results == 5)
};

struct UkstdOptions {
  // How many of Zaster, sigma, lambda, COND, Zgrad the caller wants (1 to 5); the weights,
  // the condition number and the gradient are computed only when asked for.
  int results = 2;
  // Number of nearest data points per estimate; all of them when not given.
  std::optional<double> NMAX;
  // At most this many threads of the pool; 0 uses num::threadCount(). Results do not depend on it.
  unsigned threads = 0;
  // Called from the calling thread with the fraction of test points done.
  std::function<void(double)> progress;
};

// Kriging estimates at the test points (Xtest, Ytest) from the data (X, Y, Z) and the kriging
// matrix `a` that krige1 built for them. The variogram is a sum of structures: model(i) is the
// model number of row i of param = [S R b r] (b is 0 and r is 1 when the columns are missing,
// as in krige1; pass the record's b and r so that the matrix and the estimate agree).
// Drift degree P with the family Polin; the full neighbourhood supports the constant drift
// only, which is what krige1's matrix is built for. With NMAX below N and at most three results,
// `a` may be empty: each neighbourhood's system is then computed from the structures alone
// (the same numbers as from krige1's matrix of the same variogram), and no N × N matrix is
// needed.
//
// Throws calvian::Error for unsuitable arguments and for a kriging system that is singular
// to working precision (the message quotes its condition number).
UkstdResult ukstd(const Eigen::VectorXd& Z, const Eigen::MatrixXd& a, double P,
                  std::string_view Polin, std::vector<double> model, Eigen::MatrixXd param,
                  const Eigen::VectorXd& X, const Eigen::VectorXd& Y, const Eigen::VectorXd& Xtest,
                  const Eigen::VectorXd& Ytest, const UkstdOptions& options = {});

// The same with the model named by text: every structure whose name begins with it.
UkstdResult ukstd(const Eigen::VectorXd& Z, const Eigen::MatrixXd& a, double P,
                  std::string_view Polin, std::string_view modelName, Eigen::MatrixXd param,
                  const Eigen::VectorXd& X, const Eigen::VectorXd& Y, const Eigen::VectorXd& Xtest,
                  const Eigen::VectorXd& Ytest, const UkstdOptions& options = {});

// The numbers of the models whose name begins with `name` ("sph" → 4, "exp(-h)" → 11, 12).
std::vector<double> variogramModelsNamed(std::string_view name);

}  // namespace calvian::terrain
