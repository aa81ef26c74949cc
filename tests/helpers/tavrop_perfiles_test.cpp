// The profile helper, run as the calling program runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "volume_exchange.h"

namespace calvian::calc::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double plane(double x, double y) {
  return 0.4 * x - 0.25 * y + 7;
}

// Parallel coordinate arrays, one entry per vertex. Nothing here enforces equal lengths, and a
// malformed case below relies on that to send one y too few.
struct Trace {
  std::vector<double> x, y;
};

// A polygon block [marker; n] and its vertices, one block per polygon.
struct Block2 {
  // The two rows are parallel columns of pairs: a triangle becomes first = {123456, x0, x1, x2}
  // and second = {3, y0, y1, y2}.
  std::vector<double> first, second;
  // Appends, so several polygons follow one another in the same block. Returning the object lets a
  // temporary be filled and assigned in one expression.
  Block2& add(const Poly& p) {
    first.push_back(123456);
    second.push_back(double(p.x.size()));
    first.insert(first.end(), p.x.begin(), p.x.end());
    second.insert(second.end(), p.y.begin(), p.y.end());
    return *this;
  }
};

// No polygon is still sent as a header with a vertex count of zero, so both rows hold one value
// instead of none.
Block2 noPolygon() {
  return {{123456}, {0}};
}

// The defaults describe an unmasked request. Method, step and variogram are kept as text so that a
// test can send words such as NaN exactly as written.
struct ProfileSettings {
  Trace trace;
  Points data;
  std::string method = "3";
  std::string step = "0.7";
  Block2 dentro = noPolygon(), fuera = noPolygon();
  std::vector<std::string> variogram{"1", "8", "4", "0", "1"};  // Sill Rango modelo P Polin
};

// The helper reads the request by position, so this order is the format: trace, data, method,
// step, inner polygons, outer polygons, then the variogram lines.
std::string profileRequest(const ProfileSettings& s) {
  RequestText r;
  r.vector(s.trace.x).vector(s.trace.y).vector(s.data.x).vector(s.data.y).vector(s.data.z);
  r.line(s.method).line(s.step).twoRows(s.dentro.first, s.dentro.second);
  r.twoRows(s.fuera.first, s.fuera.second);
  for (const std::string& line : s.variogram) r.line(line);
  return r.text();
}

// The status starts at -1, a value no test expects, so it cannot be mistaken for one that was read
// from an answer.
struct Profile {
  std::string firstLine;
  std::vector<double> s, z, sigma;
  double status = -1;
};

// Each read moves the answer forward, so the three rows must be taken in the order distance,
// height, sigma before the status. An answer that is not OK carries no blocks to read, and only
// its first line is returned.
Profile runProfile(const ProfileSettings& settings) {
  Answer a = runExchange("tavrop-perfiles", profileRequest(settings));
  Profile p;
  p.firstLine = a.firstLine;
  if (!a.ok()) return p;
  for (std::vector<double>* row : {&p.s, &p.z, &p.sigma}) {
    const Block b = a.block();
    EXPECT_TRUE(b.empty() || b.rows == 1);
    *row = b.values;
  }
  p.status = a.next();
  EXPECT_TRUE(a.atEnd());
  return p;
}

// The point at distance s along the trace.
std::pair<double, double> along(const Trace& t, double s) {
  // Walks the legs while adding up their lengths. On the trace (0,0), (3,4), (3,10), s = 7 passes
  // the first leg of 5, then lies 2/6 along the second, at (3, 6).
  double start = 0;
  for (std::size_t k = 0; k + 1 < t.x.size(); ++k) {
    const double length = std::hypot(t.x[k + 1] - t.x[k], t.y[k + 1] - t.y[k]);
    if (s <= start + length) {
      const double u = (s - start) / length;
      return {t.x[k] + u * (t.x[k + 1] - t.x[k]), t.y[k] + u * (t.y[k + 1] - t.y[k])};
    }
    start += length;
  }
  // Reached when s exceeds the summed length, for instance by a rounding error at the last
  // station.
  return {t.x.back(), t.y.back()};
}

const Trace kTrace{{1, 8.5, 6, 2.2}, {1.5, 2, 9, 7.3}};

TEST(TavropProfiles, OfAPlaneAreExactAtEveryStationVerticesIncluded) {
  ProfileSettings s;
  s.trace = kTrace;
  s.data = squareSurvey(120, plane);
  // Running sums from the first vertex. They are searched for with exact equality below, so the
  // order of summation matters.
  std::vector<double> vertexDistances{0};
  for (std::size_t k = 1; k < kTrace.x.size(); ++k)
    vertexDistances.push_back(vertexDistances.back() + std::hypot(kTrace.x[k] - kTrace.x[k - 1],
                                                                  kTrace.y[k] - kTrace.y[k - 1]));
  // The linear and cubic surfaces and kriging with a linear drift all reproduce a plane.
  for (const auto& [method, variogram] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"3", {"1234", "1234", "1234", "1234", "49", "50", "51", "52"}},
           {"1", {"NaN", "NaN", "4", "0", "1"}},
           {"2", {"1", "8", "4", "1", "1"}}}) {
    // Methods 3 and 1 are given variogram lines that form no usable model, and must still succeed.
    // Only method 2 gets a real one, with the drift that makes a plane exact.
    s.method = method;
    s.variogram = variogram;
    const Profile p = runProfile(s);
    ASSERT_EQ(p.firstLine, "OK") << method;
    EXPECT_EQ(p.status, 0);
    ASSERT_EQ(p.z.size(), p.s.size());
    ASSERT_EQ(p.sigma.size(), p.s.size());
    // Strictly increasing distances also rule out a station listed twice, such as the first vertex
    // and station 0.
    for (std::size_t k = 1; k < p.s.size(); ++k) EXPECT_LT(p.s[k - 1], p.s[k]);
    for (double d : vertexDistances)
      EXPECT_NE(std::find(p.s.begin(), p.s.end(), d), p.s.end()) << "vertex at " << d;
    for (int k = 0; k * 0.7 <= vertexDistances.back(); ++k)
      EXPECT_NE(std::find(p.s.begin(), p.s.end(), k * 0.7), p.s.end()) << "station " << k;
    // The trace is about 19.11 long, so 19.11 / 0.7 gives 27 whole steps, plus station 0, plus the
    // three later vertices, none of which falls on a step: 31 in all.
    EXPECT_EQ(p.s.size(), std::size_t(vertexDistances.back() / 0.7) + 1 + 3);
    for (std::size_t k = 0; k < p.s.size(); ++k) {
      const auto [x, y] = along(kTrace, p.s[k]);
      EXPECT_NEAR(p.z[k], plane(x, y), 1e-9) << "method " << method << " station " << p.s[k];
      // Only kriging has an error estimate; the other two methods fill the row with zeros.
      if (method == "2") {
        EXPECT_GE(p.sigma[k], 0);
      } else {
        EXPECT_EQ(p.sigma[k], 0);
      }
    }
  }
}

// Even-odd rule: counts the edges crossed by a ray towards +x. Starting j at the last vertex
// supplies the closing edge. Horizontal edges fail the first condition, so the division never
// meets a zero difference.
bool strictlyInside(const Poly& p, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = p.x.size() - 1; i < p.x.size(); j = i++)
    if ((p.y[i] > y) != (p.y[j] > y) &&
        x < p.x[j] + (y - p.y[j]) * (p.x[i] - p.x[j]) / (p.y[i] - p.y[j]))
      in = !in;
  return in;
}

TEST(TavropProfiles, AreNaNOutsideTheBoundaryAndTheDataAndInsideHoles) {
  const Poly boundary{{1.5, 8.5, 8.5, 1.5}, {1.5, 1.5, 8.5, 8.5}};
  const Poly hole{{4.1, 6.1, 6.1, 4.1}, {4.1, 4.1, 5.9, 5.9}};
  ProfileSettings s;
  // Stations fall at x = -2.05, -1.95 and so on, always midway between tenths, while the polygon
  // edges lie on tenths. No station sits on an edge, so inside and outside are unambiguous.
  s.trace = {{-2.05, 12.05}, {5.03, 5.03}};  // across hull, boundary and hole
  s.step = "0.1";
  s.data = squareSurvey(100, plane);
  s.dentro = Block2().add(boundary);
  s.fuera = Block2().add(hole);
  for (const std::string method : {"3", "2"}) {
    s.method = method;
    const Profile p = runProfile(s);
    ASSERT_EQ(p.firstLine, "OK");
    // Keeps the comparison from passing on an all-NaN profile. About 26 stations lie left of the
    // hole and 24 right of it, so 50 are expected.
    int defined = 0;
    for (std::size_t k = 0; k < p.s.size(); ++k) {
      const auto [x, y] = along(s.trace, p.s[k]);
      const bool in = strictlyInside(boundary, x, y) && !strictlyInside(hole, x, y);
      EXPECT_EQ(std::isnan(p.z[k]), !in) << "x = " << x;
      if (method == "2") {
        EXPECT_EQ(std::isnan(p.sigma[k]), !in);
      }
      defined += in;
    }
    EXPECT_GT(defined, 40);
  }
}

// These are not error answers: the first line stays OK, every station is returned with NaN height,
// and the status gives the reason, 1 for insufficient data and 2 for an unknown method.
TEST(TavropProfiles, TooFewPointsAndAnUnknownMethodAnswerTheirStatus) {
  ProfileSettings s;
  s.trace = kTrace;
  const Points collinear{{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
  struct Case {
    Points data;
    std::string method;
    double status;
  };
  for (const Case& c :
       {Case{{{0, 10}, {0, 10}, {1, 2}}, "3", 1}, Case{collinear, "3", 1}, Case{collinear, "1", 1},
        Case{{{0, 10, 10}, {0, 0, 0}, {1, 2, 3}}, "2", 1}, Case{squareSurvey(20, plane), "5", 2},
        Case{squareSurvey(20, plane), "0", 2}}) {
    s.data = c.data;
    s.method = c.method;
    const Profile p = runProfile(s);
    ASSERT_EQ(p.firstLine, "OK");
    EXPECT_EQ(p.status, c.status) << "method " << c.method;
    ASSERT_EQ(p.z.size(), p.s.size());
    for (double z : p.z) EXPECT_TRUE(std::isnan(z));
  }
}

// The same four points give status 1 with methods 3 and 1. Kriging has enough points and reports
// 0, but no station gets a height.
TEST(TavropProfiles, KrigingOfCollinearDataHasNoAreaAndAnswersNaN) {
  ProfileSettings s;
  s.trace = kTrace;
  s.data = {{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 4}};
  s.method = "2";
  const Profile p = runProfile(s);
  ASSERT_EQ(p.firstLine, "OK");
  EXPECT_EQ(p.status, 0);
  for (double z : p.z) EXPECT_TRUE(std::isnan(z));
}

// Each change is applied to a request that is otherwise valid, so the refusal can be traced to
// that change.
struct Malformed {
  std::string name;
  std::function<void(ProfileSettings&)> change;
};

class TavropProfileMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(TavropProfileMalformed, GivesAnErrorAnswerAndTheMarker) {
  ProfileSettings s;
  s.trace = kTrace;
  s.data = squareSurvey(30, plane);
  GetParam().change(s);
  // The folder is handled directly because the exit code, the marker and the raw answer text are
  // all checked.
  ExchangeFolder folder;
  folder.write("TEMPORAL", profileRequest(s));
  EXPECT_EQ(runHelperProgram("tavrop-perfiles", folder), 1);
  ASSERT_TRUE(folder.hasMarker());
  const std::string answer = folder.read("TEMPORAL");
  EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
  // The first newline must also be the last character, which means exactly one terminated line.
  EXPECT_EQ(answer.find('\n'), answer.size() - 1) << answer;
}

// A step of 1e-6 would ask for some 19 million stations on this trace. The truncated variogram is
// sent with method 3, so the lines must be present even where the method has no use for them.
INSTANTIATE_TEST_SUITE_P(
    Requests, TavropProfileMalformed,
    ::testing::Values(
        Malformed{"ZeroStep", [](ProfileSettings& s) { s.step = "0"; }},
        Malformed{"NegativeStep", [](ProfileSettings& s) { s.step = "-1"; }},
        Malformed{"NaNStep", [](ProfileSettings& s) { s.step = "NaN"; }},
        Malformed{"TooManyStations", [](ProfileSettings& s) { s.step = "1e-6"; }},
        Malformed{"NoTrace", [](ProfileSettings& s) { s.trace = {}; }},
        Malformed{"TraceOfUnequalLengths", [](ProfileSettings& s) { s.trace.y.pop_back(); }},
        Malformed{"NaNTraceVertex", [](ProfileSettings& s) { s.trace.x[1] = kNaN; }},
        Malformed{"UnequalData", [](ProfileSettings& s) { s.data.z.pop_back(); }},
        Malformed{"KrigingWithoutSill",
                  [](ProfileSettings& s) {
                    // The method has to change too, since a NaN sill is accepted with method 1.
                    s.method = "2";
                    s.variogram[0] = "NaN";
                  }},
        Malformed{"TruncatedVariogram", [](ProfileSettings& s) { s.variogram.resize(2); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace calvian::calc::test
