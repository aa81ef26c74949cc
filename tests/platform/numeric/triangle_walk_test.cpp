// Point location and nearest-point search on surveys spread over extreme ranges.
#include <gtest/gtest.h>

#include "platform/numeric/triangulation.h"
#include "test_points.h"

namespace calvian::num {
namespace {

// Sixty points lie within about 800 m of each other and one lies up to 1e300 away. Squaring such a
// distance overflows a double, so plain distance or determinant arithmetic would yield infinities.
TEST(TriangleWalk, EveryVertexOfASurveyWithOneFarPointIsFoundAndIsItsOwnNearest) {
  struct Case {
    const char* what;
    double farX, farY;
  };
  const Case cases[] = {
      {"far east", 1e300, 6183700.0},
      {"far north", 512400.0, 1e300},
      {"far south-west", -1e300, -1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Scatter s = testing::randomPoints(60, 3, 512034.25, 512846.75, 6183402.5, 6184207.5);
    s.x.push_back(c.farX);
    s.y.push_back(c.farY);
    const Triangulation tri(s.x, s.y);
    ASSERT_FALSE(tri.degenerate());
    for (std::size_t k = 0; k < s.x.size(); ++k) {
      EXPECT_TRUE(tri.locate(s.x[k], s.y[k]).inside()) << k;
      // Expecting exactly k relies on all positions being distinct.
      EXPECT_EQ(tri.nearestPoint(s.x[k], s.y[k]), int(k));
    }
  }
}

}  // namespace
}  // namespace calvian::num
