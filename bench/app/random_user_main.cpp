// The random user's long run: `random_user [sequences] [actions] [seed] [processes]` plays that
// many sequences of that many actions over the started program (the starting plans taken in
// turn: empty, the volcano survey, a plan of every kind of object, the survey with its data
// chosen), the oracles checked after every action, and prints the sequences run, the actions
// played and the faults found by each oracle, fault by fault (random_session.h's signature: the
// oracle and the kind of fault). Sequence k is played from seed + k whatever the
// number of processes: with more than one, process j plays the sequences k = j, j + processes, …
// and the sums are printed. The first sequence of each fault is shrunk to its shortest sequence and
// printed as a row of the corpus (tests/app/random_user_corpus.txt); CALVIAN_SHRINK=0 leaves that
// out, CALVIAN_SHRINK=k shrinks the first k of each fault; CALVIAN_VERBOSE prints every fault as
// it is found.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "random_session.h"
#include "random_user.h"

namespace {

using namespace calvian;

struct Found {
  long count = 0;
  unsigned firstSeed = 0;
  std::string first;
  std::vector<std::string> rows;
};

struct Tally {
  long played = 0, drawn = 0, waits = 0, ended = 0;
  std::map<std::string, Found> found;

  void add(const Tally& t) {
    played += t.played, drawn += t.drawn, waits += t.waits, ended += t.ended;
    for (const auto& [oracle, f] : t.found) {
      Found& x = found[oracle];
      if (x.count == 0 || f.firstSeed < x.firstSeed) x.firstSeed = f.firstSeed, x.first = f.first;
      x.count += f.count;
      x.rows.insert(x.rows.end(), f.rows.begin(), f.rows.end());
    }
  }
};

std::string oneLine(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

// Whether a row trips the fault when played by a program of its own, started afresh: a row
// shrunk in a process that played other sequences before may trip it only because of what they
// left behind (state the program keeps across jobs in one process).
bool replaysAlone(const std::string& plan, const std::string& actions,
                  const std::string& signature) {
  std::string quoted = "'";
  for (char c : actions) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const std::string command =
      "/proc/" + std::to_string(::getpid()) + "/exe replay " + plan + " " + quoted + " 2>/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return false;
  bool tripped = false;
  char line[4096];
  while (std::fgets(line, sizeof line, out))
    tripped = tripped || std::string(line).find("  " + signature + " (") == 0;
  ::pclose(out);
  return tripped;
}

// A process's tally as lines of text, and back.
void writeTally(const Tally& t, const std::string& file) {
  std::ofstream out(file);
  out << t.played << " " << t.drawn << " " << t.waits << " " << t.ended << "\n";
  for (const auto& [oracle, f] : t.found) {
    out << "fault\t" << oneLine(oracle) << "\t" << f.count << "\t" << f.firstSeed << "\t"
        << oneLine(f.first) << "\n";
    for (const std::string& row : f.rows)
      out << "row\t" << oneLine(oracle) << "\t" << oneLine(row) << "\n";
  }
}

bool readTally(const std::string& file, Tally& t) {
  std::ifstream in(file);
  if (!(in >> t.played >> t.drawn >> t.waits >> t.ended)) return false;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cut(line);
    for (std::string c; std::getline(cut, c, '\t');) cells.push_back(c);
    if (cells.size() == 5 && cells[0] == "fault") {
      Found& f = t.found[cells[1]];
      f.count = std::atol(cells[2].c_str());
      f.firstSeed = static_cast<unsigned>(std::atol(cells[3].c_str()));
      f.first = cells[4];
    } else if (cells.size() == 3 && cells[0] == "row") {
      t.found[cells[1]].rows.push_back(cells[2]);
    }
  }
  return true;
}

// The sequences k = part, part + parts, … of the run.
Tally play(long sequences, long actions, unsigned seed, long part, long parts, int shrinkEach,
           bool verbose) {
  const test::ProgramPlace place{CALVIAN_SHARE, CALVIAN_BIN};
  const std::string who = parts > 1 ? "[process " + std::to_string(part) + "] " : "";
  Tally t;
  const auto t0 = std::chrono::steady_clock::now();
  long done = 0;
  for (long s = part; s < sequences; s += parts) {
    test::SequenceOptions o;
    o.seed = seed + static_cast<unsigned>(s);
    o.plan = test::planOfSeed(o.seed);
    o.actions = static_cast<std::size_t>(actions);
    const test::SequenceResult r = test::playSequence(place, o);
    t.played += static_cast<long>(r.played);
    t.drawn += static_cast<long>(r.actions.size());
    t.waits += static_cast<long>(r.unfinishedWaits);
    t.ended += r.ended;
    for (const test::Fault& f : r.faults) {
      if (verbose)
        std::fprintf(stderr, "%s[fault] seed %u %s: %s\n", who.c_str(), o.seed,
                     f.signature().c_str(), f.detail.c_str());
      Found& x = t.found[f.signature()];
      if (x.count++ == 0) {
        x.firstSeed = o.seed;
        x.first = "seed " + std::to_string(o.seed) + ": " + f.detail;
      }
      if (static_cast<int>(x.rows.size()) < shrinkEach) {
        const auto shortest = test::shrinkSequence(place, o, r.actions, f.signature());
        const std::string row = test::joinActions(shortest);
        const bool alone = replaysAlone(test::planName(o.plan), row, f.signature());
        x.rows.push_back("found by seed " + std::to_string(o.seed) + " | found" +
                         (alone ? "" : " (does not replay alone)") + " | " +
                         test::planName(o.plan) + " | " + f.oracle + " | " + row);
        std::fprintf(stderr, "%s[shrunk] %s\n", who.c_str(), x.rows.back().c_str());
      }
    }
    if (++done % 50 == 0) {
      std::fprintf(stderr, "%s[progress] %ld sequences, %ld actions played, %.0f s;", who.c_str(),
                   done, t.played,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      for (const auto& [oracle, x] : t.found)
        std::fprintf(stderr, " %s %ld", oracle.c_str(), x.count);
      std::fprintf(stderr, "\n");
    }
  }
  return t;
}

// The account of the last of `seeds` played one after another in a process of its own (forked
// before any window system is made here), written to `file` one entry an action.
bool accountInProcess(const std::vector<unsigned>& seeds, long actions, const std::string& file) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    test::SequenceResult r;
    for (unsigned seed : seeds) {
      test::SequenceOptions o;
      o.seed = seed;
      o.plan = test::planOfSeed(seed);
      o.actions = static_cast<std::size_t>(actions);
      r = test::playSequence({CALVIAN_SHARE, CALVIAN_BIN}, o);
    }
    std::ofstream out(file, std::ios::binary);
    for (const std::string& entry : r.account) out << entry << '\0';
    out.close();
    std::fflush(nullptr);
    ::_exit(out ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> readAccount(const std::string& file) {
  std::vector<std::string> out;
  std::ifstream in(file, std::ios::binary);
  for (std::string entry; std::getline(in, entry, '\0');) out.push_back(entry);
  return out;
}

// random_user chains <chains> <actions> <seed> [length] [stride]: each chain plays `length`
// sequences (seeds `stride` apart, as one process of a long run in `stride` processes plays them)
// one after another in one process, and its last sequence again as the first of a process of its
// own; the two accounts of the last are compared action by action, and the first action that
// differs is printed with both. A difference is state the process kept across programs.
int chains(long count, long actions, unsigned seed, long length, long stride) {
  char folder[] = "/tmp/random-user-chains-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  long differ = 0;
  for (long c = 0; c < count; ++c) {
    std::vector<unsigned> seeds;
    for (long k = 0; k < length; ++k)
      seeds.push_back(seed + static_cast<unsigned>((c * length + k) * stride));
    const std::string alone = std::string(folder) + "/alone",
                      after = std::string(folder) + "/after";
    if (!accountInProcess({seeds.back()}, actions, alone) ||
        !accountInProcess(seeds, actions, after)) {
      std::printf("chain %ld (seeds %u..%u): a process ended without its account\n", c,
                  seeds.front(), seeds.back());
      continue;
    }
    const auto a = readAccount(alone), b = readAccount(after);
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
      const std::string x = k < a.size() ? a[k] : "(nothing)",
                        y = k < b.size() ? b[k] : "(nothing)";
      if (x == y) continue;
      ++differ;
      std::printf(
          "chain %ld (seeds %u..%u), action %zu of seed %u differs\nalone:\n%s\nafter:\n%s\n", c,
          seeds.front(), seeds.back(), k + 1, seeds.back(), x.c_str(), y.c_str());
      break;
    }
    std::fflush(stdout);
  }
  std::remove((std::string(folder) + "/alone").c_str());
  std::remove((std::string(folder) + "/after").c_str());
  ::rmdir(folder);
  std::printf("chains: %ld, of which %ld differ\n", count, differ);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace calvian;
  // random_user replay <plan> "<actions>" [<plan> "<actions>" ...]: the rows played one after
  // another in this process, as a long run plays its sequences, the faults of each printed.
  if (argc > 3 && std::string(argv[1]) == "replay") {
    for (int a = 2; a + 1 < argc; a += 2) {
      test::SequenceOptions o;
      o.plan = test::planNamed(argv[a]).value_or(test::StartPlan::Empty);
      const test::SequenceResult r =
          test::playSequence({CALVIAN_SHARE, CALVIAN_BIN}, o, test::splitActions(argv[a + 1]));
      std::printf("played %zu of %zu\n", r.played, r.actions.size());
      // CALVIAN_ACCOUNT: what the user met after each action, the windows' controls aside.
      if (std::getenv("CALVIAN_ACCOUNT"))
        for (const std::string& a : r.account) {
          std::printf("----\n");
          std::istringstream lines(a);
          for (std::string l; std::getline(lines, l);)
            if (l.rfind("  ", 0) != 0) std::printf("%s\n", l.c_str());
        }
      for (const test::Fault& f : r.faults)
        std::printf("  %s (action %zu): %s\n", f.signature().c_str(), f.action, f.detail.c_str());
    }
    return 0;
  }
  // random_user shrink <plan> <oracle or signature> "<actions>": the row's fewest actions that
  // trip it.
  if (argc > 4 && std::string(argv[1]) == "shrink") {
    test::SequenceOptions o;
    o.plan = test::planNamed(argv[2]).value_or(test::StartPlan::Empty);
    const auto shortest =
        test::shrinkSequence({CALVIAN_SHARE, CALVIAN_BIN}, o, test::splitActions(argv[4]), argv[3]);
    std::printf("%s\n", test::joinActions(shortest).c_str());
    return 0;
  }
  if (argc > 4 && std::string(argv[1]) == "chains")
    return chains(std::atol(argv[2]), std::atol(argv[3]), static_cast<unsigned>(std::atol(argv[4])),
                  argc > 5 ? std::atol(argv[5]) : 4,
                  argc > 6 ? std::max(1L, std::atol(argv[6])) : 1);
  const long sequences = argc > 1 ? std::atol(argv[1]) : 100;
  const long actions = argc > 2 ? std::atol(argv[2]) : 30;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1;
  const long processes = std::max(1L, argc > 4 ? std::atol(argv[4]) : 1L);
  const char* shrinkEnv = std::getenv("CALVIAN_SHRINK");
  const int shrinkEach = shrinkEnv ? std::atoi(shrinkEnv) : 1;
  const bool verbose = std::getenv("CALVIAN_VERBOSE") != nullptr;

  const auto t0 = std::chrono::steady_clock::now();
  Tally total;
  if (processes == 1) {
    total = play(sequences, actions, seed, 0, 1, shrinkEach, verbose);
  } else {
    // Each process starts before any window system does (none is made here) and hands its
    // tally back in a file; a process that dies is told, not summed.
    char folder[] = "/tmp/random-user-XXXXXX";
    if (!::mkdtemp(folder)) {
      std::perror("mkdtemp");
      return 1;
    }
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (long j = 0; j < processes; ++j) {
      const pid_t pid = ::fork();
      if (pid < 0) {
        std::perror("fork");
        return 1;
      }
      if (pid == 0) {
        const Tally t = play(sequences, actions, seed, j, processes, shrinkEach, verbose);
        writeTally(t, std::string(folder) + "/" + std::to_string(j));
        std::fflush(nullptr);
        ::_exit(0);
      }
      children.push_back(pid);
    }
    int failed = 0;
    for (long j = 0; j < processes; ++j) {
      int status = 0;
      ::waitpid(children[static_cast<std::size_t>(j)], &status, 0);
      const std::string file = std::string(folder) + "/" + std::to_string(j);
      Tally t;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !readTally(file, t)) {
        std::fprintf(stderr, "process %ld ended without its tally (status %d)\n", j, status);
        ++failed;
      }
      total.add(t);
      std::remove(file.c_str());
    }
    ::rmdir(folder);
    if (failed) std::printf("processes that ended without their tally: %d\n", failed);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("sequences run: %ld (%ld processes)\nactions played: %ld (of %ld drawn)\n", sequences,
              processes, total.played, total.drawn);
  std::printf("waits given up: %ld; sequences that left the program: %ld; %.1f s\n", total.waits,
              total.ended, seconds);
  // Each oracle's faults, then each fault (signature) of it with the sequences that met it.
  std::map<std::string, long> byOracle;
  for (const auto& [signature, x] : total.found)
    byOracle[signature.substr(0, signature.find(" / "))] += x.count;
  std::printf("faults found by oracle (sequences meeting each fault, summed over its faults):\n");
  if (total.found.empty()) std::printf("  none\n");
  for (const auto& [oracle, n] : byOracle) {
    std::printf("  %s: %ld\n", oracle.c_str(), n);
    for (const auto& [signature, x] : total.found) {
      if (signature.compare(0, oracle.size() + 3, oracle + " / ") != 0) continue;
      std::printf("    %s: %ld\n      first: %s\n", signature.c_str(), x.count, x.first.c_str());
      for (const std::string& row : x.rows) std::printf("      shortest: %s\n", row.c_str());
    }
  }
  return 0;
}
