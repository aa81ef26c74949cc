// The camera modes as the user chooses them: toolbar, Tools menu, context menu and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dialogs/preference_store.h"
#include "platform/value/paths.h"
#include "viewer_fixture.h"

namespace calvian {
namespace {

using test::ViewerTest;
using val::Value;

class CameraModes : public ViewerTest {
 protected:
  hg::Handles contextMenus() const {
    return hg::findall(demfig(), hg::Query().tag("mycameratoolbarContextMenu"));
  }
  static std::string checked(const std::string& tag) {
    return hg::get(hg::findall(demfig(), hg::Query().tag(tag)).front(), "Checked").str();
  }
  static std::string enabledItem(const std::string& tag) {
    return hg::get(hg::findall(demfig(), hg::Query().tag(tag)).front(), "Enable").str();
  }
  static std::string state(const std::string& field) {
    return hg::get(toolHandle(field), "State").str();
  }
};

TEST_F(CameraModes, ChoosingTheActiveModeAgainSwitchesTheToolsOff) {
  const std::map<std::string, std::string> menuKeys = {{"pan", "MENUTOOLSPanTurnTilt"},
                                                       {"roll", "MENUTOOLSRoll"}};
  // The routes by which a user chooses a mode on the window.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> routes = {
      {"Tools menu", [&](const std::string& m) { menuRow(menuKeys.at(m)); }},
      {"tool", [this](const std::string& m) { tool(m); }},
      {"context menu", [this](const std::string& m) { contextItem("CameraMode_" + m); }},
  };
  const Value pointer = hg::get(demfig(), "Pointer");
  for (const auto& [name, choose] : routes) {
    SCOPED_TRACE(name);
    choose("pan");
    EXPECT_EQ(mode(), "pan");
    EXPECT_EQ(state("pan"), "on");
    EXPECT_EQ(state("orbit"), "off");
    EXPECT_EQ(hg::get(demfig(), "WindowButtonDownFcn").str(), "mycameratoolbar('down')");
    contextItem("CameraMode_roll");  // the context menu now exists
    choose("roll");
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(state("roll"), "off");
    EXPECT_EQ(hg::get(demfig(), "WindowButtonDownFcn").str(), "");
    EXPECT_EQ(hg::get(demfig(), "KeyPressFcn").str(), "k72('teclazo')");
    EXPECT_EQ(hg::get(demfig(), "Pointer"), pointer);
    EXPECT_TRUE(contextMenus().empty());
    // Without a mode a press in the view moves nothing and posts no menu.
    const Camera still = camera();
    drag({{30, 10}});
    expectSameCamera(camera(), still);
    pressIn(centre(), hg::MouseButton::Right);
    EXPECT_TRUE(contextMenus().empty());
    tool("orbit");
  }
}

TEST_F(CameraModes, KeysSetTheModeAndTheActiveModesKeyKeepsIt) {
  const struct {
    char key;
    const char* mode;
  } keys[] = {
      {'p', "pan"},  {'p', "pan"},  {'D', "dollyfb"}, {'d', "dollyhv"}, {'l', "orbitscenelight"},
      {'r', "roll"}, {'q', "roll"}, {'z', "zoom"},    {'o', "orbit"}};
  for (const auto& k : keys) {
    key(k.key);
    EXPECT_EQ(mode(), k.mode) << k.key;
    EXPECT_EQ(state(k.mode), "on") << k.key;
  }
}

TEST_F(CameraModes, WalkSetsPerspectiveByAnyRoute) {
  const std::vector<std::pair<const char*, std::function<void()>>> routes = {
      {"key", [] { key('w'); }},
      {"tool", [this] { tool("walk"); }},
      {"Tools menu", [this] { menuRow("MENUTOOLSWalk"); }},
      {"context menu", [this] { contextItem("CameraMode_walk"); }},
  };
  for (const auto& [name, choose] : routes) {
    SCOPED_TRACE(name);
    key('o');
    tool("BTNOrthographicProjection");
    ASSERT_EQ(hg::camproj(demax()), "orthographic");
    choose();
    EXPECT_EQ(mode(), "walk");
    EXPECT_EQ(hg::camproj(demax()), "perspective");
  }
}

TEST_F(CameraModes, AxisTogglesFollowTheModeInToolbarAndContextMenu) {
  tool("zoom");
  for (const char* a : {"x", "y", "z", "none"}) {
    EXPECT_EQ(state(a), "off") << a;
    EXPECT_FALSE(enabled(toolHandle(a))) << a;
  }
  contextItem("CameraProj_perspective");
  EXPECT_EQ(hg::camproj(demax()), "perspective");
  for (const char* a : {"CameraAxis_x", "CameraAxis_z", "CameraAxis_none"}) {
    EXPECT_EQ(enabledItem(a), "off") << a;
    EXPECT_EQ(checked(a), "off") << a;
  }
  EXPECT_EQ(checked("CameraMode_zoom"), "on");
  EXPECT_EQ(checked("CameraProj_orthographic"), "on");  // marked as it was when posted

  key('o');
  tool("none");
  EXPECT_EQ(state("none"), "on");
  EXPECT_EQ(state("z"), "off");
  contextItem("CameraAxis_y");  // a second posting reuses the menu
  EXPECT_EQ(contextMenus().size(), 1u);
  EXPECT_EQ(checked("CameraAxis_none"), "on");
  EXPECT_EQ(enabledItem("CameraAxis_x"), "on");
  EXPECT_EQ(checked("CameraProj_perspective"), "on");
  EXPECT_EQ(udata().coordsys, "y");
  EXPECT_EQ(state("y"), "on");
}

TEST_F(CameraModes, TheContextMenuHasTheItemsTheSeparatorAndTheAspectSwitch) {
  contextItem("CameraMotionMode");
  const hg::Handle menu = contextMenus().front();
  EXPECT_EQ(hg::get(menu, "Visible").str(), "on");
  const Value at = hg::get(menu, "Position");
  EXPECT_NEAR(at.number(0), centre()[0], 1e-9);
  EXPECT_NEAR(at.number(1), centre()[1], 1e-9);
  EXPECT_EQ(hg::allChildren(menu).size(), 5u);  // motion, axes, reset, projection, aspect
  const hg::Handle proj = hg::findall(menu, hg::Query().tag("CameraProj")).front();
  EXPECT_EQ(hg::get(proj, "Separator").str(), "on");
  EXPECT_EQ(hg::get(proj, "Label").str(), "&" + texto("BTNProjection"));
  EXPECT_EQ(
      hg::get(hg::findall(menu, hg::Query().tag("CameraMode_walk")).front(), "Callback").str(),
      "mycameratoolbar setmodegui walk");
  // The aspect item shows whether the automatic aspect ratio is on, and switches it over.
  const hg::Handle bash = hg::findall(menu, hg::Query().tag("CameraBash")).front();
  for (const char* warp : {"off", "on", "off"}) {
    SCOPED_TRACE(warp);
    contextItem("CameraMotionMode");
    EXPECT_EQ(hg::get(demax(), "WarpToFill").str(), warp);
    EXPECT_EQ(hg::get(bash, "Checked").str(), warp);
    tool("CameraBash");
    EXPECT_NE(hg::get(demax(), "WarpToFill").str(), warp);
  }
  // The key "c" posts it too.
  key('c');
  EXPECT_EQ(contextMenus().size(), 1u);
}

// The aspect-ratio hint on a computer where nobody has ticked it away.
class CameraHint : public CameraModes {
 protected:
  CameraHint() { hintTicked = false; }
};

TEST_F(CameraHint, IsShownOncePerRunAndNeverOnceTicked) {
  user.press("answer1");
  tool("pan");
  EXPECT_EQ(user.pending(), 0u);
  tool("zoom");  // a wait here would fail the test
  EXPECT_EQ(mode(), "zoom");
  key('r');  // keys never ask
  EXPECT_TRUE(dialogs::getpref("mycameratoolbar", "donotshowinfodlg", Value("ask")).isText("ask"));

  viewerState().mycameratoolbarInfoDialogShown.reset();  // the next run
  user.press("checkbox").press("answer1");
  menuRow("MENUTOOLSWalk");
  EXPECT_EQ(user.pending(), 0u);
  viewerState().mycameratoolbarInfoDialogShown.reset();  // and the one after
  contextItem("CameraMode_pan");
  EXPECT_EQ(mode(), "pan");
}

// A mode chosen when the hint cannot be put (the settings store cannot be read or written) is
// not chosen, and the toolbar says so: the pressed tool does not stay pressed beside the mode
// the tools are still in.
TEST_F(CameraHint, AChoiceThatFailsLeavesOnlyTheModeInForceShownOn) {
  std::filesystem::create_directories(val::userDir() / "uiprefs.mat" / "not a file");
  const auto onTools = [] {
    std::string on;
    for (const char* m :
         {"orbit", "orbitscenelight", "pan", "dollyhv", "dollyfb", "zoom", "roll", "walk"})
      if (hg::get(toolHandle(m), "State").str() == "on") on += std::string(m) + " ";
    return on;
  };
  ASSERT_EQ(mode(), "orbit");
  tool("pan");
  EXPECT_EQ(mode(), "orbit");
  EXPECT_EQ(onTools(), "orbit ");
  menuRow("MENUTOOLSZoom");
  EXPECT_EQ(onTools(), mode() + " ");
  // Keys never ask, so they still choose.
  key('r');
  EXPECT_EQ(mode(), "roll");
  EXPECT_EQ(onTools(), "roll ");
}

}  // namespace
}  // namespace calvian
