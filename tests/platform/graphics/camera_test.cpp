/*
 * Checks the camera functions of 3-D axes: orbit, pan, dolly, zoom, roll, view, shape modes and
 * the light placed from the camera. Each test changes the camera through these functions, then
 * compares what the getters or a newly built AxesView report with values read beforehand or worked
 * out by hand. The fixture uses large survey coordinates and unequal axis spans, so tolerances are
 * often scaled by the camera's distance, and lengths that a turn should keep are measured in box
 * units, not data units.
 */
#include "platform/graphics/camera.h"

#include <cmath>
#include <functional>
#include <string>

#include "error_of.h"
#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

using test::errorOf;
using val::Value;

double len(const Point3& a) {
  return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}
Point3 minus(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
// The vector must not be zero: its length is the divisor, and a zero one would give NaN in each
// component.
Point3 unitOf(const Point3& a) {
  const double n = len(a);
  return {a[0] / n, a[1] / n, a[2] / n};
}
// A tolerance of 0 asks for exactly equal components, which the guard test uses to show that
// nothing moved.
void expectPointNear(const Point3& got, const Point3& want, double tol) {
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(got[d], want[d], tol) << "component " << d;
}

// Axes over survey coordinates with a box that is not a cube, in the default 3-D view.
class CameraTest : public GraphicsTest {
 protected:
  CameraTest() {
    view(ax, 3);
    axis(ax, "vis3d");
  }
  Handle fig =
      create(Type::Figure, kRoot, {{"Visible", "off"}, {"Position", row({0, 0, 640, 420})}});
  Handle ax = create(Type::Axes, fig,
                     {{"XLim", row({352017.5, 354480})},
                      {"YLim", row({6213490, 6216633})},
                      {"ZLim", row({351.25, 648.8})}});

  // Pixels of a data point.
  std::array<double, 2> px(const Point3& p) const {
    // A view is built on each call, so pixels taken before and after a camera change can be
    // compared.
    const auto q = AxesView(ax).toPixel(p[0], p[1], p[2]);
    return {q[0], q[1]};
  }
  double distance() const { return len(minus(campos(ax), camtarget(ax))); }
  // The camera-to-target distance as drawn (box units): the turns keep it.
  double drawnDistance(const Point3& pos, const Point3& target) const {
    // The spans differ (2462.5 in x, 3143 in y, 297.55 in z), so a turn that keeps this distance
    // may change the one in data units.
    const AxesView v(ax);
    return len(minus(v.toBoxUnits(pos), v.toBoxUnits(target)));
  }
};

TEST_F(CameraTest, OperationsKeepTheirInvariants) {
  // Coordinates run into the millions, so the checks below take their tolerances as fractions of
  // this starting distance.
  const double scale = len(minus(campos(ax), camtarget(ax)));
  struct Case {
    const char* name;
    std::function<void(Handle)> op;
    // Receives the camera as it was before op; the state after it is read from ax inside the
    // check.
    std::function<void(const Point3& pos, const Point3& target, const Point3& up, double va)> check;
  };
  const Case cases[] = {
      {"orbit about z keeps target and distance, up at z",
       [](Handle a) { camorbit(a, 37, 12, "data", "z"); },
       [&](const Point3& pos, const Point3& target, const Point3&, double) {
         expectPointNear(camtarget(ax), target, 1e-9 * scale);
         EXPECT_NEAR(drawnDistance(campos(ax), camtarget(ax)), drawnDistance(pos, target), 1e-12);
         const Point3 up = unitOf(camup(ax));
         // The absolute value accepts up along either direction of z.
         EXPECT_NEAR(std::fabs(up[2]), 1, 1e-12);
       }},
      {"free orbit there and back returns",
       [](Handle a) {
         camorbit(a, 25, 0, "none");
         camorbit(a, -25, 0, "none");
       },
       [&](const Point3& pos, const Point3&, const Point3& up, double) {
         expectPointNear(campos(ax), pos, 1e-9 * scale);
         expectPointNear(unitOf(camup(ax)), unitOf(up), 1e-9);
       }},
      {"pan keeps the position", [](Handle a) { campan(a, 4, -3, "none"); },
       [&](const Point3& pos, const Point3& target, const Point3&, double) {
         expectPointNear(campos(ax), pos, 1e-9 * scale);
         // Without this lower bound, a pan that did nothing would pass.
         EXPECT_GT(len(minus(camtarget(ax), target)), 1e-3 * scale);
       }},
      {"dolly moving the target keeps position - target",
       [](Handle a) {
         camdolly(a, 120, -40, 15, "movetarget", "data");
         camdolly(a, 0.1, 0.2, 0.3, "movetarget", "camera");
       },
       [&](const Point3& pos, const Point3& target, const Point3&, double) {
         // Position and target must shift by the same vector, in data units and in camera units
         // alike, so their difference stays. The next check makes sure that they moved at all.
         expectPointNear(minus(campos(ax), camtarget(ax)), minus(pos, target), 1e-7 * scale);
         EXPECT_GT(len(minus(campos(ax), pos)), 1);
       }},
      {"dolly by a fraction with the target fixed", [](Handle a) { camdolly(a, 0, 0, 0.2, "f"); },
       [&](const Point3& pos, const Point3& target, const Point3&, double) {
         expectPointNear(camtarget(ax), target, 1e-9 * scale);
         // Moving a fraction 0.2 of the way to a fixed target leaves 0.8 of the distance.
         EXPECT_NEAR(distance(), 0.8 * len(minus(pos, target)), 1e-9 * scale);
       }},
      {"zoom divides the view angle", [](Handle a) { camzoom(a, 1.9); },
       [&](const Point3&, const Point3&, const Point3&, double va) {
         EXPECT_NEAR(camva(ax), va / 1.9, 1e-12);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view(ax, 3);
    camorbit(ax, 10, 5, "none");  // not the automatic view
    // Read after the set-up and just before op, so that a check compares with this case's own
    // start, whatever earlier cases left behind.
    const Point3 pos = campos(ax), target = camtarget(ax), up = camup(ax);
    const double va = camva(ax);
    c.op(ax);
    c.check(pos, target, up, va);
  }
}

TEST_F(CameraTest, ADollyInPixelsMovesTheDrawnTargetByThatMuch) {
  for (const char* projection : {"orthographic", "perspective"}) {
    SCOPED_TRACE(projection);
    camproj(ax, projection);
    const Point3 target = camtarget(ax);
    const auto before = px(target);
    camdolly(ax, 10, 0, 0, "movetarget", "pixels");
    // The old target point is projected again, not the new target. The camera and its target went
    // 10 pixels to the right, so the point left behind is drawn 10 pixels further left.
    const auto after = px(target);
    EXPECT_NEAR(after[0] - before[0], -10, 1e-6);
    EXPECT_NEAR(after[1] - before[1], 0, 1e-6);
  }
}

TEST_F(CameraTest, ARollOfNinetyDegreesTurnsUpIntoTheFormerRight) {
  camorbit(ax, 15, -8, "none");
  const AxesView before(ax);
  // Taken before the roll, as the test compares the new up direction with the old right one.
  const Point3 right = before.screenRight();
  camroll(ax, 90);
  expectPointNear(AxesView(ax).screenUp(), right, 1e-9);
}

TEST_F(CameraTest, AFullTurnInDegreeStepsComesBackAndKeepsTheModelsSize) {
  const Point3 pos = campos(ax);
  // A vertical edge of the box keeps its drawn length when the camera turns about z.
  auto edgeLength = [&] {
    // The two points differ only in z, from the lower to the upper limit, so their pixel distance
    // is the drawn height of the box.
    const auto a = px({352017.5, 6213490, 351.25}), b = px({352017.5, 6213490, 648.8});
    return std::hypot(b[0] - a[0], b[1] - a[1]);
  };
  const double length = edgeLength();
  const double perUnit = AxesView(ax).pixelsPerBoxUnit()[0];
  for (int i = 0; i < 360; ++i) {
    camorbit(ax, 1, 0, "data", "z");
    ASSERT_NEAR(edgeLength(), length, 1.0) << "step " << i;
    // The drawing scale must hold at each step, not just at the end: a scale refitted to the
    // turned box would make the model swell and shrink during the turn.
    ASSERT_NEAR(AxesView(ax).pixelsPerBoxUnit()[0], perUnit, 1e-9 * perUnit);
  }
  expectPointNear(campos(ax), pos, 1e-6);
}

TEST_F(CameraTest, ViewReadsTheCameraBackAndThreeGivesTheDefault) {
  camorbit(ax, 20, 10, "data", "z");
  const auto azEl = view(ax);
  // The default view is -37.5 and 30 degrees; the orbit adds 20 and 10, which gives -17.5 and 40.
  EXPECT_NEAR(azEl[0], -17.5, 1e-9);
  EXPECT_NEAR(azEl[1], 40, 1e-9);
  expectNear(get(ax, "View"), {-17.5, 40});
  // Setting what was read moves nothing.
  const Point3 pos = campos(ax);
  view(ax, azEl);
  expectPointNear(campos(ax), pos, 1e-6);
  view(ax, 3);
  expectNear(get(ax, "View"), {-37.5, 30});
  EXPECT_NEAR(view(ax)[0], -37.5, 1e-9);
  EXPECT_NEAR(view(ax)[1], 30, 1e-9);
}

// The property follows from the other settings: fixing the data aspect ratio or the view angle
// turns it off, and axis normal drops those settings and turns it on again. It cannot be set
// directly, as the last check shows.
TEST_F(CameraTest, WarpToFillFollowsTheShapeModes) {
  EXPECT_EQ(get(ax, "WarpToFill").str(), "off");  // after vis3d
  axis(ax, "normal");
  EXPECT_EQ(get(ax, "WarpToFill").str(), "on");
  set(ax, "DataAspectRatio", row({1, 1, 0.1}));
  EXPECT_EQ(get(ax, "WarpToFill").str(), "off");
  axis(ax, "normal");
  camva(ax, 8);
  EXPECT_EQ(get(ax, "WarpToFill").str(), "off");
  axis(ax, "normal");
  EXPECT_EQ(get(ax, "WarpToFill").str(), "on");
  EXPECT_NE(errorOf([&] { set(ax, "WarpToFill", "off"); }), "(no error)");
}

// The limits must equal the extremes of the line's data, without rounding outwards to even
// numbers.
TEST_F(CameraTest, TightFitsTheLimitsToTheData) {
  create(Type::Line, ax,
         {{"XData", row({352400.5, 353100})},
          {"YData", row({6214000, 6215000.25})},
          {"ZData", row({400, 512})}});
  axis(ax, "tight");
  expectNear(get(ax, "XLim"), {352400.5, 353100});
  expectNear(get(ax, "YLim"), {6214000, 6215000.25});
  expectNear(get(ax, "ZLim"), {400, 512});
}

TEST_F(CameraTest, GuardsKeepTheCameraDefined) {
  // Zooming out stops short of 180 degrees.
  for (int i = 0; i < 10; ++i) camzoom(ax, 0.1);
  // Ten zooms by 0.1 would multiply the angle by ten thousand million without a bound.
  EXPECT_LT(camva(ax), 180);
  EXPECT_GT(camva(ax), 90);
  camva(ax, "auto");
  // An orbit towards the pole stops just short of it, and so does one past the other pole.
  camorbit(ax, 0, 200, "data", "z");
  // Starting at 30 degrees, a rise of 200 would reach 230; it is held between 89 and 90 instead,
  // where the azimuth still has a meaning.
  EXPECT_GT(view(ax)[1], 89);
  EXPECT_LT(view(ax)[1], 90);
  camorbit(ax, 30, 0, "data", "z");  // still turns, and stays defined
  camorbit(ax, 0, -500, "data", "z");
  EXPECT_LT(view(ax)[1], -89);
  EXPECT_GT(view(ax)[1], -90);
  // Calls that would break the camera are refused and change nothing.
  const Point3 pos = campos(ax), target = camtarget(ax), up = camup(ax);
  const double nan = std::nan("");
  EXPECT_EQ(errorOf([&] { camorbit(ax, nan, 0, "none"); }), "camorbit: the angle must be finite");
  EXPECT_EQ(errorOf([&] { campan(ax, 1, 0, "data", "w"); }),
            "campan: the axis must be 'x', 'y' or 'z', not 'w'");
  EXPECT_EQ(errorOf([&] { campos(ax, target); }), "campos: the camera would be at its target");
  // Position minus target is the line of sight itself, so this up vector would leave the roll
  // undefined.
  EXPECT_EQ(errorOf([&] { camup(ax, minus(pos, target)); }),
            "camup: the up vector would lie along the line of sight");
  // A fraction of 1 with a fixed target covers the whole distance and would land on it.
  EXPECT_EQ(errorOf([&] { camdolly(ax, 0, 0, 1, "fixtarget"); }),
            "camdolly: the camera would be at its target");
  EXPECT_EQ(errorOf([&] { camdolly(ax, 1, 0, 0, "m", "inches"); }),
            "camdolly: the units must be 'pixels', 'data' or 'camera', not 'inches'");
  EXPECT_EQ(errorOf([&] { camzoom(ax, 0); }),
            "camzoom: the zoom factor must be a positive finite number");
  EXPECT_EQ(errorOf([&] { camproj(ax, "fisheye"); }),
            "camproj: the projection must be 'orthographic' or 'perspective', not 'fisheye'");
  EXPECT_EQ(errorOf([&] { axis(ax, "square"); }),
            "axis: the mode must be 'vis3d', 'normal' or 'tight', not 'square'");
  EXPECT_EQ(errorOf([&] {
              vectorArgument("camup", row({0, 1}));
            }),
            "camup: the vector must have 3 elements, not 2");
  EXPECT_EQ(errorOf([&] {
              vectorArgument("campos", row({0, nan, 1}));
            }),
            "campos: the vector must be finite");
  EXPECT_EQ(errorOf([&] { camva(ax, 180); }),
            "camva: the view angle must lie between 0 and 180 degrees");
  // Compared with tolerance 0: a refused call must leave each camera value exactly as it was, so
  // checks have to come before changes.
  expectPointNear(campos(ax), pos, 0);
  expectPointNear(camtarget(ax), target, 0);
  expectPointNear(camup(ax), up, 0);
  // No camera value ever holds NaN, also when set directly to a broken one.
  set(ax, "CameraPosition", get(ax, "CameraTarget"));
  set(ax, "CameraUpVector", row({nan, 0, 1}));
  // The two properties were set past the camera functions and their checks, with the position on
  // the target and NaN in the up vector. The view must still work out finite values from them.
  const AxesView v(ax);
  for (const Point3& p : {v.cameraPosition(), v.cameraTarget(), v.cameraUpVector()})
    for (double c : p) EXPECT_TRUE(std::isfinite(c));
  EXPECT_TRUE(std::isfinite(v.cameraViewAngle()));
  const auto at = v.toPixel(352500, 6214000, 400);
  EXPECT_TRUE(std::isfinite(at[0]) && std::isfinite(at[1]));
}

TEST_F(CameraTest, TheSceneLightIsPlacedRelativeToTheCamera) {
  const Handle light = create(Type::Light, ax, {});
  camorbit(ax, 33, 7, "data", "z");
  camlight(light, 0, 0, "infinite");
  EXPECT_EQ(get(light, "Style").str(), "infinite");
  const Value p = get(light, "Position");
  const Point3 dir = unitOf({p.number(0), p.number(1), p.number(2)});
  // With both angles 0, an infinite light's Position is a direction that points from the target to
  // the camera; only the direction is compared, not the length.
  expectPointNear(dir, unitOf(minus(campos(ax), camtarget(ax))), 1e-9);
  camlight(light, 30, 30, "infinite");
  const Value q = get(light, "Position");
  const AxesView v(ax);
  // The angles hold as drawn, so the direction is carried into box units: added to the target,
  // converted, and the converted target taken off again.
  const Point3 box = v.toBoxUnits({camtarget(ax)[0] + q.number(0), camtarget(ax)[1] + q.number(1),
                                   camtarget(ax)[2] + q.number(2)});
  const Point3 rel = minus(box, v.toBoxUnits(camtarget(ax)));
  const Point3 right = v.screenRight(), up = v.screenUp();
  // At azimuth 30 and elevation 30, the share along screen right is cos 30 times cos 30's
  // complement, 0.866 * 0.5 = 0.433, and the share along screen up is sin 30 = 0.5.
  EXPECT_NEAR(rel[0] * right[0] + rel[1] * right[1] + rel[2] * right[2],
              0.5 * std::cos(30 * std::acos(-1) / 180) * len(rel), 1e-9 * len(rel));
  EXPECT_NEAR(rel[0] * up[0] + rel[1] * up[1] + rel[2] * up[2], 0.5 * len(rel), 1e-9 * len(rel));
  // Only a light can be placed this way; the handle of the axes is refused.
  EXPECT_NE(errorOf([&] { camlight(ax, 0, 0, "infinite"); }), "(no error)");
}

}  // namespace
}  // namespace calvian::hg
