// Every way out of a tool keeps what the user was doing with it. The routes are read from the
// started program itself: every row of its menus, every tool of its toolbars and palettes, and
// the close box and Close button of every tool window. For each route a surveyor has a typed
// text, or a polyline under way, takes the route, and the job saved afterwards (by the route
// itself, by Yes to its save question, or by Save) holds the work when it is opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/events.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/k72.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "user_program.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

bool shown(hg::Handle h) {
  return hg::ishandle(h) && hg::get(h, "Visible").str() == "on";
}

std::string callbackOf(hg::Handle h) {
  const val::Value c = hg::get(h, "Callback");
  return c.isChar() ? c.str() : std::string();
}

// The program's file dialogs as a user answers them along the routes: a job to open is the other
// job, a job to save is the job worked on; every other file, colour or font is cancelled.
class RouteDialogs : public hg::ScriptedDialogs {
 public:
  std::string jobToOpen, jobToSave;

  std::optional<hg::FileChoice> openFile(const hg::FileRequest& r) override {
    if (pending() > 0) return ScriptedDialogs::openFile(r);
    if (forJobs(r) && !jobToOpen.empty()) return choice(jobToOpen);
    return std::nullopt;
  }
  std::optional<hg::FileChoice> saveFile(const hg::FileRequest& r) override {
    if (pending() > 0) return ScriptedDialogs::saveFile(r);
    if (forJobs(r) && !jobToSave.empty()) return choice(jobToSave);
    return std::nullopt;
  }
  std::optional<hg::Rgb> chooseColor(const std::optional<hg::Rgb>& initial,
                                     const std::string& title) override {
    if (pending() > 0) return ScriptedDialogs::chooseColor(initial, title);
    return std::nullopt;
  }
  std::optional<hg::FontChoice> chooseFont(const hg::FontChoice& initial,
                                           const std::string& title) override {
    if (pending() > 0) return ScriptedDialogs::chooseFont(initial, title);
    return std::nullopt;
  }

 private:
  static bool forJobs(const hg::FileRequest& r) {
    for (const hg::FileFilter& f : r.filters)
      if (f.patterns.find("*.tmt") != std::string::npos) return true;
    return false;
  }
  static hg::FileChoice choice(const fs::path& p) {
    return {p.parent_path().string() + "/", {p.filename().string()}, 1};
  }
};

// A user who, when the program waits on a box nobody scripted, answers it as a user in a hurry:
// Yes (or the first choice) to a question, OK to a message, the close box to anything else.
class HurriedUser : public hg::ScriptedUser {
 public:
  // The button of a question: "Btn1" is Yes, "Btn2" No.
  std::string questionButton = "Btn1";
  std::vector<std::string> answered;

  void waitUntil(const std::function<bool()>& finished, std::string_view what) override {
    int answers = 0;
    while (!finished()) {
      if (pending() == 0) {
        if (++answers > 12)
          throw hg::WaitNotScripted("no end to the boxes of " + std::string(what));
        answerNewestBox(what);
      }
      ScriptedUser::waitUntil([&] { return finished() || pending() == 0; }, what);
    }
  }

 private:
  void answerNewestBox(std::string_view what) {
    const ToolWindowsState& t = toolWindows();
    const std::set<hg::Handle> windows = {programState().fig, t.cniv_fig, t.perf_fig, t.vol_fig,
                                          t.figuraMDT,        t.mdt_fig,  t.acot_fig, t.redond_fig};
    for (hg::Handle f : hg::allChildren(hg::kRoot)) {
      if (hg::typeOf(f) != hg::Type::Figure || !shown(f) || windows.count(f)) continue;
      answered.push_back(hg::get(f, "Name").str() + " (" + std::string(what) + ")");
      for (const std::string& tag : {questionButton, std::string("OKButton")}) {
        const hg::Handles b = hg::findobj(f, hg::Query().tag(tag).type(hg::Type::Uicontrol));
        if (!b.empty() && hg::whyUnreachable(b.front()).empty()) {
          in(f).press(tag).in(hg::kRoot);
          return;
        }
      }
      then("close the box", [f] { hg::closeRequest(f); });
      return;
    }
    throw hg::WaitNotScripted("the program waits on no box: " + std::string(what));
  }
};

// One route: a menu row or tool by its callback text, or a tool window's close box or Close
// button, reached by the route that shows the window.
struct Route {
  enum Kind { MenuRow, Tool, CloseBox, CloseButton } kind;
  std::string callback;  // the row's or tool's callback; for windows, the route that shows it
  hg::Handle ToolWindowsState::*window = nullptr;

  std::string name() const {
    static const char* kinds[] = {"menu row ", "tool ", "close box of ", "Close of "};
    return kinds[kind] + callback;
  }
};

enum class Work { Text, Polyline };

// The route that first showed each tool window.
using Openers = std::vector<std::pair<hg::Handle ToolWindowsState::*, std::string>>;

const std::string* openerOf(const Openers& openers, hg::Handle ToolWindowsState::*window) {
  for (const auto& [w, route] : openers)
    if (w == window) return &route;
  return nullptr;
}

class WorkInProgressRoutesTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 612340.0, Y0 = 4512010.0;
  const std::vector<test::SurveyPoint> survey = {{X0 + 5.27, Y0 + 24.81, 103.42},
                                                 {X0 + 51.55, Y0 + 1.03, 98.7},
                                                 {X0 + 62.1, Y0 + 40.46, 101.05},
                                                 {X0 + 37.9, Y0 + 58.2, 99.31},
                                                 {X0 + 20.4, Y0 + 31.7, 104.0}};
  // Each route's work is its own: a text of its own words, a line through vertices of its own,
  // in a place of its own that no earlier line's vertex is near enough to snap to. A new job is
  // started when every place has been used.
  static constexpr int kPlaces = 24;
  int n = 0;
  std::string words() const { return "Fence corner " + std::to_string(n); }
  std::vector<std::pair<double, double>> vertices() const {
    const int k = (n % kPlaces) / 2;
    const double x = X0 + 6 + 10 * (k % 4), y = Y0 + 3 + 10 * (k / 4);
    return {{x + 1.07, y + 0.93}, {x + 6.02, y + 2.48}, {x + 3.51, y + 6.06}};
  }

  HurriedUser u;
  RouteDialogs d;
  fs::path job, otherJob, points;

  void SetUp() override {
    UserProgramTest::SetUp();
    job = home / "route.tmt";
    otherJob = home / "other.tmt";
    std::string text;
    for (std::size_t i = 0; i < survey.size(); ++i) {
      std::ostringstream line;
      line.precision(12);
      line << 100 + i << "," << survey[i].x << "," << survey[i].y << "," << survey[i].z << "\n";
      text += line.str();
    }
    points = home.write("survey.csv", text);
    // The other job, to be opened by the routes that open one; it also fills the recent files.
    choose("k72('nuevo')");
    d.chooseFile(points.string());
    choose("k72('importarDatos')");
    d.chooseFile(otherJob.string());
    choose("k72('salvarComo')");
    d.chooseFile(otherJob.string());
    choose("k72('abrir')");
  }

  // A leaf menu row or tool of the main window, or a close box, as the user reaches it.
  static hg::Handles candidates(const std::string& callback, hg::Type type) {
    hg::Handles out;
    if (!hg::ishandle(fig())) return out;
    for (hg::Handle h : hg::findall(fig(), hg::Query().type(type)))
      if (callbackOf(h) == callback) out.push_back(h);
    return out;
  }
  static hg::Handle reachable(const hg::Handles& hs) {
    for (hg::Handle h : hs)
      if (hg::whyUnreachable(h).empty()) return h;
    return 0;
  }
  void activate(hg::Handle h, const std::string& what, void (*event)(hg::Handle)) {
    u.then(what, [h, what, event] {
       if (const std::string why = hg::whyUnreachable(h); !why.empty())
         throw hg::UserCannotAct(what + ": " + why);
       event(h);
     }).run();
  }
  // The menu row with this callback.
  bool choose(const std::string& callback) {
    const hg::Handle h = reachable(candidates(callback, hg::Type::Uimenu));
    if (h == 0) return false;
    activate(h, "choose " + callback, hg::menuActivated);
    return true;
  }
  // The tool with this callback; a tool of a closed palette is reached through the palette's
  // corner button.
  bool pressTool(const std::string& callback) {
    hg::Handle h = reachable(candidates(callback, hg::Type::Uicontrol));
    if (h == 0) {
      for (hg::Handle opener : hg::findall(fig(), hg::Query().type(hg::Type::Uicontrol))) {
        if (callbackOf(opener).find("BotoneraFlotante") == std::string::npos ||
            !hg::whyUnreachable(opener).empty())
          continue;
        activate(opener, "open the palette " + callbackOf(opener), hg::controlActivated);
        if ((h = reachable(candidates(callback, hg::Type::Uicontrol))) != 0) break;
      }
    }
    if (h == 0) return false;
    activate(h, "press " + callback, hg::controlActivated);
    return true;
  }

  bool running() const { return hg::ishandle(fig()) && fig() != hg::kRoot; }
  std::string title() const { return hg::get(fig(), "Name").str(); }

  // The tool windows shown now.
  static std::vector<hg::Handle ToolWindowsState::*> shownWindows() {
    std::vector<hg::Handle ToolWindowsState::*> out;
    for (auto w :
         {&ToolWindowsState::acot_fig, &ToolWindowsState::cniv_fig, &ToolWindowsState::perf_fig,
          &ToolWindowsState::vol_fig, &ToolWindowsState::mdt_fig, &ToolWindowsState::redond_fig,
          &ToolWindowsState::figuraMDT})
      if (shown(toolWindows().*w)) out.push_back(w);
    return out;
  }

  // The start of each route: the program running, no tool window shown, and the job `job`
  // open and saved: the survey imported into it, the work of earlier routes kept.
  void readyJob() {
    if (!running()) start();
    u.questionButton = "Btn2";
    for (auto w : shownWindows())
      u.then("close a tool window", [w] { hg::closeRequest(toolWindows().*w); }).run();
    if (n % kPlaces == 0 || title() != tituloDe(job.string()) || programState().DebeGuardar) {
      choose("k72('nuevo')");
      d.chooseFile(points.string());
      choose("k72('importarDatos')");
      choose("k72('zoomextent')");
      d.chooseFile(job.string());
      choose("k72('salvarComo')");
    }
    choose("k72('zoomextent')");  // whatever view an earlier route left
    u.questionButton = "Btn1";
  }

  void startWork(Work w) {
    if (w == Work::Text) {
      choose("k72('menuDibujarTextos')");
      u.click("QUELVARAXES", X0 + 23.5, Y0 + 27.2).in(fig()).type("textoingresado", words());
      u.in(hg::kRoot).run();
    } else {
      choose("k72('dibujarPoligonoAbierto')");
      for (auto [x, y] : vertices())
        u.click("QUELVARAXES", x, y).moveTo("QUELVARAXES", x + 2, y + 1);
      u.run();
    }
  }

  bool workFound(Work w) const {
    if (w == Work::Text) {
      for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
        if (hg::get(h, "String").str() == words() && shown(h)) return true;
      return false;
    }
    const auto vertices = this->vertices();
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line))) {
      const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
      if (x.size() != vertices.size() || !shown(h)) continue;
      bool same = true;
      for (std::size_t i = 0; i < x.size(); ++i)
        same = same && std::hypot(x[i] - vertices[i].first, y[i] - vertices[i].second) < 0.5;
      if (same) return true;
    }
    return false;
  }

  // Takes the route; false when the user cannot reach it.
  bool take(const Route& r) {
    switch (r.kind) {
      case Route::MenuRow:
        return choose(r.callback);
      case Route::Tool:
        return pressTool(r.callback);
      case Route::CloseBox: {
        const hg::Handle w = toolWindows().*r.window;
        if (!shown(w)) return false;
        u.then("close box", [w] {
           if (!hg::whyUnreachable(w).empty()) throw hg::UserCannotAct("the window is hidden");
           hg::closeRequest(w);
         }).run();
        return true;
      }
      case Route::CloseButton: {
        const hg::Handle w = toolWindows().*r.window;
        for (hg::Handle b : hg::findobj(w, hg::Query().type(hg::Type::Uicontrol)))
          if (hg::get(b, "String").str() == texto("Cerrar") && hg::whyUnreachable(b).empty()) {
            activate(b, "Close", hg::controlActivated);
            return true;
          }
        return false;
      }
    }
    return false;
  }

  // The window routes: the Dimensions window is shown first (a text is typed while it stays
  // on screen), then the window itself by the route that shows it.
  bool showForWindowRoute(const Route& r, const Openers& openers) {
    if (r.kind != Route::CloseBox && r.kind != Route::CloseButton) return true;
    if (const std::string* dims = openerOf(openers, &ToolWindowsState::acot_fig))
      choose(*dims) || pressTool(*dims);
    return choose(r.callback) || pressTool(r.callback);
  }

  // One route with one kind of work: whether the reopened job holds the work, or why the
  // route could not be run; empty when it kept the work.
  std::optional<std::string> run(const Route& r, Work w, const Openers& openers,
                                 std::vector<hg::Handle ToolWindowsState::*>* showed = nullptr) {
    readyJob();
    ++n;
    d.jobToOpen = otherJob.string();
    d.jobToSave = job.string();
    if (!showForWindowRoute(r, openers)) return "its window cannot be shown";
    const auto before = shownWindows();
    startWork(w);
    if (!take(r)) return std::nullopt;  // not reachable now: counted apart
    if (showed)
      for (auto win : shownWindows())
        if (std::find(before.begin(), before.end(), win) == before.end()) showed->push_back(win);
    // The work is saved where the route left it: by the route, or by Save in the same job.
    if (running() && title() == tituloDe(job.string())) choose("k72('salvar')");
    d.jobToOpen.clear();
    d.jobToSave.clear();
    if (!running()) start();
    u.questionButton = "Btn2";
    d.chooseFile(job.string());
    choose("k72('abrir')");
    u.questionButton = "Btn1";
    if (!workFound(w)) return std::string("the work is gone");
    return std::string();
  }
};

// The routes read from the started program: its menu rows and toolbar tools (the palettes'
// tools included), then the close box and Close button of every tool window a route shows.
TEST_F(WorkInProgressRoutesTest, EveryRouteOutOfAToolKeepsTheTextAndTheLineUnderWay) {
  // A tool that runs the same action as a menu row is taken through that row.
  std::vector<Route> routes;
  std::set<std::string> seen;
  std::size_t rows = 0, tools = 0;
  for (hg::Handle h : hg::findall(fig(), hg::Query().type(hg::Type::Uimenu))) {
    const std::string c = callbackOf(h);
    if (c.rfind("k72(", 0) != 0) continue;
    ++rows;
    if (seen.insert(c).second) routes.push_back({Route::MenuRow, c});
  }
  for (hg::Handle h : hg::findall(fig(), hg::Query().type(hg::Type::Uicontrol))) {
    const std::string c = callbackOf(h);
    if (c.rfind("k72(", 0) != 0) continue;
    ++tools;
    if (seen.insert(c).second) routes.push_back({Route::Tool, c});
  }
  ASSERT_GT(rows, 120u);
  ASSERT_GT(tools, 50u);

  Openers openers;
  std::vector<std::string> lost, unreachable;
  int taken = 0;
  const auto runBoth = [&](const Route& r) {
    bool reached = true;
    for (Work w : {Work::Text, Work::Polyline}) {
      SCOPED_TRACE(r.name());
      std::vector<hg::Handle ToolWindowsState::*> showed;
      std::optional<std::string> outcome;
      try {
        outcome = run(r, w, openers, &showed);
      } catch (const std::exception& e) {
        outcome = std::string("failed: ") + e.what();
      }
      for (auto win : showed)
        if (!openerOf(openers, win)) openers.emplace_back(win, r.callback);
      if (!outcome) {
        reached = false;
        continue;
      }
      if (!outcome->empty())
        lost.push_back(r.name() + (w == Work::Text ? " (text): " : " (polyline): ") + *outcome);
    }
    if (reached)
      ++taken;
    else
      unreachable.push_back(r.name());
  };
  for (const Route& r : routes) runBoth(r);

  std::vector<Route> windowRoutes;
  for (const auto& [win, opener] : openers) {
    windowRoutes.push_back({Route::CloseBox, opener, win});
    windowRoutes.push_back({Route::CloseButton, opener, win});
  }
  EXPECT_GE(windowRoutes.size(), 10u) << "the routes showed too few tool windows";
  for (const Route& r : windowRoutes) runBoth(r);

  std::string report;
  for (const std::string& l : lost) report += "\n  " + l;
  EXPECT_TRUE(lost.empty()) << lost.size() << " routes lost work:" << report;
  std::string skipped;
  for (const std::string& s : unreachable) skipped += "\n  " + s;
  std::cout << "[ routes ] " << rows << " menu rows and " << tools << " tools: " << taken << " of "
            << routes.size() + windowRoutes.size()
            << " routes taken with a text and a line under way; out of reach:" << skipped << "\n";
  for (const std::string& r : u.refusals()) ADD_FAILURE() << r;
}

}  // namespace
}  // namespace calvian
