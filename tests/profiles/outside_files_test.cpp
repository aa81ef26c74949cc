// Files for the outside tools (bench/profiles/outside_tools.sh): only when CALVIAN_OUTSIDE_DIR
// names a folder, the started program writes there a kriging profile's table with an added
// line of another step (the worksheet and the same matrix as text) and, after Cerrar, the 2-D
// DXF of the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/app_data.h"
#include "profiles/menuperfiles_export.h"
#include "profiles/profile_export.h"
#include "profiles/profile_list.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "state/terrain_state.h"
#include "state/tool_windows_state.h"
#include "tool_windows_fixture.h"

namespace calvian::profiles {
namespace {

using val::Value;

class OutsideFiles : public test::ToolWindowsTest {
 protected:
  OutsideFiles() {
    terrainState().Agujeros.clear();
    terrainState().PoligonalPuntosDatoMDT = 0;
    terrainState().variograma = Value();
  }
  static void callback(const char* tag) {
    menuperfiles().call(std::string(tag) + "_Callback",
                        toolWindowHandles(toolWindows().perf_fig)[tag]);
  }
};

TEST_F(OutsideFiles, ProfileTableAndDrawing) {
  const char* dir = std::getenv("CALVIAN_OUTSIDE_DIR");
  if (!dir) GTEST_SKIP() << "CALVIAN_OUTSIDE_DIR not set";
  const std::filesystem::path out(dir);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 120; ++i) {
    const double x = 5 + 30 * u(rng), y = 4 + 22 * u(rng);
    point(x, y, 100 + 0.3 * x + 2 * std::sin(y / 4));
  }
  // The profiles go to a layer of their own.
  hg::setappdata(fig(), "layers", Value::cellOfTexts({"Layer 1", "Profiles"}));
  programState().layersVisibles = {1, 1};
  prefs().setField("layerPerfiles", Value(2.0));
  k72("menuPerfiles");
  user.press("OKButton");
  callback("pushbutton1");
  for (auto [x, y] : {std::pair{3.1, 2.2}, {37.2, 2.9}, {36.4, 27.8}}) left(x, y);
  right(3.9, 28.3);
  callback("pushbutton2");
  left(2, 29);
  left(30, 37);
  line({10.2, 20.7, 28.9}, {8.1, 15.6, 9.7}, 1);
  callback("pushbutton5");
  left(15.45, 11.85);
  const auto h = toolWindowHandles(toolWindows().perf_fig);
  hg::set(h["popupmenu1"], "Value", Value(2.0));
  callback("popupmenu1");
  user.press("OKButton");  // the estimated variogram
  callback("pushbutton3");
  // An added line of the linear method with another step.
  hg::set(h["popupmenu1"], "Value", Value(3.0));
  callback("popupmenu1");
  hg::set(h["edit1"], "String", Value("0.37"));
  callback("pushbutton18");
  const ProfileRow& row = editorState().p_handle.at(0);
  const Value M = exportMatrix(linesOf(row.axes));
  std::ofstream csv(out / "matrix.csv");
  csv.precision(17);
  for (std::size_t r = 0; r < M.rows(); ++r)
    for (std::size_t c = 0; c < M.cols(); ++c)
      csv << M.numbers()[c * M.rows() + r] << (c + 1 < M.cols() ? "," : "\n");
  csv.close();
  user.type("Edit1", "profile").type("Edit2", out.string()).press("OK");
  user.press("OKButton");
  callback("pushbutton16");
  ASSERT_TRUE(std::filesystem::exists(out / "profile.wk1"));
  callback("pushbutton4");
  const double layer = roleLayer("layerPerfiles");
  std::ofstream(out / "layer.txt")
      << hg::getappdata(fig(), "layers").cellTexts().at(static_cast<std::size_t>(layer) - 1)
      << "\n";
  dialogs.chooseFile((out / "drawing.dxf").string());
  k72("guardarDXF2D");
  ASSERT_TRUE(std::filesystem::exists(out / "drawing.dxf"));
}

}  // namespace
}  // namespace calvian::profiles
