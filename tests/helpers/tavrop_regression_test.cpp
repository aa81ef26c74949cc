// The robust and total-least-squares line helpers, run as the calling program runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "helper_exchange.h"

namespace calvian::calc::test {
namespace {

// The lengths may differ: a malformed request below sends two x and one y.
struct Points {
  std::vector<double> x, y;
};

std::string lineRequest(const Points& p) {
  return RequestText().vector(p.x).vector(p.y).text();
}

// The end points block: row 1 x, row 2 y, one column per end.
struct Ends {
  double x0, y0, x1, y1;
};

// EXPECT is used because ASSERT needs a function returning void. A block of the wrong shape is
// reported, and the reads below still run.
Ends endsOf(const Block& b) {
  EXPECT_EQ(b.rows, 2u);
  EXPECT_EQ(b.columns, 2u);
  return {b.at(0, 0), b.at(1, 0), b.at(0, 1), b.at(1, 1)};
}

// Points along y = 0.5·x + 3 with small noise, and a cluster of outliers far off the line.
Points noisyLineWithOutliers() {
  // The fixed seed makes the set repeatable. The 25 outliers, about a quarter of the 95 points,
  // gather near (18, -20), where the line itself would be at y = 12.
  std::mt19937 random(17);
  std::normal_distribution<double> noise(0, 0.05);
  std::uniform_real_distribution<double> along(0, 20);
  Points p;
  for (int k = 0; k < 70; ++k) {
    const double x = along(random);
    p.x.push_back(x);
    p.y.push_back(0.5 * x + 3 + noise(random));
  }
  for (int k = 0; k < 25; ++k) {
    p.x.push_back(18 + noise(random) * 10);
    p.y.push_back(-20 + noise(random) * 10);
  }
  return p;
}

// Swapping the two ends changes the sign of both differences, so the slope does not depend on
// their order. The line must not be vertical.
double slopeOf(const Ends& e) {
  return (e.y1 - e.y0) / (e.x1 - e.x0);
}

TEST(TavropRegression, RecoversALineThroughOutliersOnlyWithTheRobustFit) {
  const Points p = noisyLineWithOutliers();
  Answer mcd = runExchange("tavrop-mcd", lineRequest(p));
  ASSERT_TRUE(mcd.ok()) << mcd.firstLine;
  const Ends robust = endsOf(mcd.block());
  EXPECT_NEAR(slopeOf(robust), 0.5, 0.02);
  // Subtracting 0.5·x from a point of the line leaves its intercept, 3.
  EXPECT_NEAR(robust.y0 - 0.5 * robust.x0, 3, 0.1);
  // The segment spans the inliers only: from near x = 0 to near x = 20.
  EXPECT_NEAR(std::min(robust.x0, robust.x1), 0, 1);
  EXPECT_NEAR(std::max(robust.x0, robust.x1), 20, 1);
  // The second block is the centre of the fit as one x, y pair; it must lie on the line too.
  // Nothing follows it.
  const Block centre = mcd.block();
  ASSERT_EQ(centre.columns, 2u);
  EXPECT_NEAR(centre.values[1] - 0.5 * centre.values[0], 3, 0.1);
  EXPECT_TRUE(mcd.atEnd());

  // The same points must pull the plain fit well off the slope, which shows that the outliers are
  // strong enough to make the robust result meaningful.
  Answer tls = runExchange("tavrop-tls", lineRequest(p));
  ASSERT_TRUE(tls.ok()) << tls.firstLine;
  EXPECT_GT(std::fabs(slopeOf(endsOf(tls.block())) - 0.5), 0.3);
}

TEST(TavropRegression, TotalLeastSquaresGivesTheUnitNormalLine) {
  Points p;
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 0.01);
  for (int k = 0; k <= 20; ++k) {  // y = -2x + 1 with noise across the line
    const double x = k * 0.5, n = noise(random);
    // The direction (2, 1) is perpendicular to the line's direction (1, -2), so n moves the point
    // straight off the line, as total least squares assumes.
    p.x.push_back(x + 2 * n);
    p.y.push_back(-2 * x + 1 + n);
  }
  Answer tls = runExchange("tavrop-tls", lineRequest(p));
  ASSERT_TRUE(tls.ok()) << tls.firstLine;
  const Ends e = endsOf(tls.block());
  const Block abc = tls.block();
  ASSERT_EQ(abc.columns, 3u);
  // The line is A·x + B·y + C = 0, hence slope -A/B and intercept -C/B. For y = -2x + 1 the
  // expected values are about 0.894, 0.447 and -0.447. A unit normal still allows two signs; B > 0
  // settles which.
  const double A = abc.values[0], B = abc.values[1], C = abc.values[2];
  EXPECT_NEAR(A * A + B * B, 1, 1e-12);
  EXPECT_GT(B, 0);
  EXPECT_NEAR(-A / B, -2, 0.01);
  EXPECT_NEAR(-C / B, 1, 0.05);
  for (auto [x, y] : {std::pair{e.x0, e.y0}, {e.x1, e.y1}}) EXPECT_NEAR(A * x + B * y + C, 0, 1e-9);
}

// Sets with no scatter to fit, where both helpers must give the same ends.
struct Degenerate {
  std::string name;
  Points points;
  Ends ends;
};

class TavropRegressionDegenerate : public ::testing::TestWithParam<Degenerate> {};

TEST_P(TavropRegressionDegenerate, GiveTheSegmentOfThePoints) {
  for (const char* helper : {"tavrop-mcd", "tavrop-tls"}) {
    Answer a = runExchange(helper, lineRequest(GetParam().points));
    ASSERT_TRUE(a.ok()) << helper << ": " << a.firstLine;
    const Ends e = endsOf(a.block());
    const Ends& want = GetParam().ends;
    EXPECT_NEAR(e.x0, want.x0, 1e-12) << helper;
    EXPECT_NEAR(e.y0, want.y0, 1e-12) << helper;
    EXPECT_NEAR(e.x1, want.x1, 1e-12) << helper;
    EXPECT_NEAR(e.y1, want.y1, 1e-12) << helper;
  }
}

// The ends come in order of increasing x, whatever the input order: the points (3, 4) and (1, 0.5)
// give a segment from (1, 0.5) to (3, 4). One point, or several equal ones, gives a segment of
// zero length.
INSTANTIATE_TEST_SUITE_P(
    Sets, TavropRegressionDegenerate,
    ::testing::Values(Degenerate{"OnePoint", {{2}, {7}}, {2, 7, 2, 7}},
                      Degenerate{"TwoPoints", {{3, 1}, {4, 0.5}}, {1, 0.5, 3, 4}},
                      Degenerate{"AllEqual", {{0.5, 0.5, 0.5}, {-1, -1, -1}}, {0.5, -1, 0.5, -1}},
                      Degenerate{"Collinear", {{0, 1, 2, 4}, {1, 3, 5, 9}}, {0, 1, 4, 9}}),
    [](const auto& info) { return info.param.name; });

TEST(TavropRegression, MalformedRequestsGiveAnErrorAnswerAndTheMarker) {
  for (const char* helper : {"tavrop-mcd", "tavrop-tls"}) {
    // In turn: unequal lengths, no points, a NaN coordinate, and a vector that announces three
    // values but holds one.
    for (const std::string& request :
         {lineRequest({{1, 2}, {1}}), lineRequest({{}, {}}), lineRequest({{1, NAN}, {1, 2}}),
          std::string("user\rkey\r3\r1\r")}) {
      ExchangeFolder folder;
      folder.write("TEMPORAL", request);
      EXPECT_EQ(runHelperProgram(helper, folder), 1);
      EXPECT_TRUE(folder.hasMarker());
      EXPECT_EQ(folder.read("TEMPORAL").rfind("error: ", 0), 0u) << folder.read("TEMPORAL");
    }
  }
}

}  // namespace
}  // namespace calvian::calc::test
