/*
 * Tests kriging estimates against cases solved by hand, independent solvers and expected error
 * texts. The common path is that matrixFor turns the positions and one variogram structure into
 * the matrix, the same sill and range go to ukstd again as a row of param, and asking selects how
 * many results come back. Matrix and param have to describe the same model, or the data heights
 * are no longer reproduced. Two reference solvers rebuild and solve the system for each test point
 * without calling ukstd. Random inputs use fixed seeds, so a failure repeats.
 */
#include "kriging/ukstd.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "eigen_values.h"
#include "error_of.h"
#include "kriging/krige1.h"
#include "kriging/variogram_model.h"
#include "platform/value/error.h"

namespace calvian::terrain {
namespace {

using calvian::test::errorOf;
using Eigen::MatrixXd;
using Eigen::VectorXd;
using test::vec;

// Builds a matrix from nested lists, one inner list per row. The first row sets the column count,
// so the outer list must not be empty and the rows must have equal length.
MatrixXd rows(std::initializer_list<std::initializer_list<double>> v) {
  MatrixXd m(v.size(), v.begin()->size());
  Eigen::Index i = 0;
  for (const auto& row : v) {
    Eigen::Index j = 0;
    for (double x : row) m(i, j++) = x;
    ++i;
  }
  return m;
}

// A matrix from krige1 for the record that matches one row of ukstd's param.
MatrixXd matrixFor(const VectorXd& X, const VectorXd& Y, double model, double sill, double range,
                   std::optional<double> b = {}, std::optional<double> r = {}) {
  // b and r stay empty unless the caller gives them, which lets a test compare an absent parameter
  // with an explicit one.
  VariogramRecord v;
  v.model = model;
  v.Sill = sill;
  v.Range = range;
  v.b = b;
  v.r = r;
  return krige1(X, Y, v).a;
}

// The result count is cumulative in use: the tests read the estimate from 1, the variance from 2,
// the weights from 3, the condition number from 4 and the slope from 5. An empty NMAX means that
// all data points are used.
UkstdOptions asking(int results, std::optional<double> NMAX = {}) {
  UkstdOptions o;
  o.results = results;
  o.NMAX = NMAX;
  return o;
}

TEST(Ukstd, OneDataPointGivesItsHeightAndTwiceTheVariogram) {
  // With one point the weights must sum to 1, so the weight is 1 and the estimate is 7 everywhere,
  // with no slope. The variogram at distance 5 is 2 · 5 / 10 = 1; the variance counts it once
  // through the weight and once through the multiplier, giving 2.
  const VectorXd X = vec({0}), Y = vec({0}), Z = vec({7});
  const UkstdResult r = ukstd(Z, matrixFor(X, Y, 5, 2, 10), 0, "monom   ", {5}, rows({{2, 10}}), X,
                              Y, vec({5}), vec({0}), asking(5));
  EXPECT_DOUBLE_EQ(r.Zaster(0), 7);
  EXPECT_DOUBLE_EQ(r.sigma(0), 2);
  EXPECT_DOUBLE_EQ(r.lambda(0, 0), 1);
  EXPECT_NEAR(r.Zgrad(0, 0), 0, 1e-15);
  EXPECT_NEAR(r.Zgrad(0, 1), 0, 1e-15);
}

TEST(Ukstd, TwoDataPointsGiveTheMidpointEstimateAndSlope) {
  // The variogram is 10 / 20 = 0.5 between the data points and 5 / 20 = 0.25 to the test point.
  // Weights of 0.5 each satisfy 0.5 · 0.5 = 0.25 with a multiplier of 0, so the variance is 0.25.
  // The slope is 10 / 10 = 1 along x.
  const VectorXd X = vec({0, 10}), Y = vec({0, 0}), Z = vec({0, 10});
  const UkstdResult r = ukstd(Z, matrixFor(X, Y, 5, 1, 20), 0, "monom   ", {5}, rows({{1, 20}}), X,
                              Y, vec({5}), vec({0}), asking(5));
  EXPECT_NEAR(r.Zaster(0), 5, 1e-14);
  EXPECT_NEAR(r.sigma(0), 0.25, 1e-15);
  EXPECT_NEAR(r.lambda(0, 0), 0.5, 1e-15);
  EXPECT_NEAR(r.lambda(1, 0), 0.5, 1e-15);
  EXPECT_NEAR(r.Zgrad(0, 0), 1, 1e-14);
  EXPECT_NEAR(r.Zgrad(0, 1), 0, 1e-15);
}

TEST(Ukstd, NeighbourhoodTiesGoToTheLowerDataIndex) {
  // Data points 1 and 2 tie at lag 0.25; with NMAX = 2 both are taken, the far one is not.
  const VectorXd X = vec({0, 10, 100}), Y = vec({0, 0, 0}), Z = vec({0, 10, 100});
  const MatrixXd a = matrixFor(X, Y, 5, 1, 20);
  const UkstdResult r =
      ukstd(Z, a, 0, "monom   ", {5}, rows({{1, 20}}), X, Y, vec({5}), vec({0}), asking(3, 2));
  EXPECT_NEAR(r.Zaster(0), 5, 1e-14);
  EXPECT_NEAR(r.sigma(0), 0.25, 1e-15);
  // The weights keep one row per data point even for a neighbourhood; the point left out has an
  // exact 0.
  EXPECT_TRUE(r.lambda.isApprox(vec({0.5, 0.5, 0}), 1e-15)) << r.lambda;

  // Five points, test point equally far from points 2 and 4 (behind point 1): with NMAX = 2
  // the lower-numbered of the tied pair wins the last place.
  const VectorXd X5 = vec({1, 0, 5, 0, 9}), Y5 = vec({0, 2, 5, -2, 9}), Z5 = vec({1, 2, 3, 4, 5});
  const UkstdResult t = ukstd(Z5, matrixFor(X5, Y5, 2, 1, 10), 0, "monom   ", {2}, rows({{1, 10}}),
                              X5, Y5, vec({0}), vec({0}), asking(3, 2));
  // Rows count from 0, so the tied points 2 and 4 are rows 1 and 3. Their distance from the origin
  // is 2, behind point 1 at distance 1.
  EXPECT_NE(t.lambda(0, 0), 0);
  EXPECT_NE(t.lambda(1, 0), 0);
  EXPECT_EQ(t.lambda(3, 0), 0);
}

TEST(Ukstd, ATestPointOnADataPointGetsItsHeightWithZeroVariance) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> u(0, 100);
  VectorXd X(12), Y(12), Z(12);
  for (int i = 0; i < 12; ++i) X(i) = u(random), Y(i) = u(random), Z(i) = u(random) / 10;
  struct Model {
    double number, sill, range;
  };
  // The tolerance of 1e-9 has to hold for all six, so each model has its own sill and range.
  for (const Model m : {Model{2, 3, 20}, Model{3, 2, 15}, Model{4, 2, 50}, Model{5, 1, 80},
                        Model{8, 1, 10}, Model{10, 1, 30}}) {
    const MatrixXd a = matrixFor(X, Y, m.number, m.sill, m.range);
    for (std::optional<double> NMAX : {std::optional<double>{}, std::optional<double>{6}}) {
      // On a data point the right-hand side equals that point's column of the matrix, so the
      // solution is a unit vector: weight 1 on the point itself, 0 elsewhere, and a variance of 0.
      // The six nearest points include the point itself, so this holds in a neighbourhood too.
      const UkstdResult r = ukstd(Z, a, 0, "monom   ", {m.number}, rows({{m.sill, m.range}}), X, Y,
                                  X, Y, asking(3, NMAX));
      EXPECT_TRUE(r.Zaster.isApprox(Z, 1e-9)) << "model " << m.number;
      EXPECT_LT(r.sigma.cwiseAbs().maxCoeff(), 1e-9) << "model " << m.number;
      for (int k = 0; k < 12; ++k) EXPECT_NEAR(r.lambda(k, k), 1, 1e-9);
    }
  }
}

// Per-node reference: the bordered system solved column by column with a full-pivoting LU.
struct Reference {
  // One entry per test point; lambda has a row per data point and a column per test point, as in
  // the result of ukstd.
  VectorXd Zaster, sigma;
  MatrixXd lambda;
};
Reference solvePerNode(const VectorXd& Z, const MatrixXd& a, const VectorXd& X, const VectorXd& Y,
                       const VectorXd& Xt, const VectorXd& Yt, double range,
                       const std::function<double(double)>& gamma, Eigen::Index NMAX) {
  const Eigen::Index N = Z.size(), M = Xt.size();
  // The matrix is stored so that adding its transpose gives the full symmetric system; using it
  // alone would solve another system.
  const MatrixXd full = a + a.transpose();
  Reference ref{VectorXd(M), VectorXd(M), MatrixXd::Zero(N, M)};
  for (Eigen::Index k = 0; k < M; ++k) {
    std::vector<Eigen::Index> order(N);
    std::iota(order.begin(), order.end(), 0);
    auto lag = [&](Eigen::Index i) { return std::hypot(X(i) - Xt(k), Y(i) - Yt(k)) / range; };
    // The order starts as 0, 1, 2 and so on, and a stable sort keeps it for equal lags. Ties
    // therefore go to the lower data index, the rule ukstd follows as well.
    std::stable_sort(order.begin(), order.end(),
                     [&](Eigen::Index p, Eigen::Index q) { return lag(p) < lag(q); });
    order.resize(NMAX);
    // Index N is the drift row and column behind the N data points. Appending it after the cut to
    // NMAX keeps it in the system whatever the neighbourhood.
    order.push_back(N);
    MatrixXd A(NMAX + 1, NMAX + 1);
    VectorXd b(NMAX + 1);
    for (Eigen::Index p = 0; p <= NMAX; ++p) {
      for (Eigen::Index q = 0; q <= NMAX; ++q) A(p, q) = full(order[p], order[q]);
      // The final 1 forces the weights to sum to 1; the other entries are the variogram from each
      // neighbour to the test point.
      b(p) = p == NMAX ? 1.0 : gamma(lag(order[p]));
    }
    const VectorXd s = A.fullPivLu().solve(b);
    ref.Zaster(k) = 0;
    for (Eigen::Index p = 0; p < NMAX; ++p) {
      ref.Zaster(k) += s(p) * Z(order[p]);
      // Weights go back to the row of their data index, not their rank by distance; rows of unused
      // points keep the 0 they were created with.
      ref.lambda(order[p], k) = s(p);
    }
    // The product runs over the last entry too, so the multiplier is part of the variance.
    ref.sigma(k) = s.dot(b);
  }
  return ref;
}

TEST(Ukstd, ManyTestPointsEqualThePerNodeSolutionWhateverTheThreads) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> u(0, 100);
  const Eigen::Index N = 60, M = 1100;  // several chunks of test points
  VectorXd X(N), Y(N), Z(N), Xt(M), Yt(M);
  for (Eigen::Index i = 0; i < N; ++i) X(i) = u(random), Y(i) = u(random), Z(i) = u(random);
  for (Eigen::Index k = 0; k < M; ++k) Xt(k) = u(random), Yt(k) = u(random);

  // The spherical model is solved in covariance form, the logarithmic one (unbounded) through
  // the bordered system.
  struct Model {
    double number, range;
    std::function<double(double)> gamma;
  };
  const Model models[] = {{4, 40,
                           [](double h) {
                             // Past the range the lag is held at 1, where the value is 2 · (1.5 -
                             // 0.5) = 2, the sill.
                             const double m = std::min(h, 1.0);
                             return 2 * (1.5 * m - 0.5 * m * m * m);
                           }},
                          {8, 40, [](double h) { return h == 0 ? 0.0 : 2 * (1 - std::log10(h)); }}};
  // The logarithmic variogram is set to 0 at lag 0, where the logarithm has no finite value. NMAX
  // = 60 takes all the data and 8 a local neighbourhood, so each model goes through both ways of
  // solving.
  for (const Model& model : models)
    for (Eigen::Index NMAX : {N, Eigen::Index(8)}) {
      const MatrixXd a = matrixFor(X, Y, model.number, 2, model.range);
      const MatrixXd param = rows({{2, model.range}});
      const Reference ref = solvePerNode(Z, a, X, Y, Xt, Yt, model.range, model.gamma, NMAX);
      // Both option sets start equal, so the thread count is the only difference between the two
      // calls.
      UkstdOptions one = asking(5, double(NMAX)), many = one;
      one.threads = 1;
      many.threads = 5;
      const UkstdResult r1 = ukstd(Z, a, 0, "monom   ", {model.number}, param, X, Y, Xt, Yt, one);
      const UkstdResult r5 = ukstd(Z, a, 0, "monom   ", {model.number}, param, X, Y, Xt, Yt, many);
      EXPECT_LT((r1.Zaster - ref.Zaster).cwiseAbs().maxCoeff(), 1e-9)
          << "model " << model.number << " NMAX " << NMAX;
      EXPECT_LT((r1.sigma - ref.sigma).cwiseAbs().maxCoeff(), 1e-10)
          << "model " << model.number << " NMAX " << NMAX;
      EXPECT_LT((r1.lambda - ref.lambda).cwiseAbs().maxCoeff(), 1e-10)
          << "model " << model.number << " NMAX " << NMAX;
      // Thread counts must not change a single value, hence exact equality here, while the
      // comparison with the reference allows for a different factorisation.
      EXPECT_EQ(r1.Zaster, r5.Zaster);
      EXPECT_EQ(r1.sigma, r5.sigma);
      EXPECT_EQ(r1.lambda, r5.lambda);
      EXPECT_EQ(r1.Zgrad, r5.Zgrad);

      // The estimate alone (dual form) agrees with the weighted one.
      const UkstdResult e =
          ukstd(Z, a, 0, "monom   ", {model.number}, param, X, Y, Xt, Yt, asking(1, double(NMAX)));
      // The estimate is computed by a different route when no weights are asked for, so it is
      // checked against the same reference.
      EXPECT_LT((e.Zaster - ref.Zaster).cwiseAbs().maxCoeff(), 1e-9)
          << "model " << model.number << " NMAX " << NMAX;
    }
}

// Survey-like data: UTM coordinates, an irregular cloud, and test points on and between them.
TEST(Ukstd, ANeighbourhoodWithoutTheMatrixGivesWhatTheMatrixGives) {
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> u(0, 1);
  const Eigen::Index N = 400, M = 900;
  VectorXd X(N), Y(N), Z(N), Xt(M), Yt(M);
  for (Eigen::Index i = 0; i < N; ++i) {
    const double s = 800 * u(random), t = 300 * u(random) * (0.3 + u(random));
    // The local axes s and t are turned against the coordinate axes, so that neighbours are not
    // lined up with x or y.
    X(i) = 431250 + 0.88 * s - 0.47 * t;
    Y(i) = 4581730 + 0.47 * s + 0.88 * t;
    Z(i) = 310 + 0.02 * s - 0.01 * t + u(random);
  }
  for (Eigen::Index k = 0; k < M; ++k) {
    const Eigen::Index i = k % N, j = (k * 7 + 3) % N;
    // The first 400 test points have w = 0 and sit exactly on data points. The rest lie between
    // data points i and j: k = 400 gives i = 0 and j = 2803 mod 400 = 3.
    const double w = k < N ? 0.0 : u(random);
    Xt(k) = X(i) + w * (X(j) - X(i));
    Yt(k) = Y(i) + w * (Y(j) - Y(i));
  }
  struct Model {
    double number, sill, range;
    std::optional<double> b, r;
  };
  // Covers two models with a plain sill and range, one that needs the exponent-like extra b with
  // range 0, and one that needs r.
  for (const Model& m : {Model{4, 25, 300, {}, {}}, Model{5, 10, 120, {}, {}},
                         Model{1, 0.5, 0, 1.2, {}}, Model{15, 3, 200, {}, 2.5}})
    for (double NMAX : {5.0, 16.0})
      for (int results : {1, 2, 3}) {
        SCOPED_TRACE("model " + std::to_string(m.number) + " NMAX " + std::to_string(NMAX) +
                     " results " + std::to_string(results));
        MatrixXd param(1, 4);
        // The columns are sill, range, b and r. An absent r is filled with the default constant,
        // the value a record without r also takes, so the matrix and param still agree.
        param << m.sill, m.range, m.b.value_or(0.0), m.r.value_or(kDefaultVariogramR);
        const MatrixXd a = matrixFor(X, Y, m.number, m.sill, m.range, m.b, m.r);
        const UkstdResult dense =
            ukstd(Z, a, 0, "monom   ", {m.number}, param, X, Y, Xt, Yt, asking(results, NMAX));
        // An empty matrix makes ukstd build each neighbourhood's system from the variogram itself.
        const UkstdResult lean = ukstd(Z, MatrixXd(), 0, "monom   ", {m.number}, param, X, Y, Xt,
                                       Yt, asking(results, NMAX));
        const auto relative = [](const auto& p, const auto& q) {
          // The floor of 1e-300 avoids dividing by zero where the reference value is 0.
          return ((p - q).array().abs() / q.array().abs().max(1e-300)).maxCoeff();
        };
        EXPECT_LE(relative(lean.Zaster, dense.Zaster), 1e-12);
        if (results >= 2) {
          // 25 is the largest sill among the models, so this is an absolute limit on the scale of
          // the variance.
          EXPECT_LE((lean.sigma - dense.sigma).cwiseAbs().maxCoeff(), 1e-12 * 25);
        }
        if (results >= 3) {
          EXPECT_LE((lean.lambda - dense.lambda).cwiseAbs().maxCoeff(), 1e-12);
        }
      }
  // The condition number and the full neighbourhood still need the matrix.
  EXPECT_THROW(
      ukstd(Z, MatrixXd(), 0, "monom   ", {4}, rows({{25, 300}}), X, Y, Xt, Yt, asking(4, 16.0)),
      Error);
  // Without NMAX all data points are used, and that path has no system to factorise when the
  // matrix is empty.
  EXPECT_THROW(ukstd(Z, MatrixXd(), 0, "monom   ", {4}, rows({{25, 300}}), X, Y, Xt, Yt, asking(2)),
               Error);
}

// The neighbourhood estimate computed the plain way: neighbours by sorting every data point
// (distance, then data index), the bordered system built entry by entry (from `a` when given,
// else from the structures), factorised by the library's partial-pivoting LU. `cond` holds the
// library's estimate of each system's condition number.
struct PlainNeighbourhood {
  // Entries of cond stay 0 for test points that were skipped for lack of coordinates.
  UkstdResult r;
  VectorXd cond;
};
PlainNeighbourhood plainNeighbourhood(const VectorXd& Z, const MatrixXd& a,
                                      const std::vector<VariogramStructure>& structures,
                                      const VectorXd& X, const VectorXd& Y, const VectorXd& Xt,
                                      const VectorXd& Yt, Eigen::Index NMAX, int results) {
  // The slope needs two more right-hand sides, the derivatives in x and y, solved with the same
  // factorisation as the estimate.
  const Eigen::Index N = Z.size(), M = Xt.size(), columns = results == 5 ? 3 : 1;
  const auto gamma = [&](double d) {
    double sum = 0;
    for (const auto& s : structures) sum += s(d);
    return sum;
  };
  PlainNeighbourhood plain{{}, VectorXd::Zero(M)};
  UkstdResult& r = plain.r;
  // Estimate, variance and slope begin as NaN and are overwritten only for test points with finite
  // coordinates. The weights begin at 0, because points outside a neighbourhood must show 0.
  r.Zaster = VectorXd::Constant(M, std::nan(""));
  r.sigma = VectorXd::Constant(M, std::nan(""));
  r.lambda = MatrixXd::Zero(N, M);
  r.Zgrad = MatrixXd::Constant(M, 2, std::nan(""));
  for (Eigen::Index k = 0; k < M; ++k) {
    if (!std::isfinite(Xt(k)) || !std::isfinite(Yt(k))) continue;
    // Comparing squared distances gives the same order as distances and needs no square root.
    const auto squared = [&](Eigen::Index i) {
      const double dx = Xt(k) - X(i), dy = Yt(k) - Y(i);
      return dx * dx + dy * dy;
    };
    std::vector<Eigen::Index> np1(N);
    std::iota(np1.begin(), np1.end(), 0);
    std::stable_sort(np1.begin(), np1.end(),
                     [&](Eigen::Index p, Eigen::Index q) { return squared(p) < squared(q); });
    np1.resize(NMAX);
    np1.push_back(N);
    MatrixXd A(NMAX + 1, NMAX + 1), B = MatrixXd::Zero(NMAX + 1, columns);
    for (Eigen::Index c = 0; c <= NMAX; ++c)
      for (Eigen::Index q = 0; q <= NMAX; ++q) {
        // N stands for the drift row and column: 1 against a data point and 0 against itself. With
        // a matrix given, the two mirrored entries are added to get the full value.
        const Eigen::Index i = np1[q], j = np1[c];
        if (a.size() > 0)
          A(q, c) = a(i, j) + a(j, i);
        else if (i == N || j == N)
          A(q, c) = i == j ? 0.0 : 1.0;
        else
          A(q, c) = gamma(std::hypot(X(i) - X(j), Y(i) - Y(j)));
      }
    double largestGamma = 0;
    for (Eigen::Index q = 0; q < NMAX; ++q) {
      const double dx = X(np1[q]) - Xt(k), dy = Y(np1[q]) - Yt(k);
      const double d = std::sqrt(dx * dx + dy * dy);
      B(q, 0) = gamma(d);
      largestGamma = std::max(largestGamma, B(q, 0));
      for (const auto& s : structures)
        if (columns == 3 && d > 0) {
          // Chain rule: the derivative by lag, divided by the range, is the derivative by
          // distance, and dx / d turns it along x. The signs are negative because dx runs from the
          // test point to the data point. Model 1 divides by 1, since its range is not used and
          // may be 0; d = 0 is skipped to avoid a division by zero.
          const double g = s.derivative(d) / (d * (s.model == 1 ? 1.0 : s.R));
          B(q, 1) -= g * dx;
          B(q, 2) -= g * dy;
        }
    }
    // Only the estimate's column gets the 1. The slope columns keep 0 there, so their weights sum
    // to 0 and a constant height has no slope.
    B(NMAX, 0) = 1;
    const Eigen::PartialPivLU<MatrixXd> lu(A);
    // Written as a negated comparison so that a NaN estimate is refused as well as a small one.
    if (!(lu.rcond() >= std::numeric_limits<double>::epsilon())) throw Error("singular");
    plain.cond(k) = 1 / lu.rcond();
    const MatrixXd solution = lu.solve(B);
    // The last index is the drift's and has no height, so it is dropped before the heights are
    // picked.
    const VectorXd z = Z(std::vector<Eigen::Index>(np1.begin(), np1.end() - 1));
    r.Zaster(k) = z.dot(solution.col(0).head(NMAX));
    double sigma = solution.col(0).dot(B.col(0));
    // The lag is taken from the last structure and the nearest data point, np1[0] after the sort.
    const double nearestLag = structures.back().lag(std::sqrt(squared(np1[0])));
    if (sigma < 0 &&
        !(std::fabs(sigma) > 2.220446049250313e-15 * largestGamma && nearestLag > 0.01))
      sigma = -sigma;
    // A negative value stays negative only if it is larger than rounding and the nearest point is
    // more than 0.01 lag away. On a data point the lag is 0, so a variance of -1e-17 becomes
    // 1e-17.
    r.sigma(k) = sigma;
    for (Eigen::Index q = 0; q < NMAX; ++q) r.lambda(np1[q], k) = solution(q, 0);
    if (columns == 3) r.Zgrad.row(k) = z.transpose() * solution.block(0, 1, NMAX, 2);
  }
  return plain;
}

// Survey data in UTM coordinates: stations along three traverses and scattered detail points
// inside a hull at an angle to the axes, two stations observed twice a few centimetres apart.
// Test points: a rotated grid reaching past the data, every tenth station, repeats, and one
// without coordinates (the last).
struct SurveyFixture {
  VectorXd X, Y, Z, Xt, Yt;
  // Builds stations first, then heights from the final positions, then test points. The order
  // matters because later steps address stations by index and the test without a usable last point
  // relies on it being added last.
  SurveyFixture() {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> x, y;
    // Turns local coordinates along and across the survey into projected ones, so the hull lies at
    // an angle to the axes.
    const auto add = [&](double s, double t) {
      x.push_back(431250.137 + 0.81 * s - 0.59 * t);
      y.push_back(4581730.552 + 0.59 * s + 0.81 * t);
    };
    // Three traverses of 60 stations fill indices 0 to 179; the 240 detail points follow as 180 to
    // 419.
    for (int line = 0; line < 3; ++line)
      for (int i = 0; i < 60; ++i) {
        const double t = 150 * line + 40 * u(random);
        add(12.5 * i + 3 * u(random), t);
      }
    for (int i = 0; i < 240; ++i) {
      const double s = 760 * u(random);
      add(s, (300 + 0.2 * s) * u(random) * u(random) + 20);
    }
    // Copies one traverse station and one detail point, each shifted by about 5 cm. They become
    // stations 420 and 421, which gives 422 in all and makes some neighbourhoods badly
    // conditioned.
    x.push_back(x[17] + 0.031), y.push_back(y[17] - 0.044);
    x.push_back(x[301] - 0.052), y.push_back(y[301] + 0.012);
    const Eigen::Index N = Eigen::Index(x.size());
    X = Eigen::Map<VectorXd>(x.data(), N);
    Y = Eigen::Map<VectorXd>(y.data(), N);
    Z.resize(N);
    for (Eigen::Index i = 0; i < N; ++i) {
      const double s = (X(i) - 431250) / 100, t = (Y(i) - 4581730) / 100;
      // A smooth surface with up to 0.05 of noise, so that neighbouring heights are close but not
      // equal.
      Z(i) = 312.4 + 3 * std::sin(s) + 2 * std::cos(1.3 * t) + 0.05 * s * t + 0.05 * u(random);
    }
    std::vector<double> xt, yt;
    // The indices run from -3 to 32 both ways, which gives 36 · 36 = 1296 grid points.
    for (int i = -3; i < 33; ++i)
      for (int j = -3; j < 33; ++j) {
        xt.push_back(431100 + 0.94 * 27.3 * i - 0.34 * 27.3 * j);
        yt.push_back(4581700 + 0.34 * 27.3 * i + 0.94 * 27.3 * j);
      }
    for (Eigen::Index i = 0; i < N; i += 10) xt.push_back(X(i)), yt.push_back(Y(i));
    // Repeats 14 earlier grid points, at indices 0, 21, 42 and so on up to 273.
    for (int k = 0; k < 40; k += 3) xt.push_back(xt[k * 7]), yt.push_back(yt[k * 7]);
    xt.push_back(std::nan("")), yt.push_back(4581800);
    Xt = Eigen::Map<VectorXd>(xt.data(), Eigen::Index(xt.size()));
    Yt = Eigen::Map<VectorXd>(yt.data(), Eigen::Index(yt.size()));
  }
};

// Two correct factorisations of one system differ by about its condition number times the
// rounding unit, so the answers must agree to 1e-12 (relative to the height, the sill, the
// largest weight of the test point, the largest slope) or to 1e-14 times the condition number
// where that is larger: the near-duplicate stations and the gaussian model reach 1e12.
TEST(Ukstd, ANeighbourhoodAgreesWithThePlainSolveToTwelveDigits) {
  const SurveyFixture f;
  struct Model {
    // One model number per row of param; several numbers describe a sum of structures.
    std::vector<double> numbers;
    MatrixXd param;  // rows [S R b r]
    // matrixFor takes a single structure, so a nested model has to run without the matrix.
    bool withMatrix;
  };
  const Model models[] = {{{4}, rows({{25, 300, 0, 0}}), true},
                          {{1, 4}, rows({{0.3, 0, 0, 0}, {25, 300, 0, 0}}), false},
                          {{2}, rows({{12, 140, 0, 0}}), true},
                          {{3}, rows({{6, 90, 0, 0}}), false},
                          {{5}, rows({{10, 500, 0, 0}}), true},
                          {{8}, rows({{2, 200, 0, 0}}), false}};
  // The last test point has no easting and gives NaN, so it is left out of the comparisons and
  // checked on its own.
  const Eigen::Index last = f.Xt.size() - 1;
  for (const Model& m : models)
    for (Eigen::Index NMAX : {16, 5})
      for (int results : {3, 5}) {
        if (results == 5 && !m.withMatrix) continue;  // the slope needs the matrix
        SCOPED_TRACE("model " + std::to_string(m.numbers.back()) + " NMAX " + std::to_string(NMAX) +
                     " results " + std::to_string(results));
        // The reference evaluates the variogram from these structures, which must mirror the rows
        // of param passed to ukstd.
        std::vector<VariogramStructure> structures;
        for (Eigen::Index i = 0; i < m.param.rows(); ++i)
          structures.push_back({int(m.numbers[i]), m.param(i, 0), m.param(i, 1), 0, 0});
        MatrixXd a;
        if (m.withMatrix) a = matrixFor(f.X, f.Y, m.numbers[0], m.param(0, 0), m.param(0, 1));
        const PlainNeighbourhood plain =
            plainNeighbourhood(f.Z, a, structures, f.X, f.Y, f.Xt, f.Yt, NMAX, results);
        // The logarithmic model, decreasing with the lag, reports negative variances.
        ::testing::internal::CaptureStdout();
        const UkstdResult r = ukstd(f.Z, a, 0, "monom   ", m.numbers, m.param, f.X, f.Y, f.Xt, f.Yt,
                                    asking(results, double(NMAX)));
        ::testing::internal::GetCapturedStdout();
        const double sill = m.param.col(0).sum();
        // The slope scale is the largest slope over all test points, because a single slope may be
        // close to 0 and would make a relative limit meaningless.
        const double slope = results == 5 ? plain.r.Zgrad.topRows(last).cwiseAbs().maxCoeff() : 0;
        int outside = 0;
        for (Eigen::Index k = 0; k < last; ++k) {
          // The second limit takes over once the condition number passes 100: at 1e4 the allowance
          // is 1e-14 · 1e4 = 1e-10 instead of 1e-12.
          const double allowed = std::max(1e-12, 1e-14 * plain.cond(k));
          const double weight = plain.r.lambda.col(k).cwiseAbs().maxCoeff();
          // Each comparison over its limit adds 1, so a failure reports how many values are off
          // instead of stopping at the first.
          outside += std::fabs(r.Zaster(k) - plain.r.Zaster(k)) > allowed * std::fabs(plain.r.Zaster(k));
          outside += std::fabs(r.sigma(k) - plain.r.sigma(k)) > allowed * sill;
          outside +=
              (r.lambda.col(k) - plain.r.lambda.col(k)).cwiseAbs().maxCoeff() > allowed * weight;
          if (results == 5)
            outside +=
                (r.Zgrad.row(k) - plain.r.Zgrad.row(k)).cwiseAbs().maxCoeff() > allowed * slope;
        }
        EXPECT_EQ(outside, 0);
        EXPECT_TRUE(std::isnan(r.Zaster(last)) && std::isnan(r.sigma(last)));
      }
  // A station observed twice at one position: both ways refuse the neighbourhoods holding it.
  SurveyFixture twice;
  // Moves station 421 exactly onto station 17. Their rows in the system are then identical, and a
  // neighbourhood holding both has no unique solution.
  twice.X(twice.X.size() - 1) = twice.X(17);
  twice.Y(twice.Y.size() - 1) = twice.Y(17);
  const std::vector<VariogramStructure> spherical = {{4, 25, 300, 0, 0}};
  EXPECT_THROW(plainNeighbourhood(twice.Z, MatrixXd(), spherical, twice.X, twice.Y, twice.Xt,
                                  twice.Yt, 16, 2),
               Error);
  // Only the fixed middle of the message is searched for, leaving the rest of the text free.
  EXPECT_NE(errorOf([&] {
              ukstd(twice.Z, MatrixXd(), 0, "monom   ", {4}, rows({{25, 300}}), twice.X, twice.Y,
                    twice.Xt, twice.Yt, asking(2, 16.0));
            }).find("of a neighbourhood is singular to working precision"),
            std::string::npos);
}

TEST(Ukstd, GradientMatchesFiniteDifferencesOfTheEstimate) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> u(0, 100);
  VectorXd X(25), Y(25), Z(25);
  for (int i = 0; i < 25; ++i) X(i) = u(random), Y(i) = u(random), Z(i) = u(random);
  const double step = 1e-5;
  // Point 0 is where the slope is tested; points 1 and 2 are a step either way in x, points 3 and
  // 4 a step either way in y.
  const VectorXd Xt = vec({41.3, 41.3 + step, 41.3 - step, 41.3, 41.3});
  const VectorXd Yt = vec({57.9, 57.9, 57.9, 57.9 + step, 57.9 - step});
  // The gaussian model gets a short range: a long one makes its system too ill-conditioned for
  // finite differences.
  for (const auto& [model, range] : std::vector<std::pair<double, double>>{
           {2, 120}, {3, 20}, {4, 120}, {5, 120}, {6, 120}, {8, 120}}) {
    const MatrixXd a = matrixFor(X, Y, model, 2, range);
    // In a neighbourhood the differences are meaningful only while all five points choose the same
    // ten neighbours, which is one reason for the tiny step.
    for (std::optional<double> NMAX : {std::optional<double>{}, std::optional<double>{10}}) {
      const UkstdResult r =
          ukstd(Z, a, 0, "monom   ", {model}, rows({{2, range}}), X, Y, Xt, Yt, asking(5, NMAX));
      const double gx = (r.Zaster(1) - r.Zaster(2)) / (2 * step);
      const double gy = (r.Zaster(3) - r.Zaster(4)) / (2 * step);
      // The limit is absolute for slopes below 1 and relative above: a slope of 3 may differ by
      // 3e-5.
      EXPECT_NEAR(r.Zgrad(0, 0), gx, 1e-5 * std::max(1.0, std::fabs(gx))) << "model " << model;
      EXPECT_NEAR(r.Zgrad(0, 1), gy, 1e-5 * std::max(1.0, std::fabs(gy))) << "model " << model;
    }
  }
}

TEST(Ukstd, NestedStructuresAddUpAndTheNuggetRangeIsNotRead) {
  // One data point: the variance is twice the summed variogram at the test point.
  const VectorXd X = vec({0}), Y = vec({0}), Z = vec({1});
  // The matrix is made from the spherical structure alone. With a single data point it holds only
  // a zero lag and the drift, so the nugget would not change it.
  const MatrixXd a = matrixFor(X, Y, 4, 2, 10);
  const UkstdResult r = ukstd(Z, a, 0, "monom   ", {1, 4}, rows({{0.5, 0, 0}, {2, 10, 0}}), X, Y,
                              vec({5}), vec({0}), asking(2));
  // At lag 0.5 the spherical part is 2 · (0.75 - 0.0625) = 1.375. With the nugget's 0.5 that makes
  // 1.875, and twice this is 3.75.
  EXPECT_NEAR(r.sigma(0), 2 * (0.5 + 2 * (0.75 - 0.0625)), 1e-14);
}

TEST(Ukstd, ModelNamesSelectTheirStructures) {
  EXPECT_EQ(variogramModelsNamed("sph"), std::vector<double>{4});
  // One name may select several models, which are then added up like nested structures.
  EXPECT_EQ(variogramModelsNamed("exp(-h)"), (std::vector<double>{11, 12}));
  EXPECT_EQ(variogramModelsNamed("exp(-h^2"), std::vector<double>{});  // longer than 7
  const VectorXd X = vec({0, 10}), Y = vec({0, 0}), Z = vec({0, 10});
  const MatrixXd a = matrixFor(X, Y, 4, 1, 20);
  // The same call by name and by number must match exactly, since a name only chooses the model
  // numbers.
  const UkstdResult byName =
      ukstd(Z, a, 0, "monom   ", "sph", rows({{1, 20}}), X, Y, vec({3}), vec({1}), asking(2));
  const UkstdResult byNumber =
      ukstd(Z, a, 0, "monom   ", {4}, rows({{1, 20}}), X, Y, vec({3}), vec({1}), asking(2));
  EXPECT_EQ(byName.Zaster, byNumber.Zaster);
  EXPECT_EQ(byName.sigma, byNumber.sigma);
}

TEST(Ukstd, NegativeParametersAreTakenAbsoluteWithAComplaint) {
  const VectorXd X = vec({0, 10, 30}), Y = vec({0, 0, 5}), Z = vec({0, 10, 4});
  // The matrix is built with the positive sill, so the two calls below differ only in the sign in
  // param.
  const MatrixXd a = matrixFor(X, Y, 4, 2, 10);
  for (std::optional<double> NMAX : {std::optional<double>{}, std::optional<double>{2}}) {
    ::testing::internal::CaptureStdout();
    const UkstdResult negative = ukstd(Z, a, 0, "monom   ", {4}, rows({{-2, 10}}), X, Y,
                                       vec({28, 1}), vec({4, 0}), asking(3, NMAX));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "some negative parameters... continuing but under complain!\n");
    const UkstdResult positive = ukstd(Z, a, 0, "monom   ", {4}, rows({{2, 10}}), X, Y,
                                       vec({28, 1}), vec({4, 0}), asking(3, NMAX));
    // Exact equality shows that the sign is removed before the first use of the sill, in both the
    // full and the local case.
    EXPECT_EQ(negative.Zaster, positive.Zaster);
    EXPECT_EQ(negative.sigma, positive.sigma);
    // Weights outside a neighbourhood stay 0: point 1 is not among the two nearest of (28, 4).
    EXPECT_EQ(negative.lambda, positive.lambda);
  }
}

TEST(Ukstd, ModelFifteenUsesTheSameParameterInMatrixAndEstimate) {
  const VectorXd X = vec({0, 1, 3, 0.5}), Y = vec({0, 2, 1, 3}), Z = vec({1, 2, 3, 4});
  const MatrixXd a = matrixFor(X, Y, 15, 2, 2, 0.5, 0.8);
  // The queries are the data points. Their heights come back only if the right-hand side uses the
  // same b and r as the matrix, so a mismatch in either shows up here.
  const UkstdResult r =
      ukstd(Z, a, 0, "monom   ", {15}, rows({{2, 2, 0.5, 0.8}}), X, Y, X, Y, asking(2));
  EXPECT_TRUE(r.Zaster.isApprox(Z, 1e-10));
  EXPECT_LT(r.sigma.cwiseAbs().maxCoeff(), 1e-10);
}

// A record as a job stores it gives r the default; a row of param without r takes the same, so
// matrix and estimate agree and the data come back exactly.
TEST(Ukstd, ModelFifteenWithoutRTakesTheDefaultThatJobsStore) {
  const VectorXd X = vec({0, 1, 3, 0.5}), Y = vec({0, 2, 1, 3}), Z = vec({1, 2, 3, 4});
  const MatrixXd stored = matrixFor(X, Y, 15, 2, 2, 0.5, kDefaultVariogramR);
  EXPECT_EQ(matrixFor(X, Y, 15, 2, 2, 0.5), stored);  // a record without r
  // The first four queries are the data points, the last two lie between them, where a different r
  // would still change the estimate.
  const VectorXd xq = vec({0, 1, 3, 0.5, 1.7, 2.2}), yq = vec({0, 2, 1, 3, 0.4, 2.6});
  // This row has three columns and stops at b; the next call spells out the default in a fourth.
  const UkstdResult withoutR =
      ukstd(Z, stored, 0, "monom   ", {15}, rows({{2, 2, 0.5}}), X, Y, xq, yq, asking(2));
  const UkstdResult withR = ukstd(Z, stored, 0, "monom   ", {15},
                                  rows({{2, 2, 0.5, kDefaultVariogramR}}), X, Y, xq, yq, asking(2));
  EXPECT_EQ(withoutR.Zaster, withR.Zaster);
  EXPECT_EQ(withoutR.sigma, withR.sigma);
  // Only the first four can be compared with the data heights; the others have no known answer.
  EXPECT_TRUE(withoutR.Zaster.head(4).isApprox(Z, 1e-10));
  EXPECT_LT(withoutR.sigma.head(4).cwiseAbs().maxCoeff(), 1e-10);
}

TEST(Ukstd, ConditionNumberIsTheTwoNormOne) {
  const VectorXd X = vec({0, 3, 0}), Y = vec({0, 0, 4}), Z = vec({1, 2, 3});
  const MatrixXd a = matrixFor(X, Y, 5, 2, 5);
  const UkstdResult r =
      ukstd(Z, a, 0, "monom   ", {5}, rows({{2, 5}}), X, Y, vec({1}), vec({1}), asking(4));
  // Three data points and the drift make a 4×4 system. Singular values come in decreasing order,
  // so entries 0 and 3 are the largest and the smallest, and their quotient is the condition
  // number in the 2-norm.
  const Eigen::JacobiSVD<MatrixXd> svd(a + a.transpose());
  const double expected = svd.singularValues()(0) / svd.singularValues()(3);
  EXPECT_NEAR(r.COND, expected, 1e-12 * expected);
}

TEST(Ukstd, DriftDegreeAboveZeroWorksInANeighbourhoodOnly) {
  const VectorXd X = vec({0, 10, 30}), Y = vec({0, 0, 5}), Z = vec({0, 10, 4});
  // The matrix carries the constant drift only. A higher degree with all data points is therefore
  // an error, checked with the other argument errors below.
  const MatrixXd a = matrixFor(X, Y, 5, 1, 50);
  // P = 0 uses the monomial family whatever the name says.
  const UkstdResult hermite =
      ukstd(Z, a, 0, "hermite ", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}), asking(2));
  const UkstdResult monom =
      ukstd(Z, a, 0, "monom   ", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}), asking(2));
  EXPECT_EQ(hermite.Zaster, monom.Zaster);
  // A neighbourhood uses the constant drift row of any degree.
  const UkstdResult local2 =
      ukstd(Z, a, 2, "legendre", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}), asking(2, 2));
  const UkstdResult local0 =
      ukstd(Z, a, 0, "monom   ", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}), asking(2, 2));
  // Degree 2 and degree 0 must give the very same estimate, because both end up with the single
  // row of ones.
  EXPECT_EQ(local2.Zaster, local0.Zaster);
}

TEST(Ukstd, ReportsUnsuitableArgumentsWithTheirTexts) {
  const VectorXd X = vec({0, 10, 30}), Y = vec({0, 0, 5}), Z = vec({0, 10, 4});
  const MatrixXd a = matrixFor(X, Y, 5, 1, 50);
  const MatrixXd p = rows({{1, 50}});
  // Wraps a change to the arguments into a call to run later. The returned function copies
  // everything by value and works on fresh copies, so one case cannot affect another.
  auto call = [&](auto&&... change) {
    return [=]() {
      VectorXd Zc = Z, Xc = X, Yc = Y;
      MatrixXd ac = a, pc = p;
      double P = 0;
      std::string Polin = "monom   ";
      std::vector<double> model{5};
      // The starting arguments are valid, so an error can be traced to the change that is applied
      // next.
      UkstdOptions o = asking(2);
      (change(Zc, ac, P, Polin, model, pc, Xc, Yc, o), ...);
      ukstd(Zc, ac, P, Polin, model, pc, Xc, Yc, vec({4}), vec({1}), o);
    };
  };
  struct Case {
    std::function<void()> run;
    std::string message;
  };
  const std::vector<Case> cases = {
      {call([](auto&, auto&, auto&, auto&, auto&, auto&, auto&, auto&, auto& o) { o.NMAX = 4; }),
       "exiting!"},
      {call([](auto&, auto& a2, auto&, auto&, auto&, auto&, auto&, auto&, auto&) {
         // Three data points need a 4×4 matrix, so a row is missing here.
         a2 = MatrixXd::Zero(3, 4);
       }),
       "dimensions of the \"a\" matrix (3,4) do not agree with those of \"Z\" (3) plus 1.0"},
      {call([](auto&, auto&, auto&, auto&, auto&, auto&, auto& x, auto&, auto&) {
         x = vec({0, 1});
       }),
       "dimensions of the \"X\" vector (2) do not match that of vector \"Z\" (3)"},
      {call([](auto&, auto&, auto&, auto&, auto&, auto&, auto&, auto& y, auto&) { y = vec({0}); }),
       "dimensions of the \"Y\" vector (1) do not match that of vector \"Z\" (3)"},
      {call([](auto&, auto&, auto& P, auto& Polin, auto&, auto&, auto&, auto&, auto& o) {
         // The name must have its eight characters, blanks included. Degree 1 is needed because
         // degree 0 does not read the name, and the neighbourhood of 2 is needed because degree 1
         // with all data points has its own error.
         P = 1;
         Polin = "monom";
         o.NMAX = 2;
       }),
       "el polinomio esta mal definido; el texto que llego es \"monom\""},
      {call([](auto&, auto&, auto&, auto&, auto& m, auto&, auto&, auto&, auto&) { m = {16}; }),
       "unimplemented yet!"},
      {call([](auto&, auto&, auto&, auto&, auto& m, auto&, auto&, auto&, auto& o) {
         // Model 10 can be estimated but has no slope, so asking for five results is what triggers
         // the error.
         m = {10};
         o.results = 5;
       }),
       "No esta implementado el RHS para este modelo"},
      {call([](auto&, auto&, auto& P, auto&, auto&, auto&, auto&, auto&, auto&) { P = 1; }),
       "ukstd: the kriging matrix holds the constant drift only; drift degree 1 needs a local "
       "neighbourhood (NMAX < N) or P = 0"},
      {call([](auto&, auto&, auto&, auto&, auto&, auto& pc, auto&, auto&, auto&) {
         // The extra row has no model number to go with it.
         pc = rows({{1, 50}, {1, 10}});
       }),
       "ukstd: param has 2 rows but only 1 variogram models are given"},
      {call([](auto&, auto&, auto&, auto&, auto&, auto& pc, auto&, auto&, auto&) {
         pc = MatrixXd(0, 2);
       }),
       "ukstd: param needs a row [S R] for every variogram structure"},
      {call([](auto&, auto&, auto&, auto&, auto&, auto&, auto& x, auto&, auto& o) {
         // A NaN position has no place in an order by distance, so it must be refused before
         // neighbours are chosen.
         x(1) = std::nan("");
         o.NMAX = 2;
       }),
       "ukstd: the data points need finite X and Y"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.run), c.message);

  // Models 9 to 15 estimate without the gradient. Those with a shape parameter need its column:
  // without it they stop, as an index beyond the row would.
  for (double model : {7.0, 10.0, 11.0, 15.0}) {
    SCOPED_TRACE(model);
    // The matrix always gets b = 0.5, so the calls differ only in whether the row of param has a
    // third column.
    const auto estimate = [&](const MatrixXd& param) {
      ukstd(Z, matrixFor(X, Y, model, 1, 50, 0.5), 0, "monom   ", {model}, param, X, Y, vec({4}),
            vec({1}), asking(2));
    };
    EXPECT_NO_THROW(estimate(rows({{1, 50, 0.5}})));
    // Model 10 has no shape parameter and accepts the two-column row; 7, 11 and 15 do not.
    if (model == 10) {
      EXPECT_NO_THROW(estimate(rows({{1, 50}})));
    } else {
      EXPECT_EQ(errorOf([&] { estimate(rows({{1, 50}})); }), "Index exceeds matrix dimensions.");
    }
  }
  EXPECT_EQ(errorOf([&] {
              ukstd(Z, a, 0, "monom   ", "spline", p, X, Y, vec({4}), vec({1}), asking(2));
            }),
            "ukstd: no variogram model is named \"spline\"");
}

TEST(Ukstd, UnsuitableNmaxIsToldOnTheConsole) {
  const VectorXd X = vec({0, 10, 30}), Y = vec({0, 0, 5}), Z = vec({0, 10, 4});
  const MatrixXd a = matrixFor(X, Y, 5, 1, 50);
  // With three data points, 4 is too many, -1 is below zero and 2.5 is not whole. The text is the
  // number as the console shows it, without trailing zeros.
  for (const auto& [NMAX, text] :
       std::vector<std::pair<double, std::string>>{{4, "4"}, {-1, "-1"}, {2.5, "2.5"}}) {
    ::testing::internal::CaptureStdout();
    // Before C++20 a lambda cannot capture a structured binding, so NMAX is copied into a variable
    // of its own.
    EXPECT_EQ(errorOf([&, NMAX = NMAX] {
                ukstd(Z, a, 0, "monom   ", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}),
                      asking(2, NMAX));
              }),
              "exiting!");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "in ukstd, unsuitable NMAX=" + text + "\n");
  }
  // A neighbourhood of all three points must equal the run without NMAX, in estimates and weights
  // alike.
  const UkstdResult given =
      ukstd(Z, a, 0, "monom   ", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}), asking(3, 3));
  const UkstdResult absent =
      ukstd(Z, a, 0, "monom   ", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}), asking(3));
  EXPECT_EQ(given.Zaster, absent.Zaster);
  EXPECT_EQ(given.lambda, absent.lambda);
}

TEST(Ukstd, ANegativeVarianceInANeighbourhoodIsReportedAndKept) {
  // Beyond ten ranges the logarithmic model is negative, and so is the variance from the one
  // nearest point; a rounding-sized negative variance on a data point is made positive.
  const VectorXd X = vec({0, 1000}), Y = vec({0, 0}), Z = vec({1, 2});
  const MatrixXd a = matrixFor(X, Y, 8, 1, 1);
  ::testing::internal::CaptureStdout();
  // NMAX = 1 leaves the nearest point only. The test point at 200 has lag 200 from the first data
  // point, so its variance is 2 · (1 - log10 200), about -2.6. The test point at 0 lies on that
  // data point.
  const UkstdResult r = ukstd(Z, a, 0, "monom   ", {8}, rows({{1, 1}}), X, Y, vec({200, 0}),
                              vec({0, 0}), asking(2, 1));
  // The message appears once, for the first test point; the second gives none.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "varianza negativa en ukstd\n");
  EXPECT_NEAR(r.sigma(0), 2 * (1 - std::log10(200.0)), 1e-14);
  EXPECT_GE(r.sigma(1), 0);
  EXPECT_EQ(r.Zaster(1), 1);
}

TEST(Ukstd, SingularSystemsAreErrorsNotNaN) {
  // Two data points at one position with the full and a local neighbourhood, and an empty
  // neighbourhood.
  const VectorXd X = vec({0, 0, 10}), Y = vec({0, 0, 0}), Z = vec({1, 2, 3});
  const MatrixXd a = matrixFor(X, Y, 5, 1, 50);
  // From x = 4 the distances are 4, 4 and 6, so a neighbourhood of 2 takes exactly the coinciding
  // pair, whose rows are equal. With NMAX = 0 only the drift's own zero is left to solve.
  for (std::optional<double> NMAX :
       {std::optional<double>{}, std::optional<double>{2}, std::optional<double>{0}}) {
    const std::string message = errorOf([&] {
      ukstd(Z, a, 0, "monom   ", {5}, rows({{1, 50}}), X, Y, vec({4}), vec({1}), asking(2, NMAX));
    });
    // The text is compared up to the opening of the bracket, since the number after it depends on
    // the system.
    EXPECT_NE(message.find("is singular to working precision (condition number"), std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace calvian::terrain
