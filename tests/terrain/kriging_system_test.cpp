// The point-at-a-time kriging model against ukstd at the same points.
#include "kriging/kriging_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "error_of.h"
#include "kriging/krige1.h"
#include "kriging/ukstd.h"

namespace calvian::terrain {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// Irregular survey points of a rolling surface, with one repeated plan position.
struct Survey {
  VectorXd X, Y, Z;
};
// The fixed seed gives each run the same points. The last point is moved to about 0.65 m from
// point 3 but keeps the height of its old place, so two close neighbours disagree in height. n
// must be above 4 for the two to be different points.
Survey survey(int n) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> u(0, 1);
  Survey s{VectorXd(n), VectorXd(n), VectorXd(n)};
  for (int i = 0; i < n; ++i) {
    s.X(i) = 352817.4 + 180 * u(rng) + 0.37 * i;
    s.Y(i) = 6241093.1 + 120 * u(rng);
    s.Z(i) = 412 + 6 * std::sin(s.X(i) / 37) + 0.04 * (s.Y(i) - 6241093.1) + 0.3 * u(rng);
  }
  s.X(n - 1) = s.X(3) + 0.61;  // near neighbours of different heights
  s.Y(n - 1) = s.Y(3) - 0.22;
  return s;
}

VariogramRecord record(double model, double sill, double range, std::optional<double> b = {}) {
  VariogramRecord v;
  v.model = model;
  v.Sill = sill;
  v.Range = range;
  v.b = b;
  return v;
}

// Builds the matrix with krige1 and calls ukstd for a single target, all afresh on each call. The
// results argument sets how much is asked for: here 1 is used for the height, 2 when the variance
// is read too and 5 when the gradient is.
UkstdResult ukstdAt(const Survey& s, const VariogramRecord& v, double x, double y, int results) {
  UkstdOptions o;
  o.results = results;
  MatrixXd param(1, 4);
  // The row is filled in the order sill, range, b, r. A missing b goes in as 0 and a missing r as
  // the default.
  param << v.Sill, v.Range, v.b.value_or(0), v.r.value_or(kDefaultVariogramR);
  return ukstd(s.Z, krige1(s.X, s.Y, v).a, 0, "monom   ", std::vector<double>{v.model}, param, s.X,
               s.Y, VectorXd::Constant(1, x), VectorXd::Constant(1, y), o);
}

TEST(KrigingSystem, EqualsUkstdHeightVarianceAndGradient) {
  const Survey s = survey(140);
  // Spherical (covariance form), linear (unbounded: bordered form), exponential.
  for (const VariogramRecord& v : {record(4, 9.5, 85), record(5, 0.08, 1), record(2, 11, 30)}) {
    SCOPED_TRACE(v.model);
    const KrigingSystem system(s.X, s.Y, s.Z, v);
    // The second target is data point 17 itself, so one distance in the system is zero there.
    for (const auto& [x, y] :
         {std::pair{352901.37, 6241150.2}, {s.X(17), s.Y(17)}, {352850.05, 6241101.9}}) {
      const UkstdResult want = ukstdAt(s, v, x, y, 5);
      const KrigingSystem::Estimate got = system.at(x, y);
      EXPECT_NEAR(got.height, want.Zaster(0), 1e-10);
      EXPECT_NEAR(got.variance, want.sigma(0), 1e-10);
      EXPECT_NEAR(got.dzdx, want.Zgrad(0, 0), 1e-10);
      EXPECT_NEAR(got.dzdy, want.Zgrad(0, 1), 1e-10);
      // height() is checked apart from at(), with a tolerance ten times wider.
      EXPECT_NEAR(system.height(x, y), want.Zaster(0), 1e-9);
    }
  }
}

TEST(KrigingSystem, ModelWithoutDerivativeTakesTheSlopeFromTheHeights) {
  const Survey s = survey(90);
  const VariogramRecord v = record(11, 8, 40, 0.7);
  const KrigingSystem system(s.X, s.Y, s.Z, v);
  const double x = 352880.6, y = 6241140.3;
  const UkstdResult want = ukstdAt(s, v, x, y, 2);
  const KrigingSystem::Estimate got = system.at(x, y);
  EXPECT_NEAR(got.height, want.Zaster(0), 1e-10);
  EXPECT_NEAR(got.variance, want.sigma(0), 1e-10);
  // ukstd's own heights a decimetre either side.
  const double d = 0.1;
  // A central difference over 0.2 m, which needs only the heights.
  const double gx =
      (ukstdAt(s, v, x + d, y, 1).Zaster(0) - ukstdAt(s, v, x - d, y, 1).Zaster(0)) / (2 * d);
  const double gy =
      (ukstdAt(s, v, x, y + d, 1).Zaster(0) - ukstdAt(s, v, x, y - d, 1).Zaster(0)) / (2 * d);
  // The tolerance is part absolute, part relative: a slope of 0.5 may differ by 0.0015.
  EXPECT_NEAR(got.dzdx, gx, 1e-3 * (1 + std::abs(gx)));
  EXPECT_NEAR(got.dzdy, gy, 1e-3 * (1 + std::abs(gy)));
  // Without a real slope here, a result of zero could pass the two checks above on their absolute
  // tolerance alone.
  EXPECT_GT(std::hypot(got.dzdx, got.dzdy), 0.01);
}

TEST(KrigingSystem, RefusesWhatItCannotHold) {
  const Survey s = survey(12);
  EXPECT_EQ(test::errorOf([&] { KrigingSystem(s.X, s.Y, s.Z, record(16, 1, 1)); }),
            "unimplemented yet!");
  // One point over the limit, and the message has to name that limit.
  const Eigen::Index n = KrigingSystem::kMaxPoints + 1;
  const VectorXd big = VectorXd::LinSpaced(n, 0, 1);
  EXPECT_NE(test::errorOf([&] { KrigingSystem(big, big, big, record(4, 1, 1)); }).find("5000"),
            std::string::npos);
}

}  // namespace
}  // namespace calvian::terrain
