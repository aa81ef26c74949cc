// Every tool of the plan that the main window's menus, toolbar and tool column arm, with a
// press, a drag, a double press and a right press on every kind of thing in the plan: a survey
// point, a vertex and an edge of a polyline, a text, a contour line, open ground, a place beyond
// the data, a button of the window beside the plan, and in a new job the mark of its empty axes and
// its open ground. No press may end in an internal failure on the console (the program's own trace
// lines are fine); what each route did is the table kept beside this file (every_press.txt),
// written again with CALVIAN_REWRITE_TABLES=1 when a change of behaviour is meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/hit_test.h"
#include "platform/graphics/units.h"
#include "work_plan.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

bool internalFailure(const std::string& line) {
  return line.rfind("Error in the ", 0) == 0 || line.rfind("Unknown function", 0) == 0 ||
         line.rfind("Refused callback", 0) == 0;
}

enum class Gesture { Press, Drag, DoublePress, RightPress };
const Gesture kGestures[] = {Gesture::Press, Gesture::Drag, Gesture::DoublePress,
                             Gesture::RightPress};
const char* gestureName(Gesture g) {
  switch (g) {
    case Gesture::Press:
      return "press";
    case Gesture::Drag:
      return "drag";
    case Gesture::DoublePress:
      return "double press";
    case Gesture::RightPress:
      return "right press";
  }
  return "?";
}

// A place of the plan, in the plan's offsets, and the kind of thing a press there finds.
struct Target {
  std::string name;
  double x, y;
  hg::Type finds;  // Axes: open ground
};

class EveryPressTest : public test::WorkPlan, public ::testing::WithParamInterface<int> {
 protected:
  std::string jobPath;
  std::vector<Target> targets;

  void SetUp() override {
    WorkPlan::SetUp();
    if (HasFatalFailure()) return;
    // A text and a contour line beside the survey, as a job made elsewhere brings them.
    choose("menuDibujarTextos");
    clickAt(3.1, 27.6);
    u.in(fig()).type("textoingresado", "Pozo 12").in(hg::kRoot).run();
    clickAt(3.1, 27.6, hg::MouseButton::Right);
    const std::string path = jobHolding("contour.tmt", [](hg::Handle ax) {
      hg::create(hg::Type::Line, ax,
                 {{"XData", Value::row({X0 + 43.0, X0 + 43.9, X0 + 44.5})},
                  {"YData", Value::row({Y0 + 3.0, Y0 + 12.1, Y0 + 22.0})},
                  {"ZData", Value::row({413.0, 413.0, 413.0})},
                  {"UserData", Value(413.0)},
                  {"Tag", "H_TIN"}});
    });
    cancelling->chooseFile(path);
    menu("abrir");
    setView(X0, X0 + 48, Y0, Y0 + 36);
    jobPath = (home / "presses.tmt").string();
    cancelling->chooseFile(jobPath);
    menu("salvarComo");
    plan = drawing();
    const test::SurveyPoint& shot = survey[3];
    targets = {{"survey point", shot.x - X0, shot.y - Y0, hg::Type::Line},
               {"polyline vertex", 19.8, 33.1, hg::Type::Line},
               {"polyline edge", 11.0, 31.75, hg::Type::Line},
               {"text", 3.9, 27.6, hg::Type::Text},
               {"contour line", 43.45, 7.55, hg::Type::Line},
               {"open ground", 21.3, 26.2, hg::Type::Axes},
               {"beyond the data", 46.8, 34.9, hg::Type::Axes}};
    if (const auto button = controlBesidePlan())
      targets.push_back(
          {"a button beside the plan", (*button)[0] - X0, (*button)[1] - Y0, hg::Type::Uicontrol});
  }

  // The plan point over the middle of a button of the main window that lies beside the plan,
  // where the hit finds the button: a press "in the plan" beyond its edge lands on it.
  std::optional<std::array<double, 2>> controlBesidePlan() const {
    const hg::AxesView view(ax());
    const hg::PixelRect plot = view.positionBox();
    for (hg::Handle h : hg::findall(fig(), hg::Query().type(hg::Type::Uicontrol))) {
      if (hg::get(h, "Style").str() != "pushbutton" || !hg::whyUnreachable(h).empty()) continue;
      const hg::PixelRect r = hg::pixelPosition(h);
      const double px = r.x + r.w / 2, py = r.y + r.h / 2;
      if (plot.contains(px, py) || hg::hitTest(fig(), px, py) != h) continue;
      return view.toData(px, py);
    }
    return std::nullopt;
  }

  // What a press with no tool armed finds there.
  hg::Handle found(double x, double y) {
    clickAt(x, y);
    return hg::gco(fig());
  }

  void gesture(Gesture g, double x, double y) {
    switch (g) {
      case Gesture::Press:
        clickAt(x, y);
        break;
      case Gesture::Drag:
        u.pressAt(kPlan, X0 + x, Y0 + y).run();
        moveBy(x + 1.3, y + 0.9);
        moveBy(x + 2.9, y + 1.7);
        u.releaseAt(kPlan, X0 + x + 2.9, Y0 + y + 1.7).run();
        break;
      case Gesture::DoublePress:
        clickAt(x, y);
        u.click(kPlan, X0 + x, Y0 + y, hg::MouseButton::Left, {}, true).run();
        break;
      case Gesture::RightPress:
        clickAt(x, y, hg::MouseButton::Right);
        break;
    }
  }

  // How the plan's own objects look: what a gesture may change of them.
  std::vector<Value> lookOfPlan() const {
    std::vector<Value> look;
    for (hg::Handle h : plan) {
      if (!editor::alive(h)) {
        look.emplace_back("gone");
        continue;
      }
      for (const char* p : {"Visible", "Selected", "UserData"}) look.push_back(hg::get(h, p));
      const hg::Type t = hg::typeOf(h);
      if (t == hg::Type::Line || t == hg::Type::Patch) {
        look.push_back(hg::get(h, "XData"));
        look.push_back(hg::get(h, "YData"));
      } else if (t == hg::Type::Text) {
        look.push_back(hg::get(h, "Position"));
        look.push_back(hg::get(h, "String"));
      }
    }
    return look;
  }
  static bool same(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!a[i].identical(b[i])) return false;
    return true;
  }

  // One gesture of one tool on one place: what it left, then the tool ended by another and the
  // plan as it was.
  std::string play(const test::Work& w, Gesture g, const Target& t,
                   const std::function<void()>& restore) {
    const std::vector<Value> look = lookOfPlan();
    const std::size_t undos = programState().undoList.size();
    const std::size_t lines = console.size();
    const std::size_t boxes = u.answered.size();
    std::string o;
    try {
      choose(w.action);
      gesture(g, t.x, t.y);
      o = "armed \"" + programState().OpEnDibujo + "\"";
      std::size_t made = 0;
      for (hg::Handle h : drawing())
        if (std::find(plan.begin(), plan.end(), h) == plan.end() && visible(h)) ++made;
      if (made) o += ", " + std::to_string(made) + " shown made";
      if (!same(look, lookOfPlan())) o += ", plan changed";
      if (programState().undoList.size() != undos)
        o += ", undo entries " + std::to_string(programState().undoList.size() - undos);
      if (u.answered.size() > boxes) o += ", boxes " + std::to_string(u.answered.size() - boxes);
      choose(nextTool(w));
    } catch (const std::exception& x) {
      o += std::string(" failed: ") + x.what();
    }
    // The next case starts on the plan as it was, with no window the case left open but the
    // tool windows.
    u.in(hg::kRoot);
    const ToolWindowsState& tw = toolWindows();
    const std::set<hg::Handle> kept = {fig(),        tw.cniv_fig, tw.perf_fig, tw.vol_fig,
                                       tw.figuraMDT, tw.mdt_fig,  tw.acot_fig, tw.redond_fig};
    for (hg::Handle f : hg::allChildren(hg::kRoot))
      if (hg::typeOf(f) == hg::Type::Figure && !kept.count(f) &&
          hg::get(f, "Visible").str() == "on") {
        o += "; left open \"" + hg::get(f, "Name").str() + "\"";
        hg::closeRequest(f);
      }
    bool madeAny = false;
    for (hg::Handle h : drawing())
      if (std::find(plan.begin(), plan.end(), h) == plan.end()) {
        hg::deleteObject(h);
        madeAny = true;
      }
    if (madeAny || !same(look, lookOfPlan()) || programState().undoList.size() != undos) restore();
    for (std::size_t i = lines; i < console.size(); ++i)
      if (internalFailure(console[i])) o += "; console: " + console[i];
    return o;
  }

  // Every tool a menu row or a tool of the main window arms.
  std::vector<test::Work> everyTool() const {
    std::vector<test::Work> tools;
    std::set<std::string> seen;
    for (const test::Work& w : test::everyWork())
      if (w.typed && seen.insert(w.action).second) tools.push_back(w);
    for (hg::Type type : {hg::Type::Uimenu, hg::Type::Uicontrol})
      for (hg::Handle h : hg::findall(fig(), hg::Query().type(type))) {
        const std::string cb = callbackOf(h);
        if (cb.rfind("k72('", 0) != 0 || cb.size() < 7) continue;
        const std::string action = cb.substr(5, cb.size() - 7);
        if (editor::findMode(action) && !editor::isViewMode(action) && seen.insert(action).second)
          tools.push_back({action, action, true});
      }
    return tools;
  }
};

TEST_P(EveryPressTest, NoPressOfAnyToolEndsInAnInternalFailure) {
  const std::vector<test::Work> tools = everyTool();
  std::function<void()> restore = [&] {
    cancelling->chooseFile(jobPath);
    menu("abrir");
    setView(X0, X0 + 48, Y0, Y0 + 36);
    plan = drawing();
  };
  Target t;
  const auto place = static_cast<std::size_t>(GetParam());
  if (place < targets.size()) {
    t = targets[place];
  } else {
    // A new job: the mark of its empty axes, and open ground inside it.
    u.questionButton = "Btn2";
    restore = [&] {
      menu("nuevo");
      plan = drawing();
    };
    restore();
    const hg::Handles marks = hg::findobj(ax(), hg::Query().tag("ejesPorDefault"));
    ASSERT_EQ(marks.size(), 1u);
    const auto mx = hg::xdataOf(marks[0]), my = hg::ydataOf(marks[0]);
    ASSERT_EQ(mx.size(), 3u);
    const Target inNewJob[] = {
        {"axes mark corner", mx[1] - X0, my[1] - Y0, hg::Type::Line},
        {"axes mark edge", (mx[1] + mx[2]) / 2 - X0, (my[1] + my[2]) / 2 - Y0, hg::Type::Line},
        {"open ground of a new job", (mx[1] + 0.37 * (mx[2] - mx[1])) - X0,
         (my[1] + 0.61 * (my[0] - my[1])) - Y0, hg::Type::Axes}};
    ASSERT_LT(place - targets.size(), std::size(inNewJob));
    t = inNewJob[place - targets.size()];
  }
  SCOPED_TRACE(t.name);
  // The place finds what it is meant to.
  EXPECT_EQ(hg::typeOf(found(t.x, t.y)), t.finds);

  std::string file = t.name;
  for (char& c : file)
    if (c == ' ') c = '_';
  const fs::path tablePath =
      fs::path(CALVIAN_FIXTURES).parent_path() / "editor" / "every_press" / (file + ".txt");
  const bool rewrite = test::rewritingTables();
  const test::Table expected = test::readTable(tablePath);
  test::Table seen;
  std::vector<std::string> wrong;
  for (const test::Work& w : tools)
    for (Gesture g : kGestures) {
      const std::string key = w.action + " / " + gestureName(g);
      const std::string o = play(w, g, t, restore);
      seen[key] = o;
      const auto want = expected.find(key);
      if (!rewrite && (want == expected.end() || want->second != o))
        wrong.push_back(key + "\n      left   " + o + "\n      table  " +
                        (want == expected.end() ? "(no row)" : want->second));
      if (o.find("console: ") != std::string::npos) wrong.push_back(key + ": " + o);
    }
  for (const auto& [key, row] : expected)
    EXPECT_TRUE(seen.count(key)) << "the table names a route the program no longer has: " << key;
  if (rewrite)
    test::writeKeptTable(tablePath,
                         "# What each tool did with each gesture on " + t.name +
                             ": the mode armed after it, what\n# it made and changed. Written with "
                             "CALVIAN_REWRITE_TABLES=1; review the diff.\n",
                         seen);
  std::string report;
  for (const std::string& x : wrong) report += "\n  " + x;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cases differ:" << report;
  std::cout << "[ every press ] " << t.name << ": " << tools.size() << " tools, " << seen.size()
            << " cases\n";
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, EveryPressTest, ::testing::Range(0, 11));

}  // namespace
}  // namespace calvian
