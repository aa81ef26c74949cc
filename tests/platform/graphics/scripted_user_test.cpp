// The scripted user acts only as a person at the screen can: what is disabled, hidden, in a
// hidden window or gone is refused at once with a message that names it, never passed over.
#include "scripted_user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

// One shown window holds controls, menus, a toolbar and an axes that are mostly out of reach for a
// single reason each, so a refusal can be tied to that reason. "ok" and "choices" stay usable. A
// second, hidden window holds a button and an axes that are not hidden themselves.
class ScriptedUserTest : public GraphicsTest {
 protected:
  ScriptedUserTest() {
    shown = create(Type::Figure, kRoot, {{"Name", "Contour lines"}, {"Tag", "shown"}});
    hidden = create(Type::Figure, kRoot, {{"Name", "Profiles"}, {"Visible", "off"}});
    // Both windows get a button reading "Draw", under the tags "ok" and "far". A search by string
    // therefore meets two candidates, one of them in the hidden window.
    for (Handle w : {shown, hidden})
      create(Type::Uicontrol, w,
             {{"Style", "pushbutton"}, {"Tag", w == shown ? "ok" : "far"}, {"String", "Draw"}});
    create(Type::Uicontrol, shown,
           {{"Style", "pushbutton"}, {"Tag", "greyed"}, {"String", "Picar"}, {"Enable", "off"}});
    create(Type::Uicontrol, shown,
           {{"Style", "radiobutton"}, {"Tag", "unseen"}, {"String", "Gota"}, {"Visible", "off"}});
    create(Type::Uicontrol, shown, {{"Style", "edit"}, {"Tag", "box"}, {"Enable", "off"}});
    create(Type::Uicontrol, shown, {{"Style", "slider"}, {"Tag", "slider"}, {"Enable", "off"}});
    create(Type::Uicontrol, shown,
           {{"Style", "popupmenu"}, {"Tag", "list"}, {"String", "a|b"}, {"Visible", "off"}});
    // The bars split the string into three entries, so picking entry 4 goes one past the end.
    create(Type::Uicontrol, shown,
           {{"Style", "popupmenu"}, {"Tag", "choices"}, {"String", "one|two|three"}});
    // Created and deleted at once, so the tag "gone" belonged to a real control but no longer
    // leads to one.
    gone = create(Type::Uicontrol, shown, {{"Style", "pushbutton"}, {"Tag", "gone"}});
    deleteObject(gone);
    // The menu is disabled but its row "inDisabledMenu" is not, so refusing the row depends on
    // looking at its parent. The hidden toolbar and its tool below work the same way.
    const Handle calc = create(Type::Uimenu, shown, {{"Label", "Calculate"}, {"Enable", "off"}});
    create(Type::Uimenu, calc, {{"Label", "Contours..."}, {"Tag", "inDisabledMenu"}});
    create(Type::Uimenu, shown, {{"Label", "Export"}, {"Tag", "greyedRow"}, {"Enable", "off"}});
    const Handle bar = create(Type::Uitoolbar, shown, {{"Visible", "off"}});
    create(Type::Uipushtool, bar, {{"Tag", "hiddenTool"}});
    create(Type::Axes, shown, {{"Tag", "plan"}, {"Visible", "off"}});
    // This axes is visible itself; the window alone puts it out of reach, and the refusal has to
    // say so.
    create(Type::Axes, hidden, {{"Tag", "profile"}});
  }

  // Runs the queued action and returns what the refusal said ("" when none).
  std::string refusal() {
    // Only a refusal is turned into text. Any other exception passes through and fails the test.
    try {
      user.run();
    } catch (const UserCannotAct& e) {
      return e.what();
    }
    return {};
  }

  Handle shown = 0, hidden = 0, gone = 0;
  // Built before the constructor body creates the windows, so the user has to look objects up when
  // it acts, not when it is made.
  ScriptedUser user;
};

TEST_F(ScriptedUserTest, RefusesWhatAUserCannotReachAndSaysWhy) {
  struct Case {
    const char* what;
    // Only queues the action; nothing is tried until refusal() runs the queue.
    std::function<void(ScriptedUser&)> act;
    // Parts that must all occur in the message, in no particular order.
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"a disabled push button",
       [](ScriptedUser& u) { u.press("greyed"); },
       {"press", "'greyed'", "\"Picar\"", "\"Contour lines\"", "disabled"}},
      {"a hidden radio button",
       [](ScriptedUser& u) { u.press("unseen"); },
       {"'unseen'", "\"Gota\"", "it is hidden"}},
      {"a control of a hidden window",
       [](ScriptedUser& u) { u.press("far"); },
       {"'far'", "\"Profiles\"", "its window is hidden"}},
      {"a deleted control", [](ScriptedUser& u) { u.press("gone"); }, {"'gone'", "there is none"}},
      {"typing into a disabled edit box",
       [](ScriptedUser& u) { u.type("box", "12"); },
       {"type into", "'box'", "disabled"}},
      {"a disabled slider",
       [](ScriptedUser& u) { u.slide("slider", 1); },
       {"'slider'", "disabled"}},
      {"a pick in a hidden list", [](ScriptedUser& u) { u.pick("list", 2); }, {"'list'", "hidden"}},
      {"a pick past the end of a list",
       [](ScriptedUser& u) { u.pick("choices", 4); },
       {"pick entry 4 in", "'choices'", "shows 3 entries"}},
      {"a disabled menu row",
       [](ScriptedUser& u) { u.menu("greyedRow"); },
       {"choose", "'greyedRow'", "\"Export\"", "disabled"}},
      {"a row of a disabled menu",
       [](ScriptedUser& u) { u.menu("inDisabledMenu"); },
       {"\"Contours...\"", "\"Calculate\"", "which is disabled"}},
      {"a tool of a hidden toolbar",
       [](ScriptedUser& u) { u.menu("hiddenTool"); },
       {"'hiddenTool'", "which is hidden"}},
      {"a click in a hidden axes",
       [](ScriptedUser& u) { u.click("plan", 0.5, 0.5); },
       {"click in", "'plan'", "it is hidden"}},
      {"a click in the axes of a hidden window",
       [](ScriptedUser& u) { u.click("profile", 0.5, 0.5); },
       {"'profile'", "its window is hidden"}},
      {"a disabled push button read by its string",
       [](ScriptedUser& u) { u.pressLabelled("Picar"); },
       {"'greyed'", "disabled"}},
      {"a row of a disabled menu read by its label",
       [](ScriptedUser& u) { u.menuLabelled("Contours..."); },
       {"'inDisabledMenu'", "which is disabled"}},
      {"a string no control shows",
       [](ScriptedUser& u) { u.pressLabelled("Borrar"); },
       {"reading \"Borrar\"", "there is none"}},
      {"closing a hidden window",
       [](ScriptedUser& u) { u.close("Profiles"); },
       {"close", "hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same user serves all cases. This works because a refusal leaves the queue empty, so no
    // action carries over into the next case.
    c.act(user);
    const std::string said = refusal();
    for (const std::string& part : c.said)
      EXPECT_NE(said.find(part), std::string::npos) << "'" << said << "' lacks " << part;
  }
  // Each case must have recorded exactly one refusal, even though the exceptions were caught.
  EXPECT_EQ(user.refusals().size(), cases.size());
}

TEST_F(ScriptedUserTest, ARefusalDropsWhatWasQueuedAfterIt) {
  int pressed = 0;
  setCallback(findobj(shown, Query().tag("ok")).front(), "Callback",
              Callback::bound([&](const CallContext&) { ++pressed; }));
  // Both presses are queued before anything runs, so the second is still waiting when the first is
  // refused.
  user.press("greyed").press("ok");
  EXPECT_THROW(user.run(), UserCannotAct);
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(pressed, 0);
  // A refusal does not disable the user: the same press works once it is queued again.
  user.press("ok").run();
  EXPECT_EQ(pressed, 1);
}

TEST_F(ScriptedUserTest, ControlsAndRowsCanBeFoundByWhatTheUserReads) {
  int pressed = 0, chosen = 0;
  setCallback(findobj(shown, Query().tag("ok")).front(), "Callback",
              Callback::bound([&](const CallContext&) { ++pressed; }));
  const Handle row = create(Type::Uimenu, shown, {{"Label", "DWG &2D..."}, {"Tag", "shared"}});
  setCallback(row, "Callback", Callback::bound([&](const CallContext&) { ++chosen; }));
  // The label is given as it is read on screen, without the & that marks the shortcut letter in
  // "DWG &2D...".
  user.pressLabelled("Draw").menuLabelled("DWG 2D...").run();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(chosen, 1);
}

TEST_F(ScriptedUserTest, ARefusalInsideACallbackIsNotSwallowed) {
  const Handle opener = create(Type::Uicontrol, shown, {{"Style", "pushbutton"}, {"Tag", "open"}});
  setCallback(opener, "Callback", Callback::bound([](const CallContext&) {
                // The condition never becomes true, so the callback cannot finish by itself. The
                // press on "greyed" is taken up during this wait, and its refusal has to travel
                // out through the callback to run().
                eventLoop().waitUntil([] { return false; }, "a dialog");
              }));
  user.press("open").press("greyed");
  EXPECT_THROW(user.run(), UserCannotAct);
}

TEST_F(ScriptedUserTest, AWindowScopeChoosesAmongControlsOfOneTag) {
  // Created after the fixture's windows, which makes it the newest shown window and the first one
  // searched when no scope is set.
  const Handle other = create(Type::Figure, kRoot, {{"Name", "Volumes"}});
  int inShown = 0, inOther = 0;
  setCallback(findobj(shown, Query().tag("ok")).front(), "Callback",
              Callback::bound([&](const CallContext&) { ++inShown; }));
  const Handle twin = create(Type::Uicontrol, other, {{"Style", "pushbutton"}, {"Tag", "ok"}});
  setCallback(twin, "Callback", Callback::bound([&](const CallContext&) { ++inOther; }));
  // in() applies to the actions queued after it. The first press has no scope and goes to the
  // newest window, the second is limited to the older one, and in(kRoot) lifts the limit again.
  user.press("ok").in(shown).press("ok").in(kRoot).run();
  EXPECT_EQ(inOther, 1);  // the newest shown window first
  EXPECT_EQ(inShown, 1);
  // A control tagged "greyed" exists in the other window. Within this scope the answer must be
  // that there is none, not that it is disabled.
  user.in(other).press("greyed");
  EXPECT_NE(refusal().find("there is none in the window \"Volumes\""), std::string::npos);
}

}  // namespace
}  // namespace calvian::hg
