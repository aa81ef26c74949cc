// The random user's long run: `random_user [sequences] [actions] [seed]` plays that many
// sequences of that many actions over the started program (the starting plans taken in turn:
// empty, the volcano survey, a plan of every kind of object), the oracles checked after every
// action, and prints the sequences run, the actions played and the faults found by each oracle.
// The first fault of each oracle is shrunk to its shortest sequence and printed as a row of the
// corpus (tests/app/random_user_corpus.txt); CALVIAN_SHRINK=0 leaves that out, CALVIAN_SHRINK=k
// shrinks the first k of each oracle; CALVIAN_VERBOSE prints every fault as it is found.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "random_session.h"
#include "random_user.h"

int main(int argc, char** argv) {
  using namespace calvian;
  // random_user replay <plan> "<actions>": one row played, its faults printed.
  if (argc > 3 && std::string(argv[1]) == "replay") {
    test::SequenceOptions o;
    o.plan = test::planNamed(argv[2]).value_or(test::StartPlan::Empty);
    const test::SequenceResult r =
        test::playSequence({CALVIAN_SHARE, CALVIAN_BIN}, o, test::splitActions(argv[3]));
    std::printf("played %zu of %zu\n", r.played, r.actions.size());
    for (const test::Fault& f : r.faults)
      std::printf("  %s (action %zu): %s\n", f.oracle.c_str(), f.action, f.detail.c_str());
    return 0;
  }
  // random_user shrink <plan> <oracle> "<actions>": the row's fewest actions that trip it.
  if (argc > 4 && std::string(argv[1]) == "shrink") {
    test::SequenceOptions o;
    o.plan = test::planNamed(argv[2]).value_or(test::StartPlan::Empty);
    const auto shortest =
        test::shrinkSequence({CALVIAN_SHARE, CALVIAN_BIN}, o, test::splitActions(argv[4]), argv[3]);
    std::printf("%s\n", test::joinActions(shortest).c_str());
    return 0;
  }
  const long sequences = argc > 1 ? std::atol(argv[1]) : 100;
  const long actions = argc > 2 ? std::atol(argv[2]) : 30;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1;
  const char* shrinkEnv = std::getenv("CALVIAN_SHRINK");
  const int shrinkEach = shrinkEnv ? std::atoi(shrinkEnv) : 1;
  const bool verbose = std::getenv("CALVIAN_VERBOSE") != nullptr;
  const test::ProgramPlace place{CALVIAN_SHARE, CALVIAN_BIN};

  struct Found {
    long count = 0;
    std::string first;
    std::vector<std::string> rows;
  };
  std::map<std::string, Found> found;
  long played = 0, drawn = 0, waits = 0, ended = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (long s = 0; s < sequences; ++s) {
    test::SequenceOptions o;
    o.seed = seed + static_cast<unsigned>(s);
    o.plan = static_cast<test::StartPlan>(o.seed % 3);
    o.actions = static_cast<std::size_t>(actions);
    const test::SequenceResult r = test::playSequence(place, o);
    played += static_cast<long>(r.played);
    drawn += static_cast<long>(r.actions.size());
    waits += static_cast<long>(r.unfinishedWaits);
    ended += r.ended;
    for (const test::Fault& f : r.faults) {
      if (verbose)
        std::fprintf(stderr, "[fault] seed %u %s: %s\n", o.seed, f.oracle.c_str(),
                     f.detail.c_str());
      Found& x = found[f.oracle];
      if (x.count++ == 0) x.first = "seed " + std::to_string(o.seed) + ": " + f.detail;
      if (static_cast<int>(x.rows.size()) < shrinkEach) {
        const auto shortest = test::shrinkSequence(place, o, r.actions, f.oracle);
        x.rows.push_back("found by seed " + std::to_string(o.seed) + " | found | " +
                         test::planName(o.plan) + " | " + f.oracle + " | " +
                         test::joinActions(shortest));
        std::fprintf(stderr, "[shrunk] %s\n", x.rows.back().c_str());
      }
    }
    if ((s + 1) % 50 == 0) {
      std::fprintf(stderr, "[progress] %ld sequences, %ld actions played, %.0f s;", s + 1, played,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      for (const auto& [oracle, x] : found)
        std::fprintf(stderr, " %s %ld", oracle.c_str(), x.count);
      std::fprintf(stderr, "\n");
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("sequences run: %ld\nactions played: %ld (of %ld drawn)\n", sequences, played, drawn);
  std::printf("waits given up: %ld; sequences that left the program: %ld; %.1f s\n", waits, ended,
              seconds);
  std::printf("faults found by oracle (sequences in which the oracle tripped):\n");
  if (found.empty()) std::printf("  none\n");
  for (const auto& [oracle, x] : found) {
    std::printf("  %s: %ld\n    first: %s\n", oracle.c_str(), x.count, x.first.c_str());
    for (const std::string& row : x.rows) std::printf("    shortest: %s\n", row.c_str());
  }
  return 0;
}
