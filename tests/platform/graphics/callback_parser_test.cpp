/*
 * Checks how callback text is parsed into a list of calls, and how those calls run when a control
 * is activated. The parser tests give text to parseCallbackText and compare the result, written
 * out by describe, with an expected string, or expect a refusal that gives a reason. The running
 * tests share a fixture that registers one function recording its arguments and context and
 * another that throws. They set a button's Callback, activate the button, then look at the
 * records, the console and the figure.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

using val::Value;

// A compact picture of parsed calls: name(arg,arg);name(...)
std::string describe(const std::vector<CallbackCall>& calls) {
  std::ostringstream out;
  for (std::size_t n = 0; n < calls.size(); ++n) {
    const CallbackCall& c = calls[n];
    out << (n ? ";" : "") << c.name << "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      out << (i ? "," : "");
      const CallbackArg& a = c.args[i];
      switch (a.kind) {
        case ArgKind::Literal:
          // Asked before isEmpty, so an empty char value prints as a pair of quotes and not as [].
          // Quotes inside the text are not doubled again: 'it''s' comes out as 'it's'.
          if (a.literal.isChar()) {
            out << "'" << a.literal.str() << "'";
          } else if (a.literal.isEmpty()) {
            out << "[]";
          } else {
            for (std::size_t k = 0; k < a.literal.numel(); ++k)
              out << (k ? " " : "") << a.literal.number(k);
          }
          break;
        case ArgKind::Gcbo:
          out << "gcbo";
          break;
        case ArgKind::Gcbf:
          out << "gcbf";
          break;
        case ArgKind::Gcf:
          out << "gcf";
          break;
        case ArgKind::Gca:
          out << "gca";
          break;
        case ArgKind::GuidataGcbo:
          out << "guidata(gcbo)";
          break;
        case ArgKind::GuidataGcbf:
          out << "guidata(gcbf)";
          break;
        case ArgKind::CurrentFigure:
          out << "currentfigure";
          break;
      }
    }
    out << ")";
  }
  return out.str();
}

// Each pair holds a text and its normal form. A bare name becomes a call without arguments, and
// words after a name without parentheses become text arguments. Empty statements vanish, so ;;
// gives a list of no calls, which still counts as parsed.
TEST(CallbackParser, AcceptsTheFormsCallbackTextsUse) {
  const std::pair<const char*, const char*> cases[] = {
      {"k72down", "k72down()"},
      {"k72('salir')", "k72('salir')"},
      {"  k72( 'teclazo' ) ", "k72('teclazo')"},
      {"menucnivel_export('radiobutton8_Callback',gcbo,[],guidata(gcbo))",
       "menucnivel_export('radiobutton8_Callback',gcbo,[],guidata(gcbo))"},
      {"mycameratoolbar('setprojection', 'perspective')",
       "mycameratoolbar('setprojection','perspective')"},
      {"questdlg #FigKeyPressFcn;", "questdlg('#FigKeyPressFcn')"},
      {"msgbox #FigKeyPressFcn", "msgbox('#FigKeyPressFcn')"},
      {"uiresume(gcf)", "uiresume(gcf)"},
      {"setappdata(gcbf,'action','save');uiresume;", "setappdata(gcbf,'action','save');uiresume()"},
      {"set(gcbf,'UserData','OK');uiresume", "set(gcbf,'UserData','OK');uiresume()"},
      {"delete(get(0,'CurrentFigure'))", "delete(currentfigure)"},
      {"delete(gcbf)", "delete(gcbf)"},
      {"f(-1.5e3, 'it''s', [1 2 3], .5, gca)", "f(-1500,'it's',1 2 3,0.5,gca)"},
      {"", ""},
      {";;", ""},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    std::string why;
    const auto calls = parseCallbackText(text, &why);
    ASSERT_TRUE(calls.has_value()) << why;
    EXPECT_EQ(describe(*calls), want);
  }
}

// One bad statement refuses the whole text, as in f(1);;x=2, which starts with a plain call. A
// call as an argument passes only in fixed forms: guidata(gcbo) is accepted above, guidata(h) is
// not.
TEST(CallbackParser, RefusesEverythingElse) {
  const char* refused[] = {
      "x = 3",      "a = k72",    "k72('a') + 1", "k72(foo)",  "k72(gcbo + 1)", "k72('a'",
      "k72('a') b", "[a,b] = f",  "f(g(1))",      "!rm -rf /", "f(1);;x=2",     "system 'ls'",
      "f(2*3)",     "guidata(h)", "f(1)(2)",      "3",         "'text'",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    std::string why;
    EXPECT_FALSE(parseCallbackText(text, &why).has_value());
    EXPECT_FALSE(why.empty());
  }
}

// A text read from a file may hold any whitespace; each kind is a blank, and every parse ends.
TEST(CallbackParser, EveryKindOfWhitespaceIsABlank) {
  for (const std::string ws : {" ", "\t", "\n", "\r", "\f", "\v", "\f\v \t"}) {
    SCOPED_TRACE(::testing::PrintToString(ws));
    const std::pair<std::string, const char*> cases[] = {
        {"coords" + ws, "coords()"},
        {ws + "msgbox" + ws + "word" + ws, "msgbox('word')"},
        {"questdlg" + ws + "a" + ws + "b" + ws + ";" + ws + "uiresume",
         "questdlg('a','b');uiresume()"},
        {"k72(" + ws + "'a'" + ws + "," + ws + "[1" + ws + "2]" + ws + ")", "k72('a',1 2)"},
    };
    for (const auto& [text, want] : cases) {
      std::string why;
      const auto calls = parseCallbackText(text, &why);
      ASSERT_TRUE(calls.has_value()) << why;
      EXPECT_EQ(describe(*calls), want);
    }
    // The blank after the name must not turn this into a command with the words = and 1; it stays
    // an assignment.
    EXPECT_FALSE(parseCallbackText("k72" + ws + "= 1").has_value());
  }
  // Other control characters end a parse too, accepted as part of a word or refused.
  for (const std::string& odd :
       {std::string("coords \x01"), std::string("coords \x7f\xa0"), std::string("coords \0 x", 10)})
    parseCallbackText(odd);
}

TEST(CallbackParser, ALongRowOfNumbersParsesWhole) {
  std::string text = "k72([";
  // Indexes divisible by 7 give -.5 and the others 1. So element 0 is -0.5, and the last is 1,
  // since 199999 leaves 2 when divided by 7.
  for (int i = 0; i < 200000; ++i) text += i % 7 == 0 ? "-.5 " : "1 ";
  text += "])";
  const auto calls = parseCallbackText(text);
  ASSERT_TRUE(calls.has_value());
  ASSERT_EQ(calls->at(0).args.size(), 1u);
  const Value& row = calls->at(0).args[0].literal;
  ASSERT_EQ(row.numel(), 200000u);
  EXPECT_EQ(row.number(0), -0.5);
  EXPECT_EQ(row.number(199999), 1);
  EXPECT_FALSE(parseCallbackText("f(--1)").has_value());
  EXPECT_FALSE(parseCallbackText("f([1 2").has_value());
}

class CallbackRunning : public GraphicsTest {
 protected:
  CallbackRunning() {
    registerFunction("registra", [this](const std::vector<Value>& args, const CallContext& ctx) {
      calls.push_back(args);
      contexts.push_back(ctx);
    });
    registerFunction("falla", [](const std::vector<Value>&, const CallContext&) {
      throw Error("internal failure");
    });
  }
  // The recording lambda holds this, so it must not stay registered once the fixture is gone.
  ~CallbackRunning() override {
    unregisterFunction("registra");
    unregisterFunction("falla");
  }
  // Both lists grow together, one entry per run of registra, so the same index in each belongs to
  // the same run.
  std::vector<std::vector<Value>> calls;
  std::vector<CallContext> contexts;
  // Declared before button, which needs this handle as its parent when the members are
  // initialised.
  Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}, {"Tag", "dialogo"}});
  Handle button = create(Type::Uicontrol, fig, {{"Tag", "pushbutton1"}});
};

TEST_F(CallbackRunning, ArgumentsAreEvaluatedAgainstTheRunningCallback) {
  Value handles = Value::structure();
  handles.setField("pushbutton1", Value(button));
  // Stored on the figure, while the callback asks with gcbo, the button: the lookup has to go from
  // the control to its figure.
  guidata(fig, handles);
  set(button, "Callback", "registra('pushbutton1_Callback',gcbo,[],guidata(gcbo))");
  controlActivated(button);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 4u);
  EXPECT_TRUE(calls[0][0].isText("pushbutton1_Callback"));
  EXPECT_TRUE(calls[0][1].identical(Value(button)));
  EXPECT_TRUE(calls[0][2].identical(Value()));
  EXPECT_TRUE(calls[0][3].identical(handles));
  EXPECT_EQ(contexts[0].object, button);
  EXPECT_EQ(contexts[0].figure, fig);
  EXPECT_EQ(gcbo(), kRoot);  // outside callbacks again
}

// The first text fails in parsing, the second only because a name is unknown. In both, registra
// stands first and is valid, yet must not run: a text is checked whole before its first call.
TEST_F(CallbackRunning, RefusedOrUnknownTextsRunNothing) {
  set(button, "Callback", "registra('uno'); x = 1");
  controlActivated(button);
  set(button, "Callback", "registra('dos'); noExiste(1)");
  controlActivated(button);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(console.size(), 2u);
  EXPECT_NE(console[0].find("Refused callback text"), std::string::npos);
  EXPECT_NE(console[1].find("Unknown function 'noExiste'"), std::string::npos);
}

TEST_F(CallbackRunning, BuiltinsActOnTheCallbackFigure) {
  set(button, "Callback", "set(gcbf,'UserData','OK');setappdata(gcbf,'action','save')");
  controlActivated(button);
  EXPECT_TRUE(get(fig, "UserData").isText("OK"));
  EXPECT_TRUE(getappdata(fig, "action").isText("save"));

  set(button, "Callback", "delete(get(0,'CurrentFigure'))");
  // The callback deletes the figure that holds its own button, so the activation must survive
  // losing both while it runs.
  controlActivated(button);
  EXPECT_FALSE(ishandle(fig));
}

TEST_F(CallbackRunning, AFailingCallbackPrintsOneLineAndTheNextOneRuns) {
  set(button, "Callback", "falla");
  // The error must not leave controlActivated, or the test would end here. The printed line
  // carries the error's message and the button's tag.
  controlActivated(button);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_NE(console[0].find("internal failure"), std::string::npos);
  EXPECT_NE(console[0].find("pushbutton1"), std::string::npos);
  set(button, "Callback", "registra");
  controlActivated(button);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace calvian::hg
