// The calculation windows' polygon buttons (the data polygon, holes, the integration region) arm
// the closed-polygon mode only: the tool column's first slot and the open line palette stay as
// they were, and nothing is written on the console. A line the user had under way is finished
// with its undo entry first, and stays in the plan. Whatever a window's polygon leaves in the
// plan, Undo back to where it began and Redo to the end give the plan as the pick left it, on
// every window and both ways of giving the polygon (its corners pressed, or an outline of the
// plan pressed); what each route left is the table kept beside this file
// (polygon_buttons_undo.txt), written again with CALVIAN_REWRITE_TABLES=1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plan_user_fixture.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

class PolygonButtonsTest : public test::PlanUserTest {
 protected:
  static constexpr double X0 = 498312.58, Y0 = 4403977.16;

  static hg::Handle firstSlot() { return programState().sax_botonera2.front(); }
  static bool paletteOpen() {
    for (hg::Handle b : programState().sax_botonera4)
      if (!visible(b)) return false;
    return true;
  }
};

TEST_F(PolygonButtonsTest, TheWindowsPolygonButtonsKeepTheToolColumnThePaletteAndTheLineUnderWay) {
  std::vector<test::SurveyPoint> pts;
  for (int k = 0; k < 23; ++k)
    pts.push_back({X0 + 6.3 + 41.7 * (0.5 + 0.5 * std::sin(3.17 * k)),
                   Y0 + 4.8 + 33.9 * (0.5 + 0.5 * std::cos(5.41 * k)),
                   187.4 + 0.3 * k - 0.011 * k * k});
  pts.push_back(pts[4]);
  importPoints(pts);
  setView(X0, X0 + 58.6, Y0, Y0 + 45.1);
  struct Case {
    const char* row;  // the menu row showing the window
    hg::Handle ToolWindowsState::*window;
    const char* button;
    bool data;  // the polygon chooses the data: it is drawn and the count acknowledged
  };
  const Case cases[] = {
      {"menumdt", &ToolWindowsState::mdt_fig, "pushbutton1", true},         // Definir
      {"menucnivel", &ToolWindowsState::cniv_fig, "pushbutton10", true},    // Redefinir
      {"menucnivel", &ToolWindowsState::cniv_fig, "pushbutton21", false},   // Add hole
      {"menuPerfiles", &ToolWindowsState::perf_fig, "pushbutton1", true},   // Definir
      {"menuVolumenes", &ToolWindowsState::vol_fig, "pushbutton1", true},   // Definir
      {"menuVolumenes", &ToolWindowsState::vol_fig, "pushbutton2", false},  // region
  };
  double x = X0 + 4.3;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.button);
    menu(c.row);
    // An open polyline under way, two vertices placed.
    const hg::Handles before = drawing();
    menu("dibujarPoligonoAbierto");
    x += 7.9;
    click(x, Y0 + 43.2);
    click(x + 3.4, Y0 + 39.7);
    moveTo(x + 5.1, Y0 + 41.6);
    // The line begins at the first vertex; the rubber edge at the last.
    hg::Handles underWay;
    for (hg::Handle h : madeSince(before, hg::Type::Line))
      if (std::abs(hg::xdataOf(h).front() - x) < 0.5) underWay.push_back(h);
    ASSERT_EQ(underWay.size(), 1u);
    const std::size_t undoSteps = programState().undoList.size();
    if (!paletteOpen()) press(fig(), "BTNBotoneraFlotanteDibujarLineas");
    ASSERT_TRUE(paletteOpen());
    const hg::Handle slot = firstSlot();
    const std::string slotTool = hg::get(slot, "Callback").str();
    const val::Value slotPicture = hg::get(slot, "CData");
    const std::size_t lines = console.size();

    press(toolWindows().*c.window, c.button);
    EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoCerrado");
    EXPECT_EQ(firstSlot(), slot);
    EXPECT_EQ(hg::get(firstSlot(), "Callback").str(), slotTool);
    EXPECT_TRUE(hg::get(firstSlot(), "CData").identical(slotPicture));
    EXPECT_TRUE(paletteOpen()) << "the line palette closed";
    for (std::size_t i = lines; i < console.size(); ++i) ADD_FAILURE() << "console: " << console[i];
    EXPECT_TRUE(editor::alive(underWay[0]) && visible(underWay[0])) << "the line under way is gone";
    EXPECT_EQ(programState().undoList.size(), undoSteps + 1) << "the line has no undo entry";

    if (c.data) {
      user.click(kPlan, X0 + 2.1, Y0 + 1.7).click(kPlan, X0 + 53.9, Y0 + 2.4);
      user.click(kPlan, X0 + 55.2, Y0 + 42.6).click(kPlan, X0 + 1.8, Y0 + 41.9);
      user.click(kPlan, X0 + 1.8, Y0 + 41.9, hg::MouseButton::Right);
      user.press("OKButton").run();  // the count of the chosen points
      EXPECT_EQ(drawingState().puntosDatoMDT.size(), pts.size());
    }
    EXPECT_TRUE(editor::alive(underWay[0]) && visible(underWay[0])) << "the line went later";
  }
}

// The plan's shown objects, each as its kind and rounded coordinates.
std::multiset<std::string> shownPlan() {
  std::multiset<std::string> out;
  for (hg::Handle h : hg::allChildren(programState().ax)) {
    const hg::Type t = hg::typeOf(h);
    if ((t != hg::Type::Line && t != hg::Type::Patch) || hg::get(h, "Visible").str() != "on")
      continue;
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    std::string row = t == hg::Type::Line ? "line" : "patch";
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
      char at[64];
      std::snprintf(at, sizeof at, " %.2f,%.2f", x[i], y[i]);
      row += at;
    }
    out.insert(row);
  }
  return out;
}

std::string differences(const std::multiset<std::string>& want,
                        const std::multiset<std::string>& got) {
  std::vector<std::string> lack, extra;
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(lack));
  std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
  std::string out;
  for (const std::string& l : lack) out += " lacks" + l.substr(0, 60);
  for (const std::string& e : extra) out += " has besides " + e.substr(0, 60);
  return out;
}

TEST_F(PolygonButtonsTest, UndoToWhereAWindowsPolygonBeganAndRedoToTheEndGiveThePlanItLeft) {
  std::vector<test::SurveyPoint> pts;
  for (int k = 0; k < 31; ++k)
    pts.push_back({X0 + 4.9 + 47.3 * (0.5 + 0.5 * std::sin(2.71 * k + 0.4)),
                   Y0 + 3.6 + 36.2 * (0.5 + 0.5 * std::cos(4.93 * k)),
                   203.1 + 0.7 * std::sin(0.9 * k) - 0.013 * k * k});
  pts.push_back(pts[7]);
  importPoints(pts);
  setView(X0, X0 + 58.6, Y0, Y0 + 45.1);
  // A closed outline of the user's around every point: the second way of giving a polygon.
  menu("dibujarPoligonoCerrado");
  click(X0 + 1.3, Y0 + 0.9);
  click(X0 + 56.8, Y0 + 1.6);
  click(X0 + 57.1, Y0 + 43.9);
  click(X0 + 0.8, Y0 + 43.2);
  click(X0 + 0.8, Y0 + 43.2, hg::MouseButton::Right);
  struct Case {
    const char* row;  // the menu row showing the window
    hg::Handle ToolWindowsState::*window;
    const char* button;
    bool data;  // the polygon chooses the data: the count is acknowledged
  };
  const Case cases[] = {
      {"menumdt", &ToolWindowsState::mdt_fig, "pushbutton1", true},        // Definir
      {"menucnivel", &ToolWindowsState::cniv_fig, "pushbutton10", true},   // Redefinir
      {"menugotas", &ToolWindowsState::cniv_fig, "pushbutton10", true},    // the same, for drops
      {"menucnivel", &ToolWindowsState::cniv_fig, "pushbutton21", false},  // Add hole
      {"menuPerfiles", &ToolWindowsState::perf_fig, "pushbutton1", true},  // Definir
      {"menuVolumenes", &ToolWindowsState::vol_fig, "pushbutton1", true},  // Definir
  };
  const fs::path tablePath =
      fs::path(CALVIAN_FIXTURES).parent_path() / "editor" / "polygon_buttons_undo.txt";
  const bool rewrite = std::getenv("CALVIAN_REWRITE_TABLES") != nullptr;
  std::map<std::string, std::string> expected, seen;
  {
    std::ifstream in(tablePath);
    for (std::string line; std::getline(in, line);)
      if (const auto bar = line.find(" | "); !line.empty() && line[0] != '#' && bar != line.npos)
        expected[line.substr(0, bar)] = line.substr(bar + 3);
  }
  std::vector<std::string> wrong;
  double segmentAt = 3.2;
  for (const Case& c : cases)
    for (const bool outline : {false, true}) {
      const std::string key = std::string(c.row) + " " + c.button + " / " +
                              (outline ? "an outline pressed" : "corners pressed");
      SCOPED_TRACE(key);
      menu(c.row);
      const std::size_t from = programState().undoList.size();
      const std::size_t lines = console.size();
      // A segment of the user's first, so that Undo has something to take back past the pick.
      segmentAt += 1.7;
      drawSegment(X0 + segmentAt, Y0 + 47.5, X0 + segmentAt + 2.3, Y0 + 49.1);
      press(toolWindows().*c.window, c.button);
      if (outline) {
        user.click(kPlan, X0 + 29.0, Y0 + 1.25);
      } else {
        user.click(kPlan, X0 + 2.1, Y0 + 1.7).click(kPlan, X0 + 53.9, Y0 + 2.4);
        user.click(kPlan, X0 + 55.2, Y0 + 42.6).click(kPlan, X0 + 1.8, Y0 + 41.9);
        user.click(kPlan, X0 + 1.8, Y0 + 41.9, hg::MouseButton::Right);
      }
      if (c.data) user.press("OKButton");
      user.run();
      const std::multiset<std::string> end = shownPlan();
      const std::size_t entries = programState().undoList.size() - from;
      std::size_t undone = 0;
      while (programState().undoList.size() > from && undone < 10) {
        const std::size_t before = programState().undoList.size();
        menu("deshacer");
        ++undone;
        if (programState().undoList.size() >= before) break;
      }
      const std::multiset<std::string> start = shownPlan();
      for (std::size_t k = 0; k < undone; ++k) menu("rehacer");
      const std::string redone = differences(end, shownPlan());
      std::string row =
          "undo entries " + std::to_string(entries) + "; Undo to the start" +
          (undone ? " shows " + std::to_string(start.size()) + " objects" : " has nothing to undo");
      row += redone.empty() ? "; Redo to the end gives the end" : "; Redo to the end" + redone;
      for (std::size_t i = lines; i < console.size(); ++i)
        if (console[i].rfind("Error in the ", 0) == 0) row += "; console: " + console[i];
      seen[key] = row;
      if (!redone.empty()) wrong.push_back(key + ": " + row);
      const auto want = expected.find(key);
      if (!rewrite && (want == expected.end() || want->second != row))
        wrong.push_back(key + "\n      left   " + row + "\n      table  " +
                        (want == expected.end() ? "(no row)" : want->second));
    }
  if (rewrite) {
    std::ofstream out(tablePath);
    out << "# What each calculation window's polygon left to undo and what Redo gave back. "
           "Written with\n# CALVIAN_REWRITE_TABLES=1; review the diff.\n";
    for (const auto& [key, row] : seen) out << key << " | " << row << "\n";
  }
  std::string report;
  for (const std::string& x : wrong) report += "\n  " + x;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cases differ:" << report;
}

}  // namespace
}  // namespace calvian
