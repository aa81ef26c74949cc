/*
 * Plays the user against the question dialog and checks its answers, layout and argument forms.
 * The dialog call returns only once it is answered, so key presses, button presses and looks at
 * the window are queued first, and the call works them off in that order while it waits. What is
 * compared after the call is copied out of the window by a queued step, because the window is gone
 * by then.
 */
#include "dialogs/questdlg_morvela.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace calvian::dialogs {
namespace {

using val::Value;

class Questdlg : public DialogTest {};

TEST_F(Questdlg, AnswersAreTheButtonTheDefaultOnEnterOrSpaceAndNothingOnClose) {
  struct Case {
    const char* description;
    std::vector<std::string> buttons;  // empty: Yes, No, Cancel
    std::string defaultButton;
    std::function<void(Questdlg&)> script;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"second button", {}, "Yes", [](Questdlg& t) { t.user.press("Btn2"); }, "No"},
      {"Enter", {}, "Yes", [](Questdlg& t) { t.scriptKey("\r", "return"); }, "Yes"},
      {"Space with a default of its own",
       {},
       "Cancel",
       [](Questdlg& t) { t.scriptKey(" ", "space"); },
       "Cancel"},
      {"another key, then a button",
       {},
       "Yes",
       [](Questdlg& t) {
         // A key other than Enter or Space must leave the dialog open: had it answered, the press
         // on the third button would stay queued and "Cancel" would not come back.
         t.scriptKey("x", "x");
         t.user.press("Btn3");
       },
       "Cancel"},
      {"close box", {}, "Yes", [](Questdlg& t) { t.user.close("Pregunta"); }, ""},
      {"fourth of four",
       {"EN", "ES", "FR", "DE"},
       "ES",
       [](Questdlg& t) { t.user.press("Btn4"); },
       "DE"},
      {"Enter among four",
       {"EN", "ES", "FR", "DE"},
       "ES",
       [](Questdlg& t) { t.scriptKey("\r", "return"); },
       "ES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    c.script(*this);
    const std::string answer =
        c.buttons.empty() ? questdlgMorvela("¿Seguro?", "Pregunta", c.defaultButton)
                          : questdlgMorvela("¿Idioma?", "Pregunta", c.buttons, c.defaultButton);
    EXPECT_EQ(answer, c.answer);
    // An empty queue proves that the dialog waited for the whole script and did not return at an
    // earlier step.
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(windows().empty());
  }
}

TEST_F(Questdlg, AShortQuestionGivesA78PointWindowCentredOnTheScreenWhenNoWindowAsked) {
  Value position;
  std::string boldLabel;
  user.then("look", [&] {
    const hg::Handle w = windowNamed(" ");
    position = hg::get(w, "Position");
    for (hg::Handle b : hg::findall(w, hg::Query().type(hg::Type::Uicontrol)))
      if (hg::get(b, "FontWeight").isText("bold")) boldLabel = hg::get(b, "String").str();
    EXPECT_TRUE(hg::get(w, "WindowStyle").isText("modal"));
  });
  user.press("Btn1");
  EXPECT_EQ(questdlgFromArgs({"¿Sí?"}), "Yes");
  EXPECT_NEAR(position.number(3), 78, 1e-9);
  EXPECT_GE(position.number(2), 161);
  // The screen measures 768 by 576 points, so a height of 78 puts the bottom edge near (576 - 78)
  // / 2 = 249.
  EXPECT_NEAR(position.number(0), (768 - position.number(2)) / 2, 0.75);
  EXPECT_NEAR(position.number(1), (576 - position.number(3)) / 2, 0.75);
  EXPECT_EQ(boldLabel, "Yes");
}

TEST_F(Questdlg, FourButtonsLieInOneRowSevenPointsApart) {
  std::vector<double> lefts;
  double width = 0;
  user.then("look", [&] {
    for (int i = 1; i <= 4; ++i) {
      const Value p = hg::get(tagged("Btn" + std::to_string(i)), "Position");
      lefts.push_back(p.number(0));
      // Overwritten on each pass, so the width of the fourth button, the one with the long label,
      // remains. The distances below are all measured against it, which holds for the short labels
      // only if the buttons share one width.
      width = p.number(2);
      EXPECT_NEAR(p.number(1), 7, 1e-9);
    }
  });
  user.press("Btn1");
  questdlgMorvela("q", "t", {"uno", "dos", "tres", "un botón largo"}, "uno");
  ASSERT_EQ(lefts.size(), 4u);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(lefts[i] - lefts[i - 1], width + 7, 1e-9);
}

TEST_F(Questdlg, ADefaultThatIsNoButtonWarnsAndLeavesEnterWithoutEffect) {
  // Enter finds no button to answer with and the dialog stays open, so the press on the first
  // button is needed to end the call.
  scriptKey("\r", "return");
  user.press("Btn1");
  EXPECT_EQ(questdlgMorvela("q", "t", {"Sí", "No"}, "Tal vez"), "Sí");
  const auto warnings = std::count(console.begin(), console.end(),
                                   "Default string does not match any button string name.");
  EXPECT_EQ(warnings, 2);  // at opening and at Enter
}

TEST_F(Questdlg, TheCallingFormTakesTheLastArgumentAsDefault) {
  // Makes the throw itself compulsory; the try block after it only compares the text and would
  // pass if nothing were thrown.
  EXPECT_THROW(questdlgFromArgs({}), Error);
  try {
    questdlgFromArgs({});
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Too few arguments for QUESTDLG");
  }
  // Three values: the third is the default among Yes, No and Cancel.
  scriptKey("\r", "return");
  EXPECT_EQ(questdlgFromArgs({"q", "t", "No"}), "No");
  // A record default brings its interpreter.
  Value d = Value::structure();
  d.setField("Default", Value("B"));
  d.setField("Interpreter", Value("tex"));
  std::string interpreter;
  user.then("look", [&] { interpreter = hg::get(tagged("Question"), "Interpreter").str(); });
  scriptKey(" ", "space");
  EXPECT_EQ(questdlgFromArgs({"q", "t", "A", "B", d}), "B");
  EXPECT_EQ(interpreter, "tex");
}

}  // namespace
}  // namespace calvian::dialogs
