/*
 * Checks a question whose answer can be remembered as a preference. A stored answer comes back as
 * it is, without a window; while the preference holds "ask", the dialog opens and its answer is
 * returned in lower case. Ticking the checkbox before answering stores the choice, so the next
 * call skips the dialog. Steps for the user are queued before the call, since it returns only
 * after the answer.
 */
#include "dialogs/uigetpref.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "dialogs/preference_store.h"

namespace calvian::dialogs {
namespace {

using val::Value;

class Uigetpref : public DialogTest {
 protected:
  // Uses one fixed group and preference, so successive calls in a test see what the earlier ones
  // stored. The bar separates the lines of the question as well as the button labels.
  UigetprefResult ask(const UigetprefOptions& options = {}) {
    return uigetpref("mycameratoolbar", "pregunta", "Título", "¿Seguimos?|Segunda línea",
                     "Yes|No|Cancel", options);
  }
  // Must be queued before the answer, which ends the dialog.
  void tick() { user.press("checkbox"); }
  // The button of a label.
  void pressLabel(const std::string& label) {
    // The label is captured by copy because the step runs later, inside the dialog call. The
    // button is also looked up only then, as it does not exist when the step is queued.
    user.then("press " + label, [label] {
      for (hg::Handle h : hg::findall(hg::kRoot, hg::Query().type(hg::Type::Uicontrol)))
        if (hg::get(h, "String").isText(label)) return hg::controlActivated(h);
      throw Error("no button " + label);
    });
  }
};

TEST_F(Uigetpref, AStoredAnswerIsReturnedAsStoredWithoutAWindow) {
  setpref("mycameratoolbar", "pregunta", Value("No"));
  UigetprefResult r = ask();
  EXPECT_FALSE(r.dlgShown);
  EXPECT_EQ(r.text(), "No");
  // A stored value need not be text: the number is handed back in `val` unchanged.
  setpref("mycameratoolbar", "pregunta", Value(3.0));
  r = ask();
  EXPECT_FALSE(r.dlgShown);
  EXPECT_EQ(r.val, Value(3.0));
  EXPECT_TRUE(windows().empty());
}

TEST_F(Uigetpref, AnUntickedAnswerIsReturnedInLowerCaseAndNotStored) {
  std::vector<std::string> labels, question;
  std::string bold;
  user.then("look", [&] {
    for (int i = 1; i <= 3; ++i) {
      const hg::Handle b = tagged("answer" + std::to_string(i));
      labels.push_back(hg::get(b, "String").str());
      if (hg::get(b, "FontWeight").isText("bold")) bold = labels.back();
    }
    question = hg::textLinesOf(hg::get(tagged("question"), "String"));
  });
  pressLabel("No");
  const UigetprefResult r = ask();
  EXPECT_TRUE(r.dlgShown);
  EXPECT_EQ(r.text(), "no");
  EXPECT_EQ(labels, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(bold, "Yes");
  EXPECT_EQ(question, (std::vector<std::string>{"¿Seguimos?", "Segunda línea"}));
  // The fallback "x" differs from "ask", so this shows that the dialog registered the preference
  // although the box was not ticked.
  EXPECT_TRUE(getpref("mycameratoolbar", "pregunta", Value("x")).isText("ask"));
  EXPECT_TRUE(windows().empty());
}

TEST_F(Uigetpref, DoNotAskAgainStoresTheAnswerWithItsCase) {
  tick();
  pressLabel("No");
  // The same choice has two spellings: "no" from the dialog that was just answered, "No" from the
  // store on the next call.
  EXPECT_EQ(ask().text(), "no");
  const UigetprefResult again = ask();
  EXPECT_FALSE(again.dlgShown);
  EXPECT_EQ(again.text(), "No");
  // Reset to "ask" by the registered list: the dialog shows again.
  resetDialogPrefs();
  pressLabel("Yes");
  EXPECT_TRUE(ask().dlgShown);
}

TEST_F(Uigetpref, ReturnAndTheCloseBoxAnswerTheDefault) {
  scriptKey("\r", "return");
  EXPECT_EQ(ask().text(), "yes");
  // The first answer was not ticked, so the preference still holds "ask" and the dialog opens
  // again for the close box.
  user.then("close", [this] { hg::closeRequest(windows().front()); });
  UigetprefOptions o;
  o.defaultButton = "Cancel";
  EXPECT_EQ(ask(o).text(), "cancel");
}

TEST_F(Uigetpref, AnExtraOptionAnswersItsLabelAndIsNeverStored) {
  // The box is ticked on purpose: even so the preference must stay at "ask" after an extra option.
  tick();
  pressLabel("Más tarde");
  UigetprefOptions o;
  o.extraOptions = {"Más tarde"};
  EXPECT_EQ(ask(o).text(), "más tarde");
  EXPECT_TRUE(getpref("mycameratoolbar", "pregunta", Value()).isText("ask"));
}

TEST_F(Uigetpref, LabelsWithApostrophesWork) {
  tick();
  pressLabel("Don't");
  const UigetprefResult r = uigetpref("grupo", "apostrofo", "T", "Q", PrefChoices({"Do", "Don't"}));
  EXPECT_EQ(r.text(), "don't");
  EXPECT_TRUE(getpref("grupo", "apostrofo", Value()).isText("Don't"));
}

TEST_F(Uigetpref, TheHelpButtonAddsAThirdRowAndButtonsKeepAMinimumWidth) {
  std::array<double, 4> help{}, button{}, checkbox{};
  user.then("look", [&] {
    auto pos = [](hg::Handle h) {
      const Value p = hg::get(h, "Position");
      return std::array<double, 4>{p.number(0), p.number(1), p.number(2), p.number(3)};
    };
    help = pos(tagged("help"));
    button = pos(tagged("answer1"));
    checkbox = pos(tagged("checkbox"));
  });
  pressLabel("A");
  UigetprefOptions o;
  o.helpString = "Ayuda";
  o.helpFcn = "k72('ayuda')";
  uigetpref("g", "p", "T", "Q", "A|B", o);
  EXPECT_NEAR(button[2], 45, 1e-9);  // short labels: the least width
  // The spacing is a third of the button height. With buttons 21 high it is 7, which puts the
  // checkbox at 21 + 14 = 35 and the help button at 2 * 28 + 7 = 63.
  const double pad = button[3] / 3;
  EXPECT_NEAR(checkbox[1], button[3] + 2 * pad, 1e-9);
  EXPECT_NEAR(help[1], 2 * (button[3] + pad) + pad, 1e-9);
  // Flush right with the buttons.
  EXPECT_NEAR(help[0] + help[2], button[0] + button[2] + 45 + pad, 1e-9);
}

TEST_F(Uigetpref, TheCallingFormReadsTheTwoRowCellAndTheFirstOfRepeatedOptions) {
  // The first row holds the values to return and store, the second the labels on the buttons, so
  // pressing "No, gracias" gives "no".
  Value options = Value::cell(2, 2);
  options.cellAt(0, 0) = Value("si");
  options.cellAt(0, 1) = Value("no");
  options.cellAt(1, 0) = Value("Sí, claro");
  options.cellAt(1, 1) = Value("No, gracias");
  tick();
  pressLabel("No, gracias");
  // The default is given twice in different case and the last option has no value; the call must
  // still go through and answer.
  const UigetprefResult r =
      uigetprefFromArgs({"g", "q", "T", "Q", options, "DefaultButton", "No, gracias",
                         "defaultbutton", "Sí, claro", "HelpString"});
  EXPECT_EQ(r.text(), "no");
  EXPECT_TRUE(getpref("g", "q", Value()).isText("no"));
}

}  // namespace
}  // namespace calvian::dialogs
