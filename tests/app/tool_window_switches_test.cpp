// The switches of every tool window (check boxes, radio buttons and toggle buttons) after a new
// job and after a reopened job, with every switch left on: the first press of each does what the
// same press does in the job the program starts with. The windows are those the program
// registers, each opened as its user opens it (its Calculate menu row, or the Draw menu row of
// the dimensioning window, or the terrain window's Draw for the 3-D view), its data chosen by its
// own define button and, where its switches wait for a result, that result calculated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/calculation_launchers.h"
#include "app/tool_windows.h"
#include "dialogs/gui_handles.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_type.h"
#include "state/program_state.h"
#include "state/viewer_state.h"
#include "user_program.h"
#include "viewer3d/mycameratoolbar.h"

namespace calvian {
namespace {

using Effect = std::map<std::string, std::string>;  // what changed: key -> "before => after"
using Effects = std::map<std::string, Effect>;      // per switch tag

class ToolWindowSwitchesTest : public test::UserProgramTest,
                               public ::testing::WithParamInterface<int> {
 protected:
  static constexpr double X0 = 287415.62, Y0 = 4127734.18;

  // A valley side with a spur: survey shots at irregular places, one place measured twice.
  static std::vector<test::SurveyPoint> survey() {
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    const auto z = [](double x, double y) {
      return 348.2 + 0.41 * x - 0.12 * y + 2.3 * std::sin(x / 7.3) * std::cos(y / 9.1);
    };
    for (int i = 0; i < 48; ++i) {
      const double x = 3 + 31 * u(rng), y = 2 + 25 * u(rng);
      pts.push_back({X0 + x, Y0 + y, z(x, y)});
    }
    pts.push_back({X0 + 17.4, Y0 + 12.9, z(17.4, 12.9)});
    pts.push_back({X0 + 17.4, Y0 + 12.9, z(17.4, 12.9)});
    return pts;
  }

  static hg::Handle windowOf(const ToolWindow& t) { return programState().*t.slot; }

  // The define button of a window, a polygon round the survey, the summary closed.
  void chooseData(hg::Handle window, const std::string& button) {
    user.in(window).press(button).in(hg::kRoot);
    const double ring[][2] = {{1.1, 0.4}, {36.2, 1.3}, {35.7, 28.6}, {0.6, 28.1}};
    for (int i = 0; i < 3; ++i) user.click("QUELVARAXES", X0 + ring[i][0], Y0 + ring[i][1]);
    user.click("QUELVARAXES", X0 + ring[3][0], Y0 + ring[3][1], hg::MouseButton::Right);
    user.press("OKButton").run();
  }

  // The terrain window: data chosen, the linear model drawn into the 3-D view.
  void drawModel() {
    menu("menumdt");
    const hg::Handle w = programState().mdt_fig;
    chooseData(w, "pushbutton1");
    pick(w, "popupmenu1", 3);
    press(w, "pushbutton14");
  }

  // The window opened and brought to where its switches can be used.
  void prepare(const ToolWindow& t) {
    const hg::Handle ProgramState::*slot = t.slot;
    for (const contours::LauncherRow& row : calculationLaunchers()) {
      if (row.window != slot) continue;
      menu(row.action);
      chooseData(windowOf(t), row.dataButton);
      if (slot == &ProgramState::cniv_fig) {
        // The linear model's contours, which the smooth-curve switch redraws.
        const hg::Handle w = windowOf(t);
        pick(w, "popupmenu1", 3);
        user.in(w).type("edit1", "350").type("edit2", "3").type("edit3", "362").in(hg::kRoot);
        user.run();
        press(w, "pushbutton4");
      } else if (slot == &ProgramState::mdt_fig) {
        press(windowOf(t), "pushbutton14");
      } else if (slot == &ProgramState::vol_fig) {
        // The integration region, which the cut-area switch waits for.
        user.in(windowOf(t)).press("pushbutton2").in(hg::kRoot);
        const double ring[][2] = {{9.3, 6.2}, {26.8, 5.1}, {27.4, 21.9}, {8.7, 20.6}};
        for (int i = 0; i < 3; ++i) user.click("QUELVARAXES", X0 + ring[i][0], Y0 + ring[i][1]);
        user.click("QUELVARAXES", X0 + ring[3][0], Y0 + ring[3][1], hg::MouseButton::Right);
        user.run();
      }
      return;
    }
    if (slot == &ProgramState::acot_fig) {
      // The elevation switch waits for data points, chosen here in the contour window.
      menu("menucnivel");
      chooseData(programState().cniv_fig, "pushbutton10");
      return menu("menuDibujarAcotaciones");
    }
    if (slot == &ProgramState::figuraMDT) return drawModel();
    ADD_FAILURE() << "no way to open the tool window " << t.titleKey << " is known here";
  }

  static std::string text(const val::Value& v) {
    if (v.isChar()) return v.str();
    std::string out;
    if (v.isCell()) {
      for (const std::string& s : v.cellTexts()) out += s + "|";
      return out;
    }
    if (v.isNumeric()) {
      char b[32];
      for (double x : v.numbers()) {
        std::snprintf(b, sizeof b, "%.6g ", x);
        out += b;
      }
      return out;
    }
    return "?";
  }

  // What a user can see of the tool windows' controls, the layers, the plan and the mode.
  static std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> s;
    for (const ToolWindow& t : registeredToolWindows()) {
      const hg::Handle w = windowOf(t);
      if (!hg::ishandle(w)) continue;
      s[t.titleKey + ".Visible"] = hg::get(w, "Visible").str();
      for (hg::Handle c : hg::findall(w, hg::Query().type(hg::Type::Uicontrol))) {
        const std::string tag = hg::tagOf(c);
        if (tag.empty()) continue;
        for (const char* p : {"Visible", "Enable", "Value", "String"})
          s[t.titleKey + "/" + tag + "." + p] = text(hg::get(c, p));
      }
    }
    s["layers"] = text(hg::getappdata(fig(), "layers"));
    std::map<std::string, int> plan;
    for (hg::Handle h : hg::allChildren(ax()))
      if (hg::tagOf(h) != "letrerito")
        ++plan[std::string(hg::typeName(hg::typeOf(h))) + "." + hg::get(h, "Visible").str()];
    for (const auto& [k, n] : plan) s["plan." + k] = std::to_string(n);
    s["mode"] = programState().OpEnDibujo;
    return s;
  }

  // The window's check boxes, radio buttons and toggle buttons. (The 3-D view's camera tools are
  // modes of the view, which it keeps from one job to the next: their table is CameraSwitchesTest
  // below.)
  static hg::Handles switchesOf(hg::Handle w) {
    hg::Handles out;
    for (hg::Handle c : hg::findall(w, hg::Query().type(hg::Type::Uicontrol))) {
      const std::string style = hg::get(c, "Style").str();
      if (style == "checkbox" || style == "radiobutton" || style == "togglebutton")
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](hg::Handle a, hg::Handle b) { return hg::tagOf(a) < hg::tagOf(b); });
    return out;
  }

  // One press of a switch; what the user could see change.
  Effect pressOnce(hg::Handle w, hg::Handle c) {
    const std::string tag = hg::tagOf(c);
    const auto before = snapshot();
    Effect e;
    try {
      press(w, tag);
    } catch (const hg::WaitNotScripted& x) {
      e["waits"] = x.what();
    }
    const auto after = snapshot();
    for (const auto& [k, v] : after) {
      const auto b = before.find(k);
      if (b == before.end() || b->second != v)
        e[k] = (b == before.end() ? std::string("-") : b->second) + " => " + v;
    }
    for (const auto& [k, v] : before)
      if (!after.count(k)) e[k] = v + " => -";
    return e;
  }

  static bool isOn(hg::Handle c) { return hg::get(c, "Value").number(0) != 0; }

  // Every switch of the window that can be pressed, in tag order, switched on, and what that
  // press changed; a switch the window keeps on from before (an option of the window rather than
  // of the job) is switched off first. Afterwards every such switch is on.
  Effects pressEvery(const ToolWindow& t) {
    Effects effects;
    const hg::Handle w = windowOf(t);
    for (hg::Handle c : switchesOf(w)) {
      if (!hg::whyUnreachable(c).empty()) continue;
      const std::string tag = hg::tagOf(c);
      if (isOn(c)) pressOnce(w, c);
      if (!hg::whyUnreachable(c).empty() || isOn(c)) {
        effects[tag]["stays on"] = "";
        continue;
      }
      effects[tag] = pressOnce(w, c);
    }
    return effects;
  }

  static void expectSame(const Effects& fresh, const Effects& now) {
    for (const auto& [tag, effect] : fresh) {
      SCOPED_TRACE(tag);
      const auto it = now.find(tag);
      if (it == now.end()) {
        ADD_FAILURE() << "the switch " << tag << " could not be pressed";
        continue;
      }
      EXPECT_EQ(it->second, effect);
    }
    for (const auto& [tag, effect] : now)
      EXPECT_TRUE(fresh.count(tag)) << "the switch " << tag << " was off only now";
  }
};

TEST_P(ToolWindowSwitchesTest, FirstPressAfterNewAndOpenDoesWhatItDoesInAFreshJob) {
  const auto& windows = registeredToolWindows();
  ASSERT_LT(std::size_t(GetParam()), windows.size());
  const ToolWindow& t = windows[std::size_t(GetParam())];
  SCOPED_TRACE(t.titleKey);
  const std::vector<test::SurveyPoint> points = survey();
  importPoints(points);
  const std::string job = (home.path() / "survey.tmt").string();
  saveJobAs(job);

  prepare(t);
  const Effects fresh = pressEvery(t);
  if (!switchesOf(windowOf(t)).empty()) {
    EXPECT_FALSE(fresh.empty()) << "no switch of " << t.titleKey << " could be pressed";
  }

  // Every switch on; saved, so that New asks nothing.
  saveJobAs((home.path() / "switches on.tmt").string());
  newJob();
  importPoints(points);
  prepare(t);
  {
    SCOPED_TRACE("after New");
    expectSame(fresh, pressEvery(t));
  }

  saveJobAs((home.path() / "switches on again.tmt").string());
  openJob(job);
  prepare(t);
  {
    SCOPED_TRACE("after Open");
    expectSame(fresh, pressEvery(t));
  }
}

// One case per registered tool window: a window added to the program without a case here fails.
INSTANTIATE_TEST_SUITE_P(EveryToolWindow, ToolWindowSwitchesTest, ::testing::Range(0, 6));

// The camera switches of the 3-D view: its toolbar's toggle tools, the rows of its Tools menu and
// of its context menu, and its mode keys, each found from the window's own records of its tools
// and menus. After every press, in a fresh job, after New and after Open, the view shows one
// state only: exactly the mode the camera tools are in is pressed and checked (none when the
// tools are off), and the principal axis likewise where it applies.
class CameraSwitchesTest : public ToolWindowSwitchesTest {
 protected:
  static hg::Handle view() { return viewerState().DEMfig; }

  // Whether choosing this tool shows the aspect-ratio hint, which the first mode a user chooses
  // in a run shows.
  static bool hintComes(const std::string& choosing) {
    if (viewerState().mycameratoolbarInfoDialogShown) return false;
    const std::string mode = viewer3d::mycameratoolbar("getmode").str();
    if (choosing == "x" || choosing == "y" || choosing == "z" || choosing == "none") return false;
    return choosing.empty() || choosing != mode;
  }

  // What the window shows pressed or checked, against the mode and axis the tools are in.
  static std::string shownAgainstState() {
    const std::string mode = viewer3d::mycameratoolbar("getmode").str();
    const std::string axis = viewer3d::mycameratoolbar("getcoordsys").str();
    const bool axesApply = mode == "orbit" || mode == "pan" || mode == "walk";
    std::string out;
    const val::Value tools = hg::getappdata(view(), "handles");
    for (const char* m :
         {"orbit", "orbitscenelight", "pan", "dollyhv", "dollyfb", "zoom", "roll", "walk"}) {
      const hg::Handle t = tools.findField(m)->number(0);
      const bool on = hg::get(t, "State").str() == "on";
      if (on != (mode == m)) out += std::string("tool ") + m + (on ? " on; " : " off; ");
    }
    for (const char* a : {"x", "y", "z", "none"}) {
      const hg::Handle t = tools.findField(a)->number(0);
      const bool on = hg::get(t, "State").str() == "on";
      if (on != (axesApply && axis == a))
        out += std::string("axis ") + a + (on ? " on; " : " off; ");
    }
    int toolbars = 0;
    for (hg::Handle h : hg::findall(view(), hg::Query().tag("mycameratoolbar")))
      toolbars += hg::typeOf(h) == hg::Type::Uitoolbar;
    if (toolbars != 1) out += std::to_string(toolbars) + " camera toolbars; ";
    for (hg::Handle item : hg::findall(view(), hg::Query().type(hg::Type::Uimenu))) {
      const std::string tag = hg::tagOf(item);
      if (tag.rfind("CameraMode_", 0) == 0 && hg::get(item, "Checked").str() == "on" &&
          tag != "CameraMode_" + mode)
        out += "context row " + tag + " checked; ";
    }
    return out;
  }
};

TEST_F(CameraSwitchesTest, EverySwitchOfTheThreeDViewShowsOneModeOn) {
  const std::vector<test::SurveyPoint> points = survey();
  importPoints(points);
  const std::string job = (home.path() / "survey.tmt").string();
  saveJobAs(job);
  drawModel();
  ASSERT_EQ(hg::get(view(), "Visible").str(), "on");
  auto pressAll = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(shownAgainstState(), "") << "as shown";
    const val::Value tools = hg::getappdata(view(), "handles");
    for (const std::string& field : tools.fieldNames()) {
      const hg::Handle t = tools.findField(field)->number(0);
      if (hg::typeOf(t) != hg::Type::Uitoggletool) continue;
      for (int twice = 0; twice < 2; ++twice) {
        if (!hg::whyUnreachable(t).empty()) continue;  // an axis where no axis applies
        const bool hint = hintComes(hg::tagOf(t));
        user.in(view()).menu(hg::tagOf(t));
        if (hint) user.in(hg::kRoot).press("answer1");
        user.in(hg::kRoot).run();
        EXPECT_EQ(shownAgainstState(), "") << "tool " << field << " pressed " << twice + 1;
      }
    }
    const val::Value rows = hg::getappdata(view(), "menuHandles");
    for (const std::string& field : rows.fieldNames()) {
      const hg::Handle m = rows.findField(field)->number(0);
      const std::string callback = hg::get(m, "Callback").str();
      if ((callback.find("setmode") == std::string::npos &&
           callback.find("setcoordsys") == std::string::npos) ||
          !hg::whyUnreachable(m).empty())
        continue;
      const bool hint = hintComes("");
      user.in(view()).then("choose " + field, [m] { hg::menuActivated(m); });
      if (hint) user.in(hg::kRoot).press("answer1");
      user.in(hg::kRoot).run();
      EXPECT_EQ(shownAgainstState(), "") << "menu row " << field;
    }
    for (const char* k : {"o", "l", "p", "d", "z", "r", "w", "D"}) {
      user.in(view()).key(k, k).in(hg::kRoot).run();
      EXPECT_EQ(shownAgainstState(), "") << "key " << k;
    }
  };
  pressAll("fresh");
  // The view saved by its File menu and opened again by the main File › Open.
  const std::string saved = (home.path() / "north slope.fig").string();
  dialogs.chooseFile(saved);
  user.in(view()).menu("menuSalvar").in(hg::kRoot).run();
  dialogs.chooseFile(saved);
  user.in(hg::kRoot).menu("abrir").press("Btn2").run();  // the plan's changes are not kept
  pressAll("view opened");
  saveJobAs((home.path() / "modes on.tmt").string());
  newJob();
  importPoints(points);
  drawModel();
  pressAll("after New");
  saveJobAs((home.path() / "modes on again.tmt").string());
  openJob(job);
  drawModel();
  pressAll("after Open");
}

TEST_F(ToolWindowSwitchesTest, EveryRegisteredWindowHasItsCase) {
  EXPECT_EQ(registeredToolWindows().size(), 6u);
}

}  // namespace
}  // namespace calvian
