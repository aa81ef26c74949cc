// A press, a drag and a release in a drawing tool draw what two presses at the press and the
// release points draw, and each way out of the tool (a right press, another tool, Save) keeps
// what was drawn with its undo entry or takes it off the screen: nothing stays shown that the job
// does not hold, and nothing drawn goes without an undo entry. What each tool's drag and two
// presses left on each way out is the table kept beside this file (drag_release.txt); when a
// change of behaviour is meant, CALVIAN_REWRITE_TABLES=1 writes it again.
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

enum class Route { TwoPresses, Drag };
enum class End { RightPress, AnotherTool, Save };

const char* routeName(Route r) {
  return r == Route::Drag ? "drag" : "two presses";
}
const char* endName(End e) {
  switch (e) {
    case End::RightPress:
      return "right press";
    case End::AnotherTool:
      return "another tool";
    case End::Save:
      return "save";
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
    if (r == Route::TwoPresses) {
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

  std::string wayOut(const test::Work& w, End e) {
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
    }
    // Whatever the way out, no rubber shape, box or marker of the tool stays on the screen.
    if (e != End::RightPress || programState().OpEnDibujo.empty()) {
      const EditorState& s = editorState();
      std::string left;
      for (const hg::Handles* slot : {&s.objPersistente, &s.objPersistente2, &s.objPersistente3})
        for (hg::Handle h : *slot)
          if (editor::alive(h) && visible(h)) left = "a preview stays shown; ";
      return left;
    }
    return "";
  }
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
    for (End e : {End::RightPress, End::AnotherTool, End::Save}) {
      std::string left[2];
      for (Route r : {Route::TwoPresses, Route::Drag}) {
        const std::size_t lines = console.size();
        std::string outcome;
        try {
          outcome = run(
              w, [&] { return wayOut(w, e); }, [&] { gesture(w, r); });
        } catch (const std::exception& x) {
          outcome = std::string("failed: ") + x.what();
        }
        outcome = afterGesture + outcome;
        afterGesture.clear();
        for (std::size_t i = lines; i < console.size(); ++i)
          if (internalFailure(console[i])) outcome += "; console: " + console[i];
        const std::string key = w.action + " / " + routeName(r) + " / " + endName(e);
        seen[key] = outcome;
        left[r == Route::Drag] = outcome;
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
    out << "# What each drawing tool left of a press, a drag and a release (drag) and of two "
           "presses\n# at the same points, on each way out. Written with "
           "CALVIAN_REWRITE_TABLES=1; review the diff.\n";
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
