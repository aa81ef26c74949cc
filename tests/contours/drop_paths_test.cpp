// Drop and bubble paths from the contour window with the real path helpers, the window's drop,
// bubble and replay buttons as the kriging result set and the paths allow them, and the comet
// animation counted through the scripted user's pauses.
#include "contours/drop_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "contour_drops_fixture.h"
#include "contours/path_animation.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/error.h"
#include "remote/exchange_folders.h"
#include "scratch_folder.h"
#include "shown_texts.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"

namespace calvian::contours {
namespace {

using val::Value;

class DropPathsTest : public test::ContourDropsFixture {
 protected:
  // Bowl data chosen in the window opened by Calculate › Drop and bubble paths, with kriging.
  void bowlReady() {
    surveyOf(bowl);
    menu("menugotas");
    chooseGround();
    typedKriging("1", "30");
  }
  static std::size_t layerCount() { return hg::getappdata(fig(), "layers").numel(); }
  // The main runs of the comets of these paths: what a replay of them pauses.
  static int cometSteps(const hg::Handles& paths) {
    int steps = 0;
    for (hg::Handle h : paths) {
      const std::size_t m = hg::xdataOf(h).size();
      steps += int(m) - 1 + cometBodyLength(0.1, m);
    }
    return steps;
  }
};

TEST_F(DropPathsTest, DropsEndInTheHollowAndBubblesAtTheTop) {
  bowlReady();
  menu("setearAlgoritmoGotas2");
  const std::size_t layersBefore = layerCount();
  const double starts[3][2] = {{5.2, 6.1}, {26.3, 24.4}, {4.1, 27.2}};
  tracePaths("pushbutton19", {{5.2, 6.1}, {26.3, 24.4}, {4.1, 27.2}});
  const hg::Handles& gotas = contourState().Gotas;
  ASSERT_EQ(gotas.size(), 3u);
  const double layer = hg::get(gotas[0], "UserData").number(0);
  EXPECT_EQ(layerCount(), layersBefore + 1);
  EXPECT_EQ(layer, double(layersBefore + 1));
  EXPECT_EQ(drawingState().layersVisibles.back(), 1.0);
  for (std::size_t i = 0; i < gotas.size(); ++i) {
    SCOPED_TRACE(i);
    const auto x = hg::xdataOf(gotas[i]), y = hg::ydataOf(gotas[i]), z = hg::zdataOf(gotas[i]);
    ASSERT_GE(x.size(), 2u);
    EXPECT_NEAR(x[0], X0 + starts[i][0], 1e-6);  // click order
    EXPECT_NEAR(y[0], Y0 + starts[i][1], 1e-6);
    EXPECT_LT(std::hypot(x.back() - X0 - 14, y.back() - Y0 - 16), 2.0);
    EXPECT_EQ(z.size(), x.size());
    EXPECT_LT(z.back(), z.front());
    EXPECT_EQ(hg::get(gotas[i], "Tag").str(), "Gota");
    EXPECT_EQ(hg::get(gotas[i], "Color").toVector(), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(hg::get(gotas[i], "UserData").number(0), layer);
  }
  EXPECT_TRUE(enabled("pushbutton19"));
  EXPECT_TRUE(enabled("pushbutton25"));
  EXPECT_EQ(status(), texto("INFOListo"));

  // Bubbles over a dome surveyed beside it, by the first-order helper: red, up to the top, on
  // the same layer.
  surveyOf(dome, 40, 5, "dome.csv");
  chooseGround(40);
  typedKriging("1", "30");
  menu("setearAlgoritmoGotas1");
  tracePaths("pushbutton26", {{43.2, 4.4}});
  ASSERT_EQ(gotas.size(), 4u);
  const auto x = hg::xdataOf(gotas[3]), y = hg::ydataOf(gotas[3]);
  EXPECT_LT(std::hypot(x.back() - X0 - 55, y.back() - Y0 - 13), 2.0);
  EXPECT_EQ(hg::get(gotas[3], "Color").toVector(), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(hg::get(gotas[3], "UserData").number(0), layer);
  EXPECT_EQ(layerCount(), layersBefore + 1);
}

TEST_F(DropPathsTest, OutsideClicksEnterTheTypedVariogramAndPointsOnALine) {
  bowlReady();
  // A click outside the hull: the error, then the prompt goes on; Enter ends it.
  std::string seen;
  user.in(window()).press("pushbutton19").in(hg::kRoot);
  user.click("QUELVARAXES", X0 + 30.6, Y0 + 10);
  user.then("read", [&] { seen = test::shownTexts(); }).press("OKButton");
  user.key("\r", "return");
  user.run();
  EXPECT_NE(seen.find(texto("ERRORDebeSerPtoInterior")), std::string::npos);
  EXPECT_TRUE(contourState().Gotas.empty());
  EXPECT_TRUE(enabled("pushbutton19"));
  EXPECT_TRUE(enabled("pushbutton26"));
  EXPECT_FALSE(enabled("pushbutton25"));
  EXPECT_EQ(status(), texto("INFOListo"));

  // The variogram typed in the window replaces the record, with the model the pop-up shows.
  pick("popupmenu2", 2);
  type("edit5", "3.5");
  type("edit4", "40");
  tracePaths("pushbutton26", {});
  const Value& v = terrainState().variograma;
  EXPECT_EQ(v.findField("model")->number(0), 2);
  EXPECT_EQ(v.findField("Sill")->number(0), 3.5);
  EXPECT_EQ(v.findField("Range")->number(0), 40);
  EXPECT_EQ(v.findField("linaje")->str(), "specified");

  // Data points on one line: an error and no picking (an unscripted prompt would fail the test).
  importPoints(
      {{X0 + 50.2, Y0 + 3.1, 430.2}, {X0 + 55.2, Y0 + 8.1, 431.7}, {X0 + 59.2, Y0 + 12.1, 433.1}},
      "line.csv");
  choosePolygon({{48.1, 1.2}, {61.3, 1.4}, {61.1, 14.2}, {48.4, 14.1}});
  ASSERT_EQ(drawingState().seleccionados.size(), 3u);
  typedKriging("1", "30");
  seen.clear();
  user.in(window()).press("pushbutton26").in(hg::kRoot);
  user.then("read", [&] { seen = test::shownTexts(); }).press("OKButton");
  user.run();
  EXPECT_NE(seen.find(texto("ERRORGotasPocosPuntos")), std::string::npos);
  EXPECT_EQ(user.pending(), 0u);
}

TEST_F(DropPathsTest, AFailingHelperLeavesTheButtonsUsable) {
  bowlReady();
  test::ScratchFolder helpers;
  const std::filesystem::path file = helpers.path() / "tavrop-gota2";
  std::ofstream(file) << "#!/bin/sh\nexit 3\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  remote::setHelperDir(helpers.path());
  menu("setearAlgoritmoGotas2");
  user.in(window()).press("pushbutton19").in(hg::kRoot);
  user.click("QUELVARAXES", X0 + 5.2, Y0 + 6.1);
  user.press("OKButton");  // the helper's error line; the picking ends
  user.run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(contourState().Gotas.empty());
  EXPECT_TRUE(enabled("pushbutton19"));
  EXPECT_TRUE(enabled("pushbutton26"));
  EXPECT_EQ(status(), texto("INFOListo"));
}

// The window follows the result set its pop-up shows, also after a new job put it back on the
// heights while another set was shown before.
TEST_F(DropPathsTest, AfterANewJobTheDropsFollowTheHeightsShown) {
  bowlReady();
  calculateBowl();
  EXPECT_TRUE(enabled("pushbutton19"));
  pick("radiobutton4", 2);
  EXPECT_FALSE(enabled("pushbutton19"));
  EXPECT_FALSE(enabled("pushbutton26"));

  newJobWithoutSaving();
  bowlReady();
  calculateBowl();
  ASSERT_EQ(hg::get(control("radiobutton4"), "Value").number(0), 1);
  EXPECT_TRUE(enabled("pushbutton19"));
  tracePaths("pushbutton19", {{24.1, 7.3}});
  EXPECT_EQ(contourState().Gotas.size(), 1u);
}

TEST_F(DropPathsTest, ReplayFollowsTheHeightsAndDropsDeletedPaths) {
  bowlReady();
  calculateBowl();
  tracePaths("pushbutton19", {{5.2, 6.1}, {26.3, 24.4}, {4.1, 27.2}});
  const hg::Handles paths = contourState().Gotas;
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_TRUE(enabled("pushbutton25"));

  deletePath(paths[1]);

  // The errors shown take the replay away; the heights picked again bring it back.
  pick("radiobutton4", 2);
  EXPECT_FALSE(enabled("pushbutton25"));
  pick("radiobutton4", 1);
  ASSERT_TRUE(enabled("pushbutton25"));

  // The replay animates the two left, in order, is off while it runs and leaves nothing behind.
  const std::size_t before = hg::allChildren(ax()).size();
  std::string during;
  user.duringPause().then("look", [&] { during = enabled("pushbutton25") ? "on" : "off"; });
  user.duringWaits();
  const int start = user.pauses();
  press("pushbutton25");
  EXPECT_EQ(user.pauses() - start, cometSteps({paths[0], paths[2]}));
  EXPECT_EQ(contourState().Gotas, (hg::Handles{paths[0], paths[2]}));
  EXPECT_EQ(during, "off");
  EXPECT_EQ(hg::allChildren(ax()).size(), before);
  EXPECT_TRUE(enabled("pushbutton25"));

  // With every path deleted the replay empties the list and switches itself off.
  deletePath(paths[0]);
  deletePath(paths[2]);
  press("pushbutton25");
  EXPECT_TRUE(contourState().Gotas.empty());
  EXPECT_FALSE(enabled("pushbutton25"));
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

  // The animation stops when its axes go.
  const auto [x, y] = path(20);
  const hg::Handle other = hg::create(hg::Type::Axes, fig(), {});
  user.duringPause().then("close", [&] { hg::deleteObject(other); });
  user.duringWaits();
  cometMorvela(x, y, 0.1, 3, other);
  EXPECT_FALSE(pathAnimationRunning());
}

}  // namespace
}  // namespace calvian::contours
