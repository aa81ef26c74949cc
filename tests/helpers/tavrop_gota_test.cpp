// The drop and bubble path helpers, run as the calling program runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "volume_exchange.h"

namespace calvian::calc::test {
namespace {

// Sends start points on surfaces of known shape to the three path helpers and checks where the
// paths end and why they stop. DropSettings holds the request, runDrop sends it and splits the
// answer into its two blocks, and expectPathEndsAt checks a single path against the expected end.
// Drops must lose height at each step and bubbles gain it. A last group of tests spoils one part
// of a sound request at a time and expects a one-line error, exit status 1 and the marker.
const std::vector<std::string> kHelpers{"tavrop-gota", "tavrop-gota1", "tavrop-gota2"};

// The variogram and direction are kept as text lines, so a test can send "NaN" or leave lines out.
// Direction "1" follows the surface down and "-1" follows it up.
struct DropSettings {
  std::vector<double> startX, startY;
  Points data;
  std::vector<std::string> variogram;  // P, Polin code, model, Sill, Range
  std::string direction = "1";
};

// The order is fixed: start points, data, variogram lines, direction. Nothing here checks lengths
// or counts, which lets the malformed cases through to the helper.
std::string dropRequest(const DropSettings& s) {
  RequestText r;
  r.vector(s.startX).vector(s.startY).vector(s.data.x).vector(s.data.y).vector(s.data.z);
  for (const std::string& line : s.variogram) r.line(line);
  r.line(s.direction);
  return r.text();
}

struct Paths {
  std::string firstLine;
  Block s, pp;
};

// An error answer leaves both blocks unread, so callers look at firstLine before using them. On
// success nothing may follow the second block.
Paths runDrop(const std::string& helper, const DropSettings& settings) {
  Answer a = runExchange(helper, dropRequest(settings));
  Paths p;
  p.firstLine = a.firstLine;
  if (!a.ok()) return p;
  p.s = a.block();
  p.pp = a.block();
  EXPECT_TRUE(a.atEnd());
  return p;
}

// Lowest at (5, 5) with height 0; from (1.5, 8.2) a path starts at 12.25 + 10.24 = 22.49.
double bowl(double x, double y) {
  return (x - 5) * (x - 5) + (y - 5) * (y - 5);
}

// Highest at (5, 5) with height 10, falling by 1 per unit of distance on all sides.
double cone(double x, double y) {
  return 10 - std::hypot(x - 5, y - 5);
}

// The step of the paths: the shorter side of the data's box / 200.
constexpr double kStep = 10.0 / 200;

void expectPathEndsAt(const Paths& p, double startX, double startY, double x, double y,
                      double tolerance, bool downhill) {
  ASSERT_EQ(p.firstLine, "OK");
  ASSERT_EQ(p.s.rows, 1u);
  ASSERT_EQ(p.s.columns, 2u);
  EXPECT_EQ(p.s.at(0, 1), 1) << "stop code: a pit or a peak";
  ASSERT_EQ(p.pp.columns, 3u);
  // The first column of s counts the path's rows in pp, whose columns are x, y and height.
  ASSERT_EQ(double(p.pp.rows), p.s.at(0, 0));
  ASSERT_GE(p.pp.rows, 2u);
  // The start must come back exactly as sent, as the first vertex of the path.
  EXPECT_EQ(p.pp.at(0, 0), startX);
  EXPECT_EQ(p.pp.at(0, 1), startY);
  for (std::size_t k = 1; k < p.pp.rows; ++k)
    EXPECT_TRUE(downhill ? p.pp.at(k, 2) < p.pp.at(k - 1, 2) : p.pp.at(k, 2) > p.pp.at(k - 1, 2))
        << "step " << k;
  // The path advances in finite steps, so its end is compared within a few of them: 2 * 0.05 = 0.1
  // on the bowl and 0.15 on the cone.
  const std::size_t last = p.pp.rows - 1;
  EXPECT_LE(std::hypot(p.pp.at(last, 0) - x, p.pp.at(last, 1) - y), tolerance)
      << "ends at (" << p.pp.at(last, 0) << ", " << p.pp.at(last, 1) << ")";
}

TEST(TavropDrops, OnABowlEndAtItsBottomForEveryAlgorithm) {
  DropSettings s;
  s.data = squareSurvey(150, bowl);
  s.variogram = {"2", "1", "4", "1", "10"};  // a quadratic drift reproduces the bowl
  for (const std::string& helper : kHelpers)
    for (auto [x, y] : {std::pair{1.5, 8.2}, {8.7, 2.1}, {9.6, 9.1}}) {
      s.startX = {x};
      s.startY = {y};
      const Paths p = runDrop(helper, s);
      SCOPED_TRACE(helper);
      expectPathEndsAt(p, x, y, 5, 5, 2 * kStep, true);
      EXPECT_NEAR(p.pp.at(0, 2), bowl(x, y), 1e-6);
    }
}

TEST(TavropDrops, BubblesOnAConeEndAtItsApexForEveryAlgorithm) {
  DropSettings s;
  s.data = squareSurvey(300, cone);
  // The apex is added as a data point, since scattered points need not include the place where the
  // slope changes abruptly.
  s.data.x.push_back(5);
  s.data.y.push_back(5);
  s.data.z.push_back(10);
  s.variogram = {"0", "1", "5", "20", "20"};  // linear variogram
  s.direction = "-1";
  for (const std::string& helper : kHelpers)
    for (auto [x, y] : {std::pair{1.2, 2.5}, {8.4, 7.9}}) {
      s.startX = {x};
      s.startY = {y};
      SCOPED_TRACE(helper);
      expectPathEndsAt(runDrop(helper, s), x, y, 5, 5, 3 * kStep, false);
    }
}

TEST(TavropDrops, LeavingTheHullEndOnItsBorder) {
  DropSettings s;
  // The plane falls along (-2, -0.5). From (6.3, 4.1) a straight descent meets x = 0 at y = 4.1 -
  // 1.575 = 2.525, so the path leaves by the left side with stop code 2.
  s.data = squareSurvey(60, [](double x, double y) { return 2 * x + 0.5 * y; });
  s.variogram = {"1", "1", "4", "1", "10"};
  s.startX = {6.3};
  s.startY = {4.1};
  for (const std::string& helper : kHelpers) {
    const Paths p = runDrop(helper, s);
    ASSERT_EQ(p.firstLine, "OK") << helper;
    EXPECT_EQ(p.s.at(0, 1), 2) << helper;
    const std::size_t last = p.pp.rows - 1;
    EXPECT_NEAR(std::min(p.pp.at(last, 0), p.pp.at(last, 1)), 0, 1e-12) << helper;
    // With the closeness check before it, this demands an end on the border or a hair inside, but
    // not outside.
    EXPECT_GE(std::min(p.pp.at(last, 0), p.pp.at(last, 1)), 0) << helper;
  }
}

TEST(TavropDrops, SeveralStartPointsGiveOneRowOfSEachAndPathsApartByANaNRow) {
  DropSettings s;
  s.data = squareSurvey(150, bowl);
  s.variogram = {"2", "1", "4", "1", "10"};
  s.startX = {2, 10};  // the second on the hull's border
  s.startY = {3, 6};
  const Paths p = runDrop("tavrop-gota1", s);
  ASSERT_EQ(p.firstLine, "OK");
  ASSERT_EQ(p.s.rows, 2u);
  // The rows of the first path come first, then one NaN row at index `first`, then the second path
  // from `first` + 1.
  const std::size_t first = std::size_t(p.s.at(0, 0)), second = std::size_t(p.s.at(1, 0));
  ASSERT_EQ(p.pp.rows, first + 1 + second);
  for (std::size_t c = 0; c < 3; ++c) EXPECT_TRUE(std::isnan(p.pp.at(first, c)));
  EXPECT_EQ(p.pp.at(first + 1, 0), 10);
  EXPECT_EQ(p.pp.at(first + 1, 1), 6);
}

// The change is applied to a sound request, so each case has one thing wrong.
struct Malformed {
  std::string name;
  std::function<void(DropSettings&)> change;
};

class TavropDropMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(TavropDropMalformed, GivesAnErrorAnswerAndTheMarker) {
  DropSettings s;
  s.data = squareSurvey(40, bowl);
  s.variogram = {"0", "1", "4", "1", "10"};
  s.startX = {3};
  s.startY = {4};
  GetParam().change(s);
  for (const std::string& helper : kHelpers) {
    ExchangeFolder folder;
    folder.write("TEMPORAL", dropRequest(s));
    // Run directly in a folder, not through runExchange, so that the exit status and the marker
    // can be checked as well as the answer.
    EXPECT_EQ(runHelperProgram(helper, folder), 1);
    ASSERT_TRUE(folder.hasMarker());
    const std::string answer = folder.read("TEMPORAL");
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << helper << ": " << answer;
    // The first newline is also the last character, so the message is a single, finished line.
    EXPECT_EQ(answer.find('\n'), answer.size() - 1) << answer;
  }
}

// NoSill replaces the fourth variogram line, which is Sill. Truncated keeps three lines, so Sill
// and Range are gone and the direction follows the model directly.
INSTANTIATE_TEST_SUITE_P(
    Requests, TavropDropMalformed,
    ::testing::Values(Malformed{"StartOutsideTheHull", [](DropSettings& s) { s.startX = {10.5}; }},
                      Malformed{"NoStartPoint",
                                [](DropSettings& s) {
                                  s.startX = {};
                                  s.startY = {};
                                }},
                      Malformed{"StartOfUnequalLengths",
                                [](DropSettings& s) {
                                  // One start x against two start y values.
                                  s.startY = {1, 2};
                                }},
                      Malformed{"NoDirection", [](DropSettings& s) { s.direction = "0"; }},
                      Malformed{"NoSill", [](DropSettings& s) { s.variogram[3] = "NaN"; }},
                      Malformed{"CollinearData",
                                [](DropSettings& s) {
                                  // The four points lie on the line y = x, so their hull has no
                                  // area.
                                  s.data = {{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
                                }},
                      Malformed{"Truncated", [](DropSettings& s) { s.variogram.resize(3); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace calvian::calc::test
