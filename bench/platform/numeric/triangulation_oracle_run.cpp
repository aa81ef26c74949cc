// The long run of the triangulation made in strips against its exact oracle: random surveys of
// every kind of tests/platform/numeric/triangulation_surveys.h (and pairs of kinds laid over
// each other), of 500 to 8 000 points cut into 2 to 16 strips, and one survey in 500 of about
// 200 000 points at the everyday threshold; each checked as the tests check it
// (triangulation_oracle.h). Prints the faults found, a line per kind and the closing count.
//
//   triangulation_oracle_run [surveys] [first seed]     defaults: 100000, 1
//
// Runs of several processes on distinct seed ranges share the work.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/numeric/triangulation.h"
#include "platform/numeric/triangulation_strips.h"
#include "triangulation_oracle.h"
#include "triangulation_surveys.h"

namespace {

using calvian::num::Triangulation;
namespace testing = calvian::num::testing;
namespace oracle = calvian::num::oracle;
namespace detail = calvian::num::detail;

constexpr int kKinds = 6;  // the five kinds, and two of them laid over each other

const char* nameOf(int kind) {
  return kind < 5 ? testing::kindName(kind) : "two kinds";
}

testing::Scatter survey(int kind, std::size_t points, unsigned seed) {
  if (kind < 5) return testing::surveyOfKind(kind, points, seed);
  testing::Scatter a = testing::surveyOfKind(int(seed % 5), points / 2, seed);
  const testing::Scatter b = testing::surveyOfKind(int(seed / 5 % 5), points / 2, seed + 1);
  a.x.insert(a.x.end(), b.x.begin(), b.x.end());
  a.y.insert(a.y.end(), b.y.begin(), b.y.end());
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  const long surveys = argc > 1 ? std::atol(argv[1]) : 100000;
  const unsigned first = argc > 2 ? unsigned(std::atol(argv[2])) : 1;
  long passed[kKinds] = {}, failed[kKinds] = {}, tied[kKinds] = {};
  const auto start = std::chrono::steady_clock::now();
  for (long k = 0; k < surveys; ++k) {
    const unsigned seed = first + unsigned(k);
    std::mt19937_64 rng(seed * 7919u + 17u);
    const int kind = int(seed % kKinds);
    const bool large = seed % 500 == 0;
    const std::size_t points = large ? 200000 : 500 + rng() % 7500;
    const testing::Scatter s = survey(kind, points, seed);
    // The least number of points made in strips: from all of them (2 strips) to a sixteenth.
    const std::size_t least = large ? 0 : std::max<std::size_t>(8, s.x.size() >> (rng() % 5));
    calvian::num::setStripPoints(least);
    calvian::num::setStripsAlways(true);
    const std::size_t before = calvian::num::stripTriangulations();
    const Triangulation tri(s.x, s.y);
    oracle::Verdict v = oracle::check(s.x, s.y, tri);
    if (detail::stripCount(s.x.size()) < 2)
      v.fault("too few points for strips");
    else if (calvian::num::stripTriangulations() != before + 1)
      v.fault("made whole after all");
    calvian::num::setStripPoints(0);
    calvian::num::setStripsAlways(false);
    tied[kind] += v.tiedTriangles > 0;
    if ((k + 1) % 5000 == 0) std::fprintf(stderr, "%ld surveys\n", k + 1);
    if (v.ok()) {
      ++passed[kind];
      continue;
    }
    ++failed[kind];
    std::printf("survey %u (%s, %zu points, %zu strips):\n", seed, nameOf(kind), s.x.size(),
                v.strips);
    for (const std::string& f : v.faults) std::printf("  %s\n", f.c_str());
    std::fflush(stdout);
  }
  long allPassed = 0, allFailed = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    std::printf("%-12s %8ld passed %6ld failed %8ld with points tied on one circle\n", nameOf(kind),
                passed[kind], failed[kind], tied[kind]);
    allPassed += passed[kind];
    allFailed += failed[kind];
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seeds %u to %u in %.0f s\n", first, first + unsigned(surveys) - 1, seconds);
  std::printf("%ld passed, %ld failed\n", allPassed, allFailed);
  return allFailed == 0 ? 0 : 1;
}
