// From the main window's menu to drop paths kept in a saved job: the Calculate menu row opens the
// contour window, the data are chosen by polygon, paths are clicked with the real helper, the
// job is saved, emptied by a new job and reopened, and the replay animates the reopened paths.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/job_hooks.h"
#include "app/tool_windows.h"
#include "contours/menucnivel_export.h"
#include "contours/path_animation.h"
#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "state/contour_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/method_switch.h"
#include "tool_windows_fixture.h"

namespace calvian::contours {
namespace {

using val::Value;

class DropsJobTest : public test::ToolWindowsTest {
 protected:
  DropsJobTest() { contourState().Gotas.clear(); }
  ~DropsJobTest() override { contourState().Gotas.clear(); }
  static dialogs::GuiHandles handles() { return toolWindowHandles(toolWindows().cniv_fig); }
};

TEST_F(DropsJobTest, PathsFromTheMenuAreSavedReopenedAndReplayed) {
  // Survey points of a bowl, irregular, with a repeated place.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0, 1);
  const auto bowl = [](double x, double y) {
    return 0.1 * ((x - 18) * (x - 18) + (y - 14) * (y - 14));
  };
  for (int i = 0; i < 90; ++i) {
    const double x = 4 + 30 * u(rng), y = 3 + 23 * u(rng);
    point(x, y, bowl(x, y));
  }
  point(20.5, 9.25, bowl(20.5, 9.25));
  point(20.5, 9.25, bowl(20.5, 9.25));

  // Calculate › Drop and bubble paths..., then the data polygon around every point.
  user.menu("menugotas");
  user.run();
  ASSERT_EQ(hg::get(toolWindows().cniv_fig, "Visible").str(), "on");
  user.press("pushbutton10");
  user.run();
  user.press("OKButton");  // the summary of the chosen points
  for (const auto& [x, y] : {std::pair{2.0, 1.0}, {37.0, 1.5}, {36.5, 28.0}}) left(x, y);
  right(2.5, 28.5);
  ASSERT_EQ(drawingState().seleccionados.size(), 92u);

  // Kriging with a quadratic drift and the variogram typed in the window.
  user.pick("popupmenu1", 2);
  user.run();
  Value v = Value::structure();
  for (const auto& [k, x] : {std::pair{"Sill", 1.0},
                             {"b", 0.0},
                             {"r", 0.0},
                             {"Range", 30.0},
                             {"model", 4.0},
                             {"P", 2.0}})
    v.setField(k, Value(x));
  v.setField("Polin", Value("monom   "));
  v.setField("linaje", Value("calculated"));
  terrainState().variograma = v;
  hg::set(handles()["edit4"], "String", Value("30"));
  hg::set(handles()["edit5"], "String", Value("1"));
  terrain::verSiHabilito(handles());
  ASSERT_EQ(hg::get(handles()["pushbutton19"], "Enable").str(), "on");

  // Two drops clicked in the plan, then Enter.
  programState().DebeGuardar = false;
  user.press("pushbutton19");
  user.click("QUELVARAXES", X0 + 11, Y0 + 9);
  user.click("QUELVARAXES", X0 + 27, Y0 + 20);
  user.key("\r", "return");
  user.run();
  ASSERT_EQ(user.pending(), 0u);
  const hg::Handles paths = contourState().Gotas;
  ASSERT_EQ(paths.size(), 2u);
  std::vector<std::vector<double>> xs;
  for (hg::Handle h : paths) {
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    EXPECT_LT(std::hypot(x.back() - X0 - 18, y.back() - Y0 - 14), 1.5);
    xs.emplace_back(x.begin(), x.end());
  }
  EXPECT_TRUE(programState().DebeGuardar);

  // Saved, emptied by a new job, reopened.
  const std::string path = (home / "drops.tmt").string();
  dialogs.chooseFile(path);
  k72("salvarComo");
  k72("nuevo");
  EXPECT_TRUE(contourState().Gotas.empty());
  dialogs.chooseFile(path);
  k72("abrir");
  const hg::Handles reopened = contourState().Gotas;
  ASSERT_EQ(reopened.size(), 2u);
  for (std::size_t i = 0; i < reopened.size(); ++i) {
    EXPECT_EQ(hg::xdataOf(reopened[i]).size(), xs[i].size());
    EXPECT_EQ(hg::xdataOf(reopened[i])[0], xs[i][0]);  // oldest first
    EXPECT_EQ(hg::get(reopened[i], "Tag").str(), "Gota");
  }
  const Value layers = hg::getappdata(fig(), "layers");
  EXPECT_EQ(layers.cellTexts().at(std::size_t(hg::get(reopened[0], "UserData").number(0)) - 1),
            texto("LAYERGota"));

  // The replay animates both: the main runs of their comets, nothing left behind.
  const std::size_t objects = hg::allChildren(ax()).size();
  int expected = 0;
  for (const auto& x : xs) expected += int(x.size()) - 1 + cometBodyLength(0.1, x.size());
  const int start = user.pauses();
  k72("menugotas");
  hg::set(handles()["pushbutton25"], "Enable", Value("on"));
  user.press("pushbutton25");
  user.run();
  EXPECT_EQ(user.pauses() - start, expected);
  EXPECT_EQ(hg::allChildren(ax()).size(), objects);
}

}  // namespace
}  // namespace calvian::contours
