/*
 * Checks the message box from argument decoding to dismissal. decodeMsgboxArgs is tested alone,
 * since the meaning of an argument depends on how many there are; the other tests open real boxes
 * and read their text, position and window style. msgboxMorvela returns without waiting, so the
 * boxes of a test stay open and the window counts build up from call to call. Reuse goes by title,
 * and the create mode decides whether it happens.
 */
#include "dialogs/msgbox_morvela.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace calvian::dialogs {
namespace {

using val::Value;

class Msgbox : public DialogTest {
 protected:
  // The lines the box shows.
  std::vector<std::string> shownLines(hg::Handle box) {
    const hg::Handles texts = hg::findall(box, hg::Query().type(hg::Type::Text).tag("MessageBox"));
    if (texts.empty()) return {};
    return hg::textLinesOf(hg::get(texts.front(), "String"));
  }
  // Returns left, bottom, width and height, in the units the box already uses.
  std::array<double, 4> position(hg::Handle box) {
    const Value p = hg::get(box, "Position");
    return {p.number(0), p.number(1), p.number(2), p.number(3)};
  }
};

// Builds the record form of a create mode. The style is stored as given, so upper case can be
// tried.
Value modeRecord(const char* style, const char* interpreter) {
  Value r = Value::structure();
  r.setField("WindowStyle", Value(style));
  r.setField("Interpreter", Value(interpreter));
  return r;
}

TEST_F(Msgbox, ArgumentsAreDecodedByTheirCount) {
  // The sizes differ so that picture and colour table cannot be confused; the table has the three
  // columns of a colour map.
  const Value data = Value::zeros(4, 5), map = Value::zeros(2, 3);
  struct Case {
    std::vector<Value> args;
    std::string title, icon, mode, interpreter;
    bool warns;
  };
  // With five arguments an icon other than "custom" is changed to "custom" with a warning. With
  // six arguments "warn" stays as it is and nothing is printed. An unknown fourth argument falls
  // back to "non-modal".
  const std::vector<Case> cases = {
      {{"m"}, " ", "none", "non-modal", "none", false},
      {{"m", "modal"}, " ", "none", "modal", "none", false},
      // The mode test is case-sensitive: "Modal" is a title.
      {{"m", "Modal"}, "Modal", "none", "non-modal", "none", false},
      // A record's style is lower-cased after the test.
      {{"m", modeRecord("MODAL", "tex")}, " ", "none", "modal", "tex", false},
      {{"m", "T", "replace"}, "T", "none", "replace", "none", false},
      {{"m", "T", "warn"}, "T", "warn", "non-modal", "none", false},
      {{"m", "T", "help", "nonsense"}, "T", "help", "non-modal", "none", false},
      {{"m", "T", "help", "modal"}, "T", "help", "modal", "none", false},
      {{"m", "T", "custom", data, map}, "T", "custom", "non-modal", "none", false},
      {{"m", "T", "warn", data, map}, "T", "custom", "non-modal", "none", true},
      {{"m", "T", "warn", data, map, "replace"}, "T", "warn", "replace", "none", false},
  };
  for (const Case& c : cases) {
    // Without this, the warning of an earlier case could be taken for one of the current case.
    console.clear();
    const MsgboxArgs a = decodeMsgboxArgs(c.args);
    SCOPED_TRACE(std::to_string(c.args.size()) + " arguments, title " + c.title);
    EXPECT_EQ(a.title, c.title);
    EXPECT_EQ(a.icon, c.icon);
    EXPECT_EQ(a.mode.resolved(), c.mode);
    EXPECT_EQ(a.mode.interpreter, c.interpreter);
    EXPECT_EQ(consoleHas("Icon must be 'custom' when specifying icon data in MSGBOX"), c.warns);
  }
}

TEST_F(Msgbox, BadArgumentsFailBeforeAnyWindow) {
  EXPECT_THROW(msgboxFromArgs({}), Error);
  // The longest accepted form has six arguments.
  EXPECT_THROW(msgboxFromArgs(std::vector<Value>(7, Value("x"))), Error);
  EXPECT_THROW(msgboxFromArgs({Value(3.0)}), Error);
  EXPECT_THROW(msgboxFromArgs({"m", Value::structure()}), Error);
  try {
    // With five arguments the last one must be a colour table, so a mode cannot directly follow
    // the icon data.
    msgboxFromArgs({"m", "T", "warn", Value::zeros(2, 2), "modal"});
    FAIL() << "a create mode in fifth place must fail";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "A Colormap must be specified when calling MSGBOX with 5 input arguments.");
  }
  EXPECT_TRUE(windows().empty());
}

TEST_F(Msgbox, ShortMessagesGiveTheMinimumBoxCentredOnTheScreenWhenNoWindowAsked) {
  const hg::Handle plain = msgboxMorvela("Hecho", "Aviso");
  const auto p = position(plain);
  EXPECT_NEAR(p[2], 125, 1e-9);
  EXPECT_GE(p[3], 50);
  // Screen 1024 x 768 pixels at 96 per inch: 768 x 576 points; placed to the whole pixel.
  EXPECT_NEAR(p[0], (768 - p[2]) / 2, 0.75);
  // One pixel is 72 / 96 = 0.75 point, so the tolerance allows for placing the box on a whole
  // pixel.
  EXPECT_NEAR(p[1], (576 - p[3]) / 2, 0.75);

  const hg::Handle withIcon = msgboxMorvela("Hecho", "Error", "error");
  const auto q = position(withIcon);
  // The terms add up to 235 points wide and 79 high, above the minimum of 125 by 50.
  EXPECT_NEAR(q[2], 7 + 38 + 7 + 176 + 7, 1e-9);
  EXPECT_NEAR(q[3], 34 + 38 + 7, 1e-9);
  // The icon's background row of the colour table is the window colour.
  const Value map = hg::get(withIcon, "Colormap");
  const Value color = hg::get(withIcon, "Color");
  // Row 145 is counted from 0, and the three columns are compared with the three parts of the
  // window colour.
  for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(map.number(145, c), color.number(c));
  EXPECT_EQ(hg::get(tagged("OKButton"), "String").str(), "Aceptar");
}

TEST_F(Msgbox, LongLinesAreWrappedAndTheBoxGrowsInHeight) {
  std::string longLine;
  for (int i = 0; i < 20; ++i) longLine += "palabra ";  // 160 characters
  const hg::Handle one = msgboxMorvela("corto", "A");
  const hg::Handle wrapped = msgboxMorvela(longLine, "B");
  const auto lines = shownLines(wrapped);
  // 160 characters at no more than 75 to a line need at least three lines.
  ASSERT_GE(lines.size(), 3u);
  // size() counts bytes, which equals characters here because the word is plain ASCII.
  for (const std::string& l : lines) EXPECT_LE(l.size(), 75u);
  EXPECT_GT(position(wrapped)[3], position(one)[3]);
  EXPECT_GT(position(wrapped)[2], position(one)[2]);
}

TEST_F(Msgbox, ModalAndReplaceBoxesAreReusedByTitleNonModalOnesAccumulate) {
  const hg::Handle first = msgboxMorvela("uno", "Aviso", "none", "modal");
  // Same title and modal again: the open box takes the new text, and the window count stays at 1.
  const hg::Handle second = msgboxMorvela({"dos", "líneas"}, "Aviso", "none", "modal");
  EXPECT_EQ(first, second);
  EXPECT_EQ(windows().size(), 1u);
  EXPECT_EQ(shownLines(second), (std::vector<std::string>{"dos", "líneas"}));
  EXPECT_EQ(hg::get(second, "WindowStyle").str(), "modal");

  msgboxMorvela("tres", "Otro", "none", "modal");
  EXPECT_EQ(windows().size(), 2u);
  // "replace" finds the box opened as modal, because the search goes by title, and turns it into a
  // normal window.
  const hg::Handle replaced = msgboxMorvela("cuatro", "Aviso", "none", "replace");
  EXPECT_EQ(replaced, first);
  EXPECT_EQ(hg::get(replaced, "WindowStyle").str(), "normal");
  EXPECT_EQ(windows().size(), 2u);

  // Non-modal calls do not look for an open box: the two already there plus these two make 4,
  // three of them with the same title.
  msgboxMorvela("cinco", "Aviso");
  msgboxMorvela("seis", "Aviso");
  EXPECT_EQ(windows().size(), 4u);
}

TEST_F(Msgbox, SpaceEnterAndOkDismissTheBoxOtherKeysDoNot) {
  const hg::Handle box = msgboxMorvela("m", "T");
  // A key without a meaning for the box must leave it open; the next key then closes the same box.
  hg::keyPress(box, "a", "a");
  EXPECT_TRUE(hg::ishandle(box));
  hg::keyPress(box, " ", "space");
  EXPECT_FALSE(hg::ishandle(box));
  const hg::Handle other = msgboxMorvela("m", "T");
  hg::keyPress(other, "\r", "return");
  EXPECT_FALSE(hg::ishandle(other));

  // The usual call: wait on the box until the user has read it.
  const hg::Handle waited = msgboxMorvela("m", "T", "info", "modal");
  // The press is queued before the wait starts. uiwait plays it, and the box is gone when the wait
  // returns.
  user.press("OKButton");
  hg::uiwait(waited);
  EXPECT_FALSE(hg::ishandle(waited));
  EXPECT_TRUE(windows().empty());
}

}  // namespace
}  // namespace calvian::dialogs
