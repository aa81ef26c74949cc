// Drops traced from the contour window by the first-order helper over an uneven kriged survey:
// each ends where the steepest descent of the same surface ends, never on a slope.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../calc/uneven_site.h"
#include "calc/data_points.h"
#include "calc/kriging_dual.h"
#include "contour_drops_fixture.h"
#include "platform/numeric/convhull.h"

namespace calvian::contours {
namespace {

class DropStopsWindowTest : public test::ContourDropsFixture {
 protected:
  // The survey imported, chosen by a polygon around it in the window opened by Calculate › Drop
  // and bubble paths, and kriged with the variogram typed there (the pop-up's spherical model).
  void siteReady() {
    std::vector<test::SurveyPoint> pts;
    for (const auto& [x, y, z] : test::unevenSurvey()) pts.push_back({X0 + x, Y0 + y, z});
    importPoints(pts, "site.csv");
    menu("menugotas");
    choosePolygon({{-1.5, -1.2}, {301.3, -0.9}, {300.8, 201.1}, {-1.1, 200.7}});
    typedKriging("60", "140");
  }
};

TEST_F(DropStopsWindowTest, FirstOrderDropsEndAtThePitOrTheBorderOfTheSurface) {
  siteReady();
  menu("setearAlgoritmoGotas1");
  const Vertices starts{{214.92, 12.62}, {274.05, 77.91}, {35.35, 150.4}, {160.7, 133.2}};
  tracePaths("pushbutton19", starts);
  const hg::Handles& gotas = contourState().Gotas;
  ASSERT_EQ(gotas.size(), starts.size());

  // The surface the helper krigs: the merged survey with the typed variogram.
  calc::DataPoints p;
  for (const auto& [x, y, z] : test::unevenSurvey())
    p.x.push_back(X0 + x), p.y.push_back(Y0 + y), p.z.push_back(z);
  const calc::DataPoints merged = calc::mergedDataPoints(p);
  terrain::VariogramRecord v;
  v.model = 4, v.Sill = 60, v.Range = 140;
  const calc::KrigingDual kriging(merged, v);
  const num::ConvexHull hull = num::convhull(merged.x, merged.y);
  calc::Ring ring;
  for (std::size_t k = 0; k + 1 < hull.ring.size(); ++k)
    ring.x.push_back(merged.x[std::size_t(hull.ring[k])]),
        ring.y.push_back(merged.y[std::size_t(hull.ring[k])]);
  const double h = (199.6 - 0.2) / 200;
  const calc::DropSurface surface{
      [&](double x, double y) { return kriging.height(x, y); },
      [&](double x, double y) { return kriging.gradient(x, y, 1e-3 * h); }};

  for (std::size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "from (" << starts[i][0] << ", " << starts[i][1] << ")");
    const test::SteepestEnd e =
        test::steepestEnd(surface, ring, true, X0 + starts[i][0], Y0 + starts[i][1], h);
    const auto x = hg::xdataOf(gotas[i]), y = hg::ydataOf(gotas[i]);
    ASSERT_GE(x.size(), 2u);
    EXPECT_LT(std::hypot(x.back() - e.x, y.back() - e.y), e.border ? 3 * h : h)
        << "ends at (" << x.back() - X0 << ", " << y.back() - Y0 << "), not at (" << e.x - X0
        << ", " << e.y - Y0 << ")";
  }
  EXPECT_TRUE(enabled("pushbutton19"));
  EXPECT_TRUE(enabled("pushbutton25"));
}

}  // namespace
}  // namespace calvian::contours
