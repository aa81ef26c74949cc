// Contour lines where they meet the border of the model area, for hulls and boundaries that
// follow no grid, at survey coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "contour_exchange.h"

namespace calvian::calc::test {
namespace {

// Samples known height functions at scattered points of several shapes, has the helper contour
// them, and compares the returned lines with the exact surface and with a model area worked out
// here on its own. A shape maker gives the points and any boundary and hole, surveyOf adds
// heights, levelsOver picks levels, and contoursOf sends the request and reads the answer. Area
// then tells whether a vertex is inside and how far it is from the border. Plane contours must be
// exact up to the border, while those of a paraboloid may err there no more than they do inside.
// The shapes are placed from this origin.
constexpr double kX0 = 431250.37, kY0 = 4581730.81;
using XY = std::pair<double, double>;
using Ring = std::vector<XY>;
using Height = std::function<double(double, double)>;

// A data set with its model area: the hull of the points, within the boundary, outside the hole.
struct Shape {
  std::string name;
  std::vector<XY> points;
  Ring boundary, hole;  // empty: none
  bool convex = true;   // whether A is convex, so a straight line crosses it in one piece
};

// Turns (u, v) counterclockwise by the angle about the origin, then shifts it to survey
// coordinates. With an angle of 0.37, (600, 0) lands about 559.4 east and 217.0 north of the
// origin.
XY local(double u, double v, double angle = 0) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {kX0 + c * u - s * v, kY0 + s * u + c * v};
}

// A few points given twice, as survey files often hold them.
void addRepeats(std::vector<XY>& points) {
  // Repeats the points at 0, 37, 74 and so on to 185, so the list must already hold at least 186;
  // the smallest shape here has 700.
  for (std::size_t k = 0; k < 6; ++k) points.push_back(points[k * 37]);
}

Shape disk() {
  std::mt19937 random(21);
  std::uniform_real_distribution<double> u(-300, 300);
  Shape s{"Disk", {}, {}, {}, true};
  // Draws from the enclosing square and keeps what falls in the circle, until 700 points are kept.
  while (s.points.size() < 700) {
    const double a = u(random), b = u(random);
    if (a * a + b * b <= 300 * 300) s.points.push_back(local(a, b));
  }
  addRepeats(s.points);
  return s;
}

// Points filling an L whose outline is the boundary, with a hole in one arm.
Shape ell() {
  std::mt19937 random(22);
  std::uniform_real_distribution<double> u(0, 1);
  Shape s{"L", {}, {}, {}, false};
  const double angle = 0.23;
  while (s.points.size() < 900) {
    const double a = u(random), b = u(random);
    // The two arms are 0.4 of each side: 204 wide along one and 172 along the other. The
    // boundary's inner corner at (206, 171) follows the same notch, which the convex hull of the
    // points would span.
    if (a < 0.4 || b < 0.4) s.points.push_back(local(510 * a, 430 * b, angle));
  }
  addRepeats(s.points);
  for (auto [a, b] : {XY{3, 2}, {506, 4}, {505, 170}, {206, 171}, {204, 428}, {2, 427}})
    s.boundary.push_back(local(a, b, angle));
  // The hole lies wholly in the arm below 172, clear of the boundary, so level lines can be cut in
  // several pieces there.
  for (auto [a, b] : {XY{310, 60}, {420, 45}, {430, 120}, {330, 130}})
    s.hole.push_back(local(a, b, angle));
  return s;
}

Shape rotatedRectangle() {
  std::mt19937 random(23);
  std::uniform_real_distribution<double> u(0, 600), v(0, 250);
  Shape s{"RotatedRectangle", {}, {}, {}, true};
  // The corners go in first, so the hull is exactly the rectangle whatever the random points are.
  for (auto [a, b] : {XY{0, 0}, {600, 0}, {600, 250}, {0, 250}})
    s.points.push_back(local(a, b, 0.37));
  while (s.points.size() < 800) {
    const double b = v(random), a = u(random);
    s.points.push_back(local(a, b, 0.37));
  }
  addRepeats(s.points);
  return s;
}

Shape randomSquare() {
  std::mt19937 random(24);
  std::uniform_real_distribution<double> u(0, 1000);
  Shape s{"RandomSquare", {}, {}, {}, true};
  while (s.points.size() < 3000) {
    const double b = u(random), a = u(random);
    s.points.push_back(local(a, b));
  }
  addRepeats(s.points);
  return s;
}

// --- The model area, as the test sees it -------------------------------------------------------

double cross(XY o, XY a, XY b) {
  return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// Andrew's monotone chain: the sorted points are swept once for the lower side and once back for
// the upper, giving a counterclockwise ring. Repeated points are erased first, and the test for <=
// 0 also drops points along a straight side. The input must not be empty.
Ring convexHull(std::vector<XY> p) {
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  Ring h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The bound t keeps this return sweep from removing points of the finished lower side.
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The return sweep ends on the starting point again, so the last entry is dropped; the rings
  // here leave their closing edge implied.
  h.resize(k - 1);
  return h;
}

// Counts the edges crossed by a ray going right from p; an odd count means inside. Comparing with
// > on both ends counts a vertex shared by two edges properly and lets only edges with yi != yj
// reach the division. On the ring itself the result may go either way.
bool inRing(const Ring& r, XY p) {
  bool in = false;
  for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
    const auto [xi, yi] = r[i];
    const auto [xj, yj] = r[j];
    if ((yi > p.second) != (yj > p.second) &&
        p.first < (xj - xi) * (p.second - yi) / (yj - yi) + xi)
      in = !in;
  }
  return in;
}

// Projects p on each edge, clamped to the edge's ends, and keeps the shortest distance.
// Neighbouring vertices must differ, or the projection divides by zero. An empty ring gives
// infinity.
double distanceToRing(const Ring& r, XY p) {
  double best = INFINITY;
  for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
    const double ex = r[i].first - r[j].first, ey = r[i].second - r[j].second;
    const double qx = p.first - r[j].first, qy = p.second - r[j].second;
    const double s = std::clamp((qx * ex + qy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    best = std::min(best, std::hypot(qx - s * ex, qy - s * ey));
  }
  return best;
}

// The model area built from the shape's own data, with no use of the helper's answer. An empty
// boundary or hole sets no limit.
class Area {
 public:
  explicit Area(const Shape& s)
      : hull_(convexHull(s.points)), boundary_(s.boundary), hole_(s.hole) {}

  // Measured to each whole ring, without clipping one ring by another.
  double borderDistance(XY p) const {
    double d = distanceToRing(hull_, p);
    if (!boundary_.empty()) d = std::min(d, distanceToRing(boundary_, p));
    if (!hole_.empty()) d = std::min(d, distanceToRing(hole_, p));
    return d;
  }
  // In A or on its border, to `slack` in plan.
  bool holds(XY p, double slack) const {
    // Line ends lie on the border, where rounding could put them on either side, so closeness is
    // accepted before the inside tests are asked.
    if (borderDistance(p) <= slack) return true;
    return inRing(hull_, p) && (boundary_.empty() || inRing(boundary_, p)) &&
           (hole_.empty() || !inRing(hole_, p));
  }

 private:
  Ring hull_, boundary_, hole_;
};

// --- Requests ----------------------------------------------------------------------------------

Survey surveyOf(const Shape& s, const Height& height) {
  Survey v;
  for (auto [x, y] : s.points) {
    v.x.push_back(x);
    v.y.push_back(y);
    v.z.push_back(height(x, y));
  }
  return v;
}

PolygonBlock ringBlock(const Ring& r, double marker) {
  if (r.empty()) return none();
  return PolygonBlock().add(r, marker);
}

// Eleven levels spread over the heights, in millimetres as a surveyor would type them.
std::vector<double> levelsOver(const Survey& s) {
  // The levels sit at 1/12 to 11/12 of the range, so neither the lowest nor the highest height is
  // one. Heights from 800 to 812 give 801, 802 and on to 811.
  const auto [lo, hi] = std::minmax_element(s.z.begin(), s.z.end());
  std::vector<double> levels;
  for (int k = 1; k <= 11; ++k)
    levels.push_back(std::round((*lo + (*hi - *lo) * k / 12) * 1000) / 1000);
  return levels;
}

struct Contours {
  std::vector<Piece> pieces;
  std::vector<double> cnivel;
};

Contours contoursOf(const std::string& method, const Shape& shape, const Survey& survey,
                    const std::vector<double>& levels) {
  const RequestText request = contourRequest(
      method, survey, levels, 80, ringBlock(shape.boundary, 1234), ringBlock(shape.hole, 123456));
  Answer answer = runExchange("tavrop", request.text());
  EXPECT_TRUE(answer.ok()) << answer.firstLine;
  if (!answer.ok()) return {};
  Contours c;
  // Each call of block() takes the next block of the answer, so the pieces must be read before the
  // level values.
  c.pieces = piecesOf(answer.block());
  c.cnivel = answer.block().values;
  return c;
}

// Compares representations, not values: a level that was printed and read back with its last digit
// lost fails, and so would 0.0 against -0.0.
bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// --- A plane ------------------------------------------------------------------------------------

const Height kPlane = [](double x, double y) {
  // The gradient is (0.0123, -0.0071), so level lines run along (0.0071, 0.0123), the direction
  // the plane test measures along.
  return 0.0123 * (x - kX0) - 0.0071 * (y - kY0) + 812.4;
};

using ShapeMaker = Shape (*)();
// The parameter holds a pointer to the maker, so a shape is built when it is called for, not
// stored in the test list.
class PlaneAtTheBorder : public ::testing::TestWithParam<std::tuple<ShapeMaker, const char*>> {};

TEST_P(PlaneAtTheBorder, ContoursLieOnTheirLevelsUpToTheBorderAndNowhereElse) {
  const Shape shape = std::get<0>(GetParam())();
  const std::string method = std::get<1>(GetParam());
  const Survey survey = surveyOf(shape, kPlane);
  const std::vector<double> levels = levelsOver(survey);
  const auto [lo, hi] = std::minmax_element(survey.z.begin(), survey.z.end());
  // A millionth of the height range: across the disk, 600 m at a slope of about 0.0142 gives some
  // 8.5 m, so about 8.5e-6 m.
  const double tolerance = 1e-6 * (*hi - *lo);
  const Area area(shape);
  const Contours c = contoursOf(method, shape, survey, levels);
  ASSERT_FALSE(c.pieces.empty());

  std::set<double> headers;
  std::map<double, int> piecesPerLevel;
  for (const Piece& p : c.pieces) {
    const bool requested =
        std::any_of(levels.begin(), levels.end(), [&](double l) { return sameBits(l, p.level); });
    ASSERT_TRUE(requested) << "header " << p.level << " is not a requested level bit for bit";
    headers.insert(p.level);
    ++piecesPerLevel[p.level];
    // Straight: the vertices advance one way along the level line.
    const double dx = 0.0071, dy = 0.0123;
    std::vector<double> along;
    for (std::size_t k = 0; k < p.x.size(); ++k) {
      EXPECT_NEAR(kPlane(p.x[k], p.y[k]), p.level, tolerance)
          << "vertex " << k << " of " << p.x.size();
      EXPECT_TRUE(area.holds({p.x[k], p.y[k]}, 1e-6)) << "vertex outside the area";
      along.push_back((p.x[k] - kX0) * dx + (p.y[k] - kY0) * dy);
      if (k > 0) {
        // Both ends of a segment may be on the border while it crosses the hole or the notch; its
        // middle point shows that.
        const XY middle{(p.x[k] + p.x[k - 1]) / 2, (p.y[k] + p.y[k - 1]) / 2};
        EXPECT_TRUE(area.holds(middle, 1e-6)) << "a segment leaves the area";
      }
    }
    // Either direction of travel is accepted, but no turning back.
    EXPECT_TRUE(std::is_sorted(along.begin(), along.end()) ||
                std::is_sorted(along.rbegin(), along.rend()));
    // A plane's contours never close: both ends lie on the border.
    EXPECT_LT(area.borderDistance({p.x.front(), p.y.front()}), 1e-6);
    EXPECT_LT(area.borderDistance({p.x.back(), p.y.back()}), 1e-6);
  }
  // The set is sorted and free of repeats, so cnivel must list the drawn levels in ascending
  // order, once each.
  EXPECT_EQ(std::vector<double>(headers.begin(), headers.end()), c.cnivel);
  EXPECT_EQ(headers.size(), levels.size());
  if (shape.convex) {
    for (auto [level, count] : piecesPerLevel) EXPECT_EQ(count, 1) << "level " << level;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlaneAtTheBorder,
    ::testing::Combine(::testing::Values<ShapeMaker>(disk, ell, rotatedRectangle, randomSquare),
                       ::testing::Values("TIN", "CUBICO")),
    [](const auto& info) {
      // Test names join the two parameters, as in Disk_TIN; the shape is built here just for its
      // name.
      return std::get<0>(info.param)().name + "_" + std::string(std::get<1>(info.param));
    });

// --- A paraboloid -------------------------------------------------------------------------------

// The lines drawn inside the area deviate from the surface by the grid's interpolation error:
// at their vertices and, more, between them. Where a line meets the border it must do no worse,
// which a fill from the nearest data point beyond the hull is far from.
TEST(CubicContoursAtTheBorder, OfAParaboloidEndWithinTheInterpolationErrorInside) {
  // The lowest height is 640, at 140 east and 60 north of the origin; 100 m east of there it is
  // 640 + 10000 / 500 = 660.
  const Height bowl = [](double x, double y) {
    const double u = x - (kX0 + 140), v = y - (kY0 + 60);
    return 640 + (u * u + 0.6 * v * v) / 500;
  };
  for (ShapeMaker make : {disk, ell, rotatedRectangle}) {
    const Shape shape = make();
    SCOPED_TRACE(shape.name);
    const Survey survey = surveyOf(shape, bowl);
    const Area area(shape);
    const auto [xlo, xhi] = std::minmax_element(survey.x.begin(), survey.x.end());
    const auto [ylo, yhi] = std::minmax_element(survey.y.begin(), survey.y.end());
    // The grid's cell at detail 80, taken on the shorter side: about 7.5 m for the disk, so the
    // band left out below is about 22.5 m wide.
    const double cell = std::min(*xhi - *xlo, *yhi - *ylo) / 80;
    const auto error = [&](double x, double y, double level) {
      return std::fabs(bowl(x, y) - level);
    };
    const Contours c = contoursOf("CUBICO", shape, survey, levelsOver(survey));
    double inside = 0, ends = 0;
    int open = 0;
    for (const Piece& p : c.pieces) {
      const std::size_t n = p.x.size();
      // A closed line repeats its first vertex exactly at the end; the others are taken as ending
      // at the border, and their two ends are measured.
      if (p.x.front() != p.x.back() || p.y.front() != p.y.back()) {
        ++open;
        ends = std::max(
            {ends, error(p.x[0], p.y[0], p.level), error(p.x[n - 1], p.y[n - 1], p.level)});
      }
      for (std::size_t k = 1; k < n; ++k) {
        const double mx = (p.x[k] + p.x[k - 1]) / 2, my = (p.y[k] + p.y[k - 1]) / 2;
        if (area.borderDistance({mx, my}) < 3 * cell) continue;
        // The middle of the segment is measured as well as the vertex, since a chord strays from
        // the curve between its ends.
        inside = std::max({inside, error(p.x[k], p.y[k], p.level), error(mx, my, p.level)});
      }
    }
    // Without these two checks an answer with no lines would pass, as both maxima would be 0.
    EXPECT_GT(open, 4);
    EXPECT_GT(inside, 0);
    EXPECT_LE(ends, inside);
  }
}
}  // namespace
}  // namespace calvian::calc::test
