// The triangulation made in strips against an exact oracle (triangulation_oracle.h), on surveys
// large enough to be made in strips of more than one chunk of points, whose strips differ.
#include "triangulation_oracle.h"

#include <CGAL/Exact_rational.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/numeric/triangulation.h"
#include "platform/numeric/triangulation_strips.h"
#include "survey_families.h"
#include "test_points.h"
#include "triangulation_surveys.h"

namespace calvian::num {
namespace {

// Sets of that many points made in strips: always, or only where the strips win.
struct StripPointsFor {
  explicit StripPointsFor(std::size_t points, bool always = true) {
    setStripPoints(points);
    setStripsAlways(always);
  }
  ~StripPointsFor() {
    setStripPoints(0);
    setStripsAlways(false);
  }
};

std::string faultsOf(const oracle::Verdict& v) {
  std::string out;
  for (const std::string& f : v.faults) out += "\n  " + f;
  return out;
}

// What each fixture must show of itself, beside the triangulation being right: how its points
// meet the cuts between strips.
enum class AtTheCuts {
  Lattice,      // each cut on a lattice station, its column split between two strips
  NearCircles,  // nothing to check beyond ties found on the cut's both sides
  TakenTwice,   // each cut position taken twice, with a near twin within a micrometre
  RunAlong,     // each cut inside a run of at least 100 shots of its x
  Road,         // every point on a few lines
};

void expectAtTheCuts(const testing::Scatter& s, AtTheCuts kind) {
  const std::size_t count = detail::stripCount(s.x.size());
  const auto cuts = detail::stripCuts(s.x, s.y, count);
  ASSERT_EQ(cuts.at.size() + 1, count);
  // Each point's coordinate along the strips and across them.
  const std::vector<double>& along = cuts.axis ? s.y : s.x;
  const std::vector<double>& across = cuts.axis ? s.x : s.y;
  for (const auto& [cx, cy] : cuts.at) {
    std::size_t sameX = 0, same = 0, near = 0, below = 0;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      sameX += along[i] == cx;
      below += along[i] == cx && across[i] < cy;
      same += along[i] == cx && across[i] == cy;
      near += (along[i] != cx || across[i] != cy) && std::fabs(along[i] - cx) <= 1e-6 &&
              std::fabs(across[i] - cy) <= 1e-6;
    }
    switch (kind) {
      case AtTheCuts::Lattice:
        EXPECT_EQ(cx, std::floor(cx));
        EXPECT_GT(below, 0u) << "the cut's column lies in one strip";
        break;
      case AtTheCuts::TakenTwice:
        EXPECT_GE(same, 2u);
        EXPECT_GE(near, 1u);
        break;
      case AtTheCuts::RunAlong:
        EXPECT_GE(sameX, 100u);
        EXPECT_GT(below, 0u);
        break;
      default:
        break;
    }
  }
}

// Made in strips, each fixture gives CGAL's Delaunay triangulation, cut along x and along y,
// checked by exact predicates: a valid triangulation of the hull, every circle empty (across every
// edge and against the points of the neighbouring strips), and the same triangles as CGAL's. The
// fixtures have 100 000 to 200 000 points, two or more chunks of points, made in 8 strips (the
// lattice also in the 2 strips of the everyday threshold), each tying points on one circle or on
// one line where the strips meet.
TEST(TriangulationOracle, MadeInStripsIsCgalsDelaunayTriangulationOnEveryKindOfSurvey) {
  if (!stripsBuilt()) GTEST_SKIP() << "built with CGAL's plain types: no strips";
  struct Case {
    const char* name;
    testing::Scatter points;
    AtTheCuts atTheCuts;
    std::size_t stripPoints;  // 0: the everyday threshold
  };
  const std::vector<Case> cases = {
      {"lattice at the everyday threshold", testing::latticeSurvey(240000, 3), AtTheCuts::Lattice,
       0},
      {"lattice", testing::latticeSurvey(130000, 4), AtTheCuts::Lattice, 16384},
      {"near circles", testing::nearCircleSurvey(110000, 5), AtTheCuts::NearCircles, 16384},
      {"taken twice", testing::twiceTakenSurvey(110000, 6), AtTheCuts::TakenTwice, 16384},
      {"runs along the cuts", testing::profileRunSurvey(110000, 7), AtTheCuts::RunAlong, 16384},
      {"road", testing::roadSurvey(110000, 8), AtTheCuts::Road, 16384},
  };
  // Each fixture as drawn and turned over (x and y exchanged), which cuts it along the other
  // axis: the strips follow each other across the longer side of the points.
  const auto turnedOver = [](const testing::Scatter& s) { return testing::Scatter{s.y, s.x}; };
  const auto axisOf = [](const testing::Scatter& s) {
    return detail::stripCuts(s.x, s.y, detail::stripCount(s.x.size())).axis;
  };
  for (const Case& drawn : cases) {
    const Case turned{drawn.name, turnedOver(drawn.points), drawn.atTheCuts, drawn.stripPoints};
    {
      const StripPointsFor setting(drawn.stripPoints);
      EXPECT_NE(axisOf(drawn.points), axisOf(turned.points)) << drawn.name;
    }
    for (const Case* each : {&drawn, &turned}) {
      const Case& c = *each;
      SCOPED_TRACE(std::string(c.name) + (each == &turned ? ", turned over, " : ", ") +
                   std::to_string(c.points.x.size()) + " points");
      const StripPointsFor setting(c.stripPoints);
      ASSERT_GT(c.points.x.size(), std::size_t{65536}) << "more than one chunk of points";
      const std::size_t strips = detail::stripCount(c.points.x.size());
      ASSERT_GE(strips, c.stripPoints ? 8u : 2u);
      expectAtTheCuts(c.points, c.atTheCuts);
      const std::size_t before = stripTriangulations();
      const Triangulation tri(c.points.x, c.points.y);
      ASSERT_EQ(stripTriangulations(), before + 1) << "made whole after all";
      const oracle::Verdict v = oracle::check(c.points.x, c.points.y, tri);
      EXPECT_TRUE(v.ok()) << faultsOf(v);
      // The fixture reaches what it is for: triangles across the cuts, points of other strips
      // near them, and (but on the scattered shots taken twice) points tied on one circle.
      EXPECT_GT(v.crossingCuts, 0u);
      EXPECT_GT(v.testedAcrossCut, 0u);
      if (c.atTheCuts != AtTheCuts::TakenTwice) {
        EXPECT_GT(v.tiedTriangles, 0u);
      }
    }
  }
}

// The work of the strips, on every family of survey layouts: the in-circle tests and flips of
// the strips and their seam together (and of the whole after them, where they are not made in
// strips), counted as CGAL makes them, are within a fifth of those of the points made whole, and
// the walks' orientation tests within half as many again; at the everyday threshold (2 strips)
// and in 16 strips. The counts depend on the points and their order alone. The rows that cost
// more are kept in the table below, which says what the program does. The strips insert their
// points as the whole does (the seam's share of them is the difference); where the seam would
// take too many, the points are made whole after a sample of each strip, which no family needs.
TEST(TriangulationOracle, TheStripsWorkNoMoreThanTheWholeOnEveryFamilyOfSurvey) {
  using testing::SurveyFamily;
  const std::set<std::pair<SurveyFamily, std::size_t>> costlier = {};
  constexpr std::size_t kPoints = 150000;
  constexpr double kBound = 1.2;
  for (int f = 0; f < testing::kSurveyFamilies; ++f) {
    const auto family = SurveyFamily(f);
    const testing::Scatter s = testing::surveyFamily(family, kPoints, 11);
    SCOPED_TRACE(std::string(testing::familyName(family)) + ", " + std::to_string(s.x.size()) +
                 " points");
    TriangulationWork whole;
    {
      const StripPointsFor setting(std::numeric_limits<std::size_t>::max(), false);
      whole = Triangulation(s.x, s.y).work();
    }
    for (const std::size_t stripPoints : {std::size_t{0}, std::size_t{16384}}) {
      SCOPED_TRACE("strips of at least " + std::to_string(stripPoints) + " points");
      const StripPointsFor setting(stripPoints, false);
      const std::size_t before = stripTriangulations();
      const Triangulation tri(s.x, s.y);
      // At the everyday threshold every family is made in strips, road sections and long columns
      // too (cut across their length, their straight outer lines the whole's hull), not left to
      // the whole, which holds every record at once.
      if (stripsBuilt() && stripPoints == 0) {
        EXPECT_EQ(stripTriangulations() - before, 1u) << "left to the whole";
      }
      const oracle::Verdict v = oracle::check(s.x, s.y, tri);
      EXPECT_TRUE(v.ok()) << faultsOf(v);
      const TriangulationWork& work = tri.work();
      const auto ratio = [](std::uint64_t a, std::uint64_t b) { return double(a) / double(b); };
      const double circle = ratio(work.inCircleTests, whole.inCircleTests),
                   flips = ratio(work.inside + work.onCircle, whole.inside + whole.onCircle);
      const double walks = double(work.orientationTests) /
                           (1.5 * double(whole.orientationTests) + double(s.x.size()));
      EXPECT_EQ(circle <= kBound && flips <= kBound && walks <= 1,
                !costlier.contains({family, stripPoints}))
          << "in-circle tests " << circle << ", flips " << flips << " of the whole's; walks "
          << walks << " of their bound";
    }
  }
}

// The circle of a strip's triangle is decided exactly to lie between the strips beside it:
// floating point where its error bound allows, exact arithmetic elsewhere. Against the plain
// exact answer on triangles whose circles touch, nearly touch or cross the lines, near-flat
// triangles and triangles of near twins, at survey coordinates.
TEST(TriangulationOracle, TheDiscBetweenTheStripsIsDecidedExactly) {
  using Exact = CGAL::Exact_rational;
  const auto exactly = [](std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c,
                          double left, double right) {
    // Centre and radius squared as exact fractions: (x - a.x)² + (y - a.y)² = r².
    const Exact ax = a[0], ay = a[1], bx = Exact(b[0]) - ax, by = Exact(b[1]) - ay;
    const Exact cx = Exact(c[0]) - ax, cy = Exact(c[1]) - ay;
    const Exact d = 2 * (bx * cy - by * cx);
    if (CGAL::is_zero(d)) return false;
    const Exact b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const Exact ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    const Exact r2 = ux * ux + uy * uy, centre = ax + ux;
    const auto clear = [&](const Exact& gap) { return gap > 0 && gap * gap > r2; };
    return (std::isinf(left) || clear(centre - Exact(left))) &&
           (std::isinf(right) || clear(Exact(right) - centre));
  };
  std::mt19937_64 rng(43);
  std::uniform_real_distribution<double> u(-1, 1);
  std::uniform_int_distribution<int> nudge(-4, 4);
  std::size_t cases = 0, between = 0, wrong = 0;
  std::string first;
  const auto check = [&](std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c,
                         double left, double right) {
    const bool want = exactly(a, b, c, left, right);
    ++cases;
    between += want;
    if (detail::discBetween(a, b, c, left, right) == want) return;
    if (wrong++ == 0) {
      std::ostringstream out;
      out << std::hexfloat << a[0] << "," << a[1] << " " << b[0] << "," << b[1] << " " << c[0]
          << "," << c[1] << " between " << left << " and " << right << ": exactly " << want;
      first = out.str();
    }
  };
  const double x0 = 431000, y0 = 4472000;
  for (int k = 0; k < 20000; ++k) {
    // A circle of centre (cx, cy) and radius r whose reach on the left and right lies exactly
    // on a line, or a few units in the last place either side of it.
    const double r = std::ldexp(1.0, -(k % 30)) * (1 + 0.5 * u(rng));
    const double cx = x0 + 50 * u(rng), cy = y0 + 50 * u(rng);
    std::array<std::array<double, 2>, 3> p;
    for (auto& q : p) {
      const double a = 3.14159 * u(rng);
      q = {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
    if (k % 7 == 0) p[2] = {testing::ulps(p[0][0], nudge(rng)), testing::ulps(p[0][1], 1)};
    if (k % 11 == 0)  // nearly collinear
      p[2] = {0.5 * (p[0][0] + p[1][0]), testing::ulps(0.5 * (p[0][1] + p[1][1]), nudge(rng))};
    const double left = testing::ulps(cx - r, nudge(rng)),
                 right = testing::ulps(cx + r, nudge(rng));
    check(p[0], p[1], p[2], left, right);
    check(p[1], p[2], p[0], left, right);
    check(p[0], p[1], p[2], left, HUGE_VAL);
    check(p[0], p[1], p[2], -HUGE_VAL, right);
    check(p[0], p[1], p[2], cx - 2 * r, cx + 2 * r);
  }
  // Near-flat triangles of circles of 256 m to 2000 km whose far left (or right) lies within a
  // few units in the last place of the line: what rounding moves is then more than what is
  // decided.
  for (int k = 0; k < 20000; ++k) {
    const double r = std::ldexp(1.0, 8 + k % 24), line = x0 + 100 * u(rng), cy = y0 + 100 * u(rng);
    const double side = k % 2 ? 1 : -1, span = 0.5 + 20 * std::fabs(u(rng));
    std::array<std::array<double, 2>, 3> p;
    for (auto& q : p) {
      const double dy = span * u(rng);
      q = {line - side * (r - std::sqrt(r * r - dy * dy)), cy + dy};
    }
    const double at = testing::ulps(line, nudge(rng));
    if (side > 0)
      check(p[0], p[1], p[2], -HUGE_VAL, at);
    else
      check(p[0], p[1], p[2], at, HUGE_VAL);
  }
  // Lattice triangles of a 1 m lattice whose circles touch a line through a column of stations.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const std::array<double, 2> a{x0 + i, y0 + j}, b{x0 + i + 1, y0 + j}, c{x0 + i, y0 + j + 1};
      for (const double left : {x0, x0 + i, x0 + i - 1e-9})
        for (const double right : {x0 + 7, x0 + i + 1, x0 + i + 1 + 1e-9}) {
          check(a, b, c, left, right);
          check(c, a, b, left, right);
        }
    }
  EXPECT_EQ(wrong, 0u) << "of " << cases << ", the first: " << first;
  EXPECT_GT(between, cases / 10);
  EXPECT_LT(between, cases - cases / 10);
}

}  // namespace
}  // namespace calvian::num
