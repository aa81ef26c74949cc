// A press, a drag and a release in a drawing tool draw what two presses at the press and the
// release points draw, and each way out of the tool (a right press, another tool, Save, Escape)
// keeps what was drawn with its undo entry or takes it off the screen: nothing stays shown that
// the job does not hold, and nothing drawn goes without an undo entry. The same holds of a tool
// left after one press. Before each way out, what the plan shows of the work is either drawn
// (it must stay) or the work under way as the program names it (it must be kept or go). What
// each tool's drag, two presses and one press left on each way out is the table kept beside this
// file (drag_release.txt); when a change of behaviour is meant, CALVIAN_REWRITE_TABLES=1 writes
// it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "work_plan.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

// The tools whose drag must draw as two presses draw: the shapes, the lines placed point by
// point, the annotations of two presses and the dam's axis.
const std::set<std::string> kDrawnByDrag = {
    "dibujarRectangulo",      "dibujarRectanguloc",     "dibujarCuadrado",
    "dibujarCuadradoc",       "dibujarElipse",          "dibujarCirculo",
    "dibujarSegmento",        "dibujarPoligonoAbierto", "dibujarPoligonoCerrado",
    "dibujarPoligonoPicando", "dibujarRadiales",        "dibujarRepresa",
    "dibujarNorte",           "menuDibujarFlechas",     "menuDibujarAcotaciones"};

enum class Route { TwoPresses, Drag, OnePress };
enum class End { RightPress, AnotherTool, Save, Escape };

const char* routeName(Route r) {
  switch (r) {
    case Route::TwoPresses:
      return "two presses";
    case Route::Drag:
      return "drag";
    case Route::OnePress:
      return "one press";
  }
  return "?";
}
const char* endName(End e) {
  switch (e) {
    case End::RightPress:
      return "right press";
    case End::AnotherTool:
      return "another tool";
    case End::Save:
      return "save";
    case End::Escape:
      return "escape";
  }
  return "?";
}

// Internal failures the console shows: a callback that failed, a callback text the program does
// not know. The program's own trace lines are not among them.
bool internalFailure(const std::string& line) {
  return line.rfind("Error in the ", 0) == 0 || line.rfind("Unknown function", 0) == 0 ||
         line.rfind("Refused callback", 0) == 0;
}

class DragReleaseTest : public test::WorkPlan {
 protected:
  // Open ground above the survey, away from every vertex: the first press below the fence line,
  // the release above it.
  static constexpr double AX = 26.2, AY = 29.1, BX = 31.9, BY = 34.6;

  // What the gesture itself left: the mode armed after it and the boxes the user answered.
  std::string afterGesture;

  void gesture(const test::Work& w, Route r) {
    choose(w.action);
    const std::size_t boxes = u.answered.size();
    place(w, r);
    afterGesture = "armed \"" + programState().OpEnDibujo + "\"";
    if (u.answered.size() > boxes)
      afterGesture += ", boxes " + std::to_string(u.answered.size() - boxes);
    afterGesture += "; ";
  }
  void place(const test::Work& w, Route r) {
    if (w.mode == "dibujarTextos") return;
    if (r == Route::OnePress) {
      clickAt(AX, AY);
      moveBy((AX + BX) / 2, (AY + BY) / 2);
      moveBy(BX, BY);
    } else if (r == Route::TwoPresses) {
      clickAt(AX, AY);
      moveBy((AX + BX) / 2, (AY + BY) / 2);
      moveBy(BX, BY);
      clickAt(BX, BY);
    } else {
      u.pressAt(kPlan, X0 + AX, Y0 + AY).run();
      moveBy((AX + BX) / 2, (AY + BY) / 2);
      moveBy(BX, BY);
      u.releaseAt(kPlan, X0 + BX, Y0 + BY).run();
    }
  }

  // The rule of the end step: what was shown as drawn stays shown; what was shown as work under
  // way is kept with its undo entry or is off the screen.
  std::string endStepRule(const hg::Handles& shown, const hg::Handles& underWay,
                          std::size_t undos) {
    const auto& list = programState().undoList;
    const auto recorded = [&](hg::Handle h) {
      for (std::size_t i = std::min(undos, list.size()); i < list.size(); ++i) {
        const val::Value* hs = list[i].isStruct() ? list[i].findField("handles") : nullptr;
        if (hs && hs->isNumeric())
          for (double x : hs->numbers())
            if (x == h) return true;
      }
      return false;
    };
    const auto among = [](const hg::Handles& hs, hg::Handle h) {
      return std::find(hs.begin(), hs.end(), h) != hs.end();
    };
    // A way out that leaves the tool at work (Escape) leaves its work under way.
    const hg::Handles goesOn = editor::shownUnderWay();
    std::size_t lost = 0, unsaved = 0;
    keptWithoutUndo.clear();
    for (hg::Handle h : shown) {
      const bool still = editor::alive(h) && visible(h);
      if (!among(underWay, h)) {
        if (!still) ++lost;
      } else if (still && !recorded(h) && !among(goesOn, h)) {
        ++unsaved;
      }
    }
    // Work the tool finished without an undo entry (a freehand line has none) is in the job all
    // the same: the table says so; a rubber shape left behind is caught with the preview slots.
    if (unsaved) keptWithoutUndo = "; " + std::to_string(unsaved) + " kept without an undo entry";
    return lost ? "; " + std::to_string(lost) + " shown as drawn went" : std::string();
  }
  std::string keptWithoutUndo;

  std::string wayOut(const test::Work& w, End e) {
    const hg::Handles shown = shownWork(), underWay = editor::shownUnderWay();
    const std::size_t undos = programState().undoList.size();
    switch (e) {
      case End::RightPress:
        clickAt(40.3, 4.9, hg::MouseButton::Right);
        break;
      case End::AnotherTool:
        choose(nextTool(w));
        break;
      case End::Save:
        choose("salvar");
        break;
      case End::Escape:
        u.in(fig()).key("\x1b", "escape").in(hg::kRoot).run();
        break;
    }
    // A right press ends the work under way, when not the tool, just as the other ways out.
    const std::string rule = endStepRule(shown, underWay, undos);
    if (!rule.empty()) broken = w.action + rule;
    // Whatever the way out that ends the tool, no rubber shape, box or marker of the tool stays
    // on the screen. (Escape in the plan ends no tool.)
    if ((e != End::RightPress && e != End::Escape) || programState().OpEnDibujo.empty()) {
      const EditorState& s = editorState();
      std::string left;
      for (const hg::Handles* slot : {&s.objPersistente, &s.objPersistente2, &s.objPersistente3})
        for (hg::Handle h : *slot)
          if (editor::alive(h) && visible(h)) left = "a preview stays shown; ";
      return left;
    }
    return "";
  }
  std::string broken;  // the end step's rule, broken by the last way out
};

TEST_F(DragReleaseTest, ADragDrawsAsTwoPressesAndEveryWayOutKeepsWhatWasDrawn) {
  const fs::path tablePath =
      fs::path(CALVIAN_FIXTURES).parent_path() / "editor" / "drag_release.txt";
  const bool rewrite = std::getenv("CALVIAN_REWRITE_TABLES") != nullptr;
  const test::Table expected = test::readTable(tablePath);
  test::Table seen;
  std::vector<std::string> wrong;
  std::set<std::string> drawnByDrag;
  for (const test::Work& w : test::everyWork()) {
    if (!w.typed) continue;
    for (End e : {End::RightPress, End::AnotherTool, End::Save, End::Escape}) {
      std::string left[2];
      for (Route r : {Route::TwoPresses, Route::Drag, Route::OnePress}) {
        broken.clear();
        const std::size_t lines = console.size();
        std::string outcome;
        try {
          outcome = run(
              w, [&] { return wayOut(w, e); }, [&] { gesture(w, r); });
        } catch (const std::exception& x) {
          outcome = std::string("failed: ") + x.what();
        }
        outcome = afterGesture + outcome + keptWithoutUndo;
        afterGesture.clear();
        keptWithoutUndo.clear();
        for (std::size_t i = lines; i < console.size(); ++i)
          if (internalFailure(console[i])) outcome += "; console: " + console[i];
        const std::string key = w.action + " / " + routeName(r) + " / " + endName(e);
        seen[key] = outcome;
        if (r != Route::OnePress) left[r == Route::Drag] = outcome;
        if (!broken.empty()) wrong.push_back(key + ": " + broken);
        const auto want = expected.find(key);
        if (!rewrite && (want == expected.end() || want->second != outcome))
          wrong.push_back(key + "\n      left   " + outcome + "\n      table  " +
                          (want == expected.end() ? "(no row)" : want->second));
        if (outcome.find("console: ") != std::string::npos ||
            outcome.find("preview stays") != std::string::npos)
          wrong.push_back(key + ": " + outcome);
      }
      if (kDrawnByDrag.count(w.action) || kDrawnByDrag.count(w.mode)) {
        drawnByDrag.insert(w.action);
        if (left[0] != left[1])
          wrong.push_back(w.action + " / " + endName(e) + ": the drag left \"" + left[1] +
                          "\", two presses \"" + left[0] + "\"");
        if (left[1].find("; nothing") != std::string::npos && w.mode != "dibujarRepresa")
          wrong.push_back(w.action + " / " + endName(e) + ": the drag drew nothing");
      }
    }
  }
  if (rewrite) {
    std::ofstream out(tablePath);
    out << "# What each drawing tool left of a press, a drag and a release (drag), of two "
           "presses\n# at the same points and of the first press alone, on each way out. Written "
           "with\n# CALVIAN_REWRITE_TABLES=1; review the diff.\n";
    for (const auto& [key, row] : seen) out << key << " | " << row << "\n";
  }
  EXPECT_EQ(drawnByDrag.size(), kDrawnByDrag.size()) << "a tool the test names is not armed";
  std::string report;
  for (const std::string& x : wrong) report += "\n  " + x;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cases differ:" << report;
  std::cout << "[ drag and release ] " << seen.size() << " cases\n";
}

}  // namespace
}  // namespace calvian
