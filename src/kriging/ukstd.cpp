/*
 * Checks the arguments of a kriging run, turns the variogram parameters into structures, sizes the
 * requested results and hands the work to one of two solvers. The overload taking a model name
 * resolves it to model numbers and passes on to the main one. NMAX equal to the number of data
 * points selects the full neighbourhood, anything smaller the local one. The number of results
 * asked for decides which outputs are allocated, whether the matrix may be left out and which
 * models are accepted. The solvers write into the result by index, so its arrays must have their
 * sizes before either is called.
 */
#include "kriging/ukstd.h"

#include <Eigen/Eigenvalues>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include "kriging/drift_bases.h"
#include "kriging/kriging_problem.h"
#include "kriging/variogram_record.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::terrain {

namespace {

std::string count(Eigen::Index n) {
  return std::to_string(n);
}

// Models 7, 9 and 11 to 15 have the shape parameter b.
bool usesShapeParameter(int model) {
  return model == 7 || model == 9 || model >= 11;
}

// NaN fails the first comparison; infinity equals its own floor and is stopped only by isfinite.
bool isWholeNonNegative(double v) {
  return v >= 0 && v == std::floor(v) && std::isfinite(v);
}

// 2-norm condition number of the symmetric system a + aᵀ: largest over smallest |eigenvalue|.
// The solver reads a + aᵀ into its own storage; no copy of the system is made.
double conditionNumber(const Eigen::MatrixXd& a) {
  if (a.size() == 0) return 0;
  const Eigen::VectorXd ev =
      Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(a + a.transpose(), Eigen::EigenvaluesOnly)
          .eigenvalues();
  // The eigenvalues can have either sign, so magnitudes are compared: −2, 1 and 4 give 4 / 1 = 4.
  const double smallest = ev.cwiseAbs().minCoeff();
  return smallest == 0 ? std::numeric_limits<double>::infinity()
                       : ev.cwiseAbs().maxCoeff() / smallest;
}

// The variogram structures of the rows of param, checked for the results asked for.
std::vector<VariogramStructure> structuresOf(const std::vector<double>& model,
                                             const Eigen::MatrixXd& param, int results) {
  if (param.rows() == 0 || param.cols() < 2)
    throw Error("ukstd: param needs a row [S R] for every variogram structure");
  // Only a shortage of models is an error. The loop below runs over the rows of param, so surplus
  // models are ignored: models 11 and 12 with a single row use 11 alone.
  if (param.rows() > static_cast<Eigen::Index>(model.size()))
    throw Error("ukstd: param has " + count(param.rows()) + " rows but only " +
                count(static_cast<Eigen::Index>(model.size())) + " variogram models are given");
  std::vector<VariogramStructure> structures;
  for (Eigen::Index i = 0; i < param.rows(); ++i) {
    VariogramStructure s;
    s.model = variogramModelNumber(model[i]);
    if (s.model == 0) throw Error("unimplemented yet!");
    if (results == 5 && s.model >= 9) throw Error("No esta implementado el RHS para este modelo");
    // The models with a shape parameter read it from the third column; without one they stop,
    // rather than estimate with a shape of 0 that none of them was given.
    if (param.cols() < 3 && usesShapeParameter(s.model))
      throw Error("Index exceeds matrix dimensions.");
    s.S = param(i, 0);
    s.R = param(i, 1);
    s.b = param.cols() > 2 ? param(i, 2) : 0.0;
    s.r = param.cols() > 3 ? param(i, 3) : kDefaultVariogramR;
    structures.push_back(s);
  }
  return structures;
}

}  // namespace

void requireSolvable(const Eigen::PartialPivLU<Eigen::MatrixXd>& lu, const char* which) {
  requireSolvable(lu.rcond(), which);
}

// The test is written so that a NaN estimate fails it and throws as well, reported as "infinite".
// An rcond of 1e-17 lies below the epsilon of about 2.2e-16 and is quoted as a condition number of
// 1e17.
void requireSolvable(double rcond, const char* which) {
  if (rcond >= std::numeric_limits<double>::epsilon()) return;
  const std::string estimate = rcond > 0 ? val::num2str(1 / rcond, 3) : std::string("infinite");
  throw Error(std::string("ukstd: the kriging system") + which +
              " is singular to working precision (condition number " + estimate +
              "); data points may share a position or the variogram may not suit the data");
}

std::vector<double> variogramModelsNamed(std::string_view name) {
  std::vector<double> numbers;
  const auto& names = variogramModelNames();
  // Seven characters from position 6 of each listed name are compared with the text. Model numbers
  // start at 1, so the entry at index 3 yields 4.
  for (std::size_t n = 0; n < names.size(); ++n)
    if (name.size() <= 7 && names[n].substr(6, 7).starts_with(name)) numbers.push_back(n + 1.0);
  return numbers;
}

UkstdResult ukstd(const Eigen::VectorXd& Z, const Eigen::MatrixXd& a, double P,
                  std::string_view Polin, std::string_view modelName, Eigen::MatrixXd param,
                  const Eigen::VectorXd& X, const Eigen::VectorXd& Y, const Eigen::VectorXd& Xtest,
                  const Eigen::VectorXd& Ytest, const UkstdOptions& options) {
  std::vector<double> model = variogramModelsNamed(modelName);
  if (model.empty())
    throw Error("ukstd: no variogram model is named \"" + std::string(modelName) + "\"");
  return ukstd(Z, a, P, Polin, std::move(model), std::move(param), X, Y, Xtest, Ytest, options);
}

UkstdResult ukstd(const Eigen::VectorXd& Z, const Eigen::MatrixXd& a, double P,
                  std::string_view Polin, std::vector<double> model, Eigen::MatrixXd param,
                  const Eigen::VectorXd& X, const Eigen::VectorXd& Y, const Eigen::VectorXd& Xtest,
                  const Eigen::VectorXd& Ytest, const UkstdOptions& options) {
  const Eigen::Index N = Z.size(), M = Xtest.size();
  const int results = options.results;
  // Comes first because the matrix check, the accepted models and the allocations below all depend
  // on this number.
  if (results < 1 || results > 5) throw Error("ukstd: between 1 and 5 results can be asked for");

  const double nmax = options.NMAX.value_or(double(N));
  // An NMAX above N is refused, not cut down to N. The offending value is only printed; the
  // exception itself does not carry it.
  if (!isWholeNonNegative(nmax) || nmax > double(N)) {
    std::cout << "in ukstd, unsuitable NMAX=" << val::num2str(nmax) << "\n";
    throw Error("exiting!");
  }
  // A local neighbourhood below the condition number can go without the matrix.
  const bool withoutMatrix = a.size() == 0 && nmax < double(N) && results <= 3;
  // The matrix has one row and column more than there are data points, for the border of ones: 100
  // points need 101 × 101.
  if (!withoutMatrix && (a.rows() != N + 1 || a.cols() != N + 1))
    throw Error("dimensions of the \"a\" matrix (" + count(a.rows()) + "," + count(a.cols()) +
                ") do not agree with those of \"Z\" (" + count(N) + ") plus 1.0");
  for (const auto& [v, name] : {std::pair{&X, "X"}, std::pair{&Y, "Y"}})
    if (v->size() != N)
      throw Error(std::string("dimensions of the \"") + name + "\" vector (" + count(v->size()) +
                  ") do not match that of vector \"Z\" (" + count(N) + ")");
  // Test points are not held to this: the local solver gives NaN estimates where a coordinate is
  // not finite, and the full one passes a mask of the finite points to its solve.
  if (!X.allFinite() || !Y.allFinite()) throw Error("ukstd: the data points need finite X and Y");
  if (!isWholeNonNegative(P)) throw Error("ukstd: the drift degree P must be a whole number >= 0");
  if (P == 0) Polin = "monom   ";
  if (Ytest.size() != M)
    throw Error("ukstd: Xtest and Ytest must have the same number of elements");

  // Has to come before structuresOf reads param. The absolute value is taken of the whole matrix,
  // shape columns included.
  if ((param.array() < 0).any()) {
    param = param.cwiseAbs();
    std::cout << "some negative parameters... continuing but under complain!\n";
  }

  // The full neighbourhood has room for the constant drift only; a local neighbourhood uses
  // only the constant row of any family. The family is still evaluated for its checks.
  if (P > 0) {
    // The basis itself is discarded; the call is made before the NMAX test, so an error it raises
    // is reported first.
    driftBasis(Polin, Xtest, Ytest, static_cast<int>(P));
    if (nmax == double(N))
      throw Error("ukstd: the kriging matrix holds the constant drift only; drift degree " +
                  val::num2str(P) + " needs a local neighbourhood (NMAX < N) or P = 0");
  }

  const KrigingProblem problem{.Z = Z,
                               .a = a,
                               .X = X,
                               .Y = Y,
                               .Xtest = Xtest,
                               .Ytest = Ytest,
                               .structures = structuresOf(model, param, results),
                               .results = results,
                               .threads = options.threads,
                               .progress = options.progress};

  UkstdResult result;
  // Threads of the solvers fill separate test points of these arrays, so none may be resized once
  // the solving starts.
  result.Zaster = Eigen::VectorXd::Zero(M);
  if (results >= 2) result.sigma = Eigen::VectorXd::Zero(M);
  // The zeros matter for a local neighbourhood, which writes only the weights of its own
  // neighbours; the remaining data points keep weight 0.
  if (results >= 3) result.lambda = Eigen::MatrixXd::Zero(N, M);
  // Taken from the whole matrix even when the estimates use local neighbourhoods. More than three
  // results rule out an empty matrix, so there is one to read here.
  if (results >= 4) result.COND = conditionNumber(a);
  if (results == 5) result.Zgrad = Eigen::MatrixXd::Zero(M, 2);

  // Exact comparison is sound here, as nmax was checked to be a whole number no greater than N.
  if (nmax == double(N))
    krigeFullNeighbourhood(problem, result);
  else
    krigeLocalNeighbourhood(problem, static_cast<Eigen::Index>(nmax), result);
  return result;
}

}  // namespace calvian::terrain
