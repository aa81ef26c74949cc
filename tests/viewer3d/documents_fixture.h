#pragma once

#include <QGuiApplication>
#include <string>
#include <vector>

#include "app/recent_files.h"
#include "dialogs/gui_handles.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/figure_output.h"
#include "platform/render/figure_painter.h"
#include "state/tool_windows_state.h"
#include "viewer_fixture.h"

namespace calvian::test {

// The started program with its 3-D view, pictures written by the renderer, and a stand-in for
// the terrain-model window with the controls a reopened view sets.
class DocumentsTest : public ViewerTest {
 protected:
  DocumentsTest() {
    // Pictures need fonts, which need a GUI application; it runs headless.
    if (!QGuiApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "viewer3d_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
    hg::installFigureWriter(render::exportFigure);
  }
  ~DocumentsTest() override { hg::installFigureWriter(nullptr); }

  void SetUp() override {
    ViewerTest::SetUp();
    terrainWindow = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    for (const char* tag :
         {"pushbutton1",  "pushbutton3",  "pushbutton4",  "pushbutton5",   "pushbutton6",
          "pushbutton7",  "pushbutton8",  "pushbutton9",  "pushbutton10",  "pushbutton11",
          "pushbutton12", "pushbutton13", "pushbutton14", "pushbutton32",  "text1",
          "text2",        "text3",        "text4",        "text5",         "text6",
          "text7",        "radiobutton1", "radiobutton2", "radiobutton3",  "radiobutton4",
          "radiobutton5", "radiobutton6", "radiobutton7", "radiobutton16", "popupmenu1",
          "popupmenu3",   "slider1"})
      hg::create(hg::Type::Uicontrol, terrainWindow,
                 {{"Tag", tag}, {"Enable", "on"}, {"Value", 1.0}});
    dialogs::GuiHandles::collect(terrainWindow).store(terrainWindow);
    toolWindows().mdt_fig = terrainWindow;
  }

  std::string control(const char* tag, const char* property = "Enable") const {
    const val::Value v = hg::get(dialogs::GuiHandles::collect(terrainWindow)[tag], property);
    return v.isChar() ? v.str() : std::to_string(static_cast<int>(v.number(0)));
  }

  // A terrain-model record: survey grids whose numbers must come back to the bit.
  static val::Value modelRecord() {
    std::vector<double> xi, zi;
    for (int i = 0; i < 12; ++i) {
      xi.push_back(352100.37 + i * 12.513 + i * i * 1e-7);
      zi.push_back(812.4 + 0.1 * i + 1.0 / (3.0 + i));
    }
    val::Value r = val::Value::structure();
    r.setField("XI", val::Value::matrix(3, 4, xi));
    r.setField("ZI", val::Value::matrix(4, 3, zi));
    r.setField("metodo", val::Value("TIN"));
    return r;
  }

  // Results drawn in the plan: contour lines under their method tags, cut areas, drop paths.
  struct Results {
    bool cubic = false, kriging = false, tin = false, cuts = false, drops = false;
  };
  void drawResults(const Results& r) {
    const auto contour = [&](const char* tag, double level) {
      hg::create(hg::Type::Line, ax(),
                 {{"XData", val::Value::row({352101.2, 352140.7, 352188.3})},
                  {"YData", val::Value::row({6182041.5, 6182066.1, 6182052.9})},
                  {"ZData", val::Value::row({level, level, level})},
                  {"Tag", tag}});
    };
    if (r.cubic) contour("Hcubico", 815), contour("Hcubico", 820);
    if (r.kriging) contour("Hkrigeado", 816);
    if (r.tin) contour("H_TIN", 817), contour("H_TIN", 818), contour("H_TIN", 819);
    if (r.cuts)
      hg::create(hg::Type::Patch, ax(),
                 {{"XData", val::Value::column({352110.4, 352131.9, 352125.2})},
                  {"YData", val::Value::column({6182050.3, 6182049.8, 6182071.6})},
                  {"Tag", "desmonte"}});
    programState().Gotas.clear();
    if (!r.drops) return;
    for (int k = 0; k < 2; ++k)
      programState().Gotas.push_back(
          hg::create(hg::Type::Line, ax(),
                     {{"XData", val::Value::row({352150.1 + k, 352148.3, 352141.7})},
                      {"YData", val::Value::row({6182090.2, 6182081.4 + k, 6182070.9})},
                      {"ZData", val::Value::row({826.3, 824.1, 821.9 - k})},
                      {"Tag", "Gota"}}));
    const hg::Handle gone = hg::create(hg::Type::Line, ax(), {});
    programState().Gotas.push_back(gone);
    hg::deleteObject(gone);
  }

  hg::Handles copiesIn(hg::Handle axes, const char* tag) const {
    return hg::findall(axes, hg::Query().tag(tag).depth(1));
  }

  // Saves the view through its save tool into the file chosen.
  void saveView(const std::string& path) {
    dialogs.chooseFile(path);
    hg::menuActivated(tool("savedoc"));
  }

  void fileexportThroughTool() { hg::menuActivated(tool("fileexport")); }

  hg::Handle terrainWindow = 0;
};

}  // namespace calvian::test
