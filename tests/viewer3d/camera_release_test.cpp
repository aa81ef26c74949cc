// What a quick release leaves moving, and what stops it.
#include <gtest/gtest.h>

#include <map>

#include "viewer_fixture.h"

namespace calvian {
namespace {

using test::ViewerTest;
using val::Value;

// Covers the motion that goes on after the button is let go: which modes and drags start it, what
// ends it, and how far each timer tick carries it. The tests advance the timer by hand with
// user.tick() and compare cameras before and after.
class CameraRelease : public ViewerTest {
 protected:
  CameraRelease() { startFromDefaultView = true; }
  // A fast drag: 20 pixels per event over 40 pixels, released at once.
  void fastDrag() { drag({{20, 0}, {40, 0}}, 0.01); }
  // Uses up one tick. The view angle is not compared, and a moving scene light does not count,
  // because only the camera is looked at.
  bool spinning() {
    const Camera before = camera();
    CameraUdata* u = viewer3d::getUdata();
    user.tick();
    const Camera after = camera();
    const bool moved =
        before.pos != after.pos || before.target != after.target || before.up != after.up;
    return moved && u && u->moving;
  }
  static char keyOf(const std::string& m) {
    static const std::map<std::string, char> keys = {{"orbit", 'o'},   {"orbitscenelight", 'l'},
                                                     {"pan", 'p'},     {"dollyhv", 'd'},
                                                     {"dollyfb", 'D'}, {"zoom", 'z'},
                                                     {"roll", 'r'},    {"walk", 'w'}};
    return keys.at(m);
  }
  // A missing record or a timer of 0 counts as stopped, so this can also be asked after the view
  // was closed.
  bool timerRunning() {
    const CameraUdata* u = viewer3d::getUdata();
    return u && u->timer != 0 && user.timerActive(u->timer);
  }
};

TEST_F(CameraRelease, AFastReleaseKeepsOrbitLightPanAndWalkMovingUntilStopped) {
  const std::vector<std::pair<const char*, std::function<void()>>> stops = {
      {"stop tool", [this] { tool("BTNStopCameraLightMotion"); }},
      {"next press", [] { clickIn(centre()); }},
      {"the close box", [this] { user.close(hg::get(demfig(), "Name").str()).run(); }},
  };
  for (const char* mode : {"orbit", "orbitscenelight", "pan", "walk"}) {
    for (const auto& [name, stop] : stops) {
      SCOPED_TRACE(std::string(mode) + ", " + name);
      // The close-box pass leaves the figure hidden, so the next pass has to bring it back before
      // using keys.
      if (!visible(demfig())) menu("menumdt");  // the terrain menu shows the model again
      key(keyOf(mode));
      const double azimuth = hg::view(demax())[0];
      fastDrag();
      ASSERT_TRUE(timerRunning());
      // In this mode the light travels while spinning() watches the camera, so the light's azimuth
      // is checked instead.
      if (std::string(mode) == "orbitscenelight") {
        const double az = udata().scenelights.front().az;
        user.tick(2);
        EXPECT_NE(udata().scenelights.front().az, az);
      } else {
        // Asked twice to show that the motion carries on beyond a single step.
        EXPECT_TRUE(spinning());
        EXPECT_TRUE(spinning());
      }
      if (std::string(mode) == "orbit") {
        EXPECT_NE(hg::view(demax())[0], azimuth);
      }
      stop();
      // One tick passes before the reference camera is taken; the three after it must change
      // nothing.
      user.tick();
      EXPECT_FALSE(timerRunning());
      const Camera still = camera();
      user.tick(3);
      expectSameCamera(camera(), still);
    }
  }
}

// Each of the first four rows breaks one condition for going on: time since the last step,
// distance from the press, or speed at the end. The last four repeat the fast drag exactly, so
// there the mode alone stops the motion.
TEST_F(CameraRelease, SlowOrShortDragsStopAtOnceAndZoomDollyRollNeverGoOn) {
  const struct {
    const char* mode;
    std::initializer_list<viewer3d::Offset> motions;
    double releaseAfter;
  } rows[] = {
      {"orbit", {{20, 0}, {40, 0}}, 0.6},   // slow: the last step is too old
      {"orbit", {{12, 0}, {25, 0}}, 0.01},  // short: not 30 pixels from the press
      {"orbit", {{36, 0}, {40, 0}}, 0.01},  // slow at the end: 4 pixels over the last two events
      {"pan", {{20, 0}, {40, 0}}, 0.6},      {"zoom", {{20, 0}, {40, 0}}, 0.01},
      {"dollyhv", {{20, 0}, {40, 0}}, 0.01}, {"dollyfb", {{20, 0}, {40, 0}}, 0.01},
      {"roll", {{20, 0}, {40, 0}}, 0.01},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    key(keyOf(r.mode));
    drag(r.motions, r.releaseAfter);
    EXPECT_FALSE(timerRunning());
    const Camera still = camera();
    user.tick(2);
    expectSameCamera(camera(), still);
  }
}

TEST_F(CameraRelease, AReleaseReturnsAtOnceAndEachTickIsOneStep) {
  fastDrag();  // the release scaled the last 20 pixels to 2: two degrees a step about z
  // Read after the release and before any tick, so the expected 10 degrees are five ticks of 2 and
  // nothing from the drag itself.
  const double az0 = hg::view(demax())[0];
  user.tick(5);
  double turned = hg::view(demax())[0] - az0;
  // Undoes a wrap of the azimuth: from -175 to 175 reads as 350, which becomes -10.
  if (turned > 180) turned -= 360;
  EXPECT_NEAR(std::abs(turned), 10, 1e-6);
}

}  // namespace
}  // namespace calvian
