// Requests written by the program's own writers with values beyond what the helpers can compute:
// coordinates spread over an extreme range, and grids finer or longer than the windows ask for.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "helper_exchange.h"
#include "platform/value/value.h"
#include "remote/calculo_perfiles_call_ws.h"
#include "remote/call_ws.h"
#include "remote/fit_call_ws.h"
#include "remote/gota_call_ws.h"
#include "remote/request_writer.h"
#include "remote/volumenes_call_ws.h"

namespace calvian::calc::test {
namespace {

// Builds a synthetic survey, writes it into requests through the program's own remote writers,
// runs the helpers on them and checks the first line of each answer. The builders share these
// credentials, and a table pairs each helper with a builder so that one test can go through them
// all. A far coordinate must be refused with a message that names it, and a grid detail above 80
// with one that names that limit. Ordinary values are run beside them and must be computed, so a
// helper that refused everything would fail too.
const remote::Credentials credentials = remote::programCredentials();

// The vectors run in parallel: index k in each belongs to the same point.
struct Survey {
  std::vector<double> x, y, z;
};

// An irregular survey in projected coordinates over a box of `width` by `height` metres, on a
// gently rolling terrain.
Survey survey(int n, double width, double height, unsigned seed = 11) {
  // The caller's seed starts the engine and x is drawn before y in each turn, so the same
  // arguments give the same points on each run.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, 1);
  Survey s;
  for (int k = 0; k < n; ++k) {
    const double x = width * u(random), y = height * u(random);
    s.x.push_back(512034.25 + x);
    s.y.push_back(6183402.5 + y);
    // Heights follow the offsets inside the box, not the full coordinates. Over a width of 812.5
    // they stay between 98.5 and 114.25, so the contour levels 104.25 and 107.5 and the reference
    // level 103 used below fall within that range.
    s.z.push_back(101.5 + 0.012 * x + 3 * std::sin(x / 97.0) * std::cos(y / 131.0));
  }
  return s;
}

remote::KrigingFields variogram() {
  remote::KrigingFields v;
  v.Sill = 4;
  v.Rango = 300;
  v.modelo = 4;
  return v;
}

std::string contours(const std::string& tipo, const Survey& s, double detail) {
  remote::ContourInputs in;
  in.tipo = tipo;
  in.X = s.x, in.Y = s.y, in.Z = s.z;
  in.levels = {0, 104.25, 107.5};
  in.detail = detail;
  // Only the kriging method gets variogram fields; for the others they stay as ContourInputs makes
  // them.
  if (tipo == "KRIGEADO") in.variogram = variogram();
  return remote::callWSRequest(credentials, in);
}

remote::VolumeInputs volumeInputs(const Survey& s, double tipo) {
  remote::VolumeInputs in;
  in.xcn = s.x, in.ycn = s.y, in.zcn = s.z;
  in.tipo = tipo;
  // The region is a quadrilateral inside the 812.5 by 805 box: its corners lie 70.25 to 643 from
  // the west side and 68.5 to 557.5 from the south side.
  in.XI = {512104.5, 512611.0, 512677.25, 512150.0};
  in.YI = {6183471.0, 6183520.5, 6183911.75, 6183960.0};
  in.order = 2;
  in.quadMethod = 2;
  in.quiereDesmontes = 1;
  in.detalle = 20;
  in.NivelDeReferencia = 103.0;
  in.Sill = 4, in.Rango = 300, in.modelo = 4;
  return in;
}

std::string volumes(const Survey& s, remote::VolumeMode mode, double tipo) {
  return remote::volumeRequest(mode, credentials, volumeInputs(s, tipo));
}

// The trace has three fixed northings, so traceX must hold three eastings as well.
std::string profile(const Survey& s, double tipo, std::vector<double> traceX) {
  remote::ProfileInputs in;
  in.xcn = std::move(traceX);
  in.ycn = {6183450.0, 6183800.25, 6184100.5};
  in.X = s.x, in.Y = s.y, in.Z = s.z;
  in.tipo = tipo;
  in.paso = 25;
  // Type 2 is the kriging profile of the table below and carries the variogram and drift fields;
  // type 3, the linear one, goes without them. The name is padded with spaces to eight characters,
  // as in drop().
  if (tipo == 2) in.Sill = 4, in.Rango = 300, in.modelo = 4, in.P = 0, in.Polin = "monom   ";
  return remote::calculoPerfilesRequest(credentials, in);
}

// Only the easting of the start point is a parameter, so a test can push that one value out of
// range while the northing stays 388 above the survey's southern edge.
std::string drop(const Survey& s, double startX) {
  val::Value v = val::Value::structure();
  v.setField("Sill", 4.0);
  v.setField("Range", 300.0);
  v.setField("model", 4.0);
  v.setField("P", 0.0);
  v.setField("Polin", val::Value("monom   "));
  return remote::gotaRequest(credentials, {startX}, {6183790.5}, s.x, s.y, s.z, v, 1);
}

std::string variogramFit(const Survey& s) {
  // Written field by field, so the order of these calls is the order in the request: x, y, z, then
  // the models.
  remote::RequestWriter w(credentials);
  const std::vector<double> models = {1, 4, 5};
  w.vector(s.x).vector(s.y).vector(s.z).vector(models);
  return w.bytes();
}

// The request is a std::function so that a plain function such as variogramFit and lambdas that
// fix further arguments fit the same table. The first member only labels a failure.
struct HelperCase {
  const char* what;
  const char* helper;
  std::function<std::string(const Survey&)> request;
};

// At namespace scope the table's lambdas can read it without a capture; each call copies it into a
// new vector for profile() to consume.
const double kTraceX[] = {512100.5, 512400.75, 512700.0};

// Twelve cases over nine helper programs, as some programs are run with more than one method. The
// line fits take only x and y and the other requests carry x too, so a far x reaches all of them.
const HelperCase kEveryHelper[] = {
    {"contours by triangulation", "tavrop", [](const Survey& s) { return contours("TIN", s, 20); }},
    {"contours by kriging", "tavrop", [](const Survey& s) { return contours("KRIGEADO", s, 20); }},
    {"variogram fit", "tavrop_mlcv", variogramFit},
    {"linear profile", "tavrop-perfiles",
     [](const Survey& s) {
       return profile(s, 3, {std::begin(kTraceX), std::end(kTraceX)});
     }},
    {"kriging profile", "tavrop-perfiles",
     [](const Survey& s) {
       return profile(s, 2, {std::begin(kTraceX), std::end(kTraceX)});
     }},
    {"standard volume", "tavrop-volumenes",
     [](const Survey& s) { return volumes(s, remote::VolumeMode::Standard, 3); }},
    {"advanced kriging volume", "tavrop-volumenes",
     [](const Survey& s) { return volumes(s, remote::VolumeMode::Advanced, 2); }},
    {"heuristic drop", "tavrop-gota", [](const Survey& s) { return drop(s, 512400.5); }},
    {"first-order drop", "tavrop-gota1", [](const Survey& s) { return drop(s, 512400.5); }},
    {"fourth-order drop", "tavrop-gota2", [](const Survey& s) { return drop(s, 512400.5); }},
    {"robust line", "tavrop-mcd",
     [](const Survey& s) { return remote::lineFitRequest(credentials, s.x, s.y); }},
    {"total least squares", "tavrop-tls",
     [](const Survey& s) { return remote::lineFitRequest(credentials, s.x, s.y); }},
};

// Searching back from position 0 can match only at the start of the line, so the phrase further
// along in another message does not count.
bool refusedAsOutOfRange(const Answer& a) {
  return a.firstLine.rfind("error: coordinates out of range: ", 0) == 0;
}

TEST(RequestBounds, ASurveyWithOnePointAt1e300IsRefusedByEveryHelperAndTheRestIsComputed) {
  const Survey plain = survey(40, 812.5, 805.0);
  Survey far = plain;
  // Index 17 counted from zero is the eighteenth element, hence the search for "element 18" below.
  far.x[17] = 1e300;
  for (const HelperCase& c : kEveryHelper) {
    SCOPED_TRACE(c.what);
    // The untouched survey passing through the same builder shows that its 40 points suit this
    // helper, so the refusal that follows comes from x[17].
    const Answer ok = runExchange(c.helper, c.request(plain));
    EXPECT_TRUE(ok.ok()) << ok.firstLine;
    const Answer refused = runExchange(c.helper, c.request(far));
    EXPECT_TRUE(refusedAsOutOfRange(refused)) << refused.firstLine;
    EXPECT_NE(refused.firstLine.find("element 18 is 1e+300"), std::string::npos)
        << refused.firstLine;
  }
}

TEST(RequestBounds, AFarHeightTraceRegionOrStartIsRefused) {
  // Each request below departs from an ordinary one in a single value. Both signs are tried:
  // heights and the start point at -1e300, the rest at 1e300.
  const Survey s = survey(40, 812.5, 805.0);
  Survey high = s;
  high.z[3] = -1e300;
  remote::VolumeInputs farRegion = volumeInputs(s, 3);
  farRegion.XI[2] = 1e300;
  remote::VolumeInputs farLevel = volumeInputs(s, 3);
  farLevel.NivelDeReferencia = 1e300;
  const std::pair<const char*, std::pair<const char*, std::string>> cases[] = {
      {"a height", {"tavrop-volumenes", volumes(high, remote::VolumeMode::Standard, 3)}},
      {"a region vertex",
       {"tavrop-volumenes",
        remote::volumeRequest(remote::VolumeMode::Standard, credentials, farRegion)}},
      {"the reference level",
       {"tavrop-volumenes",
        remote::volumeRequest(remote::VolumeMode::Standard, credentials, farLevel)}},
      {"a trace vertex", {"tavrop-perfiles", profile(s, 3, {512100.5, 1e300, 512700.0})}},
      {"the start point", {"tavrop-gota1", drop(s, -1e300)}},
      {"a height for contours", {"tavrop", contours("CUBICO", high, 20)}},
  };
  for (const auto& [what, run] : cases) {
    SCOPED_TRACE(what);
    const Answer a = runExchange(run.first, run.second);
    EXPECT_TRUE(refusedAsOutOfRange(a)) << a.firstLine;
  }
}

TEST(RequestBounds, GridsFinerThanTheWindowsAskForAreRefusedAtOnce) {
  const Survey s = survey(300, 812.5, 805.0);
  // Replaces the detail of 20 that volumeInputs sets and keeps the rest.
  const auto advancedVolumes = [&](double detail) {
    remote::VolumeInputs in = volumeInputs(s, 2);
    in.detalle = detail;
    return remote::volumeRequest(remote::VolumeMode::Advanced, credentials, in);
  };
  // Grids small enough for any machine, so the detail alone is refused.
  const std::pair<const char*, std::pair<const char*, std::string>> cases[] = {
      {"kriging contours", {"tavrop", contours("KRIGEADO", s, 200)}},
      {"cubic contours", {"tavrop", contours("CUBICO", s, 81)}},
      {"advanced kriging volumes", {"tavrop-volumenes", advancedVolumes(120)}},
  };
  // The cubic case at 81 is the first whole number past the limit of 80.
  for (const auto& [what, run] : cases) {
    SCOPED_TRACE(what);
    const Answer a = runExchange(run.first, run.second);
    EXPECT_EQ(a.firstLine.rfind("error: the grid detail ", 0), 0u) << a.firstLine;
    EXPECT_NE(a.firstLine.find("is above 80"), std::string::npos) << a.firstLine;
  }
  // At 4 000 the memory the grid would take may be refused first; either way at once.
  const std::pair<const char*, std::string> farBeyond[] = {
      {"tavrop", contours("KRIGEADO", s, 4000)}, {"tavrop-volumenes", advancedVolumes(4000)}};
  for (const auto& [helper, request] : farBeyond) {
    const Answer a = runExchange(helper, request);
    EXPECT_EQ(a.firstLine.rfind("error: ", 0), 0u) << a.firstLine;
  }
  // The finest grid the windows ask for is computed.
  EXPECT_TRUE(runExchange("tavrop", contours("KRIGEADO", s, 80)).ok());
  EXPECT_TRUE(runExchange("tavrop-volumenes", advancedVolumes(80)).ok());
}

// A road corridor: 3 000 shots on a strip 800 m long and 40 m wide, kriged at the finest detail
// the contour window offers (some 130 000 grid nodes from every shot). Real work of a minute or
// so, which the window shows and Esc can end; it is answered, not refused for its cost.
TEST(RequestBounds, ARoadCorridorKrigedAtTheFinestDetailIsAnswered) {
  // With cells of 40 / 80 = 0.5 m, a strip of 800 by 40 m takes about 1601 by 81 nodes, or 129
  // 681.
  const Survey corridor = survey(3000, 800.0, 40.0, 5);
  const Answer a = runExchange("tavrop", contours("KRIGEADO", corridor, 80));
  EXPECT_TRUE(a.ok()) << a.firstLine;
}

}  // namespace
}  // namespace calvian::calc::test
