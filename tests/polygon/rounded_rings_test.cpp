// Results rounded back to survey coordinates made valid again: vertices brought within the
// tolerance of each other become one, and a ring that then passes through one point twice splits.
#include "polygon/rounded_rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "test_support.h"

namespace calvian::polygon {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A figure eight of two round lobes of `n` vertices each, both counter-clockwise, that meet at
// (cx, cy) and again at a point `gap` from it in both coordinates: a pinched ring once settled.
Contour figureEight(double cx, double cy, double radius, int n, double gap) {
  Contour c;
  for (int k = 0; k < n; ++k) {  // the western lobe, from its eastern point
    const double t = 2 * kPi * k / n;
    appendVertex(c, cx - radius + radius * std::cos(t), cy + radius * std::sin(t));
  }
  for (int k = 0; k < n; ++k) {  // the eastern lobe, from its western point
    const double t = kPi + 2 * kPi * k / n;
    const double x = cx + radius + radius * std::cos(t), y = cy + radius * std::sin(t);
    appendVertex(c, k == 0 ? x + gap : x, k == 0 ? y + gap : y);
  }
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

// Rings of a few vertices and of many (whose vertices are sorted another way), lobes of 50 m at
// survey coordinates and across x = 0, the near vertices far apart along the ring.
TEST(RoundedRings, VerticesBroughtTogetherAreMergedAndThePinchedRingSplits) {
  const double tol = 1e-6;
  for (auto [n, cx] : {std::pair{12, 431287.61},
                       {40, 431287.61},
                       {400, 431287.61},
                       {3000, 431287.61},
                       {3000, -20.0}}) {
    SCOPED_TRACE("lobes of " + std::to_string(n) + " vertices at " + std::to_string(cx));
    const Contour ring = figureEight(cx, 4472183.27, 50, n, tol / 3);
    const PolygonSet settled = settleRoundedRings({ring}, tol);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_NEAR(test::setArea(settled), test::setArea({ring}), 1e-4);
    // A round ring of as many vertices, none near another, comes back as it is.
    Contour round;
    for (int k = 0; k < 2 * n; ++k) {
      const double t = kPi * k / n;
      appendVertex(round, 431287.61 + 50 * std::cos(t), 4472183.27 + 50 * std::sin(t));
    }
    appendVertex(round, round.x.front(), round.y.front());
    EXPECT_EQ(settleRoundedRings({round}, tol), PolygonSet{round});
  }
}

}  // namespace
}  // namespace calvian::polygon
