/*
 * Checks the error, warning and information dialogs, which show a message box and return its
 * handle at once. The tests can therefore inspect the box directly; a caller that wants to wait
 * does so with uiwait. The three share one pattern of text, title and create mode, but differ in
 * default texts, in error messages and in what "on" means as a mode.
 */
#include "dialogs/message_dialogs.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace calvian::dialogs {
namespace {

using val::Value;

class MessageDialogs : public DialogTest {
 protected:
  // Gives an empty list when the box has no message text, so a comparison fails cleanly instead of
  // front() being called on an empty list.
  std::vector<std::string> shownLines(hg::Handle box) {
    const hg::Handles texts = hg::findall(box, hg::Query().type(hg::Type::Text).tag("MessageBox"));
    return texts.empty() ? std::vector<std::string>{}
                         : hg::textLinesOf(hg::get(texts.front(), "String"));
  }
};

TEST_F(MessageDialogs, DefaultsGiveTheDefaultTextTitleAndANonModalBox) {
  const hg::Handle e = errordlgFromArgs({});
  EXPECT_EQ(hg::get(e, "Name").str(), "Error Dialog");
  EXPECT_EQ(shownLines(e), (std::vector<std::string>{"This is the default error string."}));
  EXPECT_EQ(hg::get(e, "WindowStyle").str(), "normal");
  EXPECT_FALSE(hg::findall(e, hg::Query().tag("IconAxes")).empty());
  EXPECT_EQ(hg::get(warndlgMorvela(), "Name").str(), "Warning Dialog");
  EXPECT_EQ(hg::get(infodlgMorvela(), "Name").str(), "Info Dialog");
}

TEST_F(MessageDialogs, OnMeansReplaceForTheErrorDialogOnly) {
  const hg::Handle e1 = errordlgMorvela(TextList("uno"), "Fallo", "on");
  const hg::Handle e2 = errordlgMorvela(TextList("dos"), "Fallo", "on");
  // The second call finds the box by its title and changes its text, so both handles are equal.
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(shownLines(e2), (std::vector<std::string>{"dos"}));
  // "off" is "non-modal": a new box.
  EXPECT_NE(errordlgMorvela(TextList("tres"), "Fallo", "off"), e1);
  // The warning dialog has no mapping: "on" is no create mode, so each call opens a box.
  const hg::Handle w1 = warndlgFromArgs({"uno", "Cuidado", "on"});
  const hg::Handle w2 = warndlgFromArgs({"dos", "Cuidado", "on"});
  EXPECT_NE(w1, w2);
  // The usual modal call reuses the box of its title.
  EXPECT_EQ(errordlgMorvela(TextList("a"), "ERROR", "modal"),
            errordlgMorvela(TextList("b"), "ERROR", "modal"));
}

TEST_F(MessageDialogs, MessagesGiveOneLinePerRowOrElement) {
  // The first row is shorter than the second, so any padding of the matrix must not reach the
  // shown lines.
  const Value matrix = Value::textRows({"primera", "segunda línea"});
  EXPECT_EQ(shownLines(errordlgFromArgs({matrix})),
            (std::vector<std::string>{"primera", "segunda línea"}));
  const Value cell = Value::cellRow({Value("a"), Value("b"), Value("c")});
  EXPECT_EQ(shownLines(infodlgFromArgs({cell, "Info"})), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MessageDialogs, AMessageThatIsNoTextFailsWithTheFamilysText) {
  struct Case {
    // A plain function pointer lets the three calling forms go through the same checks.
    hg::Handle (*show)(const std::vector<Value>&);
    const char* message;
  };
  for (const Case& c :
       {Case{errordlgFromArgs, "Errorstring should be a string or cell array of strings"},
        Case{warndlgFromArgs, "WarnString should be a string or cell array of strings"},
        Case{infodlgFromArgs, "infoString should be a string or cell array of strings"}}) {
    // The cell with a number shows that elements are checked too, not just the outer type.
    for (const Value& bad : {Value(3.0), Value::structure(), Value::cellRow({Value(1.0)})}) {
      try {
        c.show({bad});
        ADD_FAILURE() << "no error for " << c.message;
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
  // One argument more than text, title and mode must be refused.
  EXPECT_THROW(errordlgFromArgs({"a", "b", "modal", "x"}), Error);
  EXPECT_TRUE(windows().empty());
}

TEST_F(MessageDialogs, WaitingOnTheBoxEndsWhenOkIsPressed) {
  const hg::Handle e = errordlgMorvela(TextList("No hay puntos"), "ERROR", "modal");
  // Queued after the box is open and played during the wait below. A modal box does not block its
  // creator, so this order is possible.
  user.press("OKButton");
  hg::uiwait(e);
  EXPECT_FALSE(hg::ishandle(e));
}

}  // namespace
}  // namespace calvian::dialogs
