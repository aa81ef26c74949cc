// From the main window's menu to drop paths kept in a saved job and used again after it is
// reopened: Calculate › Drop and bubble paths, the data polygon, kriging with a typed variogram,
// drops clicked in the plan with the real helper, File › Save as, New and Open, then the drop,
// bubble, replay, result-set and label controls pressed as the reopened job allows them.
#include <gtest/gtest.h>

#include <cmath>

#include "contour_drops_fixture.h"
#include "contours/path_animation.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/find_objects.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"

namespace calvian::contours {
namespace {

using val::Value;

class DropsJobTest : public test::ContourDropsFixture {
 protected:
  // The main runs of the comets of these paths: what a replay of them pauses.
  static int cometSteps(const hg::Handles& paths) {
    int steps = 0;
    for (hg::Handle h : paths) {
      const std::size_t m = hg::xdataOf(h).size();
      steps += int(m) - 1 + cometBodyLength(0.1, m);
    }
    return steps;
  }
  static double distanceToLow(hg::Handle path) {
    const auto x = hg::xdataOf(path), y = hg::ydataOf(path);
    return std::hypot(x.back() - X0 - 14, y.back() - Y0 - 16);
  }
};

TEST_F(DropsJobTest, PathsFromTheMenuAreSavedReopenedAndUsedAgain) {
  surveyOf(bowl);
  menu("menugotas");
  ASSERT_TRUE(shown());
  EXPECT_EQ(status(), texto("LEYENDAGOTAS"));
  chooseGround();
  ASSERT_EQ(drawingState().seleccionados.size(), 70u);
  typedKriging("1", "30");
  ASSERT_TRUE(enabled("pushbutton19"));

  // Two drops clicked in the plan, then Enter: both run down into the hollow.
  programState().DebeGuardar = false;
  tracePaths("pushbutton19", {{6.3, 8.9}, {24.7, 21.2}});
  const hg::Handles paths = contourState().Gotas;
  ASSERT_EQ(paths.size(), 2u);
  for (hg::Handle h : paths) EXPECT_LT(distanceToLow(h), 2.0);
  EXPECT_TRUE(programState().DebeGuardar);
  EXPECT_TRUE(enabled("pushbutton25"));
  std::vector<std::vector<double>> xs;
  for (hg::Handle h : paths) {
    const auto x = hg::xdataOf(h);
    xs.emplace_back(x.begin(), x.end());
  }

  // Saved, emptied by a new job, reopened: the paths come back oldest first.
  const std::string path = (home / "drops.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_TRUE(contourState().Gotas.empty());
  openJob(path);
  const hg::Handles reopened = contourState().Gotas;
  ASSERT_EQ(reopened.size(), 2u);
  for (std::size_t i = 0; i < reopened.size(); ++i) {
    const auto x = hg::xdataOf(reopened[i]);
    EXPECT_EQ(std::vector<double>(x.begin(), x.end()), xs[i]);
    EXPECT_EQ(hg::get(reopened[i], "Tag").str(), "Gota");
  }
  const Value layers = hg::getappdata(fig(), "layers");
  EXPECT_EQ(layers.cellTexts().at(std::size_t(hg::get(reopened[0], "UserData").number(0)) - 1),
            texto("LAYERGota"));

  // The reopened job's data chosen again, kriging calculated with the heights shown.
  menu("menugotas");
  chooseGround();
  typedKriging("1", "30");
  calculateBowl();
  ASSERT_FALSE(contourState().results.krigeado.H.empty());
  EXPECT_TRUE(enabled("pushbutton19"));
  EXPECT_TRUE(enabled("pushbutton25"));

  // The errors shown take the drops away; the heights picked again bring them and the replay
  // back, which animates the reopened paths and leaves nothing behind.
  pick("radiobutton4", 2);
  EXPECT_FALSE(enabled("pushbutton19"));
  EXPECT_FALSE(enabled("pushbutton25"));
  pick("radiobutton4", 1);
  EXPECT_TRUE(enabled("pushbutton26"));
  const std::size_t objects = hg::allChildren(ax()).size();
  const int start = user.pauses();
  press("pushbutton25");
  EXPECT_EQ(user.pauses() - start, cometSteps(reopened));
  EXPECT_EQ(hg::allChildren(ax()).size(), objects);

  // A bubble joins the reopened paths on the drops layer, red; Enter at once adds nothing.
  tracePaths("pushbutton26", {{15.1, 4.2}});
  ASSERT_EQ(contourState().Gotas.size(), 3u);
  const hg::Handle bubble = contourState().Gotas.back();
  EXPECT_EQ(hg::get(bubble, "Color").toVector(), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(hg::get(bubble, "UserData"), hg::get(reopened[0], "UserData"));
  tracePaths("pushbutton19", {});
  EXPECT_EQ(contourState().Gotas.size(), 3u);
  EXPECT_EQ(status(), texto("INFOListo"));

  // The label button labels the height contours where the user clicks.
  const hg::Handle line = contourState().results.krigeado.H.front();
  const auto lx = hg::xdataOf(line), ly = hg::ydataOf(line);
  user.in(window()).press("pushbutton2").in(hg::kRoot);
  user.click("QUELVARAXES", lx[lx.size() / 2], ly[ly.size() / 2]);
  user.key("\r", "return");
  user.run();
  ASSERT_EQ(contourState().results.krigeado.clabel.size(), 1u);
  EXPECT_EQ(hg::get(contourState().results.krigeado.clabel[0], "String").str(),
            val::num2str(hg::zdataOf(line)[0]));
}

// "Animar Gota" is usable exactly when there are paths to replay: not after a kriging run that
// drew none, nor after New; after a drop, and after Open of a job that holds drops.
TEST_F(DropsJobTest, TheReplayIsUsableExactlyWhenThereArePaths) {
  const auto krige = [this] {
    surveyOf(bowl);
    menu("menugotas");
    chooseGround();
    typedKriging("1", "30");
    calculateBowl();
    ASSERT_FALSE(contourState().results.krigeado.H.empty());
    ASSERT_TRUE(enabled("pushbutton19"));
  };
  krige();
  EXPECT_FALSE(enabled("pushbutton25")) << "no path to replay after kriging";
  tracePaths("pushbutton19", {{6.3, 8.9}});
  ASSERT_EQ(contourState().Gotas.size(), 1u);
  EXPECT_TRUE(enabled("pushbutton25"));

  const std::string path = (home / "one drop.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_FALSE(enabled("pushbutton25")) << "after New";
  krige();
  EXPECT_FALSE(enabled("pushbutton25")) << "after New and kriging";
  saveJobAs((home / "no drops.tmt").string());
  openJob(path);
  ASSERT_EQ(contourState().Gotas.size(), 1u);
  EXPECT_TRUE(enabled("pushbutton25")) << "after Open of a job with a drop";
  newJob();
  openJob((home / "no drops.tmt").string());
  EXPECT_FALSE(enabled("pushbutton25")) << "after Open of a job without drops";
}

}  // namespace
}  // namespace calvian::contours
