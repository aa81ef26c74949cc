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
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/external_program.h"
#include "random_session.h"
#include "scratch_folder.h"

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

// The tool that forgets its undo entry.
test::Breakage forgetting(const char* tool) {
  test::Breakage b;
  b.forgetsEntry = tool;
  return b;
}

const BrokenJoin kBrokenJoins[] = {
    // On the empty plan, where the whole program repaints right.
    {"SkippedRepaint", "repaint", broken(&test::Breakage::skipRepaint), test::StartPlan::Empty,
     false, 4100},
    {"UndoStopsShortOfTheSave", "undo", broken(&test::Breakage::undoStopsShort),
     test::StartPlan::EveryKind, true, 4200},
    {"UndoLeavesWhatItsEntryDrew", "undo", broken(&test::Breakage::undoEntryVoid),
     test::StartPlan::Empty, true, 4500},
    // A tool whose row of the undo entry table says it records an entry, and records none.
    {"AToolForgetsItsUndoEntry", "undo", forgetting("dibujarSegmento"), test::StartPlan::Empty,
     false, 4615},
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
// second bore the same handle ("There is no 'Marker' property of rectangle objects"). The shapes,
// whose dialog shows their frame in place of their line, have a test of their own below.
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

// Every shape tool's shape, its dialog opened by a right press: left open, or closed by OK, Cancel
// or its close box before Undo and Redo, or taken away while it is open by Undo (then Redo, then
// Undo again) or by Edit › Delete, which closes the dialog with it. The picture is a fresh drawing
// of the plan after every action, Undo to the start and Redo to the end give the plan back, and
// Save, New and Open keep it: a shape is shown as its line or, while its dialog is open, as its
// frame, never as both, and no dialog stays open on a shape taken away.
TEST(RandomUserOracles, EveryShapeThroughUndoRedoAndItsDialog) {
  const std::vector<std::pair<std::string, std::string>> shapes = {
      {"dibujarRectangulo", "drag 1 7 3 8 ~1 ; menu main seleccionPorPicado ~1 ; click L 2 7 ~1"},
      {"dibujarRectanguloc", "drag 1 7 3 8 ~1 ; menu main seleccionPorPicado ~1 ; click L 2 7 ~1"},
      {"dibujarCuadrado", "drag 1 7 3 8 ~1 ; menu main seleccionPorPicado ~1 ; click L 2 7 ~1"},
      {"dibujarCuadradoc", "drag 1 7 3 8 ~1 ; menu main seleccionPorPicado ~1 ; click L 2 7 ~1"},
      {"dibujarCirculo", "drag 6 6 8 8 ~1 ; menu main seleccionPorPicado ~1 ; click L 8 6 ~1"},
      {"dibujarElipse", "drag 6 6 8 7 ~1 ; menu main seleccionPorPicado ~1 ; click L 8 6 ~1"}};
  const std::string undo = " ; menu main deshacer ~1", redo = " ; menu main rehacer ~1";
  const std::vector<std::string> endings = {
      "",
      " ; press box:Shape_properties pushbutton12 ~1" + undo,
      " ; press box:Shape_properties pushbutton2 ~1" + undo + redo,
      " ; close box:Shape_properties ~1" + undo + redo + undo,
      undo,
      undo + redo,
      undo + redo + undo,
      " ; menu main menuEliminar ~1",
      " ; menu main menuEliminar ~1" + undo};
  test::SequenceOptions o;
  o.plan = test::StartPlan::Empty;
  for (const auto& [tool, drawnAndPicked] : shapes)
    for (const std::string& ending : endings) {
      const std::string actions =
          "menu main " + tool + " ~1 ; " + drawnAndPicked + " ; click R 2 9 ~1" + ending;
      const auto given = test::splitActions(actions);
      // Every action within reach (the dialog opened, its buttons shown), the closing checks aside.
      test::SequenceOptions bare = o;
      bare.closingChecks = false;
      EXPECT_EQ(test::playSequence(place(), bare, given).played, given.size()) << actions;
      for (const test::Fault& f : test::playSequence(place(), o, given).faults)
        ADD_FAILURE() << actions << "\n  " << f.oracle << ": " << f.detail;
    }
}

// The lines of an action's account that tell what its user saw drawn or exported: the objects
// shown, the plan drawn afresh and the entities of a DXF drawing written.
std::string drawnAndExported(const std::string& account) {
  std::string out;
  std::istringstream in(account);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("shown ", 0) == 0 || line.rfind("dxf ", 0) == 0) out += line + "\n";
    if (const auto at = line.find(" afresh "); line.rfind("picture ", 0) == 0 && at != line.npos)
      out += line.substr(at + 1) + "\n";
  }
  return out;
}

// A shape's property dialog open, its centre typed anew, and the job written by every route the
// program has to it (its menu rows and toolbar tools that save, and their keys): Open gives back
// the shape as the dialog's Cancel leaves it, drawn as after Cancel, and its dialog opens on it
// again. Every route that exports the drawing writes what it writes after Cancel: the shape's
// line, once, and not its frame. A line's dialog, which marks the vertex it edits, likewise.
TEST(RandomUserOracles, EveryWritingRouteWritesAShapeAsItsDialogsCancelLeavesIt) {
  const std::vector<std::string> saves = test::programRoutesTo(place(), {"salvar", "salvarComo"});
  const std::vector<std::string> exports =
      test::programRoutesTo(place(), {"guardarDXF2D", "guardarDXF3D"});
  // File › Save and its key, Save as, the toolbar's Save.
  ASSERT_GE(saves.size(), 4u) << test::joinActions(saves);
  ASSERT_GE(exports.size(), 2u);
  // Each shape kind drawn and its dialog opened on it, its centre typed anew; and a line, whose
  // dialog marks the vertex it edits.
  struct Kind {
    std::string name, drawn, outline;  // outline: a place on its line
    std::string dialog, cancel, typed;
  };
  std::vector<Kind> kinds;
  for (const auto& [tool, drawn, outline] : {std::tuple{"dibujarRectangulo", "drag 1 7 3 8", "2 7"},
                                             {"dibujarRectanguloc", "drag 1 7 3 8", "2 7"},
                                             {"dibujarCuadrado", "drag 1 7 3 8", "2 7"},
                                             {"dibujarCuadradoc", "drag 1 7 3 8", "2 7"},
                                             {"dibujarCirculo", "drag 6 6 8 8", "8 6"},
                                             {"dibujarElipse", "drag 6 6 8 7", "8 6"}})
    kinds.push_back({tool, std::string("menu main ") + tool + " ~1 ; " + drawn + " ~1", outline,
                     "Shape_properties", "pushbutton2", "edit1 4.5"});
  kinds.push_back({"polyline",
                   "menu main dibujarPoligonoAbierto ~1 ; click L 2 2 ~1 ; click L 6 5 ~1 ; "
                   "click R 8 2 ~1",
                   "4 3.5", "Line_properties", "pushbutton13", ""});
  test::SequenceOptions o;
  o.closingChecks = false;
  const auto play = [&](const std::string& actions) {
    return test::playSequence(place(), o, test::splitActions(actions));
  };
  for (const Kind& kind : kinds) {
    const std::string picked = "menu main seleccionPorPicado ~1 ; click L " + kind.outline +
                               " ~1 ; click R " + kind.outline + " ~1 ; ";
    const std::string cancel = "press box:" + kind.dialog + " " + kind.cancel + " ~1";
    // Saved once first, so that File › Save writes under the job's name.
    const std::string opened =
        "menu main salvarComo ~1 ; " + kind.drawn + " ; " + picked +
        (kind.typed.empty() ? "" : "type box:" + kind.dialog + " " + kind.typed + " ~1 ; ");
    for (const std::string& route : saves) {
      const std::string what = kind.name + ", " + route;
      const test::SequenceResult cancelled = play(opened + route + " ~1 ; " + cancel);
      const test::SequenceResult reopened = play(
          opened + route + " ~1 ; menu main nuevo ~1 ; menu main abrir ~1 ; " + picked + cancel);
      ASSERT_EQ(cancelled.played, cancelled.actions.size()) << what;
      EXPECT_EQ(reopened.played, reopened.actions.size())
          << what << ": the dialog does not open again on the shape Open gives back";
      const std::size_t atOpen = test::splitActions(opened).size() + 3;
      ASSERT_GT(reopened.account.size(), atOpen) << what;
      EXPECT_EQ(drawnAndExported(reopened.account[atOpen - 1]),
                drawnAndExported(cancelled.account.back()))
          << what << ": Open gives back otherwise than Cancel leaves";
      // Its dialog opened again on it and cancelled leaves it so again.
      EXPECT_EQ(drawnAndExported(reopened.account.back()),
                drawnAndExported(cancelled.account.back()))
          << what << ": the dialog does not open again on the shape Open gives back";
    }
    for (const std::string& route : exports) {
      const std::string what = kind.name + ", " + route;
      const test::SequenceResult open = play(opened + route + " ~1");
      const test::SequenceResult closed = play(opened + cancel + " ; " + route + " ~1");
      const std::string written = drawnAndExported(closed.account.back());
      ASSERT_NE(written.find("dxf "), std::string::npos) << what << ": no drawing written";
      // The shape as Cancel leaves it, shown and exported; the dialog's own picture aside.
      const auto exported = [](const std::string& text) {
        return text.substr(std::min(text.find("dxf "), text.size()));
      };
      EXPECT_EQ(exported(drawnAndExported(open.account.back())), exported(written))
          << what << ": the drawing written with the dialog open";
    }
  }
}

// The question whether to save the changes (New, Open, Exit, the main window's close box) asks
// only when the job differs from its file: a shape's dialog open, or opened, written and
// cancelled, is no change; a change approved by its OK is.
TEST(RandomUserOracles, TheSaveQuestionIsNotFooledByAShapesDialog) {
  std::vector<std::string> routes = test::programRoutesTo(place(), {"nuevo", "abrir", "salir"});
  routes.push_back("close main");
  ASSERT_GE(routes.size(), 5u) << test::joinActions(routes);
  const std::string opened =
      "menu main dibujarRectanguloc ~1 ; drag 1 7 3 8 ~1 ; menu main salvarComo ~1 ; "
      "menu main seleccionPorPicado ~1 ; click L 2 7 ~1 ; click R 2 9 ~1 ; ";
  const std::string typed = "type box:Shape_properties edit1 4.5 ~1 ; ";
  const struct {
    const char* state;
    std::string actions;
    bool changed;
  } states[] = {
      {"its dialog open", opened, false},
      {"its dialog open, saved after a typed centre", opened + typed + "menu main salvar ~1 ; ",
       false},
      {"saved with its dialog open, then cancelled",
       opened + typed + "menu main salvar ~1 ; press box:Shape_properties pushbutton2 ~1 ; ",
       false},
      {"a typed centre approved", opened + typed + "press box:Shape_properties pushbutton12 ~1 ; ",
       true},
  };
  test::SequenceOptions o;
  o.closingChecks = false;
  for (const auto& [state, actions, changed] : states)
    for (const std::string& route : routes) {
      const test::SequenceResult r =
          test::playSequence(place(), o, test::splitActions(actions + route + " ~1"));
      ASSERT_EQ(r.played, r.actions.size()) << state << ", " << route;
      const bool asked = r.account.back().find("\nanswer ") != std::string::npos;
      EXPECT_EQ(asked, changed) << state << ", " << route << ":\n"
                                << r.account.back().substr(0, 400);
    }
}

// The undo entry table beside this test names every tool of the program (the mode every row,
// tool and button arms, as the program's arming tables say) and nothing else but rows the
// program has.
TEST(RandomUserOracles, TheUndoEntryTableNamesEveryToolOfTheProgram) {
  const std::vector<std::string> tools = test::programTools(place());
  const std::vector<std::string> rows = test::programRowActions(place());
  ASSERT_FALSE(tools.empty());
  const auto& table = test::undoEntryTable();
  for (const std::string& tool : tools)
    EXPECT_TRUE(table.count(tool)) << tool << " has no row in undo_entries.txt";
  for (const auto& [action, records] : table)
    EXPECT_TRUE(std::binary_search(tools.begin(), tools.end(), action) ||
                std::binary_search(rows.begin(), rows.end(), action))
        << action << " is neither a tool nor a row of the program";
}

// Programs started one after another in one process, as the long run and the corpus play them:
// each program meets what it would meet as the first of a process of its own. Whatever the
// process keeps beside the program (a mode's picks, a pending drag, rows kept by handle, an open
// dialog's record) is forgotten at the start, or the later program meets the earlier one's (a
// handle of the earlier program names another object of this one). The account of each action
// (console, tool, status line, objects, selection, pictures, the DXF drawing) must be the same.
// A program: a sequence drawn from its seed, or the given actions; `ends` says whether the
// sequence's closing checks (Undo, Save as, New, Open, DXF) end it, or its last action, leaving
// its work under way as a program does whose user quits there.
struct Program {
  test::StartPlan plan;
  unsigned seed;
  const char* actions = "";
  bool ends = true;
};

struct ProgramPair {
  const char* name;
  Program first, next;
};

void PrintTo(const ProgramPair& p, std::ostream* out) {
  *out << p.name;
}

constexpr std::size_t kPairActions = 24;
constexpr const char* kAloneVariable = "CALVIAN_RANDOM_USER_ALONE";

test::SequenceResult playProgram(const Program& p) {
  test::SequenceOptions o;
  o.plan = p.plan;
  o.seed = p.seed;
  o.actions = kPairActions;
  o.closingChecks = p.ends;
  return test::playSequence(place(), o, test::splitActions(p.actions));
}

// The account of the pair's second program played as the first of a process: this test binary
// started again on this one test, told by the variable where to write.
std::vector<std::string> accountAlone() {
  test::ScratchFolder folder;
  const fs::path file = folder.path() / "account";
  const std::string test =
      std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
      "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  hg::ProgramStart start{fs::read_symlink("/proc/self/exe"), {"--gtest_filter=" + test}, {}};
  start.environment = {std::string(kAloneVariable) + "=" + file.string(), "GTEST_TOTAL_SHARDS=1",
                       "GTEST_SHARD_INDEX=0"};
  start.output = hg::StreamTo::nothing();
  start.errors = hg::StreamTo::nothing();
  const auto run = hg::startPosixProgram(start);
  run->waitFor(std::chrono::minutes(5));
  std::vector<std::string> account;
  std::ifstream in(file, std::ios::binary);
  for (std::string entry; std::getline(in, entry, '\0');) account.push_back(entry);
  return account;
}

// The first action whose account differs, told with both accounts of it.
std::string firstDifference(const std::vector<std::string>& alone,
                            const std::vector<std::string>& after) {
  for (std::size_t k = 0; k < std::max(alone.size(), after.size()); ++k) {
    const std::string a = k < alone.size() ? alone[k] : "(nothing)";
    const std::string b = k < after.size() ? after[k] : "(nothing)";
    if (a == b) continue;
    // The action's line, then the first line that differs, both ways.
    std::size_t from = 0;
    while (from < std::min(a.size(), b.size()) && a[from] == b[from]) ++from;
    from = a.rfind('\n', from) == std::string::npos ? 0 : a.rfind('\n', from) + 1;
    return "action " + std::to_string(k + 1) + " of " + std::to_string(after.size()) + ": " +
           a.substr(0, a.find('\n')) + "\nalone:\n" + a.substr(from, 600) +
           "\nafter the other program:\n" + b.substr(from, 600);
  }
  return {};
}

class RandomUserProgramAfterProgram : public ::testing::TestWithParam<ProgramPair> {};

TEST_P(RandomUserProgramAfterProgram, MeetsWhatItMeetsAlone) {
  const ProgramPair& p = GetParam();
  if (const char* file = std::getenv(kAloneVariable)) {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& entry : playProgram(p.next).account) out << entry << '\0';
    return;
  }
  const std::vector<std::string> alone = accountAlone();
  ASSERT_FALSE(alone.empty()) << "the program alone gave no account";
  const test::SequenceResult first = playProgram(p.first);
  ASSERT_GE(first.played, first.actions.size() / 2) << "the first program played too little";
  const std::vector<std::string> after = playProgram(p.next).account;
  const std::string difference = firstDifference(alone, after);
  EXPECT_TRUE(difference.empty()) << difference;
}

using SP = test::StartPlan;
// The survey labelled; then the survey moved and labelled: the second program's points bear the
// handles of the first's.
const char* const kLabels = "menu main seleccionarTodo ~1 ; press main BTNverDatosPuntos ~1";
const char* const kMovedLabels =
    "menu main seleccionarTodo ~1 ; menu main moverSeleccion ~1 ; "
    "drag 438365 4282077 438395 4282097 ~1 ; menu main seleccionarTodo ~1 ; "
    "press main BTNverDatosPuntos ~1";
// A point's property dialog left open by a program; the next draws a rectangle first, so that its
// point bears another handle and the first program's edit names the rectangle.
const char* const kPointDialog =
    "menu main menuDibujarPuntos ~1 ; click L 5 5 ~1 ; menu main seleccionPorPicado ~1 ; "
    "click L 5 5 ~1 ; click R 5 5 ~1";
const char* const kRectangleThenPointDialog =
    "menu main dibujarRectangulo ~1 ; drag 1 7 3 8 ~1 ; menu main menuDibujarPuntos ~1 ; "
    "click L 5 5 ~1 ; menu main seleccionPorPicado ~1 ; click L 5 5 ~1 ; click R 5 5 ~1";

// Each row reaches state the process keeps across programs, the first program leaving it set: the
// labels' rows kept by handle (made afresh at the start), an open property dialog's record
// (forgotten when the dialog builds a new window); then sequences drawn at random, the first
// ended by its closing checks or by its last action.
const ProgramPair kProgramPairs[] = {
    {"LabelledPointsByHandle", {SP::Volcano, 1, kLabels}, {SP::Volcano, 1, kMovedLabels}},
    {"PropertyDialogOfTheEarlierProgram",
     {SP::Empty, 1, kPointDialog, false},
     {SP::Empty, 1, kRectangleThenPointDialog}},
    {"SeededEmpty", {SP::Empty, 9700}, {SP::Empty, 9701}},
    {"SeededEveryKindThenVolcano", {SP::EveryKind, 9702, "", false}, {SP::Volcano, 9703}},
    {"SeededVolcanoThenEveryKind", {SP::Volcano, 9704}, {SP::EveryKind, 9705}},
    {"SeededChosen", {SP::VolcanoChosen, 9706, "", false}, {SP::VolcanoChosen, 9707}},
};

INSTANTIATE_TEST_SUITE_P(Pairs, RandomUserProgramAfterProgram, ::testing::ValuesIn(kProgramPairs),
                         [](const ::testing::TestParamInfo<ProgramPair>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace calvian
