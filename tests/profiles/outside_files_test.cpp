// Files for the outside tools (bench/profiles/outside_tools.sh): only when CALVIAN_OUTSIDE_DIR
// names a folder, the started program writes there a kriging profile's table with an added
// line of another step (the worksheet and the same matrix as text) and, after Cerrar, the 2-D
// DXF of the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "mainwin/tool_window_controls.h"
#include "platform/graphics/app_data.h"
#include "profile_window_fixture.h"
#include "profiles/profile_export.h"

namespace calvian {
namespace {

class OutsideFiles : public test::ProfileWindowTest {};

TEST_F(OutsideFiles, ProfileTableAndDrawing) {
  const char* dir = std::getenv("CALVIAN_OUTSIDE_DIR");
  if (!dir) GTEST_SKIP() << "CALVIAN_OUTSIDE_DIR not set";
  const std::filesystem::path out(dir);
  importPoints(survey(160, 5));
  openWindow();
  chooseData();
  // The profiles go to a layer of their own, made by the window's layer list.
  choose("popupmenu3", 3, [](hg::ScriptedUser& u) { u.type("Edit1", "Profiles").press("OK"); });
  choose("popupmenu1", 2);
  profile({6.2, 79.1}, {70.5, 88.3}, {{12.3, 8.1}, {57.9, 41.6}, {103.2, 22.4}},
          [](hg::ScriptedUser& u) { u.press("OKButton"); });  // the estimated variogram
  // An added line of the linear method with another step.
  choose("popupmenu1", 3);
  user.in(window()).type("edit1", "0.37").in(hg::kRoot).run();
  push("pushbutton18");
  const val::Value M = profiles::exportMatrix(profiles::linesOf(row(0).axes));
  std::ofstream csv(out / "matrix.csv");
  csv.precision(17);
  for (std::size_t r = 0; r < M.rows(); ++r)
    for (std::size_t c = 0; c < M.cols(); ++c)
      csv << M.numbers()[c * M.rows() + r] << (c + 1 < M.cols() ? "," : "\n");
  csv.close();
  push("pushbutton16", [&](hg::ScriptedUser& u) {
    u.type("Edit1", "profile").type("Edit2", out.string()).press("OK");
  });
  ASSERT_TRUE(std::filesystem::exists(out / "profile.wk1"));
  push("pushbutton4");
  const double layer = roleLayer("layerPerfiles");
  std::ofstream(out / "layer.txt")
      << hg::getappdata(fig(), "layers").cellTexts().at(static_cast<std::size_t>(layer) - 1)
      << "\n";
  dialogs.chooseFile((out / "drawing.dxf").string());
  menu("guardarDXF2D");
  ASSERT_TRUE(std::filesystem::exists(out / "drawing.dxf"));
}

}  // namespace
}  // namespace calvian
