// A survey with one coordinate written wrong (digits left out, or 0): every method refuses it
// naming the point, whatever it would have made of the extent that point stretches.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "contour_exchange.h"

namespace calvian::calc::test {
namespace {

// Forty shots over a hillside 400 m across, in survey coordinates, one of them (the 17th) with
// `first` and `second` for its easting and northing when given.
Survey hillside(double easting = NAN, double northing = NAN) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(0, 400);
  Survey s;
  for (int k = 0; k < 40; ++k) {
    const double e = 431200 + u(random), n = 4472000 + u(random);
    s.x.push_back(std::round(e * 1000) / 1000);
    s.y.push_back(std::round(n * 1000) / 1000);
    s.z.push_back(812 + 0.02 * (e - 431200) - 1e-4 * std::pow(n - 4472200, 2) / 4);
  }
  if (!std::isnan(easting)) s.x[16] = easting;
  if (!std::isnan(northing)) s.y[16] = northing;
  return s;
}

RequestText request(const std::string& method, const Survey& s) {
  RequestText r = contourRequest(method, s, {790, 800, 810, 820}, 25, none(), none());
  if (method == "KRIGEADO") variogram(r, 40, 300, 4, 1, 1);
  return r;
}

TEST(StrayPoints, ANorthingOf81IsNamedByEveryMethod) {
  for (const char* method : {"TIN", "CUBICO", "KRIGEADO"}) {
    SCOPED_TRACE(method);
    // The survey as taken: contoured.
    const Answer good = runExchange("tavrop", request(method, hillside()).text());
    EXPECT_TRUE(good.ok()) << good.firstLine;
    const Answer stray = runExchange("tavrop", request(method, hillside(NAN, 81)).text());
    EXPECT_FALSE(stray.ok());
    EXPECT_NE(stray.firstLine.find("data point 17 (x "), std::string::npos) << stray.firstLine;
    EXPECT_NE(stray.firstLine.find(", y 81)"), std::string::npos) << stray.firstLine;
    EXPECT_EQ(stray.firstLine.find("distinct"), std::string::npos) << stray.firstLine;
    EXPECT_EQ(stray.firstLine.find("enclose"), std::string::npos) << stray.firstLine;
  }
}

// Runs the helper in the folder and gives the most resident memory it held. Forked, not started
// through the program's starter: a child started by posix_spawn shares this process's memory
// until it runs the helper, and the system then counts this process's own peak (every test run
// before) as the helper's; a forked child is counted from what this process holds now.
long helperPeakMemoryKiB(const std::string& name, const ExchangeFolder& folder) {
  const std::string program = std::string(CALVIAN_BIN) + "/" + name;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), "webservices", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage used{};
  ::wait4(child, &status, 0, &used);
  return used.ru_maxrss;
}

// The refusal comes before any method's work: its peak is no more than the same method takes on
// the survey as taken (6 to 11 MB), with a megabyte to spare. A method run on the extent the
// stray point stretches peaks at 20 to 56 MB (the grid's size is a count of lines, so it never
// came near a fixed bound of 100 MB, which passed with the stray check taken out); against the
// survey's own run it fails.
TEST(StrayPoints, AnEastingOf0TakesNoMemoryAfterTheExtentItMakes) {
  const auto peak = [](const RequestText& r, Answer& answer) {
    ExchangeFolder folder;
    folder.write("TEMPORAL", r.text());
    const long peakKiB = helperPeakMemoryKiB("tavrop", folder);
    EXPECT_TRUE(folder.hasMarker());
    answer = parseAnswer(folder.read("TEMPORAL"));
    return peakKiB;
  };
  for (const char* method : {"TIN", "CUBICO", "KRIGEADO"}) {
    SCOPED_TRACE(method);
    Answer good, stray;
    const long asTaken = peak(request(method, hillside()), good);
    ASSERT_TRUE(good.ok()) << good.firstLine;
    const long refused = peak(request(method, hillside(0)), stray);
    EXPECT_NE(stray.firstLine.find("data point 17 (x 0, y "), std::string::npos) << stray.firstLine;
    EXPECT_LT(refused, asTaken + 1024) << "kB at the peak, against " << asTaken << " kB as taken";
  }
}

}  // namespace
}  // namespace calvian::calc::test
