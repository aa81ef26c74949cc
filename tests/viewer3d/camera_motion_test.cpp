// The camera steps of each mode, driven by drags in the view and the arrow keys.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "viewer_fixture.h"

namespace calvian {
namespace {

using test::ViewerTest;
using val::Value;
using viewer3d::Offset;

// Checks the camera arithmetic of each mode by pairing a gesture with the direct hg camera calls
// that should have the same effect. The tests pick a mode and an axis, drag or press an arrow key,
// and compare; the limits of zoom, walk and orbit are then measured on the camera itself.
class CameraMotion : public ViewerTest {
 protected:
  CameraMotion() { startFromDefaultView = true; }
  // Runs from camera to target and is not normalised, so its length is the viewing distance that
  // the dolly and walk tests scale by.
  static hg::Point3 sight() {
    const hg::Point3 p = hg::campos(demax()), t = hg::camtarget(demax());
    return {t[0] - p[0], t[1] - p[1], t[2] - p[2]};
  }
  static double length(const hg::Point3& v) { return std::hypot(v[0], v[1], v[2]); }
  // A mode by its key, with a principal axis chosen on the toolbar while orbiting.
  void choose(const std::string& m, const std::string& coordsys) {
    // Case matters: 'd' and 'D' are two different dolly modes. An unknown mode name throws from
    // at().
    static const std::map<std::string, char> keys = {{"orbit", 'o'},   {"orbitscenelight", 'l'},
                                                     {"pan", 'p'},     {"dollyhv", 'd'},
                                                     {"dollyfb", 'D'}, {"zoom", 'z'},
                                                     {"roll", 'r'},    {"walk", 'w'}};
    // Orbit comes first because the axis buttons are disabled in some modes, zoom among them. The
    // wanted mode's key goes last, and for orbit the second 'o' does no harm, since a key keeps
    // its mode instead of switching it off.
    key('o');
    tool(coordsys);
    key(keys.at(m));
  }
};

TEST_F(CameraMotion, EachModeMovesTheCameraByItsAmount) {
  // Read once and captured by value in the pan rows, which therefore stand ahead of the zoom rows
  // that change this angle.
  const double cva = hg::camva(demax());
  const struct {
    const char* mode;
    const char* coordsys;
    Offset drag;
    std::function<void()> expected;
  } rows[] = {
      {"orbit",
       "z",
       {14, -9},
       [] {
         // With a principal axis chosen, the up vector is expected on that axis before the turn.
         // Both drag components change sign: {14, -9} becomes -14 and 9 degrees.
         hg::camup(demax(), {0, 0, 1});
         hg::camorbit(demax(), -14, 9, "data", "z");
       }},
      {"orbit", "none", {-23, 6}, [] { hg::camorbit(demax(), 23, -6, "none"); }},
      {"orbit",
       "x",
       {8, 3},
       [] {
         hg::camup(demax(), {1, 0, 0});
         hg::camorbit(demax(), -8, -3, "data", "x");
       }},
      {"pan",
       "z",
       {20, -10},
       [cva] {
         // Pan turns pixels into degrees by view angle / 500, so at an angle of 10 a drag of 20
         // pixels pans 0.4 degrees.
         hg::camup(demax(), {0, 0, 1});
         hg::campan(demax(), -20 * cva / 500, 10 * cva / 500, "data", "z");
       }},
      {"pan",
       "none",
       {-7, 12},
       [cva] { hg::campan(demax(), 7 * cva / 500, -12 * cva / 500, "none"); }},
      {"zoom", "z", {100, 0}, [] { hg::camzoom(demax(), 1.9); }},
      {"zoom", "z", {-35, 0}, [] { hg::camzoom(demax(), 0.5); }},
      {"zoom", "z", {7, 0}, [] { hg::camzoom(demax(), 1.1); }},
      {"dollyfb", "z", {0, 14}, [] { hg::camdolly(demax(), 0, 0, 0.2, "f"); }},
      {"dollyhv",
       "z",
       {31, -17},
       [] { hg::camdolly(demax(), -31, 17, 0, "movetarget", "pixels"); }},
  };
  // The zoom rows fit a factor of 1 + pixels / 70: 7 gives 1.1, -35 gives 0.5, and 100 would give
  // 2.43 but is held at 1.9. The 14 pixels of dollyfb give 14 / 70 = 0.2 in the same way.
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " " + r.coordsys);
    choose(r.mode, r.coordsys);
    expectActionDoes([&] { drag({r.drag}); }, r.expected);
  }
}

TEST_F(CameraMotion, ForwardCoversAFifthOfTheDistanceAndZoomIsClamped) {
  key('D');
  const double before = length(sight());
  drag({{0, 14}});
  EXPECT_NEAR(length(sight()), 0.8 * before, 1e-9 * before);
  key('z');
  const double va = hg::camva(demax());
  drag({{300, 200}});
  // Zooming in divides the view angle, so old angle over new is the factor applied, here at its
  // upper limit.
  EXPECT_NEAR(va / hg::camva(demax()), 1.9, 1e-9);
}

TEST_F(CameraMotion, WalkMovesHalfTheWayInThePlaneAcrossTheAxis) {
  key('w');
  const hg::Point3 p0 = hg::campos(demax()), t0 = hg::camtarget(demax());
  const hg::Point3 v = sight();
  const Offset c = centre();
  pressIn(c);
  now += 0.05;
  moveIn({c[0], c[1] + 350});
  // The button is still down: the walk advances on the timer tick, not on the pointer event.
  user.tick();  // one step of the walk
  const hg::Point3 p1 = hg::campos(demax()), t1 = hg::camtarget(demax());
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(p1[i] - p0[i], 0.5 * v[i], 1e-9 * length(v)) << i;
    EXPECT_NEAR(t1[i] - t0[i], 0.5 * v[i], 1e-9 * length(v)) << i;
  }
  // Height stays put even if the line of sight slopes, which is why the loop above compares only x
  // and y.
  EXPECT_NEAR(p1[2], p0[2], 1e-9 * length(v));
  // A long pause before the release keeps it from counting as a quick one, which would leave the
  // walk going.
  now += 2;
  releaseIn({c[0], c[1] + 350});
  user.tick(3);
  expectSameCamera(camera(), {p1, t1, hg::camup(demax()), hg::camva(demax())});
}

TEST_F(CameraMotion, RollTurnsByTheAngleAboutTheCentreWithoutNaN) {
  key('r');
  const struct {
    Offset from, to;
    double degrees;
  } rows[] = {
      {{10, 0}, {0, 10}, 90},       {{0, 10}, {10, 0}, -90},
      {{3.3, 7.7}, {6.6, 15.4}, 0},  // a radial drag, where acos of the rounded dot fails
      {{0, 0}, {25, 0}, 0},          // the press exactly at the centre
      {{-12.5, 0}, {0, 0}, 0},       // the pointer reaching the centre
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.degrees);
    expectActionDoes(
        [&] {
          // drag takes offsets from the press point, so the start is subtracted: from {10, 0} to
          // {0, 10} is a drag of {-10, 10}.
          drag({{r.to[0] - r.from[0], r.to[1] - r.from[1]}}, 1.0, r.from);
        },
        [&] {
          // For the zero rows nothing is called, so the camera must stay as it was.
          if (r.degrees != 0) hg::camroll(demax(), r.degrees);
        });
    for (double u : hg::camup(demax())) EXPECT_TRUE(std::isfinite(u));
  }
}

TEST_F(CameraMotion, ArrowKeysStepFivePixelsOrTwentyWhenRepeated) {
  tool("none");
  const struct {
    char key;
    double wait;
    std::function<void()> expected;
  } rows[] = {
      {28, 1.0, [] { hg::camorbit(demax(), 5, 0, "none"); }},
      {28, 0.1, [] { hg::camorbit(demax(), 20, 0, "none"); }},
      {30, 0.2, [] { hg::camorbit(demax(), 0, -20, "none"); }},
      {29, 0.5, [] { hg::camorbit(demax(), -5, 0, "none"); }},
      {31, 0.35, [] { hg::camorbit(demax(), 0, 5, "none"); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.key));
    // The wait since the previous key decides the step, so the order of rows matters: 0.1 and 0.2
    // give 20 pixels, 0.35 and longer give 5. The key need not be the same one, as the row for 30
    // follows 28.
    now += r.wait;
    expectActionDoes([&] { key(r.key); }, r.expected);
    EXPECT_FALSE(udata().moving);
    EXPECT_EQ(udata().timer, 0);
  }
}

TEST_F(CameraMotion, UpsideDownTheOrbitReversesAndTheUpVectorPointsDown) {
  // Turned over the top with no principal axis, then about z again.
  tool("none");
  // Without a principal axis the up vector turns with the camera, so 150 degrees of elevation
  // leaves it pointing down.
  drag({{0, -150}});
  ASSERT_LT(hg::camup(demax())[2], 0);
  tool("z");
  expectActionDoes(
      [&] {
        drag({{12, 0}});
      },
      [] {
        // Compared with the upright case both signs flip: up is -z, and 12 pixels turn +12
        // degrees, not -12.
        hg::camup(demax(), {0, 0, -1});
        hg::camorbit(demax(), 12, 0, "data", "z");
      });
  const hg::Point3 up = hg::camup(demax());
  EXPECT_NEAR(up[0] / up[2], 0, 1e-9);
  EXPECT_NEAR(up[1] / up[2], 0, 1e-9);
  EXPECT_LT(up[2], 0);
}

TEST_F(CameraMotion, AnAxisAlongTheLineOfSightChangesOnlyTheRecordAndTheButtons) {
  // The camera is put straight above the target (and a hair away from it), a place a user
  // reaches only by chance.
  const hg::Point3 t = hg::camtarget(demax());
  for (double tilt : {0.0, 1e-4}) {
    SCOPED_TRACE(tilt);
    // Leaves z unselected at the start of the second pass too.
    tool("none");
    hg::camup(demax(), {0, 1, 0});
    hg::campos(demax(), {t[0] + tilt * 900, t[1], t[2] + 900});
    // An up vector along z would be parallel to the line of sight and leave the view undefined, so
    // up must stay on y while the choice is still recorded.
    tool("z");
    EXPECT_EQ(udata().coordsys, "z");
    EXPECT_EQ(hg::get(toolHandle("z"), "State").str(), "on");
    const hg::Point3 up = hg::camup(demax());
    EXPECT_NEAR(up[0] / up[1], 0, 1e-9);
    EXPECT_NEAR(up[2] / up[1], 0, 1e-9);
    // An orbit about z from above keeps the up vector too.
    drag({{10, 0}});
    for (double u : hg::camup(demax())) EXPECT_TRUE(std::isfinite(u));
    const hg::Point3 after = hg::camup(demax());
    // Below 0.5 means up stays more than 60 degrees away from the z axis.
    EXPECT_LT(std::abs(after[2]) / std::hypot(after[0], after[1], after[2]), 0.5);
  }
  // x lies across the line of sight, so this choice does move the up vector.
  tool("x");
  const hg::Point3 up = hg::camup(demax());
  EXPECT_GT(up[0], 0);
  EXPECT_NEAR(up[1] / up[0], 0, 1e-9);
}

}  // namespace
}  // namespace calvian
