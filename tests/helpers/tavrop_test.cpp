// The contour and terrain-grid helper, run as the calling program runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "contour_exchange.h"

namespace calvian::calc::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Height = std::function<double(double, double)>;

// Random points over [0, 10]² with the four corners, so the hull is the square.
Survey randomSurvey(int n, const Height& height, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, 10);
  Survey s;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
    s.x.push_back(x);
    s.y.push_back(y);
  }
  // The corners count towards n, so n = 10 adds six random points.
  while (int(s.x.size()) < n) {
    s.x.push_back(u(random));
    s.y.push_back(u(random));
  }
  for (std::size_t k = 0; k < s.x.size(); ++k) s.z.push_back(height(s.x[k], s.y[k]));
  return s;
}

// The levels 0.1·k as a program computes them (k·0.1, not the decimal k/10).
std::vector<double> tenthLevels(int from, int to) {
  // For k = 3 the product is 0.30000000000000004, not 0.3. The tests compare levels with exact
  // equality, so a helper that rounded or reprinted them would fail.
  std::vector<double> levels;
  for (int k = from; k <= to; ++k) levels.push_back(k * 0.1);
  return levels;
}

double plane(double x, double y) {
  return 0.1 * x + 0.05 * y + 0.2;
}

// The code is the number that opens the grid block. It is compared for TIN and CUBICO only,
// because the kriging case returns before that check.
struct MethodCase {
  std::string method;
  double code;
};

class PlaneContours : public ::testing::TestWithParam<MethodCase> {};

TEST_P(PlaneContours, AreStraightAtTheRequestedLevelsBitForBit) {
  const Survey s = randomSurvey(150, plane);
  // Levels 0.3 to 1.6 lie strictly between the lowest and highest corner of the plane, so each one
  // must yield a contour.
  const std::vector<double> levels = tenthLevels(3, 16);
  RequestText request = contourRequest(GetParam().method, s, levels, 20, none(), none());
  // Universal kriging with a linear drift reproduces a plane exactly.
  if (GetParam().method == "KRIGEADO") variogram(request, 1, 5, 4, 1, 1);
  // The answer is consumed in order: contours, then the list of levels, then the grid. A block
  // that is not needed still has to be read to reach the next one.
  Answer answer = runExchange("tavrop", request.text());
  ASSERT_TRUE(answer.ok()) << answer.firstLine;

  const std::vector<Piece> pieces = piecesOf(answer.block());
  ASSERT_FALSE(pieces.empty());
  std::set<double> present;
  for (const Piece& p : pieces) {
    // Exact comparison on purpose: the level in a piece's header must be the very double that was
    // requested.
    ASSERT_TRUE(std::find(levels.begin(), levels.end(), p.level) != levels.end())
        << "level " << p.level << " was not requested";
    present.insert(p.level);
    for (std::size_t k = 0; k < p.x.size(); ++k) {
      EXPECT_NEAR(plane(p.x[k], p.y[k]), p.level, 1e-9);
      EXPECT_TRUE(p.x[k] >= -1e-12 && p.x[k] <= 10 + 1e-12 && p.y[k] >= -1e-12 &&
                  p.y[k] <= 10 + 1e-12);
    }
  }
  // Every level crosses the square (the plane runs from 0.2 to 1.7 over it).
  EXPECT_EQ(present.size(), levels.size());
  const Block cnivel = answer.block();
  ASSERT_EQ(cnivel.rows, 1u);
  // The set is sorted and free of repeats, so the list must give each level once, in ascending
  // order.
  EXPECT_EQ(std::vector<double>(present.begin(), present.end()), cnivel.values);

  // Kriging answers with a different grid layout and further blocks, which the kriging tests read.
  if (GetParam().method == "KRIGEADO") return;
  const LayoutA grid = layoutA(answer.block());
  EXPECT_EQ(grid.code, GetParam().code);
  // The detail is a number of intervals, so 20 gives 21 nodes along each axis.
  ASSERT_EQ(grid.x.size(), 21u);
  ASSERT_EQ(grid.y.size(), 21u);
  EXPECT_EQ(grid.x.front(), 0);
  EXPECT_EQ(grid.x.back(), 10);
  for (std::size_t i = 0; i < grid.y.size(); ++i)
    for (std::size_t j = 0; j < grid.x.size(); ++j)
      EXPECT_NEAR(grid.z[i][j], plane(grid.x[j], grid.y[i]), 1e-12);
  EXPECT_TRUE(answer.atEnd());
}

INSTANTIATE_TEST_SUITE_P(Methods, PlaneContours,
                         ::testing::Values(MethodCase{"TIN", 3}, MethodCase{"CUBICO", 1},
                                           MethodCase{"KRIGEADO", 2}),
                         [](const auto& info) { return info.param.method; });

TEST(TavropContours, OfAParaboloidAreCircles) {
  // The contour at level L is a circle of radius √L around (5, 5). Levels 4 and 9 give radii 2 and
  // 3, which stay clear of the edges of the data, so each must come back as a single closed piece.
  const Height paraboloid = [](double x, double y) {
    return (x - 5) * (x - 5) + (y - 5) * (y - 5);
  };
  Survey s;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) {
      s.x.push_back(i * 0.25);
      s.y.push_back(j * 0.25);
      s.z.push_back(paraboloid(i * 0.25, j * 0.25));
    }
  Answer answer =
      runExchange("tavrop", contourRequest("CUBICO", s, {4, 9}, 80, none(), none()).text());
  ASSERT_TRUE(answer.ok()) << answer.firstLine;
  const std::vector<Piece> pieces = piecesOf(answer.block());
  ASSERT_EQ(pieces.size(), 2u);
  for (const Piece& p : pieces) {
    EXPECT_EQ(p.x.front(), p.x.back());  // closed
    for (std::size_t k = 0; k < p.x.size(); ++k)
      EXPECT_NEAR(std::hypot(p.x[k] - 5, p.y[k] - 5), std::sqrt(p.level), 2e-3);
  }
}

// Inside the boundary square [2, 8]² and outside the hole [4, 6]² (a hole's edge is outside).
bool inModelArea(double x, double y) {
  // The edge of the boundary belongs to the area while the edge of a hole does not: x = 2 is
  // inside, x = 4 at y = 5 is outside.
  const bool inBoundary = x >= 2 && x <= 8 && y >= 2 && y <= 8;
  const bool inHole = x >= 4 && x <= 6 && y >= 4 && y <= 6;
  return inBoundary && !inHole;
}

TEST(TavropMasking, LeavesNaNExactlyOutsideBoundaryAndHolesAndCutsContoursAtTheirEdges) {
  const Survey s = randomSurvey(200, plane);
  PolygonBlock dentro, fuera;
  dentro.add(square(2, 8));
  fuera.add({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, 123456);  // not closed: the closing edge is implied
  Answer answer =
      runExchange("tavrop", contourRequest("TIN", s, tenthLevels(2, 16), 24, dentro, fuera).text());
  ASSERT_TRUE(answer.ok()) << answer.firstLine;

  bool reachesBoundary = false, reachesHole = false;
  for (const Piece& p : piecesOf(answer.block())) {
    for (std::size_t k = 0; k + 1 < p.x.size(); ++k) {
      // Middles are tested because the ends of a cut contour may lie on the hole's edge, which
      // counts as outside.
      const double mx = (p.x[k] + p.x[k + 1]) / 2, my = (p.y[k] + p.y[k + 1]) / 2;
      EXPECT_TRUE(inModelArea(mx, my)) << "segment middle (" << mx << ", " << my << ")";
    }
    // A contour is cut at the ends of its piece, so only the first and last points are examined.
    // One end on an edge in any piece is enough to set each flag.
    for (std::size_t k : {std::size_t(0), p.x.size() - 1}) {
      reachesBoundary |= std::fabs(p.x[k] - 2) < 1e-12 || std::fabs(p.y[k] - 8) < 1e-12;
      reachesHole |= std::fabs(p.x[k] - 4) < 1e-12 || std::fabs(p.y[k] - 6) < 1e-12;
    }
  }
  EXPECT_TRUE(reachesBoundary);
  EXPECT_TRUE(reachesHole);

  answer.block();  // cnivel
  const LayoutA grid = layoutA(answer.block());
  EXPECT_EQ(grid.x.front(), 2);  // the grid covers the model area's box
  EXPECT_EQ(grid.x.back(), 8);
  // 24 intervals over a width of 6 make a spacing of 0.25, which is exact in binary. Nodes
  // therefore fall precisely on the edges at 2, 4, 6 and 8, and the check below covers the edge
  // rule as well.
  EXPECT_EQ(grid.x.size(), 25u);
  for (std::size_t i = 0; i < grid.y.size(); ++i)
    for (std::size_t j = 0; j < grid.x.size(); ++j)
      EXPECT_EQ(std::isnan(grid.z[i][j]), !inModelArea(grid.x[j], grid.y[i]))
          << "node (" << grid.x[j] << ", " << grid.y[i] << ")";
}

// Kriging layout B and the blocks after it.
struct LayoutB {
  std::vector<double> x, y;
  std::vector<double> z, error, slope, azimuth;  // x-major: index i * y.size() + j
};

// Reads value by value, so the caller must have consumed the contours and their levels first. The
// node counts come before the coordinates, and the four grids follow one after another, not
// interleaved. With 11 by 11 nodes, node (3, 4) is at index 3·11 + 4 = 37.
LayoutB layoutB(Answer& answer) {
  LayoutB b;
  answer.next();
  answer.next();  // block header
  const std::size_t nx = std::size_t(answer.next()), ny = std::size_t(answer.next());
  for (std::size_t i = 0; i < nx; ++i) b.x.push_back(answer.next());
  for (std::size_t j = 0; j < ny; ++j) b.y.push_back(answer.next());
  for (auto* grid : {&b.z, &b.error, &b.slope, &b.azimuth})
    for (std::size_t k = 0; k < nx * ny; ++k) grid->push_back(answer.next());
  return b;
}

TEST(TavropKriging, ReproducesItsDataWithZeroError) {
  // Data on the nodes of the grid (detail 10 over [0, 10]² gives the integer nodes).
  const Height bumpy = [](double x, double y) { return std::sin(x) + 0.3 * y; };
  Survey s;
  std::mt19937 random(3);
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      // The corners are always kept so that the data span the whole square and the grid nodes land
      // on integers. About a third of the other nodes become data, which leaves plenty of nodes to
      // be estimated.
      const bool corner = (i == 0 || i == 10) && (j == 0 || j == 10);
      if (!corner && random() % 3 != 0) continue;
      s.x.push_back(i);
      s.y.push_back(j);
      s.z.push_back(bumpy(i, j));
    }
  RequestText request = contourRequest("KRIGEADO", s, tenthLevels(0, 40), 10, none(), none());
  variogram(request, 2, 6, 4, 0);
  Answer answer = runExchange("tavrop", request.text());
  ASSERT_TRUE(answer.ok()) << answer.firstLine;
  // Skips the contours and their levels.
  answer.block();
  answer.block();
  const LayoutB b = layoutB(answer);
  ASSERT_EQ(b.x.size(), 11u);
  ASSERT_EQ(b.y.size(), 11u);
  // Looking up doubles by exact value works here because data and nodes are both small integers.
  std::map<std::pair<double, double>, double> data;
  for (std::size_t k = 0; k < s.x.size(); ++k) data[{s.x[k], s.y[k]}] = s.z[k];
  for (std::size_t i = 0; i < b.x.size(); ++i)
    for (std::size_t j = 0; j < b.y.size(); ++j) {
      const std::size_t k = i * b.y.size() + j;
      const auto it = data.find({b.x[i], b.y[j]});
      if (it != data.end()) {
        // At a data point the height must come back unchanged, not merely close, and its error
        // must be exactly zero; away from the data the error must be positive.
        EXPECT_EQ(b.z[k], it->second);
        EXPECT_EQ(b.error[k], 0);
      } else {
        EXPECT_GT(b.error[k], 0);
      }
      // The range is half open, so due north is 0 and never 360.
      EXPECT_GE(b.azimuth[k], 0);
      EXPECT_LT(b.azimuth[k], 360);
    }

  // Error contours carry exactly the levels listed after them.
  std::set<double> headers;
  for (const Piece& p : piecesOf(answer.block())) headers.insert(p.level);
  const Block errlevel = answer.block();
  // Equality with the sorted set means that the listed error levels ascend, do not repeat, and
  // each have at least one contour.
  EXPECT_EQ(std::vector<double>(headers.begin(), headers.end()), errlevel.values);
  EXPECT_GE(headers.size(), 3u);
  // The last three blocks are arrow bodies, arrow heads and flat-spot markers. Any of them may be
  // empty; otherwise they hold x, y rows.
  for (int record = 0; record < 3; ++record) {
    const Block b = answer.block();
    if (!b.empty()) {
      EXPECT_EQ(b.columns, 2u);
    }
  }
  EXPECT_TRUE(answer.atEnd());
}

TEST(TavropKriging, SlopeAndAzimuthOfAPlaneAndItsArrowsPointDownhill) {
  // z = 0.2·x: slope 20 %, steepest descent towards -x, azimuth 270°.
  const Survey s = randomSurvey(60, [](double x, double) { return 0.2 * x; });
  RequestText request = contourRequest("KRIGEADO", s, {0.5}, 20, none(), none());
  variogram(request, 1, 20, 5, 1, 2);
  Answer answer = runExchange("tavrop", request.text());
  ASSERT_TRUE(answer.ok()) << answer.firstLine;
  answer.block();
  answer.block();
  const LayoutB b = layoutB(answer);
  for (std::size_t k = 0; k < b.z.size(); ++k) {
    // Slope is in percent, so a gradient of 0.2 reads 20. Azimuth runs clockwise from +y, which
    // puts -x at 270.
    EXPECT_NEAR(b.slope[k], 20, 1e-6);
    EXPECT_NEAR(b.azimuth[k], 270, 1e-6);
  }
  // Skips the error contours and their levels to reach the arrow bodies.
  answer.block();
  answer.block();
  const Block bodies = answer.block();
  ASSERT_FALSE(bodies.empty());
  // Each arrow takes three rows, tail, tip and separator, hence the stride of 3. The last
  // separator may be absent, so it is checked only when the row exists. The tip must have the
  // smaller x, which is downhill on this plane, at an unchanged y.
  for (std::size_t r = 0; r + 1 < bodies.rows; r += 3) {  // two points then a NaN row
    EXPECT_LT(bodies.at(r + 1, 0), bodies.at(r, 0));
    EXPECT_NEAR(bodies.at(r + 1, 1), bodies.at(r, 1), 1e-9);
    if (r + 2 < bodies.rows) {
      EXPECT_TRUE(std::isnan(bodies.at(r + 2, 0)));
    }
  }
  answer.block();                       // heads
  EXPECT_TRUE(answer.block().empty());  // no flat spot, no markers
}

struct Malformed {
  std::string name;
  std::string request;  // empty: no request file at all
};

// A small request the helper accepts, used whole by the exchange test and cut short by the
// malformed ones.
std::string validTin() {
  const Survey s = randomSurvey(10, plane);
  return contourRequest("TIN", s, {1}, 10, none(), none()).text();
}

std::vector<Malformed> malformedRequests() {
  const Survey s = randomSurvey(10, plane);
  // Builds a request line by line, for defects that contourRequest cannot produce, such as a count
  // larger than the data that follow.
  const auto with = [&](std::function<void(RequestText&)> build) {
    RequestText r;
    build(r);
    return r.text();
  };
  Survey collinear{{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
  RequestText kriging = contourRequest("KRIGEADO", s, {1}, 10, none(), none());
  // The variogram values are written one at a time so that the first, the sill, can be
  // 123412341234, which the helper has to refuse.
  kriging.real(123412341234).real(5).real(4).real(0).real(1).real(0).real(0);
  // The vertex count of 3 is right; only the header value differs from the 123456 used for a
  // proper polygon.
  PolygonBlock badHeader{{99, 1, 2, 3}, {3, 1, 2, 3}};
  // Half the text ends in the middle of the request, so what has been read up to there is well
  // formed.
  std::string cut = validTin();
  cut.resize(cut.size() / 2);
  return {
      {"NoRequestFile", ""},
      {"OnlyCredentials", "user\rkey\r"},
      {"UnknownMethod", contourRequest("RBF", s, {1}, 10, none(), none()).text()},
      {"Truncated", cut},
      {"CountBeyondTheEnd", with([](RequestText& r) { r.line("TIN").line("500").line("1"); })},
      {"WordInsteadOfNumber",
       with([](RequestText& r) { r.line("TIN").line("2").line("1").line("x1"); })},
      {"UnequalLengths", with([&](RequestText& r) {
         r.line("TIN").vector(s.x).vector({1, 2}).vector(s.z);
       })},
      {"NaNCoordinate", with([&](RequestText& r) {
         Survey t = s;
         t.x[3] = kNaN;
         r.line("TIN").vector(t.x).vector(t.y).vector(t.z);
       })},
      {"BadBoundaryHeader", contourRequest("TIN", s, {1}, 10, badHeader, none()).text()},
      {"ZeroDetail", contourRequest("TIN", s, {1}, 0, none(), none()).text()},
      {"MissingSill", kriging.text()},
      {"CollinearPoints", contourRequest("TIN", collinear, {1}, 10, none(), none()).text()},
      {"TwoPoints",
       contourRequest("CUBICO", Survey{{0, 1}, {0, 1}, {0, 1}}, {1}, 10, none(), none()).text()},
      {"BoundaryAwayFromTheData",
       contourRequest("TIN", s, {1}, 10, PolygonBlock().add(square(20, 30)), none()).text()},
  };
}

class TavropMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(TavropMalformed, GivesAnErrorAnswerAndTheMarker) {
  ExchangeFolder folder;
  // With an empty request nothing is written, and the helper must still create the answer and the
  // marker by itself.
  if (!GetParam().request.empty()) folder.write("TEMPORAL", GetParam().request);
  EXPECT_EQ(runHelperProgram("tavrop", folder), 1);
  ASSERT_TRUE(folder.hasMarker());
  const std::string answer = folder.read("TEMPORAL");
  EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
  EXPECT_EQ(answer.find('\n'), answer.size() - 1) << "one line only: " << answer;
  // The answer has to end up in TEMPORAL itself, with no second file left beside it.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "TEMPORAL.answer"));
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Requests, TavropMalformed, ::testing::ValuesIn(malformedRequests()),
                         [](const auto& info) { return info.param.name; });

TEST(TavropExchange, ReadsCrLfAndLfRequestsAndALowerCaseRequestFile) {
  std::string lf = validTin(), crlf;
  // The request text separates its lines with a bare carriage return. The first loop turns that
  // into line feeds, and the second derives the two-character form from the result.
  for (char& c : lf) c = c == '\r' ? '\n' : c;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& request : {lf, crlf}) {
    const Answer a = runExchange("tavrop", request);
    EXPECT_TRUE(a.ok()) << a.firstLine;
  }
  ExchangeFolder folder;
  // The answer is expected under the same lower-case name that the request used.
  folder.write("temporal", validTin());
  EXPECT_EQ(runHelperProgram("tavrop", folder), 0);
  EXPECT_TRUE(folder.hasMarker());
  EXPECT_TRUE(parseAnswer(folder.read("temporal")).ok());
}

}  // namespace
}  // namespace calvian::calc::test
