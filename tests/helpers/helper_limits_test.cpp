#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <cmath>
#include <random>

#include "helper_exchange.h"
#include "sanitized_build.h"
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
  if (calvian::test::kSanitized)
    GTEST_SKIP() << "a sanitized helper cannot start under an address-space limit";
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

// A surveyor's points at map coordinates over 2.4 x 1.7 km: walked strings with a shot every
// metre or so, scattered shots between them, and points measured twice with another height.
Points largeSurvey(std::size_t n) {
  std::mt19937_64 random(59);
  std::uniform_real_distribution<double> u(0, 1);
  Points p;
  const auto shot = [&](double x, double y) {
    x = std::round(x * 1000) / 1000, y = std::round(y * 1000) / 1000;
    p.x.push_back(x);
    p.y.push_back(y);
    p.z.push_back(std::round((812.4 + 0.021 * (x - 431200) + 18 * std::sin((y - 4581000) / 310) +
                              9 * std::cos((x - 431200) / 170)) *
                             1000) /
                  1000);
  };
  while (p.x.size() < n) {
    double x = 431200 + 2400 * u(random), y = 4581000 + 1700 * u(random),
           heading = 6.28 * u(random);
    for (int k = 0; k < 400 && p.x.size() < n; ++k) {
      heading += 0.1 * (u(random) - 0.5);
      x += std::cos(heading) * (0.7 + 0.6 * u(random));
      y += std::sin(heading) * (0.7 + 0.6 * u(random));
      shot(x, y);
    }
    for (int k = 0; k < 150 && p.x.size() < n; ++k)
      shot(431200 + 2400 * u(random), 4581000 + 1700 * u(random));
    if (p.x.size() < n) {
      const std::size_t again = std::size_t(u(random) * double(p.x.size() - 1));
      p.x.push_back(p.x[again]);
      p.y.push_back(p.y[again]);
      p.z.push_back(p.z[again] + 0.04);
    }
  }
  return p;
}

struct CappedRun {
  int status = -1;
  std::string answer, output;  // the answer file and what the helper wrote on its standard output
};

// The helper under an address-space limit, on four of the cores the test may use (the threads a
// helper starts take address space of their own).
CappedRun runCapped(const std::string& request, rlim_t limit) {
  ExchangeFolder folder;
  folder.write("TEMPORAL", request);
  cpu_set_t allowed;
  std::string cores;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 4; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) cores += (taken++ ? "," : "") + std::to_string(cpu);
  std::vector<std::string> words = {
      "/usr/bin/prlimit",          "--as=" + std::to_string(limit),      "/usr/bin/taskset", "-c",
      cores.empty() ? "0" : cores, std::string(CALVIAN_BIN) + "/tavrop", "webservices"};
  hg::ProgramStart start{words.front(), {words.begin() + 1, words.end()}, folder.path()};
  start.output = hg::StreamTo::toFile("stdout.txt");
  start.errors = hg::StreamTo::toFile("stderr.txt");
  CappedRun run;
  std::unique_ptr<hg::ExternalProgram> helper;
  try {
    helper = hg::startPosixProgram(start);
  } catch (const std::exception&) {
    return run;
  }
  helper->waitFor(std::chrono::hours(1));
  const hg::ExitStatus status = helper->exitStatus();
  run.status = status.signal != 0 ? -1 : status.code;
  run.answer = folder.read("TEMPORAL");
  run.output = folder.read("stdout.txt");
  return run;
}

// The memory a triangulation needs is weighed from the point count, before the points are read,
// and what the helper holds by then is counted once: a million points calculate under a 900 MB
// address-space limit (they need about 500 MB of it), and eight million, which need more than
// a gigabyte, are refused as soon as their count is read: before the merge of the points measured
// twice, which says so on the standard output. The estimate is the largest stage, not the sum of
// them: ten million points, whose calculation peaks near 1.5 GB, calculate under a 2 GB limit.
TEST(HelperMemory, APointCountIsWeighedBeforeThePointsAreReadAndCountedOnce) {
  if (calvian::test::kSanitized)
    GTEST_SKIP() << "a sanitized helper cannot start under an address-space limit";
  if (!std::filesystem::exists("/usr/bin/prlimit") || !std::filesystem::exists("/usr/bin/taskset"))
    GTEST_SKIP() << "prlimit and taskset (util-linux) are needed to limit the helper";
  constexpr rlim_t kLimit = rlim_t(900) << 20;
  const Points million = largeSurvey(1000000);
  const std::string merging = "Duplicate x-y data points detected";
  const CappedRun fits = runCapped(contourRequest("TIN", million, 80), kLimit);
  EXPECT_EQ(fits.status, 0) << fits.answer.substr(0, 200);
  EXPECT_EQ(fits.answer.rfind("OK\n", 0), 0u) << fits.answer.substr(0, 200);
  EXPECT_NE(fits.output.find(merging), std::string::npos) << fits.output;

  // The survey again beside itself, shifted and raised.
  const auto copies = [&million](int count) {
    Points p = million;
    for (int copy = 1; copy < count; ++copy)
      for (std::size_t k = 0; k < million.x.size(); ++k) {
        p.x.push_back(million.x[k] + 2500 * (copy % 4));
        p.y.push_back(million.y[k] + 1800 * (copy / 4));
        p.z.push_back(million.z[k] + copy);
      }
    return p;
  };
  const CappedRun refused = runCapped(contourRequest("TIN", copies(8), 80), kLimit);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.answer.rfind("error: the calculation needs about ", 0), 0u)
      << refused.answer.substr(0, 200);
  EXPECT_NE(refused.answer.find(": ask for less detail or fewer points"), std::string::npos)
      << refused.answer;
  EXPECT_EQ(refused.output.find(merging), std::string::npos) << refused.output;

  const CappedRun tenMillion = runCapped(contourRequest("TIN", copies(10), 80), rlim_t(2048) << 20);
  EXPECT_EQ(tenMillion.status, 0) << tenMillion.answer.substr(0, 200);
  EXPECT_EQ(tenMillion.answer.rfind("OK\n", 0), 0u) << tenMillion.answer.substr(0, 200);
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
