#include <gtest/gtest.h>

#include <random>

#include "helper_exchange.h"
#include "volume_exchange.h"

// What the helpers answer to requests beyond the machine, and how their error lines read.
namespace calvian::calc::test {
namespace {

// A machine with 1 GB: the helpers' address space is capped there.
constexpr rlim_t kSmallMachine = rlim_t(1) << 30;

// An irregular survey over a nearly square area, in projected coordinates.
Points survey(int n) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(0, 1);
  Points p;
  for (int k = 0; k < n; ++k) {
    const double x = 512034.25 + 812.5 * u(random);
    p.x.push_back(x);
    p.y.push_back(6183402.5 + 805.0 * u(random));
    p.z.push_back(101.5 + 0.012 * (x - 512034.25) + 4.0 * u(random));
  }
  return p;
}

std::string contourRequest(const std::string& method, const Points& p, double detail) {
  RequestText r;
  r.line(method).vector(p.x).vector(p.y).vector(p.z).vector({0, 105, 110}).real(detail);
  r.vector({0}).vector({0}).vector({0}).vector({0});
  if (method == "KRIGEADO") r.real(1).real(200).real(4).real(0).real(1).real(0).real(0);
  return r.text();
}

struct LimitedRun {
  int status = 0;
  bool marker = false;
  std::string answer;
};

LimitedRun runLimited(const std::string& helper, const std::string& request) {
  ExchangeFolder folder;
  folder.write("TEMPORAL", request);
  LimitedRun run;
  run.status = runHelperProgram(helper, folder, kSmallMachine);
  run.marker = folder.hasMarker();
  run.answer = folder.read("TEMPORAL");
  return run;
}

TEST(HelperMemory, ARequestBeyondTheMachineIsRefusedWithAnErrorAnswer) {
  const Points p = survey(300);
  VolumeSettings advanced;
  advanced.mode = 2;
  advanced.data = p;
  advanced.method = 2;
  advanced.regionX = {512100, 512700, 512650, 512120};
  advanced.regionY = {6183480, 6183560, 6184100, 6184000};
  advanced.rule = 2;
  advanced.detail = 4000;
  advanced.level = "100";
  advanced.variogram = {"1", "200", "4", "0", "1", "estimated"};
  const std::pair<const char*, std::pair<std::string, std::string>> cases[] = {
      {"kriging at detail 4900", {"tavrop", contourRequest("KRIGEADO", p, 4900)}},
      {"a triangulation at detail 4900", {"tavrop", contourRequest("TIN", p, 4900)}},
      {"advanced kriging volumes at detail 4000", {"tavrop-volumenes", volumeRequest(advanced)}},
  };
  for (const auto& [what, run] : cases) {
    SCOPED_TRACE(what);
    const LimitedRun r = runLimited(run.first, run.second);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.marker);
    EXPECT_EQ(r.answer.rfind("error: the calculation needs about ", 0), 0u) << r.answer;
  }

  // What fits is computed as before.
  const LimitedRun small = runLimited("tavrop", contourRequest("KRIGEADO", p, 40));
  EXPECT_EQ(small.status, 0) << small.answer.substr(0, 200);
  EXPECT_EQ(small.answer.rfind("OK\n", 0), 0u);
  advanced.detail = 40;
  const LimitedRun volumes = runLimited("tavrop-volumenes", volumeRequest(advanced));
  EXPECT_EQ(volumes.answer.rfind("OK\n", 0), 0u) << volumes.answer.substr(0, 200);
}

TEST(HelperErrorLines, QuoteAShortPrintableExcerptAndSayEachThingOnce) {
  std::string binary = "user\rkey\rTIN\r3\r";
  for (int k = 0; k < 4000; ++k) binary += char((k * 37) % 256);
  binary += "\r";
  const Points line{{0, 1, 2, 3}, {0, 2, 4, 6}, {1, 2, 3, 4}};
  const std::pair<const char*, std::string> cases[] = {
      {"binary", binary},
      {"unknown method",
       contourRequest(std::string("R\x01\xff") + std::string(300, 'B'), survey(5), 10)},
      {"collinear", contourRequest("TIN", line, 10)},
  };
  for (const auto& [what, request] : cases) {
    SCOPED_TRACE(what);
    ExchangeFolder folder;
    folder.write("TEMPORAL", request);
    EXPECT_EQ(runHelperProgram("tavrop", folder), 1);
    const std::string answer = folder.read("TEMPORAL");
    ASSERT_EQ(answer.rfind("error: ", 0), 0u) << answer;
    EXPECT_LT(answer.size(), 200u) << answer;
    for (std::size_t k = 0; k + 1 < answer.size(); ++k) {
      const auto c = static_cast<unsigned char>(answer[k]);
      EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(c) << " at " << k << ": " << answer;
    }
  }
  ExchangeFolder folder;
  folder.write("TEMPORAL", contourRequest("TIN", line, 10));
  runHelperProgram("tavrop", folder);
  const std::string answer = folder.read("TEMPORAL");
  EXPECT_EQ(answer, "error: the data points cannot be triangulated: all points lie on one line\n");
}

}  // namespace
}  // namespace calvian::calc::test
