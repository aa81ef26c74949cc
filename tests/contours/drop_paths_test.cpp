// Drop and bubble paths from the contour window with the real path helpers, and their animation
// counted through the scripted user's pauses.
#include "contours/drop_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/job_hooks.h"
#include "app/tool_windows.h"
#include "contours/menucnivel_export.h"
#include "contours/path_animation.h"
#include "mainwin/tool_window_controls.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/error.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/contour_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "tool_windows_fixture.h"

namespace calvian::contours {
namespace {

using val::Value;

class DropPathsTest : public test::ToolWindowsTest {
 protected:
  DropPathsTest() {
    contourState().Gotas.clear();
    useVariogram(4, 1, 30, 2);
    hg::set(handles()["radiobutton8"], "Value", Value(0.0));
  }
  ~DropPathsTest() override { contourState().Gotas.clear(); }

  // A quadratic drift reproduces the bowl and the dome.
  static void useVariogram(double model, double sill, double range, double P) {
    Value v = Value::structure();
    for (const auto& [k, x] : {std::pair{"Sill", sill},
                               {"b", 0.0},
                               {"r", 0.0},
                               {"Range", range},
                               {"model", model},
                               {"P", P}})
      v.setField(k, Value(x));
    v.setField("Polin", Value("monom   "));
    v.setField("linaje", Value("specified"));
    terrainState().variograma = v;
  }
  static dialogs::GuiHandles handles() { return toolWindowHandles(toolWindows().cniv_fig); }
  static void callback(const char* tag) {
    menucnivel().call(std::string(tag) + "_Callback", handles()[tag]);
  }
  std::string enable(const char* tag) { return hg::get(handles()[tag], "Enable").str(); }

  // Irregular survey points of a surface over the plan square [0, 30]² (relative to X0, Y0).
  void survey(double (*z)(double, double)) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    auto& d = drawingState().seleccionados;
    d.clear();
    for (int i = 0; i < 70; ++i) {
      const double x = 30 * u(rng), y = 30 * u(rng);
      d.push_back({X0 + x, Y0 + y, z(x, y), double(i + 1)});
    }
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {30.0, 0.0}, {30.0, 30.0}, {0.0, 30.0}})
      d.push_back({X0 + x, Y0 + y, z(x, y), 0});
  }
  static double bowl(double x, double y) {
    return 0.1 * ((x - 14) * (x - 14) + (y - 16) * (y - 16));
  }
  static double dome(double x, double y) {
    return 40 - 0.1 * ((x - 15) * (x - 15) + (y - 13) * (y - 13));
  }

  void clickPlan(double x, double y) { user.click("QUELVARAXES", X0 + x, Y0 + y); }
  void enter() { user.key("\r", "return"); }
};

TEST_F(DropPathsTest, DropsEndInTheBowlAndBubblesAtTheTop) {
  survey(bowl);
  prefs().setField("AlgoritmoGota", Value(2.0));
  const std::size_t layersBefore = hg::getappdata(programState().fig, "layers").numel();
  clickPlan(5, 6);
  clickPlan(26, 24);
  clickPlan(4, 27);
  enter();
  callback("pushbutton19");
  const hg::Handles& gotas = contourState().Gotas;
  ASSERT_EQ(gotas.size(), 3u);
  const double layer = hg::get(gotas[0], "UserData").number(0);
  EXPECT_EQ(hg::getappdata(programState().fig, "layers").numel(), layersBefore + 1);
  EXPECT_EQ(layer, double(layersBefore + 1));
  EXPECT_EQ(drawingState().layersVisibles.back(), 1.0);
  const double starts[3][2] = {{5, 6}, {26, 24}, {4, 27}};
  for (std::size_t i = 0; i < gotas.size(); ++i) {
    SCOPED_TRACE(i);
    const auto x = hg::xdataOf(gotas[i]), y = hg::ydataOf(gotas[i]), z = hg::zdataOf(gotas[i]);
    ASSERT_GE(x.size(), 2u);
    EXPECT_NEAR(x[0], X0 + starts[i][0], 1e-9);  // click order
    EXPECT_NEAR(y[0], Y0 + starts[i][1], 1e-9);
    EXPECT_LT(std::hypot(x.back() - X0 - 14, y.back() - Y0 - 16), 1.5);
    EXPECT_EQ(z.size(), x.size());
    EXPECT_LT(z.back(), z.front());
    EXPECT_EQ(hg::get(gotas[i], "Tag").str(), "Gota");
    EXPECT_EQ(hg::get(gotas[i], "Color").toVector(), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(hg::get(gotas[i], "UserData").number(0), layer);
  }
  EXPECT_EQ(enable("pushbutton19"), "on");
  EXPECT_EQ(enable("pushbutton25"), "on");
  EXPECT_EQ(hg::get(programState().infoHandle, "String").str(), texto("INFOListo"));

  // Bubbles over a dome, by the first-order helper: red, up to the top, on the same layer.
  survey(dome);
  prefs().setField("AlgoritmoGota", Value(1.0));
  clickPlan(3, 4);
  enter();
  callback("pushbutton26");
  ASSERT_EQ(gotas.size(), 4u);
  const auto x = hg::xdataOf(gotas[3]), y = hg::ydataOf(gotas[3]);
  EXPECT_LT(std::hypot(x.back() - X0 - 15, y.back() - Y0 - 13), 1.5);
  EXPECT_EQ(hg::get(gotas[3], "Color").toVector(), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(hg::get(gotas[3], "UserData").number(0), layer);
  EXPECT_EQ(hg::getappdata(programState().fig, "layers").numel(), layersBefore + 1);
}

TEST_F(DropPathsTest, OutsideClicksEnterAndFewPoints) {
  survey(bowl);
  // A click outside the hull: the error, then the prompt goes on; Enter ends it.
  std::string seen;
  clickPlan(40, 10);
  user.then("read", [&] { seen = test::shownTexts(); }).press("OKButton");
  enter();
  callback("pushbutton19");
  EXPECT_NE(seen.find(texto("ERRORDebeSerPtoInterior")), std::string::npos);
  EXPECT_TRUE(contourState().Gotas.empty());
  EXPECT_EQ(enable("pushbutton19"), "on");
  EXPECT_EQ(enable("pushbutton26"), "on");
  EXPECT_EQ(enable("pushbutton25"), "off");
  EXPECT_EQ(hg::get(programState().infoHandle, "String").str(), texto("INFOListo"));

  // The typed variogram replaces the record, with the model the pop-up shows.
  hg::set(handles()["radiobutton8"], "Value", Value(1.0));
  hg::set(handles()["popupmenu2"], "Value", Value(2.0));
  hg::set(handles()["edit5"], "String", Value("3.5"));
  hg::set(handles()["edit4"], "String", Value("40"));
  enter();
  callback("pushbutton26");
  const Value& v = terrainState().variograma;
  EXPECT_EQ(v.findField("model")->number(0), 2);
  EXPECT_EQ(v.findField("Sill")->number(0), 3.5);
  EXPECT_EQ(v.findField("Range")->number(0), 40);
  EXPECT_EQ(v.findField("linaje")->str(), "specified");

  // Points on one line: an error and no picking (an unscripted prompt would fail the test).
  drawingState().seleccionados = {{X0, Y0, 1, 1}, {X0 + 5, Y0 + 5, 2, 2}, {X0 + 9, Y0 + 9, 3, 3}};
  user.press("OKButton");
  callback("pushbutton26");
  EXPECT_EQ(user.pending(), 0u);
}

TEST_F(DropPathsTest, AFailingHelperLeavesTheButtonsUsable) {
  survey(bowl);
  test::ScratchFolder helpers;
  const std::filesystem::path file = helpers.path() / "tavrop-gota2";
  std::ofstream(file) << "#!/bin/sh\nexit 3\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  remote::setHelperDir(helpers.path());
  prefs().setField("AlgoritmoGota", Value(2.0));
  clickPlan(5, 6);
  user.press("OKButton");  // the helper's error line; the picking ends
  callback("pushbutton19");
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(contourState().Gotas.empty());
  EXPECT_EQ(enable("pushbutton19"), "on");
  EXPECT_EQ(enable("pushbutton26"), "on");
  EXPECT_EQ(hg::get(programState().infoHandle, "String").str(), texto("INFOListo"));
}

TEST_F(DropPathsTest, CometStepsAndNothingLeftBehind) {
  const std::size_t before = hg::allChildren(ax()).size();
  const auto path = [](std::size_t m) {
    std::vector<double> x, y;
    for (std::size_t i = 0; i < m; ++i) {
      x.push_back(X0 + 1.3 * double(i));
      y.push_back(Y0 + 0.2 * double(i * i));
    }
    return std::pair{x, y};
  };
  struct Case {
    std::size_t m;
    int planePauses, spacePauses;
  };
  for (const Case& c : {Case{4, 3, 3}, Case{20, 21, 17}, Case{1, 0, 0}}) {
    SCOPED_TRACE(c.m);
    const auto [x, y] = path(c.m);
    int start = user.pauses();
    cometMorvela(x, y, 0.1, 3, ax());
    EXPECT_EQ(user.pauses() - start, c.planePauses);
    start = user.pauses();
    comet3Morvela(x, y, y, 0.1, ax());
    EXPECT_EQ(user.pauses() - start, c.spacePauses);
    EXPECT_EQ(hg::allChildren(ax()).size(), before);
  }
  EXPECT_EQ(cometBodyLength(0.1, 4), 0);
  EXPECT_EQ(cometBodyLength(0.1, 20), 2);
  EXPECT_EQ(cometBodyLength(0.1, 15), 2);  // 1.5 rounds away from zero
  EXPECT_THROW(cometMorvela({}, {}, 0.1, 3, ax()), Error);

  // The replay button is off while an animation runs, and the animation stops when its axes go.
  hg::set(handles()["pushbutton25"], "Enable", Value("on"));
  const auto [x, y] = path(20);
  std::string during;
  user.duringPause().then("look",
                          [&] { during = hg::get(handles()["pushbutton25"], "Enable").str(); });
  user.duringWaits();
  cometMorvela(x, y, 0.1, 3, ax());
  EXPECT_EQ(during, "off");
  EXPECT_EQ(enable("pushbutton25"), "on");
  const hg::Handle other = hg::create(hg::Type::Axes, fig(), {});
  user.duringPause().then("close", [&] { hg::deleteObject(other); });
  user.duringWaits();
  cometMorvela(x, y, 0.1, 3, other);
  EXPECT_FALSE(pathAnimationRunning());
}

TEST_F(DropPathsTest, ReplayDropsGonePathsAndDisablesItselfWhenNoneIsLeft) {
  const auto line = [&](double dx) {
    return hg::create(hg::Type::Line, ax(),
                      {{"XData", Value::row({X0 + dx, X0 + dx + 2, X0 + dx + 3, X0 + dx + 5})},
                       {"YData", Value::row({Y0, Y0 + 1, Y0 + 3, Y0 + 4})},
                       {"Tag", "Gota"},
                       {"UserData", Value(1.0)}});
  };
  hg::Handles& gotas = contourState().Gotas;
  gotas = {line(1), line(2), line(3), line(4)};
  const hg::Handle deleted = gotas[1], soft = gotas[2];
  hg::deleteObject(deleted);
  hg::set(soft, "UserData", Value(-2.0));
  const std::size_t before = hg::allChildren(ax()).size();
  hg::set(handles()["pushbutton25"], "Enable", Value("on"));
  const int start = user.pauses();
  callback("pushbutton25");
  EXPECT_EQ(user.pauses() - start, 2 * 3);  // two paths of four points
  EXPECT_EQ(gotas.size(), 2u);
  EXPECT_EQ(hg::allChildren(ax()).size(), before);
  EXPECT_EQ(enable("pushbutton25"), "on");

  for (hg::Handle h : hg::Handles(gotas)) hg::deleteObject(h);
  callback("pushbutton25");
  EXPECT_TRUE(gotas.empty());
  EXPECT_EQ(enable("pushbutton25"), "off");
}

}  // namespace
}  // namespace calvian::contours
