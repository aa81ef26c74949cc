// Every way out of a tool keeps what the user was doing with it. The routes are read from the
// started program itself: every row of its menus, every tool of its toolbars and palettes, and
// the close box and Close button of every tool window. For each route a surveyor has a typed
// text, or a polyline under way, chooses view tools over it, takes the route, and the job saved
// afterwards (by the route itself, by Yes to its save question, or by Save) holds the work when
// it is opened again; where the route leaves the job open, the work has its undo entry, which
// Undo takes back and Redo brings again. What each route did is compared with the table kept
// beside this file (work_in_progress_routes/shard<k>.txt), so a changed reaction fails as well
// as a lost work; scripts/rewrite-tables writes the tables again when a change is meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hurried_user.h"
#include "kept_table.h"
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

class WorkInProgressRoutes : public test::UserProgramTest {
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

  test::HurriedUser u;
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

  // The text or line of this route's work shown in the plan, or 0.
  hg::Handle workObject(Work w) const {
    if (w == Work::Text) {
      for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
        if (hg::get(h, "String").str() == words() && shown(h)) return h;
      return 0;
    }
    const auto vertices = this->vertices();
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line))) {
      const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
      if (x.size() != vertices.size() || !shown(h)) continue;
      bool same = true;
      for (std::size_t i = 0; i < x.size(); ++i)
        same = same && std::hypot(x[i] - vertices[i].first, y[i] - vertices[i].second) < 0.5;
      if (same) return h;
    }
    return 0;
  }
  bool workFound(Work w) const { return workObject(w) != 0; }

  // The work's undo entries among those the route added, and what Undo and Redo do with it when
  // its entry is the last: the user's one step back must take the work back, and the step
  // forward bring it again.
  std::string undoOf(Work w, std::size_t undosBefore) {
    const hg::Handle h = workObject(w);
    if (h == 0) return "not in the plan";
    const auto& list = programState().undoList;
    if (list.size() < undosBefore) return "the job was opened again";
    int entries = 0;
    bool last = false;
    for (std::size_t i = undosBefore; i < list.size(); ++i) {
      const val::Value* handles = list[i].isStruct() ? list[i].findField("handles") : nullptr;
      const val::Value* action = list[i].isStruct() ? list[i].findField("action") : nullptr;
      if (!handles || !handles->isNumeric() || !action || action->str() != "delete") continue;
      for (double x : handles->numbers())
        if (x == h) {
          ++entries;
          last = last || i + 1 == list.size();
          break;
        }
    }
    std::string out = "undo entries " + std::to_string(entries);
    if (!last) return out + (entries ? ", not the last" : "");
    if (!choose("k72('deshacer')")) return out + "; Undo out of reach";
    const bool gone = !hg::ishandle(h) || !shown(h);
    out += gone ? "; Undo takes it back" : "; Undo leaves it";
    if (!choose("k72('rehacer')")) return out + "; Redo out of reach";
    return out + (workObject(w) == h ? ", Redo brings it back" : ", Redo does not bring it back");
  }

  // One route with one kind of work, with these view tools chosen over the work: what became of
  // the work (in the plan the route left, its undo entry, and in the job saved afterwards), or
  // why the route could not be run; nullopt when the user cannot reach the route.
  std::optional<std::string> run(const Route& r, Work w, const Openers& openers,
                                 const std::vector<std::string>& views,
                                 std::vector<hg::Handle ToolWindowsState::*>* showed = nullptr) {
    readyJob();
    ++n;
    d.jobToOpen = otherJob.string();
    d.jobToSave = job.string();
    if (!showForWindowRoute(r, openers)) return "its window cannot be shown";
    const auto before = shownWindows();
    const std::size_t undos = programState().undoList.size();
    startWork(w);
    for (const std::string& v : views) choose("k72('" + v + "')");
    // An object of the plan as the route found it: gone when the route opened the job again.
    const hg::Handles planBefore = hg::allChildren(ax());
    const hg::Handle sample = planBefore.empty() ? 0 : planBefore.back();
    if (!take(r)) return std::nullopt;  // not reachable now: counted apart
    if (showed)
      for (auto win : shownWindows())
        if (std::find(before.begin(), before.end(), win) == before.end()) showed->push_back(win);
    // In the job the route left open, the work's undo entry; then the work is saved where the
    // route left it: by the route, or by Save in the same job.
    std::string undo = "the route left the job";
    if (running() && title() == tituloDe(job.string()) && sample && !hg::ishandle(sample)) {
      undo = "the route opened the job again";
    } else if (running() && title() == tituloDe(job.string())) {
      // Work the route left under way is finished by the Save that follows.
      const EditorState& e = editorState();
      const bool underWay = w == Work::Text
                                ? e.handleUItexto != hg::kRoot && hg::ishandle(e.handleUItexto) &&
                                      hg::get(e.handleUItexto, "String").str() == words()
                                : !e.patchPoligonal.empty() && e.patchPoligonal[0] == workObject(w);
      if (underWay) choose("k72('salvar')");
      undo = (underWay ? "still under way; after Save " : "") + undoOf(w, undos);
      if (!underWay) choose("k72('salvar')");
    }
    d.jobToOpen.clear();
    d.jobToSave.clear();
    if (!running()) start();
    u.questionButton = "Btn2";
    d.chooseFile(job.string());
    choose("k72('abrir')");
    u.questionButton = "Btn1";
    return std::string(workFound(w) ? "kept" : "the work is gone") + "; " + undo;
  }
};

// The routes read from the started program: its menu rows and toolbar tools (the palettes'
// tools included), a tool that runs the same action as a menu row taken through that row.
std::vector<Route> menuAndToolRoutes(std::size_t* rows = nullptr, std::size_t* tools = nullptr) {
  std::vector<Route> routes;
  std::set<std::string> seen;
  const hg::Handle fig = programState().fig;
  for (hg::Handle h : hg::findall(fig, hg::Query().type(hg::Type::Uimenu))) {
    const std::string c = callbackOf(h);
    if (c.rfind("k72(", 0) != 0) continue;
    if (rows) ++*rows;
    if (seen.insert(c).second) routes.push_back({Route::MenuRow, c});
  }
  for (hg::Handle h : hg::findall(fig, hg::Query().type(hg::Type::Uicontrol))) {
    const std::string c = callbackOf(h);
    if (c.rfind("k72(", 0) != 0) continue;
    if (tools) ++*tools;
    if (seen.insert(c).second) routes.push_back({Route::Tool, c});
  }
  return routes;
}

// Nothing, each view tool, and each view tool chosen over each view tool: route k is taken with
// the work under run k of these, so every route meets view tools over the work, and every run
// of them meets many routes; what the route does with the work may not depend on them.
std::vector<std::vector<std::string>> viewToolRuns() {
  static const char* const tools[] = {"zoomplus", "zoomminus", "zoomon", "panning"};
  std::vector<std::vector<std::string>> out(1);
  for (const char* a : tools) out.push_back({a});
  for (const char* a : tools)
    for (const char* b : tools) out.push_back({a, b});
  return out;
}

// The routes are spread over shards, so that they run side by side; the last shard takes the
// close box and Close button of every tool window a route shows.
constexpr int kRouteShards = 6;

fs::path tableOf(int shard) {
  return fs::path(CALVIAN_FIXTURES).parent_path() / "app" / "work_in_progress_routes" /
         ("shard" + std::to_string(shard) + ".txt");
}

class WorkInProgressRoutesTest : public WorkInProgressRoutes,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(WorkInProgressRoutesTest, EveryRouteOutOfAToolKeepsTheTextAndTheLineUnderWay) {
  const int shard = GetParam();
  std::size_t rows = 0, tools = 0;
  const std::vector<Route> all = menuAndToolRoutes(&rows, &tools);
  ASSERT_GT(rows, 120u);
  ASSERT_GT(tools, 50u);
  const auto views = viewToolRuns();

  Openers openers;
  std::vector<Route> routes;
  if (shard < kRouteShards) {
    for (std::size_t i = shard; i < all.size(); i += kRouteShards) routes.push_back(all[i]);
  } else {
    // Which route first shows each tool window, found by taking the routes with no work.
    for (const Route& r : all) {
      readyJob();
      ++n;
      d.jobToOpen = otherJob.string();
      d.jobToSave = job.string();
      const auto before = shownWindows();
      try {
        if (!take(r)) continue;
      } catch (const std::exception&) {
        continue;
      }
      for (auto win : shownWindows())
        if (std::find(before.begin(), before.end(), win) == before.end() && !openerOf(openers, win))
          openers.emplace_back(win, r.callback);
    }
    for (const auto& [win, opener] : openers) {
      routes.push_back({Route::CloseBox, opener, win});
      routes.push_back({Route::CloseButton, opener, win});
    }
    EXPECT_GE(routes.size(), 10u) << "the routes showed too few tool windows";
  }

  const bool rewrite = test::rewritingTables();
  const test::KeptTable expected = test::readKeptTable(tableOf(shard));
  std::map<std::string, std::string> seen;
  std::vector<std::string> wrong;
  for (std::size_t k = 0; k < routes.size(); ++k) {
    const Route& r = routes[k];
    const auto& over = views[(k + static_cast<std::size_t>(shard)) % views.size()];
    std::string overNames;
    for (const std::string& v : over) overNames += " " + v;
    for (Work w : {Work::Text, Work::Polyline}) {
      SCOPED_TRACE(r.name());
      std::optional<std::string> outcome;
      try {
        outcome = run(r, w, openers, over);
      } catch (const std::exception& e) {
        outcome = std::string("failed: ") + e.what();
      }
      const std::string key = r.name() + (w == Work::Text ? " (text)" : " (line)");
      const std::string got = outcome ? *outcome : std::string("out of reach");
      seen[key] = got;
      const auto want = expected.find(key);
      const std::string wanted = want == expected.end() ? "(no row in the table)" : want->second;
      // Wherever the route leaves the job open, the work has one undo entry, which takes it back.
      if (got.find("undo entries") != std::string::npos &&
          got.find("undo entries 1; Undo takes it back, Redo brings it back") ==
              std::string::npos &&
          got.find("undo entries 1, not the last") == std::string::npos)
        wrong.push_back(key + ": " + got);
      if (!rewrite && got != wanted)
        wrong.push_back(key + " with" + (overNames.empty() ? " nothing" : overNames) +
                        " over the work:\n      did    " + got + "\n      table  " + wanted);
    }
  }
  if (rewrite)
    test::writeKeptTable(
        tableOf(shard),
        "# What each route out of a tool did with the work under way (kept or not in the job\n"
        "# saved afterwards; its undo entry in the job the route left open).\n"
        "# Written by scripts/rewrite-tables; review the diff.\n",
        seen);
  for (const auto& [key, row] : expected)
    EXPECT_TRUE(seen.count(key)) << "the table names a route the program no longer has: " << key;
  std::string report;
  for (const std::string& l : wrong) report += "\n  " + l;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " routes differ from the table:" << report;
  std::cout << "[ routes ] shard " << shard << ": " << routes.size() << " routes of " << rows
            << " menu rows and " << tools << " tools, each with a text and a line under way\n";
  for (const std::string& r : u.refusals()) ADD_FAILURE() << r;
}

INSTANTIATE_TEST_SUITE_P(Shards, WorkInProgressRoutesTest, ::testing::Range(0, kRouteShards + 1));

}  // namespace
}  // namespace calvian
