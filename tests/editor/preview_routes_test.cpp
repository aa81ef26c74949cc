// Every drawing and measuring tool, its work begun on a drawn line (one press, two presses, or a
// press dragged to a release) and then left another way: a view tool chosen over it and used
// (zoom, pan) before another tool, a right press, or another tool at once. Whatever the tool
// shows of its work is either held by the job or named as work under way (shownUnderWay); the
// end step takes away only what is so named, so nothing shown as drawn goes. What each tool's
// route left on each way out is the table kept beside this file (preview_routes.txt); when a
// change of behaviour is meant, CALVIAN_REWRITE_TABLES=1 writes it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "work_plan.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;

enum class Route { OnePress, TwoPresses, Drag };
enum class Way { Zoom, Pan, RightPress, AnotherTool };

const char* routeName(Route r) {
  return r == Route::OnePress ? "one press" : r == Route::TwoPresses ? "two presses" : "drag";
}
const char* wayName(Way w) {
  switch (w) {
    case Way::Zoom:
      return "zoom used, another tool";
    case Way::Pan:
      return "pan used, another tool";
    case Way::RightPress:
      return "right press";
    case Way::AnotherTool:
      return "another tool";
  }
  return "?";
}

class PreviewRoutesTest : public test::WorkPlan {
 protected:
  // On the imported fence line: a place on its first edge, one on its second, and open ground
  // above it where the pointer is left.
  static constexpr double P1X = 11.0, P1Y = 31.75, P2X = 28.7, P2Y = 30.5, OX = 31.9, OY = 34.6;

  std::string seen;    // what the work showed, and what is named under way
  std::string broken;  // the rule broken by a step

  void begin(const test::Work& w, Route r) {
    choose(w.action);
    if (w.mode == "dibujarTextos") return;
    if (r == Route::Drag) {
      u.pressAt(kPlan, X0 + P1X, Y0 + P1Y).run();
      moveBy((P1X + P2X) / 2, (P1Y + P2Y) / 2);
      u.releaseAt(kPlan, X0 + P2X, Y0 + P2Y).run();
    } else {
      clickAt(P1X, P1Y);
      moveBy((P1X + P2X) / 2, (P1Y + P2Y) / 2);
      if (r == Route::TwoPresses) clickAt(P2X, P2Y);
    }
    moveBy(OX, OY);
  }

  // What the plan shows of the work, each marked when it is named as work under way.
  std::string shownNow() {
    const hg::Handles underWay = editor::shownUnderWay();
    std::vector<std::string> parts;
    for (hg::Handle h : shownWork()) {
      const bool named = std::find(underWay.begin(), underWay.end(), h) != underWay.end();
      parts.push_back(std::string(hg::typeName(hg::typeOf(h))) + (named ? " (under way)" : ""));
    }
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out.empty() ? "nothing" : out;
  }

  // One step over the work: what was shown of it and not named as work under way must still be
  // shown after the step.
  void step(const std::string& what, const std::function<void()>& act) {
    const hg::Handles shown = shownWork(), underWay = editor::shownUnderWay();
    act();
    std::size_t went = 0;
    for (hg::Handle h : shown)
      if (std::find(underWay.begin(), underWay.end(), h) == underWay.end() &&
          !(editor::alive(h) && visible(h)))
        ++went;
    if (went) broken += what + ": " + std::to_string(went) + " shown as drawn went; ";
  }

  std::string wayOut(const test::Work& w, Way way) {
    seen = "armed \"" + programState().OpEnDibujo + "\"; shows " + shownNow() + "; ";
    if (way == Way::Zoom || way == Way::Pan) {
      step(way == Way::Zoom ? "zoom" : "pan", [&] {
        if (way == Way::Zoom) {
          choose("zoomon");
          clickAt(40.3, 4.9);
        } else {
          choose("panning");
          u.pressAt(kPlan, X0 + 40.3, Y0 + 4.9).run();
          moveBy(40.9, 5.3);
          u.releaseAt(kPlan, X0 + 41.2, Y0 + 5.6).run();
        }
      });
      seen += "beneath the view tool shows " + shownNow() + "; ";
    }
    step(wayName(way), [&] {
      if (way == Way::RightPress)
        clickAt(40.3, 4.9, hg::MouseButton::Right);
      else
        choose(nextTool(w));
    });
    return "";
  }
};

TEST_F(PreviewRoutesTest, EveryPreviewOfEveryToolIsNamedAsWorkUnderWay) {
  const fs::path tablePath =
      fs::path(CALVIAN_FIXTURES).parent_path() / "editor" / "preview_routes.txt";
  const bool rewrite = test::rewritingTables();
  const test::Table expected = test::readTable(tablePath);
  test::Table table;
  std::vector<std::string> wrong;
  for (const test::Work& w : test::everyWork()) {
    if (!w.typed) continue;
    for (Route r : {Route::OnePress, Route::TwoPresses, Route::Drag})
      for (Way way : {Way::Zoom, Way::Pan, Way::RightPress, Way::AnotherTool}) {
        const std::string key = w.action + " / " + routeName(r) + " / " + wayName(way);
        broken.clear();
        std::string outcome;
        try {
          outcome = run(
              w, [&] { return wayOut(w, way); }, [&] { begin(w, r); });
        } catch (const std::exception& x) {
          outcome = std::string("failed: ") + x.what();
        }
        outcome = seen + "left " + outcome;
        seen.clear();
        table[key] = outcome;
        if (!broken.empty()) wrong.push_back(key + ": " + broken);
        const auto want = expected.find(key);
        if (!rewrite && (want == expected.end() || want->second != outcome))
          wrong.push_back(key + "\n      left   " + outcome + "\n      table  " +
                          (want == expected.end() ? "(no row)" : want->second));
      }
  }
  if (rewrite)
    test::writeKeptTable(
        tablePath,
        "# What each tool showed of its work begun on a drawn line, what was named "
        "as work\n# under way, and what each way out left. Written with "
        "CALVIAN_REWRITE_TABLES=1;\n# review the diff.\n",
        table);
  std::string report;
  for (const std::string& x : wrong) report += "\n  " + x;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cases differ:" << report;
  std::cout << "[ preview routes ] " << table.size() << " cases\n";
}

}  // namespace
}  // namespace calvian
