// The variogram fitting helper, run as the calling program runs it.
#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <random>

#include "helper_exchange.h"

namespace calvian::calc::test {
namespace {

struct Field {
  std::vector<double> x, y, z;
};

// A Gaussian random field with a spherical covariance of the sill and range, sampled at random
// points over a square, drawn through the Cholesky factor of the covariance matrix.
Field sphericalField(int n, double extent, double sill, double range, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> u(0, extent);
  std::normal_distribution<double> normal;
  Field f;
  for (int k = 0; k < n; ++k) {
    f.x.push_back(u(random));
    f.y.push_back(u(random));
  }
  Eigen::MatrixXd C(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double h = std::min(std::hypot(f.x[i] - f.x[j], f.y[i] - f.y[j]) / range, 1.0);
      C(i, j) = sill * (1 - (1.5 * h - 0.5 * h * h * h));
    }
  C.diagonal().array() += 1e-9 * sill;
  Eigen::VectorXd w(n);
  for (int k = 0; k < n; ++k) w(k) = normal(random);
  const Eigen::VectorXd z = Eigen::LLT<Eigen::MatrixXd>(C).matrixL() * w;
  for (int k = 0; k < n; ++k) f.z.push_back(100 + z(k));
  return f;
}

std::string fitRequest(const Field& f, const std::vector<double>& models) {
  return RequestText().vector(f.x).vector(f.y).vector(f.z).vector(models).text();
}

TEST(TavropMlcv, RecoversTheModelAndRangeOfASphericalField) {
  // Some forty ranges² of field: enough for a fit within 15 % in most realisations.
  constexpr double kSill = 4, kRange = 150;
  const Field f = sphericalField(1500, 1000, kSill, kRange, 1);
  Answer answer = runExchange("tavrop_mlcv", fitRequest(f, {2, 3, 4}));
  ASSERT_TRUE(answer.ok()) << answer.firstLine;
  ASSERT_EQ(answer.numbers.size(), 7u);
  const double sill = answer.numbers[0], range = answer.numbers[1];
  EXPECT_EQ(answer.numbers[2], 4);  // spherical
  EXPECT_NEAR(range, kRange, 0.15 * kRange);
  EXPECT_NEAR(sill, kSill, 0.3 * kSill);
  EXPECT_EQ(answer.numbers[3], 0);  // P
  EXPECT_EQ(answer.numbers[4], 1);  // Polin code of the monomials
}

TEST(TavropMlcv, SkipsModelsItCannotFitAndRefusesWhenNoneIsLeft) {
  const Field f = sphericalField(300, 1000, 1, 300, 5);
  Answer answer = runExchange("tavrop_mlcv", fitRequest(f, {8, 4, 99, 4.5}));
  ASSERT_TRUE(answer.ok()) << answer.firstLine;
  EXPECT_EQ(answer.numbers[2], 4);
  for (const std::vector<double>& models : {std::vector<double>{8, 99}, std::vector<double>{}}) {
    const Answer refused = runExchange("tavrop_mlcv", fitRequest(f, models));
    EXPECT_EQ(refused.firstLine.rfind("error: none of the requested variogram models", 0), 0u)
        << refused.firstLine;
  }
}

TEST(TavropMlcv, RefusesDataWithoutAVariogram) {
  const Field flat{{0, 1, 0, 1, 2}, {0, 0, 1, 1, 2}, {5, 5, 5, 5, 5}};
  const Field three{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 4}};  // a repeated position
  for (const auto& [field, reason] :
       {std::pair{flat, "error: all heights are equal"},
        std::pair{three, "error: a variogram needs at least 4 distinct data points"}}) {
    const Answer a = runExchange("tavrop_mlcv", fitRequest(field, {4}));
    EXPECT_EQ(a.firstLine.rfind(reason, 0), 0u) << a.firstLine;
  }
}

}  // namespace
}  // namespace calvian::calc::test
