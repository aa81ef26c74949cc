/*
 * Feeds simulated mouse, key, resize and control events to a small window and checks the
 * properties they update and the callbacks they run. Most callbacks are texts calling a recording
 * function that the fixture registers; it notes its argument and the object it ran for, so a test
 * can read the order of events from two parallel lists. Pointer positions are window pixels, and
 * helpers turn data coordinates into them. Hits are checked against a fixed table and, for many
 * markers, against a plain search from newest to oldest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fill_in_order.h"
#include "graphics_fixture.h"
#include "platform/graphics/object_batch.h"

namespace calvian::hg {
namespace {

using val::Value;

TEST(SelectionType, MapsButtonsModifiersAndDoubleClicks) {
  struct Case {
    MouseButton button;
    Modifiers mods;
    bool doubleClick;
    const char* previous;
    const char* want;
  };
  const Modifiers none, shift{true, false, false}, ctrl{false, true, false};
  // The previous type makes no difference to a single press: shift with the left button gives
  // extend after alt. Of the double clicks here only the plain left one gives open; the other two
  // give the same type as a single press.
  const Case cases[] = {
      {MouseButton::Left, none, false, "normal", "normal"},
      {MouseButton::Right, none, false, "normal", "alt"},
      {MouseButton::Left, ctrl, false, "normal", "alt"},
      {MouseButton::Middle, none, false, "normal", "extend"},
      {MouseButton::Left, shift, false, "alt", "extend"},
      {MouseButton::Left, none, true, "normal", "open"},
      {MouseButton::Right, none, true, "alt", "alt"},
      {MouseButton::Left, shift, true, "extend", "extend"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(selectionType(c.button, c.mods, c.doubleClick, c.previous), c.want);
}

// A 400 x 300 window with axes filling [100, 300] x [100, 250] pixels for [0 10] x [0 10].
class Events : public GraphicsTest {
 protected:
  // Runs after the initialisers have made fig and ax, which is in time because neither is given a
  // callback there. Each call adds one entry to both lists, keeping them in step.
  Events() {
    registerFunction("anota", [this](const std::vector<Value>& args, const CallContext& ctx) {
      log.push_back(args.empty() ? "?" : args[0].str());
      sources.push_back(ctx.object);
    });
  }
  // The registered function holds this, so it has to go before the members it writes to are
  // destroyed.
  ~Events() override { unregisterFunction("anota"); }

  std::vector<std::string> log;
  Handles sources;
  Handle fig =
      create(Type::Figure, kRoot, {{"Visible", "off"}, {"Position", row({10, 10, 400, 300})}});
  Handle ax = create(Type::Axes, fig,
                     {{"Units", "pixels"},
                      {"Position", row({100, 100, 200, 150})},
                      {"XLim", row({0, 10})},
                      {"YLim", row({0, 10})}});
  // Pixels of a data point.
  static double px(double x) { return 100 + 20 * x; }
  // Ten data units cover 200 pixels across and 150 up, so the point (5, 5) is at pixel (200, 175),
  // counted from the lower left corner.
  static double py(double y) { return 100 + 15 * y; }
};

TEST_F(Events, PressMotionAndReleaseRunTheirCallbacksInOrder) {
  const Handle l = create(
      Type::Line, ax,
      {{"XData", row({1, 9})}, {"YData", row({5, 5})}, {"ButtonDownFcn", "anota('line down')"}});
  set(fig, {{"WindowButtonDownFcn", "anota('window down')"},
            {"WindowButtonMotionFcn", "anota('motion')"},
            {"WindowButtonUpFcn", "anota('up')"}});
  mousePress(fig, px(5), py(5) + 2);
  mouseMotion(fig, px(6), py(6));
  mouseRelease(fig, px(6), py(6));
  EXPECT_EQ(log, (std::vector<std::string>{"window down", "line down", "motion", "up"}));
  EXPECT_EQ(sources, (Handles{fig, l, fig, fig}));
  EXPECT_EQ(gco(fig), l);
  EXPECT_TRUE(get(fig, "SelectionType").isText("normal"));
  // Two points on the line of sight through the pointer: x and y are 6 at both, z is 1 and -1.
  // They come from the later events at (6, 6), not from the press at (5, 5).
  expectNear(get(ax, "CurrentPoint"), {6, 6, 6, 6, 1, -1});
}

TEST_F(Events, TheFiguresCurrentPointFollowsAChangeOfUnits) {
  set(fig, "Units", "normalized");
  mouseMotion(fig, 100, 75);
  expectNear(get(fig, "CurrentPoint"), {0.25, 0.25});
  set(fig, "Units", "pixels");
  expectNear(get(fig, "CurrentPoint"), {100, 75});
  set(fig, "Units", "points");
  // The pointer has not moved; its position is converted at 0.75 points a pixel, so 100 and 75
  // become 75 and 56.25.
  expectNear(get(fig, "CurrentPoint"), {75, 56.25});
  set(fig, "Units", "normalized");
  expectNear(get(fig, "CurrentPoint"), {0.25, 0.25});
}

TEST_F(Events, CurrentObjectIsTheTopmostObjectUnderThePointer) {
  const Handle older = create(Type::Line, ax, {{"XData", row({0, 10})}, {"YData", row({5, 5})}});
  const Handle newer = create(Type::Line, ax, {{"XData", row({5, 5})}, {"YData", row({0, 10})}});
  const Handle point = create(
      Type::Line, ax, {{"XData", 8.0}, {"YData", 8.0}, {"Marker", "o"}, {"LineStyle", "none"}});
  const Handle label =
      create(Type::Text, ax,
             {{"Position", row({1, 1})}, {"String", "Cota"}, {"VerticalAlignment", "bottom"}});
  const Handle patch = create(Type::Patch, ax,
                              {{"XData", Value::column({6, 9, 9})},
                               {"YData", Value::column({1, 1, 3})},
                               {"FaceColor", "g"}});
  const Handle button = create(Type::Uicontrol, fig, {{"Position", row({260, 105, 30, 20})}});
  const Handle hidden =
      create(Type::Line, ax, {{"XData", row({0, 10})}, {"YData", row({2, 2})}, {"Visible", "off"}});
  struct Case {
    double x, y;  // pixels
    Handle want;
  };
  // No two neighbouring rows want the same object, so a press that left the current object
  // unchanged would fail. Pixel (270, 120) is data (8.5, 1.33), which lies inside the patch as
  // well as the button.
  const Case cases[] = {
      {px(5), py(5), newer},          // both lines pass: the newest is on top
      {px(2), py(5) + 3, older},      // within a few pixels
      {px(2), py(5) + 9, ax},         // too far: the axes
      {px(8) + 2, py(8) - 2, point},  // a marker
      {px(1) + 5, py(1) + 5, label},  // inside the text's extent
      {px(7.5), py(1.5), patch},      // inside a filled patch
      {270, 120, button},             // controls lie over the objects of axes
      {px(4), py(2), ax},             // invisible objects are not hit
      {50, 50, fig},                  // outside the axes
  };
  (void)hidden;
  for (const Case& c : cases) {
    mousePress(fig, c.x, c.y);
    EXPECT_EQ(gco(fig), c.want) << c.x << "," << c.y;
  }
}

// Survey shots at survey coordinates, some stacked on one spot, with markers of several sizes:
// presses just inside and just outside each marker's reach take the newest marker a brute-force
// search over the pixels finds, in flat views (either way round) and a turned one. With
// `filler`, each shot follows a batch of points of a distant part of the survey, so that the
// shots lie scattered through a list of tens of thousands of children.
void pressNearShots(Handle fig, Handle ax, std::size_t filler) {
  set(ax, {{"XLimMode", "auto"}, {"YLimMode", "auto"}});
  // The filler draws from its own generator, so the shots get the same coordinates with and
  // without it.
  std::mt19937 far(11);
  auto addFiller = [&] {
    if (filler == 0) return;
    createMany(Type::Line, ax, {{"Marker", "."}, {"MarkerSize", 9.0}}, {"XData", "YData", "ZData"},
               filler, test::fillInOrder(filler, 3, [&](std::size_t, NewObject& o) {
                 // More than 700 units in x and 600 in y from the nearest shot, since the
                 // brute-force search below looks at the shots alone.
                 o.values[0] = Value(513180.5 + std::uniform_real_distribution<>(0, 300)(far));
                 o.values[1] = Value(4612905.25 + std::uniform_real_distribution<>(0, 90)(far));
                 o.values[2] = Value(120.75);
               }));
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> along(0, 1);
  const double sizes[] = {6, 6, 6, 24, 2, 13};
  Handles points;
  std::vector<double> xs, ys;
  for (int i = 0; i < 240; ++i) {
    const double t = along(random);
    // Single precision holds numbers near 4612205 only in steps of 0.5, too coarse for presses
    // placed within 0.01 pixel of a marker's reach.
    double x = 512310.37 + 140 * t + 9 * std::sin(9 * t) + 3 * along(random);
    double y = 4612205.81 + 55 * t * t + 4 * along(random);
    // Shots 5, 42, 79 and so on take the spot of the shot three before, which exists because i is
    // at least 5. The height still uses the shot's own t, so such a pair coincides in the flat
    // views and parts in the turned one.
    if (i % 37 == 5)
      x = xs[static_cast<std::size_t>(i - 3)], y = ys[static_cast<std::size_t>(i - 3)];
    xs.push_back(x), ys.push_back(y);
    addFiller();
    points.push_back(create(Type::Line, ax,
                            {{"XData", x},
                             {"YData", y},
                             {"ZData", 95 + 0.03 * x - 0.01 * y + 4 * t},
                             {"Marker", "o"},
                             {"MarkerSize", sizes[i % 6]}}));
  }
  struct View {
    const char *xdir, *ydir;
    Value angles;
  };
  const View views[] = {{"normal", "normal", row({0, 90})},
                        {"reverse", "reverse", row({0, 90})},
                        {"normal", "reverse", row({-31, 58})}};
  for (const View& v : views) {
    set(ax, {{"XDir", v.xdir}, {"YDir", v.ydir}, {"View", v.angles}});
    // Made anew for each view, after the axes have their new directions and angles, so that its
    // pixels match those the press works with.
    const AxesView view(ax);
    auto pixelOf = [&](Handle h) {
      return view.toPixelXY(get(h, "XData").number(0), get(h, "YData").number(0),
                            get(h, "ZData").number(0));
    };
    auto expected = [&](double x, double y) {
      // Points were added in order of creation, so going backwards makes the first hit the newest.
      for (auto it = points.rbegin(); it != points.rend(); ++it) {
        const auto q = pixelOf(*it);
        // Small markers are widened to 4 pixels: sizes 2 and 6 reach 4, size 13 reaches 7.5 and
        // size 24 reaches 13.
        const double reach = std::max(4.0, get(*it, "MarkerSize").number(0) / 2 + 1);
        if (std::hypot(x - q[0], y - q[1]) <= reach) return *it;
      }
      return view.plotBox().contains(x, y) ? ax : fig;
    };
    for (std::size_t i = 0; i < points.size(); i += 7) {
      const auto q = pixelOf(points[i]);
      const double reach = std::max(4.0, get(points[i], "MarkerSize").number(0) / 2 + 1);
      for (double d : {reach - 0.01, reach + 0.01}) {
        // The factors 0.6 and 0.8 form a unit vector, so the press lies d from the centre. A press
        // just outside this marker may still be within reach of another, hence the search for the
        // expected object.
        const double x = q[0] + d * 0.6, y = q[1] - d * 0.8;
        mousePress(fig, x, y);
        EXPECT_EQ(gco(fig), expected(x, y))
            << v.xdir << " " << v.ydir << " shot " << i << " at " << d;
      }
    }
  }
}

TEST_F(Events, PressesNearManyPointMarkersTakeTheNewestInReach) {
  pressNearShots(fig, ax, 0);
}

TEST_F(Events, PressesNearShotsAmongTensOfThousandsOfPointsTakeTheNewestInReach) {
  // With 170 fillers before each of the 240 shots, the axes hold 40800 points besides the shots.
  pressNearShots(fig, ax, 170);
}

TEST_F(Events, RightPressShowsTheContextMenu) {
  const Handle menu = create(Type::Uicontextmenu, fig, {{"Callback", "anota('menu')"}});
  create(Type::Line, ax,
         {{"XData", row({0, 10})}, {"YData", row({5, 5})}, {"UIContextMenu", menu}});
  mousePress(fig, px(3), py(5), MouseButton::Right);
  EXPECT_TRUE(get(fig, "SelectionType").isText("alt"));
  EXPECT_TRUE(get(menu, "Visible").isText("on"));
  expectNear(get(menu, "Position"), {px(3), py(5)});
  EXPECT_EQ(log, (std::vector<std::string>{"menu"}));
}

TEST_F(Events, KeysResizeAndCloseUpdateTheWindow) {
  set(fig, "KeyPressFcn", "anota('key')");
  keyPress(fig, "a", "a");
  keyPress(fig, "", "escape", {true, false, false});
  // Escape comes with no character, and this clears the one left by the press before.
  EXPECT_TRUE(get(fig, "CurrentCharacter").isEmpty());
  EXPECT_TRUE(get(fig, "CurrentKey").isText("escape"));
  EXPECT_EQ(log.size(), 2u);

  set(fig, "ResizeFcn", "anota('resize')");
  set(fig, "Units", "normalized");
  figureResized(fig, {0, 0, 512, 384});  // screen 1024 x 768
  expectNear(get(fig, "Position"), {0, 0, 0.5, 0.5});
  EXPECT_EQ(log.back(), "resize");

  // A window whose close request only hides it, and one that closes.
  set(fig, "CloseRequestFcn", "set(gcbf,'Visible','off')");
  closeRequest(fig);
  EXPECT_TRUE(ishandle(fig));
  EXPECT_TRUE(get(fig, "Visible").isText("off"));
  const Handle other = create(Type::Figure, kRoot, {{"Visible", "off"}});
  // This window keeps its default close request, which deletes it.
  closeRequest(other);
  EXPECT_FALSE(ishandle(other));
}

TEST_F(Events, ControlsChangeTheirValueThenRunTheirCallback) {
  auto control = [&](const char* style, PropList more = {}) {
    PropList props = {{"Style", style}, {"Callback", std::string("anota('") + style + "')"}};
    props.insert(props.end(), more.begin(), more.end());
    return create(Type::Uicontrol, fig, props);
  };
  const Handle toggle = control("togglebutton");
  // Ticking a box sets Value to its Max, so 5 here rather than 1.
  const Handle check = control("checkbox", {{"Max", 5.0}});
  const Handle edit = control("edit");
  const Handle popup = control("popupmenu", {{"String", Value::cellOfTexts({"a", "b", "c"})}});
  const Handle list = control("listbox", {{"String", Value::cellOfTexts({"a", "b"})}});
  const Handle off = control("pushbutton", {{"Enable", "off"}});
  controlActivated(toggle);
  EXPECT_TRUE(get(toggle, "Value").identical(Value(1.0)));
  controlActivated(toggle);
  EXPECT_TRUE(get(toggle, "Value").identical(Value(0.0)));
  controlActivated(check);
  EXPECT_TRUE(get(check, "Value").identical(Value(5.0)));
  editCommitted(edit, "12.5");
  EXPECT_TRUE(get(edit, "String").isText("12.5"));
  entriesPicked(popup, {3});
  EXPECT_TRUE(get(popup, "Value").identical(Value(3.0)));
  entriesPicked(list, {2}, true);
  EXPECT_TRUE(get(fig, "SelectionType").isText("open"));
  controlActivated(off);
  // The disabled push button leaves no entry, and the check below shows that it does not become
  // the current object either.
  EXPECT_EQ(log, (std::vector<std::string>{"togglebutton", "togglebutton", "checkbox", "edit",
                                           "popupmenu", "listbox"}));
  EXPECT_EQ(gco(fig), list);

  const Handle bar = create(Type::Uitoolbar, fig);
  const Handle tool = create(Type::Uitoggletool, bar,
                             {{"OnCallback", "anota('on')"},
                              {"OffCallback", "anota('off')"},
                              {"ClickedCallback", "anota('clicked')"}});
  menuActivated(tool);
  menuActivated(tool);
  EXPECT_TRUE(get(tool, "State").isText("off"));
  const Handle item = create(Type::Uimenu, fig, {{"Callback", "anota('item')"}});
  menuActivated(item);
  // At each activation the callback for the tool's new state runs before the clicked one. Taking
  // the last five entries skips those of the controls above.
  EXPECT_EQ(std::vector<std::string>(log.end() - 5, log.end()),
            (std::vector<std::string>{"on", "clicked", "off", "clicked", "item"}));
}

}  // namespace
}  // namespace calvian::hg
