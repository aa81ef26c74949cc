/*
 * Exercises the k72 dispatcher with two small actions, one of which calls the other, and checks
 * the order they run in and the console lines they leave. The fixture registers both actions for
 * each test, and they append to a shared list that the tests read back. Later tests cover the
 * pointer reset, callback texts, the window title and line styles.
 */
#include <gtest/gtest.h>

#include "state/k72.h"
#include "app/shell_actions.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"
#include "program_test_support.h"

namespace calvian {
namespace {

using val::Value;

class DispatcherTest : public test::ProgramTest {
 protected:
  DispatcherTest() {
    registerAction("uno", [this] {
      order.push_back("uno begins");
      k72("dos");
      order.push_back("uno ends");
    });
    registerAction("dos", [this] { order.push_back("dos"); });
  }
  // Both lambdas capture this, so they must leave the registry before the fixture dies; a later
  // call would otherwise use a destroyed object.
  ~DispatcherTest() override {
    unregisterAction("uno");
    unregisterAction("dos");
  }
  std::vector<std::string> order;
};

TEST_F(DispatcherTest, EveryCallWritesItsTraceLineAndNestedCallsCompleteFirst) {
  k72("uno");
  EXPECT_EQ(console,
            (std::vector<std::string>{"En k72 action es \"uno\"", "En k72 action es \"dos\""}));
  EXPECT_EQ(order, (std::vector<std::string>{"uno begins", "dos", "uno ends"}));

  console.clear();
  programState().OpEnDibujo = "dibujarSegmento";
  k72("dos");
  EXPECT_EQ(
      console,
      (std::vector<std::string>{"En k72 OpEnDibujo es \"dibujarSegmento\" y action es \"dos\""}));
}

TEST_F(DispatcherTest, UnknownActionsOnlyWriteAConsoleLine) {
  for (const char* name : {"Dos", "", "DOS "}) {
    console.clear();
    k72(name);
    // The trace line comes first even for an unknown name, so the complaint is console[1]. Names
    // match exactly: "Dos" does not find "dos".
    ASSERT_EQ(console.size(), 2u) << name;
    EXPECT_EQ(console[1], std::string("En k72 no conozco la accion \"") + name + "\"!");
  }
  EXPECT_TRUE(order.empty());
}

TEST_F(DispatcherTest, ThePointerIsResetBeforeEachActionWhenThereIsAWindow) {
  k72("dos");  // no window, no preferences: no failure
  ProgramState& s = programState();
  s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}, {"Pointer", "watch"}});
  s.valoresPorDefecto = Value::structure();
  s.valoresPorDefecto.setField("pointer", Value("crosshair"));
  // An unregistered name still resets the pointer, from watch to crosshair, so the reset does not
  // depend on finding the action.
  k72("nada");
  EXPECT_EQ(hg::get(s.fig, "Pointer").str(), "crosshair");
  s.valoresPorDefecto.setField("pointer", Value("no such pointer"));
  k72("dos");  // a refused pointer is ignored
  EXPECT_EQ(order.back(), "dos");
}

TEST_F(DispatcherTest, CallbackTextsReachTheDispatcherThroughTheFunctionTable) {
  registerShellActions();
  const hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::runCallbackValue(hg::Callback::text("k72('uno')"), fig);
  EXPECT_EQ(order.front(), "uno begins");
  // Command form: the bare word dos arrives as text. The last entry was "uno ends", so a final
  // "dos" shows this callback ran.
  hg::runCallbackValue(hg::Callback::text("k72 dos"), fig);
  EXPECT_EQ(order.back(), "dos");
}

TEST_F(DispatcherTest, TitleAndLineStyles) {
  ProgramState& s = programState();
  s.TEXTOS = englishTexts();
  s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  setearTitulo("/home/ana/plan.tmt");
  EXPECT_EQ(hg::get(s.fig, "Name").str(), "Calvian - [/home/ana/plan.tmt]");
  EXPECT_EQ(estilo(1), "-");
  EXPECT_EQ(estilo(2), "--");
  EXPECT_EQ(estilo(4), "-.");
  // Style numbers start at 1; 5 and 0 lie just outside the range and throw.
  EXPECT_THROW(estilo(5), Error);
  EXPECT_THROW(estilo(0), Error);
}

}  // namespace
}  // namespace calvian
