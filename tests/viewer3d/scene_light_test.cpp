#include "viewer3d/scene_light.h"

#include <gtest/gtest.h>

#include "platform/graphics/delete_objects.h"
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
  void press() {
    const viewer3d::Offset c = centre();
    hg::mousePress(demfig(), c[0], c[1]);
    hg::mouseRelease(demfig(), c[0], c[1]);
  }
};

TEST_F(SceneLightTest, TheFirstPressMakesOneHiddenLightAtThirtyThirty) {
  press();
  press();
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
  viewer3d::mycameratoolbar("togglescenelight");
  EXPECT_TRUE(entry().on);
  EXPECT_EQ(hg::get(entry().h, "Visible").str(), "on");
  const Value before = hg::get(entry().h, "Position");
  drag({{25, 0}});
  EXPECT_NE(hg::get(entry().h, "Position"), before);
  // The light keeps its place relative to the camera: the same as placing it anew.
  const Value turned = hg::get(entry().h, "Position");
  hg::camlight(entry().h, 30, 30, "infinite");
  EXPECT_EQ(hg::get(entry().h, "Position"), turned);

  key('l');
  drag({{-14, 21}});
  EXPECT_DOUBLE_EQ(entry().az, 16);
  EXPECT_DOUBLE_EQ(entry().el, 51);
  viewer3d::mycameratoolbar("resetscenelight");
  EXPECT_EQ(entry().az, 30);
  EXPECT_EQ(entry().el, 30);

  hg::menuActivated(tool("BTNToggleSceneLight"));  // off, in light-orbit mode: back to orbit
  EXPECT_FALSE(entry().on);
  EXPECT_EQ(hg::get(entry().h, "Visible").str(), "off");
  EXPECT_EQ(mode(), "orbit");
  EXPECT_EQ(hg::get(tool("orbit"), "State").str(), "on");
}

TEST_F(SceneLightTest, TheLightOrbitWrapsOverTheTop) {
  key('l');
  press();
  udata().scenelights[0].az = 180;
  udata().scenelights[0].el = 80;
  // At azimuth 180 a drag upwards lowers the elevation value.
  drag({{0, 5}});
  EXPECT_DOUBLE_EQ(entry().el, 75);
  udata().scenelights[0].az = 10;
  udata().scenelights[0].el = 85;
  drag({{0, 10}});  // past 90: el 180 - 95, az 180 + 10
  EXPECT_DOUBLE_EQ(entry().el, 85);
  EXPECT_DOUBLE_EQ(entry().az, 190);
  EXPECT_TRUE(entry().on);
}

TEST_F(SceneLightTest, ADeletedLightComesBackAtTheDefaultAndReplacedAxesAreDropped) {
  key('l');
  drag({{12, 7}});
  ASSERT_NE(entry().az, 30);
  hg::deleteObject(entry().h);
  press();
  ASSERT_EQ(udata().scenelights.size(), 1u);
  EXPECT_EQ(entry().az, 30);
  EXPECT_EQ(entry().el, 30);
  EXPECT_EQ(lights().size(), 1u);

  // A reopened document brings new axes.
  const hg::Handle old = demax();
  const hg::Handle fresh = hg::create(hg::Type::Axes, demfig(), {{"Tag", "DEMax"}});
  hg::deleteObject(old);
  viewerState().DEMax = fresh;
  press();
  ASSERT_EQ(udata().scenelights.size(), 1u);
  EXPECT_EQ(entry().ax, fresh);
}

TEST(SceneLightWords, OnOffAndCameraObjects) {
  EXPECT_EQ(viewer3d::bool2OnOff(false), "off");
  EXPECT_EQ(viewer3d::bool2OnOff(true), "on");
  EXPECT_FALSE(viewer3d::iscameraobj(hg::kRoot));
}

}  // namespace
}  // namespace calvian
