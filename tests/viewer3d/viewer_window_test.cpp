#include <gtest/gtest.h>

#include "mainwin/traducir_textos.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/hg_file.h"
#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "tool_window_fixtures.h"
#include "viewer3d/mymenubar.h"
#include "viewer_fixture.h"

namespace calvian {
namespace {

using test::ViewerTest;
using val::Value;

class ViewerWindow : public ViewerTest {};
// The viewer as the start-up leaves it.
class ViewerStartUp : public ViewerTest {
  void SetUp() override {}
};

TEST_F(ViewerStartUp, MakesTheHiddenViewerWithItsAxesMenusAndTools) {
  const hg::Handle w = demfig();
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

  const Value menus = hg::getappdata(w, "menuHandles");
  ASSERT_EQ(menus.fieldNames().size(), test::viewerMenuKeys().size());
  for (const std::string& key : test::viewerMenuKeys()) {
    SCOPED_TRACE(key);
    const Value* h = menus.findField(key);
    ASSERT_TRUE(h && hg::ishandle(h->number(0)));
    EXPECT_EQ(hg::get(h->number(0), "Label").str(), menulabel(texto(key)));
  }
  for (const char* parent : {"MENUARCHIVO", "MENUTOOLS", "MENUTOOLSMOVIMIENTOCAMARA",
                             "MENUTOOLEejesCamara", "MENUTOOLSREINICIARCAMARA"})
    EXPECT_TRUE(hg::get(menuItem(parent), "Callback").str().empty()) << parent;
  EXPECT_EQ(hg::get(menuItem("MENUTOOLSMoveHorizontallyVertically"), "Callback").str(),
            "mycameratoolbar('setmodeGUI', 'dollyhv')");
  EXPECT_EQ(hg::get(menuItem("MENUARCHIVOGUARDAR"), "Callback").str(),
            "mycameratoolbar('savedoc')");
  EXPECT_EQ(hg::tagOf(menuItem("MENUARCHIVOGUARDAR")), "menuSalvar");
  EXPECT_EQ(hg::parentOf(menuItem("MENUARCHIVOEXPORTAR")), menuItem("MENUARCHIVO"));

  const Value tools = hg::getappdata(w, "handles");
  const std::vector<std::string> toolFields = {"opendoc",
                                               "savedoc",
                                               "fileexport",
                                               "copyclipboard",
                                               "orbit",
                                               "orbitscenelight",
                                               "pan",
                                               "dollyhv",
                                               "dollyfb",
                                               "zoom",
                                               "roll",
                                               "walk",
                                               "x",
                                               "y",
                                               "z",
                                               "none",
                                               "BTNToggleSceneLight",
                                               "BTNOrthographicProjection",
                                               "BTNPerspectiveProjection",
                                               "BTNResetCameraAndSceneLight",
                                               "BTNStopCameraLightMotion"};
  EXPECT_EQ(tools.fieldNames(), toolFields);
  EXPECT_EQ(hg::get(tool("walk"), "TooltipString").str(), texto("BTNWalkCamera"));
  EXPECT_EQ(hg::get(tool("walk"), "CData").dims(), (val::Dims{24, 24, 3}));
  for (const char* document : {"opendoc", "savedoc", "fileexport", "copyclipboard"}) {
    EXPECT_EQ(hg::typeOf(tool(document)), hg::Type::Uipushtool) << document;
    EXPECT_EQ(hg::get(tool(document), "CData").dims(), (val::Dims{24, 24, 3})) << document;
  }
  EXPECT_EQ(hg::get(tool("fileexport"), "ClickedCallback").str(), "mycameratoolbar('fileexport')");
  EXPECT_EQ(udata().ModeHandles.front(), tool("orbit"));
  EXPECT_EQ(udata().PrincipalAxisHandles.front(), tool("x"));
  EXPECT_EQ(udata().stopMovingHandle, tool("BTNStopCameraLightMotion"));
  EXPECT_EQ(hg::get(tool("orbit"), "State").str(), "on");  // the start-up's orbit mode
  EXPECT_EQ(hg::get(tool("z"), "State").str(), "on");
  EXPECT_EQ(hg::get(udata().mainToolbarHandle, "Visible").str(), "on");
}

TEST_F(ViewerWindow, TheToolbarIsNotSavedWithTheWindow) {
  hg::hgsave(demfig(), home / "view.fig");
  const hg::Handle loaded = hg::hgload(home / "view.fig");
  EXPECT_TRUE(hg::findall(loaded, hg::Query().type(hg::Type::Uitoolbar)).empty());
  EXPECT_FALSE(hg::findall(loaded, hg::Query().tag("DEMax")).empty());
  EXPECT_EQ(hg::findall(loaded, hg::Query().type(hg::Type::Uimenu)).size(),
            test::viewerMenuKeys().size());
}

TEST_F(ViewerWindow, KeysActRightAfterStartUpAndNoModeGivesTheProgramsHandlerBack) {
  EXPECT_EQ(mode(), "orbit");
  EXPECT_EQ(hg::get(demfig(), "KeyPressFcn").str(), "mycameratoolbar('keypress')");
  key('z');
  EXPECT_EQ(mode(), "zoom");
  hg::menuActivated(menuItem("MENUTOOLSZoom"));  // the active mode again: no mode
  EXPECT_EQ(mode(), "");
  EXPECT_EQ(hg::get(demfig(), "KeyPressFcn").str(), "k72('teclazo')");
  EXPECT_EQ(hg::get(demfig(), "WindowButtonDownFcn").str(), "");
}

TEST_F(ViewerWindow, OtherActionsAndResizingChangeNothing) {
  console.clear();
  const std::size_t objects = hg::findall(hg::kRoot).size();
  viewer3d::mymenubar("xyz");
  hg::figureResized(demfig(), {100, 100, 800, 600});
  EXPECT_EQ(hg::findall(hg::kRoot).size(), objects);
  EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(ViewerWindow, TheCameraFunctionsRunByName) {
  const auto run = [](const char* name, std::vector<Value> args) {
    const hg::ProgramFunction* f = hg::findFunction(name);
    ASSERT_NE(f, nullptr) << name;
    (*f)(args, hg::CallContext{});
  };
  const double va = hg::camva(demax());
  run("zoomgca", {Value(demax()), Value::row({100, 0})});
  EXPECT_NEAR(va / hg::camva(demax()), 1.9, 1e-9);
  run("resetScenelight", {Value(demax())});
  ASSERT_EQ(udata().scenelights.size(), 1u);
  EXPECT_EQ(udata().scenelights[0].az, 30);
  run("updateScenelightOnOff", {Value(demax()), Value(1.0)});
  EXPECT_TRUE(udata().scenelights[0].on);
  EXPECT_THROW(run("orbitPangca", {Value(demax()), Value(3.0)}), Error);
  EXPECT_THROW(run("updateToolbar", {}), Error);
}

TEST_F(ViewerWindow, TheLanguageSwitchRelabelsMenusAndTools) {
  programState().TEXTOS =
      *val::findVariable(val::loadMat(std::filesystem::path(CALVIAN_SHARE) / "ES.mat"), "TEXTOS");
  traducirTextos();
  EXPECT_EQ(hg::get(menuItem("MENUTOOLSMoveHorizontallyVertically"), "Label").str(),
            menulabel(texto("MENUTOOLSMoveHorizontallyVertically")));
  EXPECT_EQ(hg::get(menuItem("MENUTOOLEejesCamara"), "Label").str(),
            menulabel(texto("MENUTOOLEejesCamara")));
  EXPECT_EQ(hg::get(tool("BTNStopCameraLightMotion"), "TooltipString").str(),
            texto("BTNStopCameraLightMotion"));
  EXPECT_NE(texto("MENUTOOLSZoom"), englishTexts().field("MENUTOOLSZoom").str());
}

}  // namespace
}  // namespace calvian
