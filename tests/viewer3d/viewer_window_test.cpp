// The 3-D window as the start-up makes it, its menus and tools in each language, and the
// program functions that its callback texts name.
#include <gtest/gtest.h>

#include "mainwin/make_menu.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/hg_file.h"
#include "platform/value/error.h"
#include "tool_window_fixtures.h"
#include "viewer3d/mymenubar.h"
#include "viewer3d/scene_light.h"
#include "viewer_fixture.h"

namespace calvian {
namespace {

using test::ViewerTest;
using val::Value;

// Checks the 3-D window at three depths: its objects and properties straight after start-up, its
// answers to keys, menus, resizing and a language switch once a model is drawn, and its functions
// called directly. This fixture takes the drawn model and the fixed view size from the base
// set-up; the start-up fixture leaves them out. Handles are read anew from the window's stored
// records, so the checks follow whatever objects those records now name.
class ViewerWindow : public ViewerTest {};
// The viewer as the start-up leaves it, before any model.
class ViewerStartUp : public ViewerTest {
  // Calls the grandparent's set-up and so bypasses ViewerTest's: no survey is imported and no
  // model drawn, which leaves the window still hidden.
  void SetUp() override { UserProgramTest::SetUp(); }
};

TEST_F(ViewerStartUp, MakesTheHiddenViewerWithItsAxesMenusAndTools) {
  const hg::Handle w = demfig();
  // Two state records hold this one window, so code that replaces it must update both.
  EXPECT_EQ(w, toolWindows().figuraMDT);
  EXPECT_EQ(hg::get(w, "Visible").str(), "off");
  EXPECT_EQ(hg::get(w, "Name").str(), texto("MDTfiguraMDT"));
  EXPECT_EQ(hg::get(w, "NumberTitle").str(), "off");
  EXPECT_EQ(hg::get(w, "PaperPositionMode").str(), "auto");
  EXPECT_EQ(hg::get(w, "MenuBar").str(), "none");
  EXPECT_EQ(hg::get(w, "Units").str(), "normalized");
  EXPECT_EQ(hg::get(w, "CloseRequestFcn").str(), "cerrarfigs");
  EXPECT_EQ(hg::get(w, "ResizeFcn").str(), "mymenubar('reubicoBotones')");

  const hg::Handle ax = demax();
  EXPECT_EQ(hg::parentOf(ax), w);
  EXPECT_EQ(hg::tagOf(ax), "DEMax");
  EXPECT_EQ(hg::get(ax, "Box").str(), "on");
  EXPECT_EQ(hg::get(ax, "DrawMode").str(), "fast");
  EXPECT_EQ(hg::get(ax, "Color"), Value::row({1, 1, 1}));
  EXPECT_EQ(hg::get(ax, "XColor"), Value::row({0, 0, 0}));
  EXPECT_EQ(hg::get(ax, "XLim"), Value::row({-10, 10}));
  EXPECT_EQ(hg::get(ax, "YLim"), Value::row({-8, 8}));
  EXPECT_TRUE(hg::get(ax, "XTickLabel").isEmpty());
  EXPECT_TRUE(hg::get(ax, "YTickLabel").isEmpty());
  EXPECT_EQ(hg::get(ax, "DataAspectRatio"), Value::row({1, 1, 1}));
  EXPECT_EQ(hg::get(ax, "Units").str(), "pixels");
  // A model is shown either as a surface or as patches, so both searches must come back empty.
  EXPECT_TRUE(hg::findall(ax, hg::Query().type(hg::Type::Surface)).empty());
  EXPECT_TRUE(hg::findall(ax, hg::Query().type(hg::Type::Patch)).empty());

  const Value menus = hg::getappdata(w, "menuHandles");
  // The loop below only looks up expected keys; comparing the sizes first catches an extra row as
  // well.
  ASSERT_EQ(menus.fieldNames().size(), test::viewerMenuKeys().size());
  for (const std::string& key : test::viewerMenuKeys()) {
    SCOPED_TRACE(key);
    const Value* h = menus.findField(key);
    // The pointer is tested before it is used, and the assertion ends the test when a key is
    // absent, so the next line can dereference it.
    ASSERT_TRUE(h && hg::ishandle(h->number(0)));
    EXPECT_EQ(hg::get(h->number(0), "Label").str(), menulabel(texto(key)));
  }
  // These rows only hold other rows, so choosing one must run nothing.
  for (const char* parent : {"MENUARCHIVO", "MENUTOOLS", "MENUTOOLSMOVIMIENTOCAMARA",
                             "MENUTOOLEejesCamara", "MENUTOOLSREINICIARCAMARA"})
    EXPECT_TRUE(hg::get(menuItem(parent), "Callback").str().empty()) << parent;
  EXPECT_EQ(hg::get(menuItem("MENUTOOLSMoveHorizontallyVertically"), "Callback").str(),
            "mycameratoolbar('setmodeGUI', 'dollyhv')");
  EXPECT_EQ(hg::get(menuItem("MENUARCHIVOGUARDAR"), "Callback").str(),
            "mycameratoolbar('savedoc')");
  // This row's tag differs from its language key: tool() finds it by the tag, menuRow() by the
  // key.
  EXPECT_EQ(hg::tagOf(menuItem("MENUARCHIVOGUARDAR")), "menuSalvar");
  EXPECT_EQ(hg::parentOf(menuItem("MENUARCHIVOEXPORTAR")), menuItem("MENUARCHIVO"));

  const Value tools = hg::getappdata(w, "handles");
  EXPECT_EQ(tools.fieldNames(), test::viewerToolFields());
  EXPECT_EQ(hg::get(toolHandle("walk"), "TooltipString").str(), texto("BTNWalkCamera"));
  for (const char* document : {"opendoc", "savedoc", "fileexport", "copyclipboard", "walk"}) {
    // An icon is 24 by 24 pixels with three colour planes.
    EXPECT_EQ(hg::get(toolHandle(document), "CData").dims(), (val::Dims{24, 24, 3})) << document;
  }
  EXPECT_EQ(hg::typeOf(toolHandle("opendoc")), hg::Type::Uipushtool);
  EXPECT_EQ(hg::get(toolHandle("fileexport"), "ClickedCallback").str(),
            "mycameratoolbar('fileexport')");
  // The camera record and the window's "handles" record must name the same tool objects, since
  // modes are switched through one and tools looked up through the other.
  EXPECT_EQ(udata().ModeHandles.front(), toolHandle("orbit"));
  EXPECT_EQ(udata().PrincipalAxisHandles.front(), toolHandle("x"));
  EXPECT_EQ(udata().stopMovingHandle, toolHandle("BTNStopCameraLightMotion"));
  EXPECT_EQ(hg::get(toolHandle("orbit"), "State").str(), "on");  // the start-up's orbit mode
  EXPECT_EQ(hg::get(toolHandle("z"), "State").str(), "on");
  // Visible belongs to each object by itself: the toolbar is "on" although its window is still
  // "off".
  EXPECT_EQ(hg::get(udata().mainToolbarHandle, "Visible").str(), "on");
}

TEST_F(ViewerWindow, TheSavedDocumentHoldsTheMenusButNotTheToolbar) {
  dialogs.chooseFile((home / "view.fig").string());
  tool("savedoc");
  // Loading makes a second window beside the viewer, so the searches start from the loaded handle
  // and the copy is deleted at the end.
  const hg::Handle loaded = hg::hgload(home / "view.fig");
  EXPECT_TRUE(hg::findall(loaded, hg::Query().type(hg::Type::Uitoolbar)).empty());
  EXPECT_FALSE(hg::findall(loaded, hg::Query().tag("DEMax")).empty());
  // An exact count also fails if a row is saved twice or rows from another menu come along.
  EXPECT_EQ(hg::findall(loaded, hg::Query().type(hg::Type::Uimenu)).size(),
            test::viewerMenuKeys().size());
  hg::deleteObject(loaded);
}

TEST_F(ViewerWindow, KeysActAfterDrawAndNoModeGivesTheProgramsHandlerBack) {
  EXPECT_EQ(mode(), "orbit");
  // While a camera mode is active the toolbar owns the key handler, which is how the 'z' below
  // reaches it.
  EXPECT_EQ(hg::get(demfig(), "KeyPressFcn").str(), "mycameratoolbar('keypress')");
  key('z');
  EXPECT_EQ(mode(), "zoom");
  menuRow("MENUTOOLSZoom");  // the active mode again: no mode
  EXPECT_EQ(mode(), "");
  EXPECT_EQ(hg::get(demfig(), "KeyPressFcn").str(), "k72('teclazo')");
  // With no mode, a press in the window has no handler to start a drag.
  EXPECT_EQ(hg::get(demfig(), "WindowButtonDownFcn").str(), "");
  key('p');  // now the program's own key handler: no camera mode
  EXPECT_EQ(mode(), "");
}

TEST_F(ViewerWindow, ResizingMovesNothingAndSaysNothing) {
  // Drops what start-up and drawing printed, so the last check sees the resize alone.
  console.clear();
  const std::size_t objects = hg::findall(hg::kRoot).size();
  hg::figureResized(demfig(), {100, 100, 800, 600});
  EXPECT_EQ(hg::findall(hg::kRoot).size(), objects);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty console.
  EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(ViewerWindow, TheLanguageSwitchRelabelsMenusAndTools) {
  const std::string english = texto("MENUTOOLSZoom");
  user.menu("setearIdioma").press("Btn2").run();  // Español
  // Proves that the language did change; otherwise the label checks below could pass with the old
  // texts.
  EXPECT_NE(texto("MENUTOOLSZoom"), english);
  EXPECT_EQ(hg::get(menuItem("MENUTOOLSMoveHorizontallyVertically"), "Label").str(),
            menulabel(texto("MENUTOOLSMoveHorizontallyVertically")));
  EXPECT_EQ(hg::get(menuItem("MENUTOOLEejesCamara"), "Label").str(),
            menulabel(texto("MENUTOOLEejesCamara")));
  EXPECT_EQ(hg::get(toolHandle("BTNStopCameraLightMotion"), "TooltipString").str(),
            texto("BTNStopCameraLightMotion"));
  // The relabelled rows still work.
  menuRow("MENUTOOLSZoom");
  EXPECT_EQ(mode(), "zoom");
}

// The viewer's functions as callback texts and other program functions call them by name, with
// the contracts no user action reaches on its own (a deleted toolbar or light, the tear-down).
class ViewerFunctions : public ViewerTest {
 protected:
  // A missing function ends only this helper, not the calling test, but the failure is still
  // recorded.
  static void run(const char* name, std::vector<Value> args) {
    const hg::ProgramFunction* f = hg::findFunction(name);
    ASSERT_NE(f, nullptr) << name;
    (*f)(args, hg::CallContext{});
  }
};

TEST_F(ViewerFunctions, TheCameraFunctionsRunByName) {
  const double va = hg::camva(demax());
  run("zoomgca", {Value(demax()), Value::row({100, 0})});
  // The offset of 100 divides the view angle by 1.9: an angle of 10 degrees would become about
  // 5.26, a closer view.
  EXPECT_NEAR(va / hg::camva(demax()), 1.9, 1e-9);
  run("resetScenelight", {Value(demax())});
  ASSERT_EQ(udata().scenelights.size(), 1u);
  EXPECT_EQ(udata().scenelights[0].az, 30);
  run("updateScenelightOnOff", {Value(demax()), Value(1.0)});
  EXPECT_TRUE(udata().scenelights[0].on);
  // The offset must be a pair, as in the zoom call above; a single number is refused with an
  // error.
  EXPECT_THROW(run("orbitPangca", {Value(demax()), Value(3.0)}), Error);
  EXPECT_THROW(run("updateToolbar", {}), Error);
  const std::size_t objects = hg::findall(hg::kRoot).size();
  // An unknown action must be ignored without creating objects.
  viewer3d::mymenubar("xyz");
  EXPECT_EQ(hg::findall(hg::kRoot).size(), objects);
}

TEST_F(ViewerFunctions, TheGetActionsNeverMakeTheRecordAndTheTearDownStopsASpin) {
  // Orbit is already active from the start-up, so this first press switches it off and the second
  // switches it on again.
  tool("orbit");
  tool("orbit");  // orbit again, now chosen by the user
  // The clock runs 1000.05, 1000.10, then release at 1000.11: letting go so soon after the last
  // motion leaves the view spinning on a timer.
  drag({{20, 0}, {40, 0}}, 0.01);
  // The timer's number is copied now because closing removes the record, and udata() throws
  // without one.
  const int timer = udata().timer;
  ASSERT_TRUE(user.timerActive(timer));
  viewer3d::mycameratoolbar("close");
  EXPECT_FALSE(user.timerActive(timer));
  EXPECT_EQ(viewer3d::getUdata(), nullptr);
  EXPECT_EQ(viewer3d::mycameratoolbar("getmode").str(), "");
  EXPECT_EQ(viewer3d::mycameratoolbar("getcoordsys").str(), "z");
  EXPECT_EQ(viewer3d::mycameratoolbar("getvisible").number(0), 0);
  // Asked again after the three get actions, since one that built the record would show only here.
  EXPECT_EQ(viewer3d::getUdata(), nullptr);
  EXPECT_TRUE(hg::findall(demfig(), hg::Query().tag("mycameratoolbar")).empty());
  // Any other action builds the tools again.
  viewer3d::mycameratoolbar("show");
  EXPECT_EQ(viewer3d::mycameratoolbar("getvisible").number(0), 1);

  // A spin whose toolbar is deleted under it ends at the next tick.
  tool("orbit");
  drag({{20, 0}, {40, 0}}, 0.01);
  const int next = udata().timer;
  ASSERT_TRUE(user.timerActive(next));
  // Deleting the toolbar directly bypasses "close", so the timer has to notice the loss itself at
  // its next tick.
  hg::deleteObject(udata().mainToolbarHandle);
  user.tick();
  EXPECT_FALSE(user.timerActive(next));
}

TEST_F(ViewerFunctions, ADeletedLightComesBackAtTheDefault) {
  tool("orbitscenelight");
  drag({{12, 7}});
  // The light must first leave 30 degrees, or finding 30 later would not show that it was made
  // anew.
  ASSERT_NE(udata().scenelights.at(0).az, 30);
  hg::deleteObject(udata().scenelights.at(0).h);
  // A press and release without motion is enough to replace the light, and adds no turn to its
  // default angles.
  clickIn(centre());
  // One entry means the dead light's record was replaced, not joined by a second.
  ASSERT_EQ(udata().scenelights.size(), 1u);
  EXPECT_EQ(udata().scenelights[0].az, 30);
  EXPECT_EQ(udata().scenelights[0].el, 30);
  EXPECT_EQ(hg::findall(demax(), hg::Query().tag("mycameratoolbarScenelight")).size(), 1u);
}

}  // namespace
}  // namespace calvian
