#pragma once

// The random user's sessions: the program started as `calvian` starts it (a fresh object world,
// a scratch user folder, the real helpers of the build), a starting plan, a sequence of actions
// played one by one with the oracles checked after each, and the checks that close a sequence.
// Each oracle is a property of the program that needs no table of expected results:
//
//   picture   the plan drawn step by step equals the plan drawn afresh, pixel for pixel
//   repaint   the window, repainting only where it is asked to, shows the plan drawn afresh
//   console   no line on the console but the program's own trace lines (a failed callback,
//             an internal message)
//   crash     no exception out of an action; hang: every action over within 10 s
//   cancel    a cancel by the user is never answered by an error box
//   dialog    no property dialog stays open on an object that left the plan (deleted, cut,
//             undone, gone with its job or its layer)
//   undo      Undo back to the last Save or Open gives the objects and the picture saved or
//             opened, Undo back to the start the objects of the start, Redo to the end those of
//             the end; a tool whose row of the undo entry table says it records an entry draws
//             nothing kept that no entry names
//   save      Save as, New, Open give back the same picture and the same objects; a shape whose
//             dialog is open at Save as comes back as the dialog's Cancel leaves it
//   end step  what was shown as drawn before a tool's end step (a right press, another tool)
//             is still shown after it, and what was shown before Save as is in the job Open
//             gives back
//   data      a calculation window that shows its data chosen ("Redefine") has them in the
//             record its Drops and Calculate read, the same as the chosen ones, whatever other
//             window opened or closed meanwhile
//   region    a region the volume window accepts is one the volume calculation takes
//   dxf       the DXF drawing holds nothing hidden: the same export after the hidden objects
//             are taken out is the same drawing
//
// Each fault carries its kind (see Fault), so that a fault is told from the other faults of its
// oracle. A failing sequence is shrunk (delta debugging) to the fewest actions that still trip the
// same oracle; the result is printed as a row of the corpus (random_user.h's action lines).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace calvian::test {

// The volcano survey with its data chosen leaves the contour window open on the chosen points.
enum class StartPlan { Empty, Volcano, EveryKind, VolcanoChosen };
constexpr unsigned kStartPlans = 4;
// The plans taken in turn by a run: sequence seed s starts on plan s mod kStartPlans.
inline StartPlan planOfSeed(unsigned seed) {
  return static_cast<StartPlan>(seed % kStartPlans);
}
const char* planName(StartPlan plan);
std::optional<StartPlan> planNamed(const std::string& name);

struct Fault {
  std::string oracle;
  std::string detail;
  std::size_t action = 0;  // 1-based; 0 for the checks that close the sequence
  // What tells this fault from the other faults of its oracle: the kind of object it concerns,
  // the tool it was in, the message or box shown, the window, its numbers left out.
  std::string kind;
  // The oracle and the kind: one fault, however many sequences meet it.
  std::string signature() const { return oracle + " / " + kind; }
};

struct SequenceResult {
  std::vector<std::string> actions;  // those drawn or given, in order
  std::size_t played = 0;            // those that were within reach and played
  std::vector<Fault> faults;         // the first fault of each signature
  bool ended = false;                // the program was left (its exit row)
  std::size_t unfinishedWaits = 0;   // waits the user gave up answering
  // What the user met after each action, one entry an action: the action, every console line
  // (trace lines too), the armed tool, the status line, the plan's objects and selection, and a
  // digest of the picture shown and of the plan drawn afresh. Two runs of one sequence that
  // met the same program have the same account.
  std::vector<std::string> account;
};

// Where the program's data files and its helpers are.
struct ProgramPlace {
  std::filesystem::path share, bin;
};

// Test-only breakages of the oracles' own hooks, to show that each oracle catches its fault.
struct Breakage {
  bool skipRepaint = false;  // the window drops one repaint request in three
  // Undo back to the last Save or Open stops one step short of it.
  bool undoStopsShort = false;
  // A tool's end step (a right press, another tool) takes away the newest object kept.
  bool endStepDropsKept = false;
  // A tool window shown or closed empties the data points the calculations read, not those the
  // windows show.
  bool switchEmptiesData = false;
  // The undo entries an action records name no objects: Undo leaves what it drew.
  bool undoEntryVoid = false;
  // The tool (its program action, "dibujarSegmento") that records no undo entry for what it
  // draws: the entries its actions record are taken off the lists again.
  std::string forgetsEntry;
};

struct SequenceOptions {
  StartPlan plan = StartPlan::Empty;
  std::size_t actions = 30;  // when drawing at random
  unsigned seed = 1;
  bool closingChecks = true;  // undo, save, end step, dxf
  // Oracles not checked (their faults awaiting a mend, for instance).
  std::set<std::string> skip;
  Breakage breakage;
};

// Plays one sequence: drawn at random from `options.seed` when `given` is empty, or the given
// actions (a row of the corpus). The result lists the first fault of each oracle.
SequenceResult playSequence(const ProgramPlace& where, const SequenceOptions& options,
                            const std::vector<std::string>& given = {});

// The program's own routes to the given actions (random_user.h's routesTo), in its main window
// as it starts.
std::vector<std::string> programRoutesTo(const ProgramPlace& where,
                                         const std::vector<std::string>& actions);

// The kept table beside the random user's test (tests/app/undo_entries.txt): for each tool (by
// its mode) and each row that draws by itself (by its program action), whether it records an
// undo entry for what it draws (true) or records none by design (false). The undo oracle flags a
// drawing by a tool whose row says it records one, when what it drew is named by no entry.
const std::map<std::string, bool>& undoEntryTable();

// The program's tools: the modes of the drawing editor that the main window's rows, tools and
// buttons arm (by the arming tables, or by the mode's own name), sorted.
std::vector<std::string> programTools(const ProgramPlace& where);

// The actions every row, tool and button of the main window runs (random_user.h's
// actionsOfRows), in the program as it starts.
std::vector<std::string> programRowActions(const ProgramPlace& where);

// The fewest actions of `actions` that still trip `oracle` (delta debugging); given a whole
// signature ("oracle / kind"), that still meet that one fault.
std::vector<std::string> shrinkSequence(const ProgramPlace& where, const SequenceOptions& options,
                                        const std::vector<std::string>& actions,
                                        const std::string& oracle);

// The Qt application the pictures need (fonts), made once.
void ensureGuiApplication();

}  // namespace calvian::test
