// A shape's property dialog shows the shape as its frame (the rectangle that keeps its
// geometry) in place of its line while it is open. Undo, Redo, Edit › Delete and a right press
// that opens the dialog again, pressed while it is open, then OK, Cancel or the close box (unless
// the shape was taken away, which closes its dialog), and Undo and Redo again after: the shape is
// shown as its line or as its frame and never as both, taken away with its frame, and the undo
// history goes on acting on it. Every shape tool, every history before the close and every way of
// closing; what each left is the table kept beside this file (shape_dialog_undo.txt), and
// CALVIAN_REWRITE_TABLES=1 writes it again when a change of behaviour is meant.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../properties/drawing_user.h"
#include "kept_table.h"
#include "platform/graphics/find_objects.h"
#include "state/shape_in_dialog.h"
#include "state/undo_state.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

struct Kind {
  const char* name;
  const char* tool;  // the Draw menu row
  bool centred;      // drawn from its centre (circle, ellipse) rather than from a corner
};

const Kind kKinds[] = {
    {"rectangle", "dibujarRectangulo", false}, {"rounded rectangle", "dibujarRectanguloc", false},
    {"square", "dibujarCuadrado", false},      {"rounded square", "dibujarCuadradoc", false},
    {"circle", "dibujarCirculo", true},        {"ellipse", "dibujarElipse", true}};

// What is pressed while the dialog is open, before it is closed: Undo, Redo, a right press on the
// plan, which opens the dialog again on the shape still selected, and Edit › Delete, which takes
// the selected shape away.
const std::vector<std::vector<const char*>> kHistories = {{},
                                                          {"deshacer"},
                                                          {"deshacer", "rehacer"},
                                                          {"deshacer", "rehacer", "deshacer"},
                                                          {"right press"},
                                                          {"deshacer", "right press", "rehacer"},
                                                          {"menuEliminar"},
                                                          {"menuEliminar", "deshacer"}};
const char* const kCloses[] = {"ok", "cancel", "close box"};

void PrintTo(const Kind& k, std::ostream* out) {
  *out << k.name;
}

fs::path tablePath() {
  return fs::path(CALVIAN_FIXTURES).parent_path() / "editor" / "shape_dialog_undo.txt";
}

class ShapeDialogUndoTest : public test::DrawingUserTest,
                            public ::testing::WithParamInterface<Kind> {
 protected:
  static constexpr double X0 = 5214.37, Y0 = 3791.62;
  void SetUp() override {
    DrawingUserTest::SetUp();
    prefs().setField("layer", Value(1.0));
  }

  // The shape drawn with its tool from (14, 3) towards (19, 8), the tool ended by a right
  // press; its line and its frame.
  std::pair<hg::Handle, hg::Handle> drawShape(const Kind& k) {
    view(X0, X0 + 40, Y0, Y0 + 30);
    const hg::Handles before = drawing();
    menu(k.tool);
    twoClicks(X0 + 14, Y0 + 3, X0 + 19, Y0 + 8);
    rightClick(X0 + 36, Y0 + 27);
    const hg::Handles lines = shownSince(before, hg::Type::Line);
    hg::Handle frame = hg::kRoot;
    for (hg::Handle r : madeSince(before, hg::Type::Rectangle))
      if (!lines.empty() && hg::userDataOf(r).numel() == 1 &&
          hg::userDataOf(r).number(0) == lines[0])
        frame = r;
    return {lines.size() == 1 ? lines[0] : hg::kRoot, frame};
  }

  // A point of the shape's outline: the middle of its lower side, or its rightmost point.
  static std::array<double, 2> onOutline(const Kind& k) {
    return k.centred ? std::array<double, 2>{X0 + 19, Y0 + 3}
                     : std::array<double, 2>{X0 + 16.5, Y0 + 3};
  }

  static std::string shown(hg::Handle line, hg::Handle frame) {
    const bool l = hg::ishandle(line) && visible(line);
    const bool f = hg::ishandle(frame) && visible(frame);
    return l && f ? "both" : l ? "line" : f ? "frame" : "none";
  }
  // Where the line's middle lies across, from the plan's left edge.
  static std::string lineAt(hg::Handle line) {
    if (!hg::ishandle(line)) return "gone";
    const auto x = hg::xdataOf(line);
    double lo = x[0], hi = x[0];
    for (double v : x) lo = std::min(lo, v), hi = std::max(hi, v);
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", (lo + hi) / 2 - X0);
    return out;
  }
};

TEST_P(ShapeDialogUndoTest, UndoAndRedoWhileItsDialogIsOpenShowTheShapeAsTheDialogDoes) {
  const Kind& k = GetParam();
  const bool rewrite = test::rewritingTables();
  const test::KeptTable expected = test::readKeptTable(tablePath());
  test::KeptTable seen = expected;
  std::vector<std::string> wrong;
  for (const auto& history : kHistories) {
    for (const char* close : kCloses) {
      std::string key = std::string(k.name) + " /";
      const auto said = [](const char* h) {
        const std::string a = h;
        return a == "deshacer"       ? "undo"
               : a == "rehacer"      ? "redo"
               : a == "menuEliminar" ? "delete"
                                     : a;
      };
      for (const char* h : history) key += std::string(" ") + said(h);
      key += std::string(history.empty() ? " nothing" : "") + " / " + close;
      auto [line, frame] = drawShape(k);
      ASSERT_NE(line, hg::kRoot) << key;
      ASSERT_NE(frame, hg::kRoot) << key;
      const std::string drawnAt = lineAt(line);
      std::string outcome;
      const auto note = [&](const std::string& when) {
        const std::string s = shown(line, frame);
        outcome += (outcome.empty() ? "" : "; ") + when + ": " + s;
        if (s == "both") wrong.push_back(key + ": the line and its frame both shown " + when);
      };
      const auto [px, py] = onOutline(k);
      pickAndRightPress(px, py, X0 + 36, Y0 + 27);
      hg::Handle w = dialog("proprectangle");
      ASSERT_NE(w, hg::kRoot) << key;
      note("opened");
      // The frame moved across by typing its centre: OK takes the line there, Cancel does not.
      type(w, "edit1", std::to_string(X0 + 30));
      for (const char* h : history) {
        if (std::string(h) == "right press")
          rightClick(X0 + 36, Y0 + 27);
        else
          menu(h);
        note(said(h));
      }
      // A history that took the shape away closed its dialog with it: nothing is left to close.
      w = dialog("proprectangle");
      if (w == hg::kRoot) {
        outcome += "; dialog gone";
      } else {
        if (shapeLineTakenAway(line))
          wrong.push_back(key + ": the dialog stays open on a shape taken away");
        if (std::string(close) == "ok")
          press(w, "pushbutton12");
        else if (std::string(close) == "cancel")
          press(w, "pushbutton2");
        else
          user.close("proprectangle").run();
        ASSERT_FALSE(hg::ishandle(w)) << key;
      }
      // The shape's line after the close: the one its frame names, which must be the one drawn,
      // since the drawing's undo entry names that one.
      const Value& named = hg::userDataOf(frame);
      const hg::Handle now = named.numel() == 1 ? static_cast<hg::Handle>(named.number(0)) : 0;
      ASSERT_TRUE(hg::ishandle(now)) << key << ": the frame names no line";
      if (now != line) wrong.push_back(key + ": the line was replaced by one no undo entry names");
      line = now;
      note("closed");
      outcome += " at " + lineAt(line);
      const std::string afterClose = shown(line, frame);
      // The shape is the line again, or taken away, and the undo history acts on it.
      if (afterClose == "frame")
        wrong.push_back(key + ": the frame stays shown after the dialog closed");
      // The first press after the close undoes what the history did last (the drawing, or
      // the Delete that took the shape away) or redoes the drawing an Undo took away; the second
      // gives back the shape as the close left it.
      const bool present = afterClose == "line";
      const bool deletedLast = !history.empty() && std::string(history.back()) == "menuEliminar";
      const bool undoFirst = present || deletedLast;
      menu(undoFirst ? "deshacer" : "rehacer");
      note(undoFirst ? "undo" : "redo");
      if (shown(line, frame) != (present ? "none" : "line"))
        wrong.push_back(key + ": " + (undoFirst ? "Undo" : "Redo") + " after the close left " +
                        shown(line, frame));
      menu(undoFirst ? "rehacer" : "deshacer");
      note(undoFirst ? "redo" : "undo");
      if (shown(line, frame) != afterClose)
        wrong.push_back(key + ": Undo and Redo after the close did not give back the shape");
      outcome += " at " + lineAt(line) + " (drawn at " + drawnAt + ")";
      seen[key] = outcome;
      const auto want = expected.find(key);
      if (!rewrite && (want == expected.end() || want->second != outcome))
        wrong.push_back(key + "\n      left   " + outcome + "\n      table  " +
                        (want == expected.end() ? "(no row)" : want->second));
      newJobWithoutSaving();
    }
  }
  if (rewrite)
    test::writeKeptTable(
        tablePath(),
        "# A shape's dialog opened on it, its centre typed, then Undo and Redo "
        "while it is open,\n# then OK, Cancel or the close box, then Undo and Redo "
        "again: what was shown at each\n# step (line, frame, none) and where the "
        "line's middle lay. Written with\n# CALVIAN_REWRITE_TABLES=1; review the "
        "diff.\n",
        seen);
  std::string report;
  for (const std::string& x : wrong) report += "\n  " + x;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " cases differ:" << report;
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
  std::string out;
  for (const char* c = info.param.name; *c; ++c) out += *c == ' ' ? '_' : *c;
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ShapeDialogUndoTest, ::testing::ValuesIn(kKinds), kindName);

}  // namespace
}  // namespace calvian
