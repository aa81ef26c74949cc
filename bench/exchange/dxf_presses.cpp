// A drawing made the way a user makes it: every drawing tool driven by pointer presses and
// motions in the plan view (points, a text, segments, an open polyline, a closed polygon, a
// freehand line and the six shapes), written as DXF for check_dxf.sh:
//   dxf_presses <folder>   writes <folder>/sample_presses.dxf
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/drawing_actions.h"
#include "app/shell_actions.h"
#include "app/view_actions.h"
#include "editor/editor_handlers.h"
#include "exchange/dxf_file.h"
#include "exchange/export_dxf_dwg.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/console.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "sample_drawing.h"
#include "scripted_user.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace {

using namespace calvian;

// Drives the drawing tools as a pointer would and saves the result as one DXF file. main sets up
// the world, the window, the default styles and the actions, in that order, before drawByPresses
// picks each tool by name through k72 and clicks in plan coordinates. A press here is a motion, a
// press and a release at the same pixel, so the tool sees the pointer arrive before the button
// goes down. The finished drawing is then gathered by currentScene and written.
void press(double x, double y, hg::MouseButton button = hg::MouseButton::Left) {
  const auto p = hg::AxesView(programState().ax).toPixelXY(x, y);
  hg::mouseMotion(programState().fig, p[0], p[1]);
  hg::mousePress(programState().fig, p[0], p[1], button);
  hg::mouseRelease(programState().fig, p[0], p[1]);
}
void move(double x, double y) {
  const auto p = hg::AxesView(programState().ax).toPixelXY(x, y);
  hg::mouseMotion(programState().fig, p[0], p[1]);
}
// A right press closes the running tool, so the next k72 call starts a new one.
void endTool(double x, double y) {
  press(x, y, hg::MouseButton::Right);
}

void drawByPresses() {
  // Set before the first tool is picked, so that presses on the figure have their callback from
  // the start.
  hg::set(programState().fig, {{"WindowButtonDownFcn", "k72down"}});
  k72("menuDibujarPuntos");
  // The comma operator runs these strictly left to right, so the points are entered in the order
  // written.
  press(3.7, 4.1), press(12.35, 7.9), press(21.8, 2.45);
  endTool(0, 0);
  k72("menuDibujarTextos");
  press(30.2, 5.5), press(31, 6);
  endTool(0, 0);
  k72("dibujarSegmento");
  press(3.7, 4.1), move(40.1, 12.7), press(40.1, 12.7);
  press(45.3, 3.3), move(58.9, 18.2), press(58.9, 18.2);
  endTool(0, 0);
  k72("dibujarPoligonoAbierto");
  press(5.2, 20.4), press(14.8, 27.9), press(22.3, 21.6), press(31.7, 29.3);
  endTool(31.7, 29.3);
  k72("dibujarPoligonoCerrado");
  press(40.4, 22.2), press(55.9, 24.7), press(52.1, 38.8);
  endTool(43.0, 36.1);
  k72("menuDibujarAMano");
  press(62.0, 5.0);
  // 29 motions, 0.9 apart in x, while y cycles through four heights: i = 1 gives (62.9, 6.3) and i
  // = 4 drops back to y = 5.0, which makes a sawtooth.
  for (int i = 1; i < 30; ++i) move(62.0 + i * 0.9, 5.0 + (i % 4) * 1.3);
  endTool(88.0, 8.0);
  const char* shapes[] = {"dibujarRectangulo", "dibujarCuadrado",    "dibujarCirculo",
                          "dibujarElipse",     "dibujarRectanguloc", "dibujarCuadradoc"};
  double x = 5.3;
  for (const char* shape : shapes) {
    k72(shape);
    // The drag is 9.7 wide and 8.15 high, so the tools for equal-sided shapes also get unequal
    // sides. With 16.1 between starts, the drags lie 6.4 apart, the last running from x = 85.8 to
    // 95.5.
    press(x, 50.2), move(x + 9.7, 58.35), press(x + 9.7, 58.35);
    endTool(0, 0);
    x += 16.1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace calvian::exchange;
  // Exit status 2 marks wrong usage, 1 an exception while drawing or writing, and 0 a written
  // file.
  if (argc != 2) {
    std::fprintf(stderr, "usage: dxf_presses <folder>\n");
    return 2;
  }
  calvian::hg::ScopedWorld world;
  calvian::hg::ScriptedUser user;
  // Only the variable's presence counts: set to any value, it leaves the console output on.
  if (!std::getenv("DXF_PRESSES_TRACE")) calvian::hg::setConsoleSink([](std::string_view) {});
  bench::setUpMainWindow();
  // The drawing styles the tools give their objects, as the preferences hold them.
  calvian::val::Value& prefs = calvian::programState().valoresPorDefecto;
  const std::pair<const char*, calvian::val::Value> styles[] = {
      {"LineColor", calvian::val::Value::row({0, 0, 0})},
      {"colorRealzado", calvian::val::Value::row({1, 0, 0})},
      {"LineStyle", calvian::val::Value("-")},
      {"LineMarker", calvian::val::Value("none")},
      {"LineMarkerSize", calvian::val::Value(6.0)},
      {"LineMarkerEdgeColor", calvian::val::Value("auto")},
      {"LineMarkerFaceColor", calvian::val::Value("none")},
      {"MarkerColor", calvian::val::Value::row({0, 0, 1})},
      {"Marker", calvian::val::Value("+")},
      {"MarkerSize", calvian::val::Value(6.0)},
      {"MarkerEdgeColor", calvian::val::Value("auto")},
      {"MarkerFaceColor", calvian::val::Value("none")},
      {"FontColor", calvian::val::Value::row({0, 0, 0})},
      {"FontName", calvian::val::Value("DejaVu Sans")},
      {"FontUnits", calvian::val::Value("points")},
      {"FontWeight", calvian::val::Value("normal")},
      {"FontAngle", calvian::val::Value("normal")}};
  // prefs is a reference, so the fields land in the program state itself, before any tool runs.
  for (const auto& [name, value] : styles) prefs.setField(name, value);
  calvian::registerShellActions();
  calvian::editor::registerEditorHandlers();
  calvian::registerViewActions();
  calvian::registerDrawingActions();
  try {
    drawByPresses();
    const std::filesystem::path file = std::filesystem::path(argv[1]) / "sample_presses.dxf";
    writeDxfFile(file, currentScene(2, " -acad14 -dxf"));
    // Reached only when drawing and writing have both finished without an exception, so a printed
    // path names a completed file.
    std::printf("%s\n", file.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dxf_presses: %s\n", e.what());
    return 1;
  }
  return 0;
}
