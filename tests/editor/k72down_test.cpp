#include "editor/k72down.h"

#include <gtest/gtest.h>

#include "editor/editor_modes.h"
#include "editor_program_fixture.h"
#include "mainwin/informacion.h"
#include "plan_user_fixture.h"
#include "platform/graphics/function_registry.h"

namespace calvian {
namespace {

using test::EditorProgramTest;
using val::Value;

// The press dispatcher itself: its trace lines, the right press that stops a drag, the pointer it
// sets, what it passes to a mode. Its subject is the dispatching function, so the tests name a
// mode and press in the plan directly; window tests choose their modes from the menus.
class K72downTest : public EditorProgramTest {
 protected:
  K72downTest() {
    // A mode of a later tool that records what it sees.
    editor::registerMode({{"probarModo"},
                          [this](const editor::Press& p) {
                            kinds.push_back(p.kind);
                            pointers.push_back(hg::get(fig(), "Pointer").str());
                          },
                          {},
                          {}});
    hg::set(fig(), {{"Pointer", "watch"}});
  }
  std::vector<std::string> kinds, pointers;
};

TEST_F(K72downTest, ThePressTraceAndWhatEachModeNameReaches) {
  struct Case {
    const char* mode;
    const char* line1;
    const char* line2;  // nullptr: one line only
  } cases[] = {
      {"", "En k72down OpEnDibujo es vacia; he pinchado sobre el area de dibujo", nullptr},
      {"seleccionarDatos",
       "En k72down OpEnDibujo es \"seleccionarDatos\"; he pinchado sobre el area de dibujo",
       "En el switch de k72down no se que es \"seleccionarDatos\"; he pinchado sobre el area de "
       "dibujo"},
      // Mode names are compared with their letter case.
      {"ZoomPlus", "En k72down OpEnDibujo es \"ZoomPlus\"; he pinchado sobre el area de dibujo",
       "En el switch de k72down no se que es \"ZoomPlus\"; he pinchado sobre el area de dibujo"},
  };
  for (const Case& c : cases) {
    programState().OpEnDibujo = c.mode;
    informacion("something else");
    const auto limits = view();
    console.clear();
    test::pressAt(ax(), 3, 4);
    std::vector<std::string> expected{c.line1};
    if (c.line2) expected.push_back(c.line2);
    EXPECT_EQ(console, expected) << c.mode;
    EXPECT_EQ(status(), std::string(c.mode).empty() ? texto("INFOListo") : "something else");
    EXPECT_EQ(view(), limits);
    EXPECT_EQ(programState().OpEnDibujo, c.mode);
  }
}

TEST_F(K72downTest, ARightPressStopsRubberBandsAndDragsBeforeTheModeRuns) {
  arm("probarModo", "k72motion", "k72up");
  test::pressAt(ax(), 3, 4, hg::MouseButton::Right);
  EXPECT_EQ(kinds, std::vector<std::string>{"alt"});
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(handler("WindowButtonUpFcn"), "");
  EXPECT_EQ(pointers, std::vector<std::string>{"arrow"});

  // The press select-all hands on keeps the handlers it set, once.
  arm("probarModo", "k72motion", "k72up");
  editorState().pulsacionCedida = true;
  test::pressAt(ax(), 3, 4, hg::MouseButton::Right);
  EXPECT_FALSE(editorState().pulsacionCedida);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "k72motion");
  EXPECT_EQ(handler("WindowButtonUpFcn"), "k72up");
}

TEST_F(K72downTest, TheViewAndDamModesKeepTheirPointer) {
  // The dispatcher's rule alone: the dam mode's own presses (which may end in "arrow") are
  // replaced by a mode that does nothing.
  editor::registerMode({{"dibujarRepresa"}, [](const editor::Press&) {}, {}, {}});
  for (const char* mode : {"zoomplus", "zoomminus", "zoomon", "panning", "dibujarRepresa"}) {
    programState().OpEnDibujo = mode;
    hg::set(fig(), "Pointer", Value("custom"));
    EXPECT_NO_THROW(editor::k72down());  // presses outside the view are fine too
    hg::set(fig(), "Pointer", Value("custom"));
    test::pressAt(ax(), 5, 4, hg::MouseButton::Middle);
    EXPECT_EQ(hg::get(fig(), "Pointer").str(), "custom") << mode;
  }
  arm("probarModo");
  hg::set(fig(), "Pointer", Value("custom"));
  test::pressAt(ax(), 5, 4);
  EXPECT_EQ(pointers, std::vector<std::string>{"arrow"});
}

TEST_F(K72downTest, ThePressInAnotherAxesOfTheWindowOnlyTraces) {
  const hg::Handle other = hg::create(hg::Type::Axes, fig(),
                                      {{"Units", "normalized"},
                                       {"Position", Value::row({0.8, 0.8, 0.15, 0.15})},
                                       {"XLim", Value::row({0, 1})},
                                       {"YLim", Value::row({0, 1})}});
  arm("probarModo");
  console.clear();
  test::pressAt(other, 0.5, 0.5);
  EXPECT_TRUE(kinds.empty());
  ASSERT_EQ(console.size(), 1u);
  EXPECT_EQ(console[0],
            "En k72down OpEnDibujo es \"probarModo\"; he pinchado sobre cualquier parte");
}

TEST_F(K72downTest, TheMouseActionsOfK72ReachTheHandlers) {
  arm("probarModo");
  k72("down");
  EXPECT_EQ(kinds.size(), 1u);
}

// The measuring mode chosen from its toolbar button and started by a press in the plan; its
// motion and release are reached through the mouse actions of k72.
class K72MouseActionsTest : public test::PlanUserTest {};

TEST_F(K72MouseActionsTest, TheMotionAndReleaseActionsReachTheMeasuringMode) {
  const double X = 7310.42, Y = 2291.87;
  setView(X - 20, X + 20, Y - 16, Y + 16);
  press(fig(), "BTNmedirDinamicamente");
  pressAt(X, Y);
  ASSERT_FALSE(editorState().origenSegmento.empty());
  hg::set(ax(), "CurrentPoint", Value::matrix(2, 3, {X + 3, X + 3, Y + 4, Y + 4, 0, 1}));
  k72("motion");
  EXPECT_NEAR(editor::modeState<editor::Measured>().distancia, 5, 1e-9);
  k72("up");
  EXPECT_TRUE(editorState().origenSegmento.empty());
}

TEST_F(K72downTest, CallbackTextsOfTheWindowNameTheHandlers) {
  for (const char* name : {"k72down", "k72motion", "k72up"})
    EXPECT_NE(hg::findFunction(name), nullptr) << name;
}

}  // namespace
}  // namespace calvian
