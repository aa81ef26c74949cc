#include <gtest/gtest.h>

#include <map>

#include "dialogs/preference_store.h"
#include "platform/graphics/callback_runner.h"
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
  static std::string enabled(const std::string& tag) {
    return hg::get(hg::findall(demfig(), hg::Query().tag(tag)).front(), "Enable").str();
  }
};

TEST_F(CameraModes, ChoosingTheActiveModeAgainSwitchesTheToolsOff) {
  const std::map<std::string, std::string> menuKeys = {{"pan", "MENUTOOLSPanTurnTilt"},
                                                       {"roll", "MENUTOOLSRoll"}};
  // The routes by which a user chooses a mode on the window.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> routes = {
      {"Tools menu", [&](const std::string& m) { hg::menuActivated(menuItem(menuKeys.at(m))); }},
      {"tool",
       [this](const std::string& m) {
         user.menu(m);
         user.run();
       }},
      {"context menu", [this](const std::string& m) { contextItem("CameraMode_" + m); }},
  };
  for (const auto& [name, choose] : routes) {
    SCOPED_TRACE(name);
    viewer3d::mycameratoolbar("setmode", Value("orbit"));
    choose("pan");
    EXPECT_EQ(mode(), "pan");
    EXPECT_EQ(hg::get(tool("pan"), "State").str(), "on");
    EXPECT_EQ(hg::get(demfig(), "WindowButtonDownFcn").str(), "mycameratoolbar('down')");
    hg::set(demfig(), "Pointer", "crosshair");  // a camera pointer, given back at the end
    contextItem("CameraMode_roll");             // the context menu now exists
    choose("roll");
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(hg::get(tool("roll"), "State").str(), "off");
    EXPECT_EQ(hg::get(demfig(), "WindowButtonDownFcn").str(), "");
    EXPECT_EQ(hg::get(demfig(), "KeyPressFcn").str(), "k72('teclazo')");
    EXPECT_EQ(hg::get(demfig(), "Pointer").str(), "arrow");
    EXPECT_TRUE(contextMenus().empty());
  }
}

TEST_F(CameraModes, KeysSetTheModeAndTheActiveModesKeyKeepsIt) {
  const struct {
    char key;
    const char* mode;
  } keys[] = {
      {'p', "pan"},  {'p', "pan"},  {'D', "dollyfb"}, {'d', "dollyhv"}, {'l', "orbitscenelight"},
      {'r', "roll"}, {'q', "roll"}, {'o', "orbit"}};
  for (const auto& k : keys) {
    key(k.key);
    EXPECT_EQ(mode(), k.mode) << k.key;
  }
}

TEST_F(CameraModes, WalkSetsPerspectiveByAnyRoute) {
  const std::vector<std::pair<const char*, std::function<void()>>> routes = {
      {"key", [] { key('w'); }},
      {"tool",
       [this] {
         user.menu("walk");
         user.run();
       }},
      {"Tools menu", [] { hg::menuActivated(menuItem("MENUTOOLSWalk")); }},
      {"context menu", [this] { contextItem("CameraMode_walk"); }},
      {"command",
       [] { hg::runCallbackValue(hg::Callback::text("mycameratoolbar setmode walk"), demfig()); }},
  };
  for (const auto& [name, choose] : routes) {
    SCOPED_TRACE(name);
    viewer3d::mycameratoolbar("setmode", Value("orbit"));
    hg::camproj(demax(), "orthographic");
    choose();
    EXPECT_EQ(mode(), "walk");
    EXPECT_EQ(hg::camproj(demax()), "perspective");
  }
}

TEST_F(CameraModes, AxisTogglesFollowTheModeInToolbarAndContextMenu) {
  viewer3d::mycameratoolbar("setmodegui", Value("zoom"));
  for (const char* a : {"x", "y", "z", "none"}) {
    EXPECT_EQ(hg::get(tool(a), "State").str(), "off") << a;
    EXPECT_EQ(hg::get(tool(a), "Enable").str(), "off") << a;
  }
  contextItem("CameraProj_perspective");
  EXPECT_EQ(hg::camproj(demax()), "perspective");
  for (const char* a : {"CameraAxis_x", "CameraAxis_z", "CameraAxis_none"}) {
    EXPECT_EQ(enabled(a), "off") << a;
    EXPECT_EQ(checked(a), "off") << a;
  }
  EXPECT_EQ(checked("CameraMode_zoom"), "on");
  EXPECT_EQ(checked("CameraProj_orthographic"), "on");  // marked as it was when posted

  key('o');
  viewer3d::mycameratoolbar("setcoordsys", Value("none"));
  EXPECT_EQ(hg::get(tool("none"), "State").str(), "on");
  EXPECT_EQ(hg::get(tool("z"), "State").str(), "off");
  contextItem("CameraProj_perspective");  // a second posting reuses the menu
  EXPECT_EQ(contextMenus().size(), 1u);
  EXPECT_EQ(checked("CameraAxis_none"), "on");
  EXPECT_EQ(enabled("CameraAxis_x"), "on");
  EXPECT_EQ(checked("CameraProj_perspective"), "on");
}

TEST_F(CameraModes, TheContextMenuHasTheItemsTheSeparatorAndTheAspectSwitch) {
  hg::set(demfig(), "Units", "normalized");  // as the start-up leaves the window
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
    hg::menuActivated(bash);
    EXPECT_NE(hg::get(demax(), "WarpToFill").str(), warp);
  }
}

TEST_F(CameraModes, TheHintIsShownOncePerRunAndNeverOnceTicked) {
  viewerState().mycameratoolbarInfoDialogShown.reset();
  user.press("answer1");
  viewer3d::mycameratoolbar("setmodegui", Value("pan"));
  EXPECT_EQ(user.done().size(), 1u);
  viewer3d::mycameratoolbar("setmodegui", Value("zoom"));  // a wait here would fail the test
  EXPECT_EQ(mode(), "zoom");
  EXPECT_TRUE(dialogs::getpref("mycameratoolbar", "donotshowinfodlg", Value("ask")).isText("ask"));

  viewerState().mycameratoolbarInfoDialogShown.reset();  // the next run
  user.press("checkbox").press("answer1");
  viewer3d::mycameratoolbar("setmodegui", Value("roll"));
  EXPECT_EQ(user.done().size(), 3u);
  viewerState().mycameratoolbarInfoDialogShown.reset();  // and the one after
  viewer3d::mycameratoolbar("setmodegui", Value("walk"));
  EXPECT_EQ(mode(), "walk");
}

TEST_F(CameraModes, TheGetActionsNeverMakeTheRecord) {
  viewer3d::mycameratoolbar("close");
  EXPECT_EQ(viewer3d::getUdata(), nullptr);
  EXPECT_EQ(viewer3d::mycameratoolbar("getmode").str(), "");
  EXPECT_EQ(viewer3d::mycameratoolbar("getcoordsys").str(), "z");
  EXPECT_EQ(viewer3d::mycameratoolbar("getvisible").number(0), 0);
  EXPECT_EQ(viewer3d::getUdata(), nullptr);
  EXPECT_TRUE(hg::findall(demfig(), hg::Query().tag("mycameratoolbar")).empty());
  // Any other action builds the tools again.
  viewer3d::mycameratoolbar("show");
  EXPECT_EQ(viewer3d::mycameratoolbar("getvisible").number(0), 1);
}

}  // namespace
}  // namespace calvian
