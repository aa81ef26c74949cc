// The scene light: made by the first press, switched by its tool, turned with the camera or on
// its own, reset from the Tools menu.
#include "viewer3d/scene_light.h"

#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace calvian {
namespace {

using test::ViewerTest;
using val::Value;

class SceneLightTest : public ViewerTest {
 protected:
  static hg::Handles lights() {
    return hg::findall(demax(), hg::Query().tag("mycameratoolbarScenelight"));
  }
  static const SceneLight& entry() { return udata().scenelights.at(0); }
};

TEST_F(SceneLightTest, TheFirstPressMakesOneHiddenLightAtThirtyThirty) {
  EXPECT_TRUE(lights().empty());
  clickIn(centre());
  clickIn(centre());
  ASSERT_EQ(udata().scenelights.size(), 1u);
  EXPECT_EQ(entry().ax, demax());
  EXPECT_FALSE(entry().on);
  EXPECT_EQ(entry().az, 30);
  EXPECT_EQ(entry().el, 30);
  ASSERT_EQ(lights().size(), 1u);
  EXPECT_EQ(lights().front(), entry().h);
  EXPECT_EQ(hg::get(entry().h, "Visible").str(), "off");
  EXPECT_EQ(hg::get(entry().h, "HandleVisibility").str(), "off");
}

TEST_F(SceneLightTest, TheLightTurnsWithTheCameraTogglesAndResets) {
  tool("BTNToggleSceneLight");
  EXPECT_TRUE(entry().on);
  EXPECT_EQ(hg::get(entry().h, "Visible").str(), "on");
  const Value before = hg::get(entry().h, "Position");
  drag({{25, 0}});
  EXPECT_NE(hg::get(entry().h, "Position"), before);
  // The light keeps its place relative to the camera: the same as placing it anew.
  const Value turned = hg::get(entry().h, "Position");
  hg::camlight(entry().h, 30, 30, "infinite");
  EXPECT_EQ(hg::get(entry().h, "Position"), turned);

  tool("orbitscenelight");
  drag({{-14, 21}});
  EXPECT_DOUBLE_EQ(entry().az, 16);
  EXPECT_DOUBLE_EQ(entry().el, 51);
  menuRow("MENUTOOLSResetSceneLight");
  EXPECT_EQ(entry().az, 30);
  EXPECT_EQ(entry().el, 30);

  tool("BTNToggleSceneLight");  // off, in light-orbit mode: back to orbit
  EXPECT_FALSE(entry().on);
  EXPECT_EQ(hg::get(entry().h, "Visible").str(), "off");
  EXPECT_EQ(mode(), "orbit");
  EXPECT_EQ(hg::get(toolHandle("orbit"), "State").str(), "on");
  EXPECT_EQ(hg::get(toolHandle("orbitscenelight"), "State").str(), "off");
}

TEST_F(SceneLightTest, TheLightOrbitWrapsOverTheTop) {
  key('l');
  // Round to azimuth 180 at elevation 80: there a drag upwards lowers the elevation value.
  drag({{150, 0}});
  drag({{0, -50}});
  ASSERT_NEAR(entry().az, 180, 1e-9);
  ASSERT_NEAR(entry().el, 80, 1e-9);
  drag({{0, 5}});
  EXPECT_NEAR(entry().el, 75, 1e-9);
  // Round to azimuth 10 at elevation 85; past 90 it gives el 180 - 95 and az 180 + 10.
  drag({{190, 0}});
  drag({{0, 10}});
  ASSERT_NEAR(entry().az, 10, 1e-9);
  ASSERT_NEAR(entry().el, 85, 1e-9);
  drag({{0, 10}});
  EXPECT_NEAR(entry().el, 85, 1e-9);
  EXPECT_NEAR(entry().az, 190, 1e-9);
  EXPECT_TRUE(entry().on);
}

TEST(SceneLightWords, OnOffAndCameraObjects) {
  EXPECT_EQ(viewer3d::bool2OnOff(false), "off");
  EXPECT_EQ(viewer3d::bool2OnOff(true), "on");
  EXPECT_FALSE(viewer3d::iscameraobj(hg::kRoot));
}

}  // namespace
}  // namespace calvian
