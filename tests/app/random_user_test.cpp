// The random user over the started program: the kept corpus of sequences it (or a person) found
// failing, replayed with every oracle; a fixed budget of sequences from a fixed seed, spread over
// the test's shards; and each oracle shown to catch its fault when the join it watches is broken
// on purpose.
//
// The corpus (random_user_corpus.txt beside this file) holds one row a line:
//   name | state | plan | oracle | actions
// where state is "mended" (the row must now pass every oracle) or "awaiting <fault>" (the mend
// is not on this branch yet: the row is skipped, naming its fault). With
// CALVIAN_CORPUS_AWAITING=1 the awaiting rows run instead and must still trip their oracle,
// which shows that each replays its fault. A fault the fixed-seed run meets is tolerated only
// when an awaiting row replays that very fault: its oracle and its kind (the fault's signature,
// random_session.h), so that a new fault of an oracle with an awaiting row still fails.
#include "random_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "random_session.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

test::ProgramPlace place() {
  return {CALVIAN_SHARE, CALVIAN_BIN};
}

struct Row {
  std::string name, state, plan, oracle, actions;
  bool awaiting() const { return state.rfind("awaiting", 0) == 0; }
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<Row> corpus() {
  std::vector<Row> rows;
  std::ifstream in(fs::path(CALVIAN_FIXTURES).parent_path() / "app" / "random_user_corpus.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    for (std::size_t from = 0;;) {
      const std::size_t bar = line.find(" | ", from);
      cells.push_back(trimmed(line.substr(from, bar == std::string::npos ? bar : bar - from)));
      if (bar == std::string::npos || cells.size() == 4) {
        if (bar != std::string::npos) cells.push_back(trimmed(line.substr(bar + 3)));
        break;
      }
      from = bar + 3;
    }
    if (cells.size() == 5) rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
  }
  return rows;
}

// The faults that still await their mend, by signature: those the awaiting rows replay, of the
// oracle each row names, each with the fault its row names.
const std::map<std::string, std::string>& knownFaults() {
  static const std::map<std::string, std::string> known = [] {
    std::map<std::string, std::string> out;
    for (const Row& row : corpus()) {
      if (!row.awaiting()) continue;
      test::SequenceOptions o;
      o.plan = test::planNamed(row.plan).value_or(test::StartPlan::Empty);
      for (const test::Fault& f :
           test::playSequence(place(), o, test::splitActions(row.actions)).faults)
        if (f.oracle == row.oracle) out.emplace(f.signature(), row.state.substr(9));
    }
    return out;
  }();
  return known;
}

std::string listed(const std::vector<test::Fault>& faults) {
  std::string out;
  for (const test::Fault& f : faults)
    out += "\n  " + f.signature() + " (action " + std::to_string(f.action) + "): " + f.detail;
  return out;
}

class RandomUserCorpus : public ::testing::TestWithParam<Row> {};

TEST_P(RandomUserCorpus, ReplaysWithEveryOracle) {
  const Row& row = GetParam();
  const auto plan = test::planNamed(row.plan);
  ASSERT_TRUE(plan) << "unknown plan " << row.plan;
  const bool awaitingRun = std::getenv("CALVIAN_CORPUS_AWAITING") != nullptr;
  if (row.awaiting() && !awaitingRun) GTEST_SKIP() << row.name << ": " << row.state;
  if (!row.awaiting() && awaitingRun) GTEST_SKIP() << "mended";
  test::SequenceOptions o;
  o.plan = *plan;
  const test::SequenceResult r = test::playSequence(place(), o, test::splitActions(row.actions));
  bool tripped = false;
  for (const test::Fault& f : r.faults) tripped = tripped || f.oracle == row.oracle;
  if (row.awaiting()) {
    EXPECT_TRUE(tripped) << row.name << " no longer trips the " << row.oracle
                         << " oracle: mark it mended.\nFaults:" << listed(r.faults);
  } else {
    const auto& known = knownFaults();
    std::vector<test::Fault> unknown;
    for (const test::Fault& f : r.faults)
      if (!known.count(f.signature())) unknown.push_back(f);
    EXPECT_TRUE(unknown.empty()) << row.name << listed(unknown);
  }
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
  std::string out;
  for (char c : info.param.name.substr(0, info.param.name.find(':')))
    out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Rows, RandomUserCorpus, ::testing::ValuesIn(corpus()), rowName);

// The fixed budget: sequences from a fixed seed over the four starting plans, each shard its
// own share. A fault no awaiting row replays fails, with its sequence shrunk and printed as a row
// of the corpus.
constexpr int kShards = 4;
constexpr int kSequencesPerShard = 50;
constexpr std::size_t kActions = 16;

class RandomUserBudget : public ::testing::TestWithParam<int> {};

TEST_P(RandomUserBudget, FixedSeedSequencesTripNoOracle) {
  const auto& known = knownFaults();
  std::map<std::string, int> tolerated;
  std::size_t played = 0;
  for (int s = 0; s < kSequencesPerShard; ++s) {
    const unsigned seed = 9600 + static_cast<unsigned>(GetParam() * kSequencesPerShard + s);
    test::SequenceOptions o;
    o.plan = test::planOfSeed(seed);
    o.seed = seed;
    o.actions = kActions;
    const test::SequenceResult r = test::playSequence(place(), o);
    played += r.played;
    for (const test::Fault& f : r.faults) {
      if (known.count(f.signature())) {
        ++tolerated[f.signature()];
        continue;
      }
      const auto shortest = test::shrinkSequence(place(), o, r.actions, f.signature());
      ADD_FAILURE() << "seed " << seed << ", " << f.signature() << ": " << f.detail
                    << "\nshortest row:\n"
                    << "new fault | found | " << test::planName(o.plan) << " | " << f.oracle
                    << " | " << test::joinActions(shortest);
    }
  }
  std::cout << "[ random user ] shard " << GetParam() << ": " << kSequencesPerShard
            << " sequences, " << played << " actions played";
  for (const auto& [signature, n] : tolerated)
    std::cout << "; " << n << " known faults " << signature << " (" << known.at(signature) << ")";
  std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomUserBudget, ::testing::Range(0, kShards));

// Each oracle's own join broken on purpose (random_session.h's breakages) is caught within a
// few sequences from a fixed seed: a sequence counts only when the same sequence played without
// the breakage does not trip the oracle, so that a fault of the program's own is not taken for
// the breakage caught.
struct BrokenJoin {
  const char* name;
  const char* oracle;
  test::Breakage breakage;
  test::StartPlan plan;
  bool closingChecks;
  unsigned seed;
};

void PrintTo(const BrokenJoin& b, std::ostream* out) {
  *out << b.name;
}

test::Breakage broken(bool test::Breakage::*join) {
  test::Breakage b;
  b.*join = true;
  return b;
}

const BrokenJoin kBrokenJoins[] = {
    // On the empty plan, where the whole program repaints right.
    {"SkippedRepaint", "repaint", broken(&test::Breakage::skipRepaint), test::StartPlan::Empty,
     false, 4100},
    {"UndoStopsShortOfTheSave", "undo", broken(&test::Breakage::undoStopsShort),
     test::StartPlan::EveryKind, true, 4200},
    {"EndStepDropsAShape", "end step", broken(&test::Breakage::endStepDropsKept),
     test::StartPlan::Empty, false, 4300},
    {"WindowSwitchEmptiesTheData", "data", broken(&test::Breakage::switchEmptiesData),
     test::StartPlan::VolcanoChosen, false, 4400},
};

class RandomUserBrokenJoin : public ::testing::TestWithParam<BrokenJoin> {};

TEST_P(RandomUserBrokenJoin, IsCaughtByItsOracle) {
  const BrokenJoin& b = GetParam();
  const auto trips = [&](const test::SequenceResult& r) {
    return std::any_of(r.faults.begin(), r.faults.end(),
                       [&](const test::Fault& f) { return f.oracle == b.oracle; });
  };
  int caughtAt = -1;
  for (int s = 0; s < 24 && caughtAt < 0; ++s) {
    test::SequenceOptions o;
    o.plan = b.plan;
    o.seed = b.seed + static_cast<unsigned>(s);
    o.actions = 16;
    o.closingChecks = b.closingChecks;
    o.breakage = b.breakage;
    if (!trips(test::playSequence(place(), o))) continue;
    o.breakage = {};
    if (!trips(test::playSequence(place(), o))) caughtAt = s;
  }
  ASSERT_GE(caughtAt, 0) << b.name << " went unnoticed by the " << b.oracle << " oracle";
  std::cout << "[ random user ] " << b.name << " caught by the " << b.oracle << " oracle at seed "
            << b.seed + static_cast<unsigned>(caughtAt) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Oracles, RandomUserBrokenJoin, ::testing::ValuesIn(kBrokenJoins),
                         [](const ::testing::TestParamInfo<BrokenJoin>& info) {
                           return std::string(info.param.name);
                         });

// A fault is told from the other faults of its oracle, the same however often it is met: the end
// step broken on purpose after a rectangle and after a circle gives two faults of the one oracle,
// so that an awaiting row naming the one does not let the other pass the budget.
TEST(RandomUserOracles, AFaultIsToldFromTheOtherFaultsOfItsOracle) {
  const auto endStepFaults = [](const char* actions) {
    test::SequenceOptions o;
    o.breakage.endStepDropsKept = true;
    std::set<std::string> out;
    for (const test::Fault& f : test::playSequence(place(), o, test::splitActions(actions)).faults)
      if (f.oracle == "end step") out.insert(f.signature());
    return out;
  };
  const char* rectangle = "menu main dibujarRectangulo ~1 ; drag 2.000 2.000 6.000 5.000 ~1";
  const auto a = endStepFaults(rectangle);
  const auto again = endStepFaults(rectangle);
  const auto b = endStepFaults("menu main dibujarCirculo ~1 ; drag 3.150 2.870 7.420 6.310 ~1");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(a, again) << "the same fault met twice is told as two";
  for (const std::string& s : b) EXPECT_FALSE(a.count(s)) << s << " is told as the other's fault";
}

// Every way the objects of a plan leave it, after a spline begun far beyond the view of a job
// just opened has
// reshaped the plan's box (its heights far beyond the plan's, under the plan's data aspect
// ratio): the tool's end step, Undo of the finished spline, Delete of what is chosen, New, Open,
// the layers deleted, a tool window closed by its close box. After each, the picture the window
// keeps is the plan drawn afresh, pixel for pixel, and it asked for every pixel that changed.
TEST(RandomUserOracles, EveryWayObjectsLeaveThePlanKeepsItsPictureWhole) {
  // Open gives back the job's own view, away from the data the spline is begun on.
  const std::string farSpline =
      "menu main abrir ~1 ; menu main dibujarSpline ~1 ; drag 438275.090 4281981.950 438280.003 "
      "4281990.317 ~1 ; "
      "click L 438282.820 4282000.720 ~1 ; ";
  const std::string finished = farSpline + "click R 438290.310 4282011.170 ~1 ; ";
  const std::vector<std::pair<std::string, std::string>> routes = {
      {"the preview dropped by a drag near the data",
       farSpline + "drag 8.915 -0.580 9.062 -0.431 ~1"},
      {"the tool ended by Escape", farSpline + "key escape ~1"},
      {"the finished spline undone", finished + "key ctrl+z ~1"},
      {"the finished spline undone from the menu", finished + "menu main deshacer ~1"},
      {"everything chosen and deleted",
       finished + "menu main seleccionarTodo ~1 ; menu main menuEliminar ~1"},
      {"a new job", finished + "menu main nuevo ~1"},
      {"a job opened", finished + "menu main abrir ~1"},
      {"the layers deleted", finished + "menu main borrarLayer ~1"},
      {"the contour window closed by its close box",
       finished + "menu main menucnivel ~1 ; close cniv"},
  };
  for (const auto& [route, actions] : routes) {
    test::SequenceOptions o;
    o.plan = test::StartPlan::EveryKind;
    const test::SequenceResult r = test::playSequence(place(), o, test::splitActions(actions));
    EXPECT_EQ(r.played, r.actions.size()) << route << ": an action out of reach";
    for (const test::Fault& f : r.faults)
      if (f.oracle == "picture" || f.oracle == "repaint")
        ADD_FAILURE() << route << ": " << f.signature() << " (action " << f.action
                      << "): " << f.detail;
  }
}

// Every row of the corpus is in the random user's own language: each action names something it
// can draw, and a row read and written again is the same row.
TEST(RandomUserOracles, CorpusRowsAreActionLines) {
  static const std::set<std::string> verbs = {"menu", "press", "type", "pick", "key",  "click",
                                              "drag", "down",  "up",   "move", "close"};
  for (const Row& r : corpus()) {
    const auto actions = test::splitActions(r.actions);
    EXPECT_FALSE(actions.empty()) << r.name;
    EXPECT_EQ(test::joinActions(actions), r.actions) << r.name;
    for (const std::string& a : actions)
      EXPECT_TRUE(verbs.count(a.substr(0, a.find(' ')))) << r.name << ": " << a;
    EXPECT_TRUE(test::planNamed(r.plan)) << r.name;
  }
}

// Every kind of object a tool draws, picked and pressed with the right button, opens its own
// property dialog with no message; so does a selection of every kind. And programs started one
// after another in one process, as the long run and the corpus play them: a property dialog the
// first leaves open is not the second's. Its edit named an object of the first program; the
// second's opening of the same dialog put that edit's style back on whatever object of the
// second bore the same handle ("There is no 'Marker' property of rectangle objects"). A shape's
// outline (rectangle, circle) is a row of the corpus awaiting its mend.
TEST(RandomUserOracles, EveryKindOpensItsPropertyDialogAndNoProgramInheritsOne) {
  const std::string pick = "menu main seleccionPorPicado ~1 ; ";
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"point", "menu main menuDibujarPuntos ~1 ; click L 5 5 ~1 ; " + pick +
                    "click L 5 5 ~1 ; click R 5 5 ~1"},
      {"polyline",
       "menu main dibujarPoligonoAbierto ~1 ; click L 2 2 ~1 ; click L 6 5 ~1 ; "
       "click R 8 2 ~1 ; " +
           pick + "click L 4 3.5 ~1 ; click R 4 3.5 ~1"},
      {"polygon",
       "menu main dibujarPoligonoCerrado ~1 ; click L 1 1 ~1 ; click L 4 1 ~1 ; "
       "click L 4 4 ~1 ; click R 1 4 ~1 ; " +
           pick + "click L 2.5 1 ~1 ; click R 2.5 1 ~1"},
      {"text", "press main BTNmenuDibujarTextos ~1 ; click L 5 5 ~1 ; " + pick +
                   "click L 5 5 ~1 ; click R 5 5 ~1"},
      {"north arrow", "press main BTNdibujarNorte ~1 ; click L 3 3 ~1 ; click L 3 6 ~1 ; " + pick +
                          "click L 3 4.5 ~1 ; click R 3 4.5 ~1"},
      {"all of them",
       "menu main menuDibujarPuntos ~1 ; click L 5 5 ~1 ; menu main "
       "dibujarPoligonoAbierto ~1 ; click L 2 2 ~1 ; click L 6 5 ~1 ; click R 8 "
       "2 ~1 ; press main BTNmenuDibujarTextos ~1 ; click L 7 7 ~1 ; menu main "
       "seleccionarTodo ~1 ; " +
           pick + "click R 5 5 ~1"},
  };
  const std::string rectangleFirst = "menu main dibujarRectangulo ~1 ; drag 1 7 3 8 ~1 ; ";
  test::SequenceOptions o;
  o.plan = test::StartPlan::Empty;
  for (const auto& [kind, opening] : kinds) {
    const test::SequenceResult first = test::playSequence(place(), o, test::splitActions(opening));
    for (const test::Fault& f : first.faults) ADD_FAILURE() << kind << ": " << f.detail;
    // The next program's handles run one object later: the first's edit names another object.
    const test::SequenceResult next =
        test::playSequence(place(), o, test::splitActions(rectangleFirst + opening));
    for (const test::Fault& f : next.faults)
      ADD_FAILURE() << kind << ", next program: " << f.detail;
  }
}

}  // namespace
}  // namespace calvian
