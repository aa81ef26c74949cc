/*
 * Puts the blocking input dialog through scripted sessions: steps queued on user are played while
 * inputdlgMorvela waits, and the returned answers are checked afterwards. A script has to end in a
 * press or a close, or the call would have nothing to end its wait. Sizes and texts exist just
 * while the window is open, so "look" steps copy them into locals that the test compares after the
 * call. The form taking a list of values, inputdlgFromArgs, and the line count helper
 * normaliseNumLines are also called directly.
 */
#include "dialogs/inputdlg_morvela.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/graphics/text_extent.h"

namespace calvian::dialogs {
namespace {

using val::Value;

class Inputdlg : public DialogTest {};

TEST_F(Inputdlg, OkGivesTheBoxesInPromptOrderCancelAndCloseGiveNothing) {
  // The first box is left alone, so its default "10" must come back beside the typed "25".
  user.type("Edit2", "25").press("OK");
  EXPECT_EQ(inputdlgMorvela({"Desde", "Hasta"}, "Cotas", 1, {"10", "20"}),
            (std::vector<std::string>{"10", "25"}));

  // Text typed before Cancel is dropped: the result is empty, not {"x"}.
  user.type("Edit1", "x").press("Cancel");
  EXPECT_TRUE(inputdlgMorvela("Nombre", "Capa").empty());
  user.close("Capa");
  EXPECT_TRUE(inputdlgMorvela("Nombre", "Capa").empty());
  EXPECT_TRUE(windows().empty());

  // The calling form gives a column cell after OK and a 0 x 0 cell otherwise.
  user.press("OK");
  // An untouched box still gives one text element, so the caller can tell OK without input (1 row)
  // from Cancel (0 rows).
  const Value ok = inputdlgFromArgs({"Nombre"});
  ASSERT_TRUE(ok.isCell());
  EXPECT_EQ(ok.rows(), 1u);
  EXPECT_TRUE(ok.cellAt(0).isText(""));
  user.press("Cancel");
  const Value cancelled = inputdlgFromArgs({Value::cellRow({Value("a"), Value("b")}), "T"});
  EXPECT_TRUE(cancelled.isCell());
  EXPECT_EQ(cancelled.rows(), 0u);
  EXPECT_EQ(cancelled.cols(), 0u);
}

TEST_F(Inputdlg, NumLinesFormsAreNormalisedInTheirOrder) {
  struct Case {
    Value numLines;
    std::size_t prompts;
    std::vector<std::vector<double>> want;
  };
  // Each want has one inner vector per prompt, either {lines} or {lines, columns}. The scalar 2 is
  // repeated for three prompts. Matrix values are given column by column, so {1, 4, 10, 30} is the
  // rows [1 10] and [4 30], one row per prompt.
  const std::vector<Case> cases = {
      {Value(2.0), 3, {{2}, {2}, {2}}},
      // [lines columns] for every prompt, also with exactly two prompts.
      {Value::row({3, 20}), 2, {{3, 20}, {3, 20}}},
      {Value::row({2, 3, 1}), 3, {{2}, {3}, {1}}},
      {Value::column({2, 3, 1}), 3, {{2}, {3}, {1}}},
      {Value::matrix(2, 2, {1, 4, 10, 30}), 2, {{1, 10}, {4, 30}}},
  };
  for (const Case& c : cases) EXPECT_EQ(normaliseNumLines(c.numLines, c.prompts), c.want);
  // For two prompts, the column has one count too many, and the matrix has three columns where a
  // row can hold just lines and columns.
  for (const Value& bad : {Value::column({1, 2, 3}), Value::matrix(2, 3, {1, 1, 1, 1, 1, 1})}) {
    try {
      normaliseNumLines(bad, 2);
      // Records the failure without leaving the test, so the second bad value is still tried.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "NumLines size is incorrect.");
    }
  }
}

TEST_F(Inputdlg, LineCountsShapeTheBoxesAndOnlyOneLineBoxesGetTheExtra) {
  std::vector<double> maxes, heights;
  user.then("look", [&] {
    const hg::Handle w = windowNamed("T");
    // The window and the boxes are switched to points before reading, so that the heights can be
    // compared with the 4 points of extra below.
    hg::set(w, "Units", "points");
    for (int n = 1; n <= 3; ++n) {
      const hg::Handle e = tagged("Edit" + std::to_string(n));
      maxes.push_back(hg::get(e, "Max").scalarValue());
      hg::set(e, "Units", "points");
      heights.push_back(hg::get(e, "Position").number(3));
    }
  });
  user.press("Cancel");
  inputdlgMorvela({"a", "b", "c"}, "T", Value::row({2, 3, 1}));
  EXPECT_EQ(maxes, (std::vector<double>{2, 3, 1}));
  // The first box has two lines, so half its height is one line. This works just because boxes of
  // several lines carry no extra: with an extra x in both, the second box would be 3 lines + x,
  // while 3 * line would give 3 lines + 1.5x.
  const double line = heights[0] / 2;
  EXPECT_NEAR(heights[1], 3 * line, 1e-9);
  EXPECT_NEAR(heights[2], line + 4, 1e-9);
}

TEST_F(Inputdlg, ANarrowTwoColumnFormNarrowsTheWindowButNotBelowTheButtons) {
  double width = 0;
  // Element 2 of Position, counted from 0, is the width.
  user.then("look", [&] { width = hg::get(windowNamed("T"), "Position").number(2); });
  user.press("OK");
  inputdlgMorvela("Cota", "T", Value::row({1, 2}));
  // Two columns need less room than the buttons, so the width stops at 115. The same prompt
  // without a column count gives 300 below.
  EXPECT_NEAR(width, 115, 1e-9);
  user.then("look", [&] { width = hg::get(windowNamed("T"), "Position").number(2); });
  user.press("OK");
  inputdlgMorvela("Cota", "T");
  EXPECT_NEAR(width, 300, 1e-9);
}

TEST_F(Inputdlg, LongPromptsWidenTheWindowInsteadOfBeingCutOff) {
  struct Case {
    const char* language;
    std::vector<std::string> prompts;
  };
  const Case cases[] = {
      {"English",
       {"DXF/DWG converter program (on the command path, or its full path)",
        "Converter parameters (for example -acad14 -dwg)"}},
      {"Spanish",
       {"Programa conversor DXF/DWG (en la ruta de comandos, o su ruta completa)",
        "Parámetros del conversor (por ejemplo -acad14 -dwg)"}},
  };
  for (const Case& c : cases) {
    double window = 0, widestRight = 0, boxWidth = 0;
    // Steps run inside the dialog call below, while the captured locals are still alive.
    user.then("measure", [&] {
      const hg::Handle w = windowNamed("Conversor");
      hg::set(w, "Units", "points");
      window = hg::get(w, "Position").number(2);
      for (const char* tag : {"Prompt1", "Prompt2"}) {
        const hg::Handle p = tagged(tag);
        hg::set(p, "Units", "points");
        // The extent measures the text itself, so left edge plus width shows where the words end
        // even if the control around them is narrower.
        const auto box = hg::extentOf(p);
        widestRight = std::max(widestRight, box[0] + box[2]);
      }
      const hg::Handle e = tagged("Edit1");
      hg::set(e, "Units", "points");
      boxWidth = hg::get(e, "Position").number(2);
    });
    user.press("Cancel");
    inputdlgMorvela(c.prompts, "Conversor", 1, {"", ""});
    // The longer prompt must end at least 4 points before the window's right edge, and the box
    // must be at least as wide as that text. The 1e-9 absorbs rounding from the change of units.
    EXPECT_LE(widestRight, window - 4) << c.language;
    EXPECT_GE(boxWidth, widestRight - 5 - 1e-9) << c.language;
  }
}

TEST_F(Inputdlg, BadArgumentsFailAndLeaveNoWindow) {
  // No user step is queued for the failing calls, so they have to throw without waiting for one.
  EXPECT_THROW(inputdlgFromArgs({}), Error);
  try {
    inputdlgFromArgs({"a", "T", 1, "not a cell"});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Default Answer must be a cell array in INPUTDLG.");
  }
  try {
    // This default is a cell, so it passes the first check and fails on its numeric element, with
    // a different message.
    inputdlgFromArgs({"a", "T", 1, Value::cellRow({Value(5.0)})});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Default answers must be strings in INPUTDLG.");
  }
  EXPECT_THROW(inputdlgMorvela({"a", "b"}, "T", Value::column({1, 2, 3})), Error);
  EXPECT_TRUE(windows().empty());
  // A text line count is no error: a warning and one line.
  user.press("OK");
  inputdlgFromArgs({"a", "T", "1"});
  EXPECT_TRUE(consoleHas("Please see the INPUTDLG help for correct input syntax."));
}

TEST_F(Inputdlg, WithoutLanguageTextsTheButtonsReadAprobarAndCancelar) {
  // Empties the language texts; the dialog then has to supply both button labels itself.
  programState().TEXTOS = Value();
  std::string ok, cancel;
  user.then("look", [&] {
    ok = hg::get(tagged("OK"), "String").str();
    cancel = hg::get(tagged("Cancel"), "String").str();
  });
  user.press("OK");
  inputdlgMorvela("a");
  EXPECT_EQ(ok, "Aprobar");
  EXPECT_EQ(cancel, "Cancelar");
  // The call also stores its fallback labels in the program state, cancel first. The comparison
  // depends on that order.
  EXPECT_EQ(programState().TEXTOS.fieldNames(),
            (std::vector<std::string>{"MENUCANCELAR", "MENUAPROBAR"}));
}

TEST_F(Inputdlg, ResizeOnGivesANormalWindow) {
  std::string style, resize;
  user.then("look", [&] {
    style = hg::get(windowNamed("T"), "WindowStyle").str();
    resize = hg::get(windowNamed("T"), "Resize").str();
  });
  user.press("OK");
  // The empty fourth argument gives no defaults and lets "on" reach the fifth place, the resize
  // choice.
  inputdlgMorvela("a", "T", 1, {}, "on");
  EXPECT_EQ(style, "normal");
  EXPECT_EQ(resize, "on");
}

}  // namespace
}  // namespace calvian::dialogs
