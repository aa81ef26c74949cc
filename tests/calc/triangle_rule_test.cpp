/*
 * Checks the quadrature rules for triangles by integrating monomials over the unit right triangle
 * and comparing the sums with the closed-form integrals, then checks how a requested order is
 * matched to a rule.
 */
#include "calc/triangle_rule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/error.h"

namespace calvian::calc {
namespace {

// ∫ x^a y^b over the triangle (0,0), (1,0), (0,1): a! b! / (a + b + 2)!.
double exactMonomial(int a, int b) {
  // tgamma(n + 1) is n!, so a = b = 1 gives 1 · 1 / 4! = 1/24.
  return std::tgamma(a + 1) * std::tgamma(b + 1) / std::tgamma(a + b + 3);
}

double ruleMonomial(const TriangleRule& rule, int a, int b) {
  double sum = 0;
  for (const TrianglePoint& p : rule.points) {
    // With the corners in the order (0,0), (1,0), (0,1), the second and third barycentric
    // coordinates are x and y themselves.
    const double x = p.barycentric[1], y = p.barycentric[2];
    // The weights sum to 1, so the triangle's area, 0.5, scales the sum to an integral.
    sum += 0.5 * p.weight * std::pow(x, a) * std::pow(y, b);
  }
  return sum;
}

TEST(TriangleRule, EachDegreeHasItsPointsAndIntegratesItsPolynomialsExactly) {
  for (auto [degree, points] : {std::pair{1, 1}, {2, 3}, {5, 7}, {7, 13}}) {
    const TriangleRule& rule = triangleRule(degree);
    EXPECT_EQ(rule.degree, degree);
    ASSERT_EQ(rule.points.size(), std::size_t(points));
    double weights = 0;
    for (const TrianglePoint& p : rule.points) {
      weights += p.weight;
      EXPECT_NEAR(p.barycentric[0] + p.barycentric[1] + p.barycentric[2], 1, 1e-15);
    }
    EXPECT_NEAR(weights, 1, 1e-15);
    // These monomials span the polynomials up to the degree, so by linearity exactness on them
    // carries over to every such polynomial.
    for (int a = 0; a <= degree; ++a)
      for (int b = 0; a + b <= degree; ++b)
        EXPECT_NEAR(ruleMonomial(rule, a, b), exactMonomial(a, b), 1e-14 * exactMonomial(a, b))
            << "degree " << degree << ": x^" << a << " y^" << b;
    // One degree more is not exact any longer.
    EXPECT_GT(std::fabs(ruleMonomial(rule, degree + 1, 0) - exactMonomial(degree + 1, 0)), 1e-6)
        << "degree " << degree;
  }
}

TEST(TriangleRule, OrdersBetweenTheRulesTakeTheNextHigherOne) {
  for (auto [requested, used] : {std::pair{-3.0, 1},
                                 {0.0, 1},
                                 {1.0, 1},
                                 {1.5, 2},
                                 {2.0, 2},
                                 {3.0, 5},
                                 {4.0, 5},
                                 {5.0, 5},
                                 {6.0, 7},
                                 {7.0, 7},
                                 {12.0, 7}})
    EXPECT_EQ(supportedOrder(requested), used) << requested;
  // triangleRule does not round up: 3 is refused here, although supportedOrder turns it into 5.
  EXPECT_THROW(triangleRule(3), Error);
}

}  // namespace
}  // namespace calvian::calc
