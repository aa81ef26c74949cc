// Work under way in every drawing tool the program arms (a typed text, a text box left with its
// prompt, a line under way, a first corner pending), then what the user does over it: view tools
// chosen in a row, a language switch, and then a way out. Each way out must leave what the same
// way out leaves with nothing in between: the work kept or committed with one undo entry, which
// one Undo takes back. What each tool's work becomes on each way out is the table kept beside
// this file (work_under_way/<family>.txt), so a changed reaction fails as well as a lost one. When
// a change of behaviour is meant, scripts/rewrite-tables writes the tables again; the diff shows
// what changed.
#include <gtest/gtest.h>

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

#include "app/calculation_launchers.h"
#include "app/drawing_actions.h"
#include "app/tool_windows.h"
#include "hurried_user.h"
#include "plan_user_fixture.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_type.h"
#include "state/texts.h"
#include "work_plan.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using test::everyWork;
using test::readTable;
using test::Table;
using test::Work;

// What the user does between the work and the way out, and the way out.
enum class Family { Back, AnotherTool, ZoomExtent, Save, SpanishAndBack, Spanish };
const char* familyName(Family f) {
  switch (f) {
    case Family::Back:
      return "right_presses_back_then_another_tool";
    case Family::AnotherTool:
      return "another_tool";
    case Family::ZoomExtent:
      return "zoom_extent";
    case Family::Save:
      return "save";
    case Family::SpanishAndBack:
      return "spanish_and_back_then_another_tool";
    case Family::Spanish:
      return "spanish_then_another_tool";
  }
  return "?";
}

const char* const kViewTools[] = {"zoomplus", "zoomminus", "zoomon", "panning"};

// Nothing, each view tool, and each view tool chosen over each view tool.
std::vector<std::vector<std::string>> viewToolRuns() {
  std::vector<std::vector<std::string>> out(1);
  for (const char* a : kViewTools) out.push_back({a});
  for (const char* a : kViewTools)
    for (const char* b : kViewTools) out.push_back({a, b});
  return out;
}

fs::path tableOf(Family f) {
  return fs::path(CALVIAN_FIXTURES).parent_path() / "editor" / "work_under_way" /
         (std::string(familyName(f)) + ".txt");
}

void writeTable(const fs::path& p, Family f, const Table& t) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p);
  out << "# What each drawing tool's work under way becomes on the way out \"" << familyName(f)
      << "\".\n# Written by scripts/rewrite-tables; review the diff.\n";
  for (const auto& [work, outcome] : t) out << work << " | " << outcome << "\n";
}

class WorkUnderWayTest : public test::WorkPlan, public ::testing::WithParamInterface<Family> {
 protected:
  using WorkPlan::run;
  // The view tools over the work, and the way out of the family.
  std::string run(Family f, const Work& w, const std::vector<std::string>& views) {
    return run(w, [&] { return viewToolsAndWayOut(f, w, views); });
  }
  std::string viewToolsAndWayOut(Family f, const Work& w, const std::vector<std::string>& views) {
    std::string back;
    const std::string armed = programState().OpEnDibujo;
    for (const std::string& v : views) choose(v);
    switch (f) {
      case Family::Back:
        for (std::size_t i = 0; i < views.size(); ++i) clickAt(40.3, 4.9, hg::MouseButton::Right);
        if (programState().OpEnDibujo != armed)
          back = "right presses back reach \"" + programState().OpEnDibujo + "\"; ";
        choose(nextTool(w));
        break;
      case Family::AnotherTool:
        choose(nextTool(w));
        break;
      case Family::ZoomExtent:
        choose("zoomextent");
        break;
      case Family::Save:
        choose("salvar");
        break;
      case Family::SpanishAndBack:
        switchLanguage("Btn2");
        switchLanguage("Btn1");
        choose(nextTool(w));
        break;
      case Family::Spanish:
        switchLanguage("Btn2");
        choose(nextTool(w));
        switchLanguage("Btn1");
        break;
    }
    return back;
  }
};

TEST_P(WorkUnderWayTest, EveryWayOutLeavesWhatItsTableSays) {
  const Family f = GetParam();
  const bool language = f == Family::SpanishAndBack || f == Family::Spanish;
  const auto runs = language ? std::vector<std::vector<std::string>>(1) : viewToolRuns();
  const Table expected = readTable(tableOf(f));
  // A language switch in between leaves what the same tool leaves with no switch.
  const Table noSwitch = language ? readTable(tableOf(Family::AnotherTool)) : Table{};
  const bool rewrite = std::getenv("CALVIAN_REWRITE_TABLES") != nullptr;
  Table seen;
  std::vector<std::string> wrong;
  for (const Work& w : everyWork()) {
    for (const auto& views : runs) {
      std::string views_;
      for (const std::string& v : views) views_ += " " + v;
      std::string left;
      try {
        left = run(f, w, views);
      } catch (const std::exception& e) {
        left = std::string("failed: ") + e.what();
      }
      if (views.empty()) seen[w.name()] = left;
      const auto want = rewrite ? seen.find(w.name()) : expected.find(w.name());
      const std::string wanted = want == (rewrite ? seen.end() : expected.end())
                                     ? std::string("(no row in the table)")
                                     : want->second;
      if (left != wanted)
        wrong.push_back(w.name() + " with" + (views_.empty() ? " nothing" : views_) +
                        " between:\n      left   " + left + "\n      table  " + wanted);
    }
    if (language) {
      const auto plain = noSwitch.find(w.name());
      if (plain == noSwitch.end() || plain->second != seen[w.name()])
        wrong.push_back(w.name() + ": the switch changed what the next tool leaves");
    }
  }
  if (rewrite) writeTable(tableOf(f), f, seen);
  EXPECT_EQ(seen.size(), everyWork().size());
  for (const auto& [work, row] : expected)
    EXPECT_TRUE(seen.count(work)) << "the table names a tool the program no longer arms: " << work;
  std::string report;
  for (const std::string& w : wrong) report += "\n  " + w;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << cases << " cases differ:" << report;
  std::cout << "[ work under way ] " << familyName(f) << ": " << cases << " cases, "
            << everyWork().size() << " tools' work, " << runs.size() << " runs of view tools\n";
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, WorkUnderWayTest,
                         ::testing::Values(Family::Back, Family::AnotherTool, Family::ZoomExtent,
                                           Family::Save, Family::SpanishAndBack, Family::Spanish),
                         [](const auto& info) { return std::string(familyName(info.param)); });

// Every control of every tool window the program registers, pressed while each drawing tool has
// its work under way, then another tool: a control may end the tool only through its end step,
// so the work is left as another tool alone leaves it. Each window is opened as its user opens
// it, its data chosen by its define button and, where its controls wait for a result, that result
// calculated. The table (work_under_way/controls_<window>.txt) says for each control whether the
// user could reach it and which tools' work it left otherwise than another tool alone.
class ToolWindowControlsTest : public test::WorkPlan, public ::testing::WithParamInterface<int> {
 protected:
  static hg::Handle windowOf(const ToolWindow& t) { return programState().*t.slot; }

  // The define button of a window, a polygon round the survey, the summary closed.
  void chooseData(hg::Handle window, const std::string& button) {
    u.in(window).press(button).in(hg::kRoot).run();
    const double ring[][2] = {{1.1, 0.4}, {40.2, 0.9}, {40.6, 26.1}, {0.7, 25.8}};
    for (int i = 0; i < 3; ++i) clickAt(ring[i][0], ring[i][1]);
    clickAt(ring[3][0], ring[3][1], hg::MouseButton::Right);
  }

  // The window opened by its row of the program's launchers (or the dimensioning tool), with
  // its data and the result its controls wait for; false when no way to open it is known.
  bool prepare(const ToolWindow& t) {
    for (const contours::LauncherRow& row : calculationLaunchers()) {
      if (row.window != t.slot) continue;
      choose(row.action);
      const hg::Handle w = windowOf(t);
      chooseData(w, row.dataButton);
      if (t.slot == &ProgramState::cniv_fig) {
        u.in(w).pick("popupmenu1", 3).type("edit1", "413").type("edit2", "1");
        u.type("edit3", "416").press("pushbutton4").in(hg::kRoot).run();
        // The smooth-curve block on, so that its level list and buttons can be pressed too.
        const hg::Handles block = hg::findobj(w, hg::Query().tag("checkbox4"));
        if (!block.empty() && hg::whyUnreachable(block[0]).empty() &&
            hg::get(block[0], "Value").number(0) == 0)
          u.in(w).press("checkbox4").in(hg::kRoot).run();
      } else if (t.slot == &ProgramState::mdt_fig) {
        u.in(w).press("pushbutton14").in(hg::kRoot).run();
      } else if (t.slot == &ProgramState::vol_fig) {
        u.in(w).press("pushbutton2").in(hg::kRoot).run();
        const double ring[][2] = {{9.3, 6.2}, {26.8, 5.1}, {27.4, 21.9}, {8.7, 20.6}};
        for (int i = 0; i < 3; ++i) clickAt(ring[i][0], ring[i][1]);
        clickAt(ring[3][0], ring[3][1], hg::MouseButton::Right);
      }
      return true;
    }
    if (t.slot == &ProgramState::acot_fig) {
      choose("menuDibujarAcotaciones");
      return true;
    }
    return false;
  }

  // The controls a user presses or picks, in tag order.
  static hg::Handles controlsOf(hg::Handle w) {
    hg::Handles out;
    for (hg::Handle c : hg::findall(w, hg::Query().type(hg::Type::Uicontrol))) {
      const std::string style = hg::get(c, "Style").str();
      if (style == "pushbutton" || style == "checkbox" || style == "radiobutton" ||
          style == "togglebutton" || style == "popupmenu" || style == "listbox")
        out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](hg::Handle a, hg::Handle b) {
      return std::make_pair(hg::tagOf(a), a) < std::make_pair(hg::tagOf(b), b);
    });
    return out;
  }

  // One press of the control, as its user makes it: a list's second entry is picked.
  std::string pressControl(hg::Handle w, hg::Handle c) {
    if (!hg::whyUnreachable(c).empty()) return "out of reach; ";
    const std::string style = hg::get(c, "Style").str();
    if (style == "popupmenu" || style == "listbox") {
      const val::Value list = hg::get(c, "String");
      const double entries = list.isCell() ? double(list.numel()) : 1;
      u.in(w).pick(hg::tagOf(c), entries > 1 ? 2 : 1).in(hg::kRoot).run();
    } else {
      u.in(w).press(hg::tagOf(c)).in(hg::kRoot).run();
    }
    return "";
  }
};

TEST_P(ToolWindowControlsTest, NoControlEndsAToolButThroughItsEndStep) {
  const auto& windows = registeredToolWindows();
  ASSERT_LT(std::size_t(GetParam()), windows.size());
  const ToolWindow& t = windows[std::size_t(GetParam())];
  SCOPED_TRACE(t.titleKey);
  const fs::path table = fs::path(CALVIAN_FIXTURES).parent_path() / "editor" / "work_under_way" /
                         ("controls_" + t.titleKey + ".txt");
  if (!prepare(t)) {
    // The 3-D view has no control of the drawing's tools: its camera tools are its own.
    EXPECT_EQ(t.slot, &ProgramState::figuraMDT) << "no way to open " << t.titleKey << " is known";
    return;
  }
  const hg::Handle w = windowOf(t);
  plan = drawing();
  const std::vector<Work> works = everyWork();
  // What another tool alone leaves of each tool's work.
  std::map<std::string, std::string> plain;
  for (const Work& wk : works)
    plain[wk.name()] = run(wk, [&] {
      choose(nextTool(wk));
      return std::string();
    });

  Table seen;
  std::size_t pressed = 0;
  const hg::Handles controls = controlsOf(w);
  std::map<std::string, int> sameTag;
  for (hg::Handle c : controls) {
    const std::string tag = hg::tagOf(c);
    const std::string key = tag + (sameTag[tag]++ ? "#" + std::to_string(sameTag[tag]) : "");
    std::string differs;
    bool reached = false;
    // Each control meets the window as its route leaves it, whatever the controls before it did.
    prepare(t);
    plan = drawing();
    for (const Work& wk : works) {
      // A control that hid its window: the window is shown again by its own route.
      if (hg::get(w, "Visible").str() != "on") {
        prepare(t);
        plan = drawing();
      }
      std::string left;
      try {
        left = run(wk, [&] {
          std::string how = pressControl(w, c);
          choose(nextTool(wk));
          return how;
        });
      } catch (const std::exception& e) {
        left = std::string("failed: ") + e.what();
      }
      if (left.rfind("out of reach; ", 0) == 0) continue;
      reached = true;
      ++pressed;
      if (left != plain[wk.name()]) differs += " / " + wk.name() + ": " + left;
    }
    seen[key] = !reached          ? "out of reach"
                : differs.empty() ? "every tool's work as another tool alone leaves it"
                                  : "differs from another tool alone:" + differs;
  }
  const bool rewrite = std::getenv("CALVIAN_REWRITE_TABLES") != nullptr;
  if (rewrite) {
    fs::create_directories(table.parent_path());
    std::ofstream out(table);
    out << "# Each control of the window, pressed while each drawing tool has its work under way,\n"
           "# then another tool. Written by scripts/rewrite-tables; review the diff.\n";
    for (const auto& [key, row] : seen) out << key << " | " << row << "\n";
  }
  const Table expected = readTable(table);
  std::vector<std::string> wrong;
  for (const auto& [key, row] : seen) {
    const auto want = expected.find(key);
    if (want == expected.end() || want->second != row)
      wrong.push_back(key + ": " + row +
                      "\n    table: " + (want == expected.end() ? "(no row)" : want->second));
    if (row.rfind("differs", 0) == 0) wrong.push_back(key + " ends a tool otherwise: " + row);
  }
  for (const auto& [key, row] : expected)
    EXPECT_TRUE(seen.count(key)) << "the table names a control the window no longer has: " << key;
  std::string report;
  for (const std::string& x : wrong) report += "\n  " + x;
  EXPECT_TRUE(wrong.empty()) << report;
  std::cout << "[ controls ] " << t.titleKey << ": " << controls.size() << " controls, " << pressed
            << " presses with work under way (" << works.size() << " tools' work)\n";
}

INSTANTIATE_TEST_SUITE_P(EveryToolWindow, ToolWindowControlsTest, ::testing::Range(0, 6));

}  // namespace
}  // namespace calvian
