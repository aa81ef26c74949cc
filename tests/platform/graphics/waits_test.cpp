/*
 * Runs the blocking calls uiwait, waitfor and ginput against a scripted user instead of a person.
 * Steps such as press, type, close and click are queued on `user` first, and the wait that follows
 * takes them in order and carries them out, so a step must be queued before the wait that needs
 * it. Callbacks run inside the wait and may open further waits. pending(), done() and isWaiting()
 * then show what was used up and whether a wait is still open.
 */
#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "scripted_user.h"

namespace calvian::hg {
namespace {

using val::Value;

class Waits : public GraphicsTest {
 protected:
  ScriptedUser user;
  std::vector<std::string> log;

  Handle window(const std::string& tag) { return create(Type::Figure, kRoot, {{"Tag", tag}}); }
  Handle button(Handle fig, const std::string& tag, const std::string& callback) {
    return create(Type::Uicontrol, fig, {{"Tag", tag}, {"Callback", callback}});
  }
};

TEST_F(Waits, RepeatingTimersTickWhenTheScriptSaysUntilStopped) {
  int a = 0, b = 0;
  const int first = eventLoop().startTimer(0.02, [&] { ++a; });
  int second = 0;
  // The lambda reads `second` by reference when it ticks, so the variable has to exist before
  // startTimer returns the id.
  second = eventLoop().startTimer(0.5, [&] {
    if (++b == 2) eventLoop().stopTimer(second);  // a tick may stop its own timer
  });
  EXPECT_NE(first, second);
  // Rounds count here, not seconds: 0.02 and 0.5 are far apart, yet three rounds give `a` three
  // ticks, and `b` would get three too if it did not stop itself at 2.
  user.tick(3);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
  EXPECT_TRUE(eventLoop().timerActive(first));
  EXPECT_FALSE(eventLoop().timerActive(second));
  eventLoop().stopTimer(first);
  eventLoop().stopTimer(first);  // again: nothing
  eventLoop().stopTimer(12345);
  user.tick();
  EXPECT_EQ(a, 3);
  // A timer that starts another during a tick: the new one ticks from the next round.
  int c = 0;
  eventLoop().startTimer(1, [&] {
    if (c++ == 0) eventLoop().startTimer(1, [&] { c += 10; });
  });
  // Round one takes c from 0 to 1 and starts the second timer; round two adds 1 and 10, in either
  // order, which makes 12.
  user.tick(2);
  EXPECT_EQ(c, 12);
}

TEST_F(Waits, NestedUiwaitsReturnInnermostFirst) {
  const Handle a = window("A");
  button(a, "okA", "uiresume(gcbf)");
  const Handle opener = button(a, "abreB", "");
  // Window B and its button okB exist only once this callback has run, though the press of okB is
  // queued earlier, so a step's target is looked up when the step is played.
  setCallback(opener, "Callback", Callback::bound([&](const CallContext&) {
                const Handle b = window("B");
                button(b, "okB", "uiresume(gcbf)");
                uiwait(b);
                log.push_back("B returned, A resumed: " +
                              std::string(isWaiting() ? "still waiting" : "no wait"));
              }));
  // A is resumed while B still waits: B's wait must end first, then A's.
  user.press("abreB").press("okA").press("okB");
  uiwait(a);
  log.push_back("A returned");
  // isWaiting() is still true after uiwait(b) returns, because A's wait, though already resumed,
  // cannot return until this callback does.
  EXPECT_EQ(log, (std::vector<std::string>{"B returned, A resumed: still waiting", "A returned"}));
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_FALSE(isWaiting());
}

TEST_F(Waits, AWaitWithNothingScriptedFailsInsteadOfHanging) {
  const Handle a = window("A");
  EXPECT_THROW(uiwait(a), WaitNotScripted);
  // The exception must also take the wait off the books, or later code would believe a wait is
  // open.
  EXPECT_FALSE(isWaiting());
  // Also from inside a callback, which does not swallow the failure.
  const Handle b = button(a, "b", "");
  setCallback(b, "Callback", Callback::bound([&](const CallContext&) { uiwait(a); }));
  EXPECT_THROW(controlActivated(b), WaitNotScripted);
}

TEST(WaitsWithoutLoop, AWaitWithoutAnEventLoopThrows) {
  // A plain TEST with its own world, since the fixture would supply an event loop.
  ScopedWorld world;
  const Handle f = create(Type::Figure, kRoot, {{"Visible", "off"}});
  EXPECT_THROW(uiwait(f), Error);
  EXPECT_FALSE(isWaiting());
  pause(0.5);  // returns at once
  drawnow();
}

TEST_F(Waits, ScriptedDialogAnswersThroughCallbackTexts) {
  const Handle dlg = window("questdlg");
  button(dlg, "save", "setappdata(gcbf,'action','save');uiresume;");
  button(dlg, "cancel", "setappdata(gcbf,'action','cancel');uiresume;");
  const Handle name = create(Type::Uicontrol, dlg, {{"Style", "edit"}, {"Tag", "name"}});
  // These callbacks call uiresume without a figure, so the dialog is made the current one before
  // the wait.
  makeCurrentFigure(dlg);
  user.type("name", "plano.tmt").press("save");
  uiwait(dlg);
  // uiresume ends the wait but leaves the dialog alive, so its stored answer can still be read.
  EXPECT_TRUE(getappdata(dlg, "action").isText("save"));
  EXPECT_TRUE(get(name, "String").isText("plano.tmt"));
  EXPECT_EQ(user.done(), (std::vector<std::string>{"type 'plano.tmt' into name", "press save"}));
}

TEST_F(Waits, WaitforEndsOnDeletionOrOnAValue) {
  const Handle box = window("box");
  set(box, "CloseRequestFcn", "closereq");
  user.close("box");
  waitfor(box);
  EXPECT_FALSE(ishandle(box));

  const Handle w = window("w");
  button(w, "hide", "set(gcbf,'Visible','off')");
  set(w, "Visible", "on");
  user.press("hide");
  waitfor(w, "Visible", "off");
  EXPECT_TRUE(ishandle(w));

  // A wait whose end already holds consumes nothing.
  user.press("hide");
  waitfor(w, "Visible", "off");
  EXPECT_EQ(user.pending(), 1u);
}

TEST_F(Waits, GinputTakesOneClickOrKeyWithoutRunningCallbacks) {
  const Handle f = window("plano");
  const Handle ax = create(
      Type::Axes, f, {{"Tag", "QUELVARAXES"}, {"XLim", row({0, 100})}, {"YLim", row({0, 50})}});
  // If ginput let the click through to the window, this callback would put "down" in the log.
  setCallback(f, "WindowButtonDownFcn",
              Callback::bound([&](const CallContext&) { log.push_back("down"); }));
  user.click("QUELVARAXES", 25, 10, MouseButton::Right);
  const auto p = ginput(f);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 25, 1e-9);
  EXPECT_NEAR(p->y, 10, 1e-9);
  EXPECT_EQ(p->button, 3);
  EXPECT_TRUE(log.empty());

  // The key step names no window, so the figure is made current first; Return then ends ginput
  // with no point.
  makeCurrentFigure(f);
  user.key("\r", "return");
  EXPECT_FALSE(ginput(f).has_value());
  (void)ax;
}

}  // namespace
}  // namespace calvian::hg
