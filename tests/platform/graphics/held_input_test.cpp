#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "scripted_user.h"

namespace calvian::hg {
namespace {

using val::Value;

// A 400 x 300 window with axes tagged "plan" showing [500 000, 500 010] x [4 600 000, 4 600 008]
// and press, motion, release and key handlers that log what they see. A press at x < 500 005
// pauses as the flashes of an editor do.
class HeldInput : public GraphicsTest {
 protected:
  HeldInput() {
    setCallback(fig, "WindowButtonDownFcn", Callback::bound([this](const CallContext&) {
                  const Value p = get(ax, "CurrentPoint");
                  const std::string at = std::to_string(static_cast<int>(p.number(0)) % 100);
                  log.push_back("press " + at + " " + get(fig, "SelectionType").str());
                  if (p.number(0) < 500005) pause(0.25);
                  log.push_back("end " + at);
                }));
    setCallback(fig, "WindowButtonMotionFcn",
                Callback::bound([this](const CallContext&) { log.push_back("motion"); }));
    setCallback(fig, "WindowButtonUpFcn",
                Callback::bound([this](const CallContext&) { log.push_back("release"); }));
    setCallback(fig, "KeyPressFcn", Callback::bound([this](const CallContext&) {
                  log.push_back("key " + get(fig, "CurrentKey").str());
                }));
  }

  std::vector<std::string> log;
  ScriptedUser user;
  Handle fig = create(Type::Figure, kRoot, {{"Position", row({10, 10, 400, 300})}});
  Handle ax = create(Type::Axes, fig,
                     {{"Tag", "plan"},
                      {"Units", "pixels"},
                      {"Position", row({60, 40, 300, 240})},
                      {"XLim", row({500000, 500010})},
                      {"YLim", row({4600000, 4600008})}});
};

// A second press, a key and a release that come while the first press pauses run after it, in
// their order; motion runs at once.
TEST_F(HeldInput, PressesKeysAndReleasesWaitForThePauseMotionDoesNot) {
  user.pressAt("plan", 500001.3, 4600002.7);
  user.duringPause()
      .moveTo("plan", 500002, 4600003)
      .pressAt("plan", 500007.9, 4600005.1, MouseButton::Right)
      .key("q", "q")
      .releaseAt("plan", 500008, 4600005);
  user.duringWaits().run();
  EXPECT_EQ(user.pauses(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"press 1 normal", "motion", "end 1", "press 7 alt",
                                           "end 7", "key q", "release"}));
}

// A double press in a pausing handler runs as two presses, one after the other.
TEST_F(HeldInput, AQuickSecondPressRunsAfterTheFirstEnds) {
  user.pressAt("plan", 500002.2, 4600001);
  user.duringPause().pressAt("plan", 500002.2, 4600001);
  user.duringWaits().run();
  EXPECT_EQ(log, (std::vector<std::string>{"press 2 normal", "end 2", "press 2 normal", "end 2"}));
  EXPECT_EQ(user.pauses(), 2);
}

// A right press on an edit box reaches the press handler once, with the box as the object
// pressed.
TEST_F(HeldInput, ARightPressOnAnEditBoxRunsThePressHandlerOnce) {
  create(Type::Uicontrol, fig,
         {{"Style", "edit"}, {"Tag", "valor"}, {"Position", row({20, 20, 60, 20})}});
  Handles pressed;
  setCallback(fig, "WindowButtonDownFcn", Callback::bound([&](const CallContext&) {
                pressed.push_back(get(fig, "CurrentObject").number(0));
                log.push_back(get(fig, "SelectionType").str());
              }));
  user.pressControl("valor").run();
  const Handles boxes = findall(kRoot, Query().tag("valor"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(pressed, (Handles{boxes[0]}));
  EXPECT_EQ(log, (std::vector<std::string>{"alt"}));
}

// A drag at data coordinates: the press, the motions on the way and the release land where
// the test says, so a handler can take a zoom frame from them.
TEST_F(HeldInput, ADragAtDataCoordinatesSetsAZoomFrame) {
  std::vector<double> from;
  setCallback(fig, "WindowButtonDownFcn", Callback::bound([&](const CallContext&) {
                const Value p = get(ax, "CurrentPoint");
                from = {p.number(0), p.number(2)};
              }));
  setCallback(
      fig, "WindowButtonUpFcn", Callback::bound([&](const CallContext&) {
        const Value p = get(ax, "CurrentPoint");
        set(ax, {{"XLim", row({std::min(from[0], p.number(0)), std::max(from[0], p.number(0))})},
                 {"YLim", row({std::min(from[1], p.number(2)), std::max(from[1], p.number(2))})}});
      }));
  user.drag("plan", 500007.5, 4600001.25, 500002.5, 4600006.5, 6).run();
  EXPECT_EQ(std::count(log.begin(), log.end(), "motion"), 6);
  const Value xl = get(ax, "XLim"), yl = get(ax, "YLim");
  EXPECT_NEAR(xl.number(0), 500002.5, 0.05);
  EXPECT_NEAR(xl.number(1), 500007.5, 0.05);
  EXPECT_NEAR(yl.number(0), 4600001.25, 0.05);
  EXPECT_NEAR(yl.number(1), 4600006.5, 0.05);
}

}  // namespace
}  // namespace calvian::hg
