#pragma once

// A user nobody scripted: a seeded player of the started program who chooses each action among
// what the program shows at that moment (every reachable menu row and toolbar tool, the tool
// column, the controls of every shown tool window, the boxes it waits on), keys, and presses in
// the plan at places weighted toward what is drawn there. Like the scripted user it acts only as
// a person at the screen can: nothing hidden, disabled or deleted is pressed.
//
// Each action is a line of text, so that a run can be printed, shrunk and replayed:
//   menu main k72('dibujarRectangulos')       a menu row or toolbar tool, by window and callback
//   press cniv pushbutton10                   a control of a window, by tag (or callback)
//   type vol edit3 12.5    pick cniv popupmenu1 2
//   key escape   key ctrl+z                   a key in the current window
//   click L 612345.210 4512010.880            L, R (right) or D (double) press and release
//   drag 612345.2 4512010.8 612360.1 4512020.4
//   down 612345.2 4512010.8   up 612360.1 4512020.4   move 612350.0 4512012.5
//   close cniv                                a window's close box
// followed by " ~N": the seed of whatever the user answers inside the action (a box the
// program waits on, a press it waits for, an Escape while it works).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scripted_dialogs.h"
#include "scripted_user.h"

namespace calvian::test {

// A row of the corpus: actions joined by " ; ".
std::vector<std::string> splitActions(const std::string& row);
std::string joinActions(const std::vector<std::string>& actions);

// The standard dialogs as the random user answers them: the job to save is always the same
// scratch file, the job to open the last one saved (or `jobToOpen`), a DXF goes to a scratch
// file, points come from the survey file; colours are drawn at random; other files and fonts
// are cancelled.
class RandomDialogs : public hg::ScriptedDialogs {
 public:
  std::filesystem::path folder;
  std::string jobToOpen, pointsFile;
  std::mt19937 rng{1};

  std::optional<hg::FileChoice> openFile(const hg::FileRequest& r) override;
  std::optional<hg::FileChoice> saveFile(const hg::FileRequest& r) override;
  std::optional<hg::Rgb> chooseColor(const std::optional<hg::Rgb>& initial,
                                     const std::string& title) override;
  std::optional<hg::FontChoice> chooseFont(const hg::FontChoice& initial,
                                           const std::string& title) override;
  // The files written by the last action (jobs and DXF drawings).
  std::vector<std::string> written;
  // How many times a job was chosen to open.
  int jobsOpened = 0;
};

class RandomUser : public hg::ScriptedUser {
 public:
  explicit RandomUser(RandomDialogs& dialogs) : dialogs_(dialogs) {}

  // An action drawn from what the program shows now.
  std::string draw(std::mt19937& rng);

  enum class Played { Done, OutOfReach };
  // Plays one action; OutOfReach when what it names is not shown and enabled now (a replayed
  // row whose earlier actions were taken out). Exceptions of the program pass through.
  Played play(const std::string& action);

  // What happened inside the last action.
  struct Inside {
    std::vector<std::string> answers;     // the boxes and waits answered
    std::vector<std::string> errorBoxes;  // titles of error boxes met after a cancel
    bool cancelled = false;       // the user cancelled work under way (Escape, a wait bar closed)
    bool unfinishedWait = false;  // a wait the user gave up answering
  };
  const Inside& inside() const { return inside_; }

  void waitUntil(const std::function<bool()>& finished, std::string_view what) override;
  void pause(double seconds) override;
  void drawnow() override;
  // What the window system does whenever the program lets events run (a pause, drawnow, a
  // wait): the windows paint what they were asked to repaint.
  std::function<void()> eventsRun;

  // Names windows for the actions' text: "main", the tool windows, or a box by its name.
  static std::string windowName(hg::Handle figure);
  static hg::Handle windowNamed(const std::string& name);

 private:
  RandomDialogs& dialogs_;
  std::mt19937 answers_{1};
  Inside inside_;
  int pausesAnswered_ = 0;

  void answerOnce(std::string_view what);
  void noteErrorBoxes();
};

// The action lines that play, in the main window as it is shown now, every menu row, tool and
// button whose callback runs one of `actions` (k72('salvar')), and the key of each such row's
// accelerator ("key ctrl+s"): the program's own routes to them.
std::vector<std::string> routesTo(const std::vector<std::string>& actions);

// The program action a row, tool or control action runs ("menu main dibujarSpline ~3" runs
// "dibujarSpline": its callback is k72('dibujarSpline')); empty for any other action, or when
// what it names is not shown now.
std::string actionRunBy(const std::string& action);

// The program's actions that every menu row, tool and button of the main window as it is shown
// now runs (k72('...')), sorted, once each.
std::vector<std::string> actionsOfRows();

// A place in the plan, weighted toward what is drawn there: vertices, points along edges,
// texts, a few pixels beside a vertex (within the snap tolerance), beside the last corner of
// the line under way, anywhere in the view.
std::array<double, 2> placeInPlan(std::mt19937& rng);

}  // namespace calvian::test
