// Where drop and bubble paths stop on a kriged survey of uneven ground: at a pit, a peak or the
// border of the data, for every method, as the steepest descent (ascent) of the same surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "calc/drop_path.h"
#include "calc/kriging_dual.h"
#include "platform/numeric/convhull.h"
#include "uneven_site.h"

namespace calvian::calc {
namespace {

constexpr double X0 = 641283.41, Y0 = 4127640.87;

using test::inset;
using test::steepestEnd;
using End = test::SteepestEnd;

struct Site {
  DataPoints points;
  Ring hull;
  double h = 0;
};

// The survey merged, its hull and the step, as the path helpers form them.
Site survey() {
  DataPoints p;
  for (const auto& [x, y, z] : test::unevenSurvey())
    p.x.push_back(X0 + x), p.y.push_back(Y0 + y), p.z.push_back(z);
  Site site;
  site.points = mergedDataPoints(p);
  const num::ConvexHull hull = num::convhull(site.points.x, site.points.y);
  for (std::size_t k = 0; k + 1 < hull.ring.size(); ++k) {
    site.hull.x.push_back(site.points.x[std::size_t(hull.ring[k])]);
    site.hull.y.push_back(site.points.y[std::size_t(hull.ring[k])]);
  }
  const auto [x0, x1] = std::minmax_element(site.points.x.begin(), site.points.x.end());
  const auto [y0, y1] = std::minmax_element(site.points.y.begin(), site.points.y.end());
  site.h = std::min(*x1 - *x0, *y1 - *y0) / 200;
  return site;
}

// The variogram typed in the contour window (spherical) and a fitted power model.
terrain::VariogramRecord variogram(double model) {
  terrain::VariogramRecord v;
  v.model = model;
  v.Sill = model == 7 ? 0.4 : 60;
  v.Range = model == 7 ? 1 : 140;
  if (model == 7) v.b = 1.5;
  return v;
}

struct KrigedSite {
  explicit KrigedSite(double model)
      : site(survey()),
        kriging(site.points, variogram(model)),
        surface{[this](double x, double y) { return kriging.height(x, y); },
                [this](double x, double y) { return kriging.gradient(x, y, 1e-3 * site.h); }} {}
  Site site;
  KrigingDual kriging;
  DropSurface surface;
};

constexpr DropAlgorithm kMethods[] = {DropAlgorithm::Heuristic, DropAlgorithm::FirstOrder,
                                      DropAlgorithm::FourthOrder};

TEST(DropStops, EveryMethodStopsOnlyAtAPitAPeakOrTheBorder) {
  for (double model : {4.0, 7.0}) {
    const KrigedSite k(model);
    const double h = k.site.h;
    for (DropAlgorithm a : kMethods)
      for (bool down : {true, false}) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < 30; ++i) {
          const double x = X0 + 10 + 280 * u(rng), y = Y0 + 10 + 180 * u(rng);
          SCOPED_TRACE(testing::Message()
                       << "model " << model << " method " << int(a) << (down ? " drop" : " bubble")
                       << " from (" << x - X0 << ", " << y - Y0 << ")");
          const DropPath path = dropPath(k.surface, k.site.hull, a, down, x, y, h);
          const double ex = path.x.back(), ey = path.y.back();
          if (path.stop == DropStop::LeftHull) {
            EXPECT_NEAR(inset(k.site.hull, ex, ey), 0, 1e-6);
            continue;
          }
          ASSERT_EQ(path.stop, DropStop::PitOrPeak);
          // The steepest path from where it stopped goes nowhere: the stop is a pit (peak), or a
          // peak of a shot on the border.
          const End e = steepestEnd(k.surface, k.site.hull, down, ex, ey, h);
          EXPECT_LT(std::hypot(e.x - ex, e.y - ey), h / 4)
              << "stopped on a slope at (" << ex - X0 << ", " << ey - Y0 << ")";
        }
      }
  }
}

// Starts on slopes, away from the divides, whose every path reaches the end of the steepest
// path: its pit (peak) within h, or the border within 3 h.
TEST(DropStops, EveryMethodEndsWhereTheSteepestPathEnds) {
  const KrigedSite k(4);
  const double h = k.site.h;
  const struct {
    double x, y;
    bool down;
  } starts[] = {{214.92, 12.62, true}, {274.05, 77.91, true},   {35.35, 150.4, true},
                {251.3, 171.8, true},  {128.69, 170.91, false}, {227.87, 97.58, false},
                {40.2, 31.7, false}};
  for (const auto& s : starts) {
    const End e = steepestEnd(k.surface, k.site.hull, s.down, X0 + s.x, Y0 + s.y, h);
    for (DropAlgorithm a : kMethods) {
      SCOPED_TRACE(testing::Message()
                   << "method " << int(a) << " from (" << s.x << ", " << s.y << ")");
      const DropPath path = dropPath(k.surface, k.site.hull, a, s.down, X0 + s.x, Y0 + s.y, h);
      EXPECT_EQ(path.stop, e.border ? DropStop::LeftHull : DropStop::PitOrPeak);
      EXPECT_LT(std::hypot(path.x.back() - e.x, path.y.back() - e.y), e.border ? 3 * h : h)
          << "ends at (" << path.x.back() - X0 << ", " << path.y.back() - Y0 << "), not at ("
          << e.x - X0 << ", " << e.y - Y0 << ")";
    }
  }
}

}  // namespace
}  // namespace calvian::calc
