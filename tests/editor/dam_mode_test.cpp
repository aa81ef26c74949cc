/*
 * Drives the dam tool the way its user does, through the menu row, presses in the plan and the
 * four typed values, and checks the state the editor is left in. The tool runs in two stages:
 * dibujarRepresa collects the axis, and dibujarRepresaPaso2 keeps the panel open until a press
 * beside the axis chooses the reservoir side. The tests read the axis from objPersistente, the
 * first end from origenSegmento and the panel's controls from objPersistente2. Footprints are
 * judged by the volume requests the fixture records, turned into distances from the axis by
 * localOf, so requests must be cleared before a second dam is examined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dam_tool_fixture.h"
#include "editor/editor_modes.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/typed_access.h"

namespace calvian {
namespace {

using val::Value;

// Signed distance right of the axis A->B, and the distance along it from A.
std::array<double, 2> localOf(const std::array<double, 4>& axis, double x, double y) {
  // The cross product with the axis direction gives the offset and the dot product the distance
  // along it, both divided by L. For an axis (0,0) to (0,10), the point (1,5) gives {1, 5}. The
  // two ends must differ, or L is 0.
  const double dx = axis[2] - axis[0], dy = axis[3] - axis[1], L = std::hypot(dx, dy);
  return {((x - axis[0]) * dy - (y - axis[1]) * dx) / L,
          ((x - axis[0]) * dx + (y - axis[1]) * dy) / L};
}

class DamModeTest : public test::DamToolTest {
 protected:
  hg::Handle axisLine() const { return editorState().objPersistente.at(0); }
  // Reads the first two vertices as x0, y0, x1, y1, the order localOf expects, so the line must
  // have at least two.
  std::array<double, 4> axisOf(hg::Handle h) const {
    return {xs(h)[0], ys(h)[0], xs(h)[1], ys(h)[1]};
  }
  // Gives the handle only for exactly one match. No match and several both give kRoot, so a
  // duplicated preview is not taken for a good one.
  hg::Handle preview(const char* tag) const {
    const hg::Handles f = hg::findobj(ax(), hg::Query().tag(tag));
    return f.size() == 1 ? f[0] : hg::kRoot;
  }
  // The width box stands for the whole panel here; the other controls are not looked at.
  bool panelOpen() const {
    return !hg::findobj(fig(), hg::Query().tag("especificarAncho")).empty();
  }
};

TEST_F(DamModeTest, TwoPressesGiveTheAxisFromTheFirstPressToTheLastPointer) {
  terrain([](double, double) { return 0.0; });
  menu("dibujarRepresa");
  EXPECT_EQ(status(), texto("LEYENDADIBUJARREPRESA"));
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "fullcrosshair");
  // A flash shows up as a pause, so the count is taken just before the press it is compared with.
  const int pauses = user.pauses();
  left(5036.37, 7213.92);
  EXPECT_EQ(user.pauses(), pauses);  // empty ground: no flash
  ASSERT_FALSE(editorState().origenSegmento.empty());
  EXPECT_EQ(editorState().origenSegmento[0][2], 0);
  const auto start = editorState().origenSegmento[0];
  move(5040.2, 7216.4);
  move(5044.81, 7219.46);
  // The ends are copied after the last motion. The second press must leave them exactly as the
  // rubber line had them, not recompute them.
  const std::vector<double> rubberX = xs(axisLine()), rubberY = ys(axisLine());
  left(5044.81, 7219.46);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRepresaPaso2");
  EXPECT_EQ(status(), texto("LEYENDAPINCHELAGO"));
  EXPECT_EQ(xs(axisLine()), rubberX);
  EXPECT_EQ(ys(axisLine()), rubberY);
  EXPECT_EQ(xs(axisLine())[0], start[0]);
  EXPECT_NEAR(xs(axisLine())[1], 5044.81, 0.05);
  EXPECT_NEAR(ys(axisLine())[1], 7219.46, 0.05);
  // The four boxes start empty, with their tooltips.
  for (const char* tag : {"especificarAncho", "especificarCota", "especificarTaludInterior",
                          "especificarTaludExterior"}) {
    const hg::Handles b = hg::findobj(fig(), hg::Query().tag(tag));
    ASSERT_EQ(b.size(), 1u) << tag;
    EXPECT_EQ(hg::get(b[0], "String").str(), "");
    EXPECT_FALSE(hg::get(b[0], "TooltipString").str().empty());
  }
  EXPECT_EQ(editorState().objPersistente2.size(), 9u);
  EXPECT_EQ(hg::get(editorState().objPersistente2[8], "Style").str(), "frame");

  // Both previews span the axis and reach 0.2 R to their side.
  const std::array<double, 4> axis = axisOf(axisLine());
  // For this axis R is about 10.10, so each preview should reach about 2.02 to its side.
  const double R = std::hypot(axis[2] - axis[0], axis[3] - axis[1]);
  // Multiplying by sign turns both sides into positive distances, so one set of checks serves the
  // right and the left preview.
  for (const auto& [tag, sign] : {std::pair{"Lder", 1.0}, std::pair{"Lizq", -1.0}}) {
    const hg::Handle p = preview(tag);
    ASSERT_TRUE(editor::alive(p)) << tag;
    EXPECT_EQ(hg::get(p, "Visible").str(), "off");
    double lo = 1e9, hi = -1e9, far = 0;
    for (std::size_t i = 0; i < xs(p).size(); ++i) {
      const auto l = localOf(axis, xs(p)[i], ys(p)[i]);
      EXPECT_GE(sign * l[0], -1e-9) << tag;
      lo = std::min(lo, l[1]);
      hi = std::max(hi, l[1]);
      far = std::max(far, sign * l[0]);
    }
    EXPECT_NEAR(lo, 0, 1e-9);
    EXPECT_NEAR(hi, R, 1e-9);
    // The ellipse's widest sample lies within a few thousandths of its semi-axis.
    EXPECT_LE(far, 0.2 * R);
    // The outline is made of samples that need not hit the widest point: with R near 10.10 the
    // farthest one must lie between about 2.009 and 2.019.
    EXPECT_GT(far, 0.2 * R * 0.995);
  }
  // The pointer shows the side only while the first end is kept.
  move(5037.0, 7219.0);
  // This pointer position lies about 3.9 to the left of the axis, so only the left preview may
  // show.
  EXPECT_EQ(hg::get(preview("Lizq"), "Visible").str(), "on");
  EXPECT_EQ(hg::get(preview("Lder"), "Visible").str(), "off");
}

TEST_F(DamModeTest, FirstPressesSnapAndFlashOnlyWithinTheTolerance) {
  terrain([](double, double) { return 0.0; });
  ASSERT_EQ(importPoints({{5036.37, 7213.92, 55.5}}, "shot.csv").size(), 1u);
  // The same press on the point, inside and then outside the snap tolerance.
  for (const auto& [tol, flashes] : {std::pair{0.4, 1}, std::pair{0.05, 0}}) {
    // The press lands about 0.11 from the point, inside 0.4 and outside 0.05. Only the flash count
    // differs between the passes; both expect the point's own x and its height 55.5 as the first
    // end.
    tolerance(tol);
    menu("dibujarRepresa");
    const int pauses = user.pauses();
    left(5036.37 + 0.1, 7213.92 - 0.05);
    EXPECT_EQ(user.pauses(), pauses + flashes) << tol;
    ASSERT_FALSE(editorState().origenSegmento.empty());
    EXPECT_EQ(editorState().origenSegmento[0][0], 5036.37);
    EXPECT_EQ(editorState().origenSegmento[0][2], 55.5);
    // The right press leaves the mode, so the next pass starts again from the menu row.
    right(5040, 7220);
  }
}

// A polyline, a contour line or a shaded area under the pointer has no role for the axis: the
// press is the first end where it lands.
TEST_F(DamModeTest, ATwoVertexLineIsTheWholeAxisAndAPolylineIsGround) {
  terrain([](double, double) { return 0.0; });
  const hg::Handle poly = importPolyline({{5033.1, 7223.3}, {5037.2, 7224.9}, {5041.9, 7223.8}});
  const hg::Handle two = importPolyline({{5034.6, 7212.7}, {5045.3, 7217.9}});
  ASSERT_NE(poly, hg::kRoot);
  ASSERT_NE(two, hg::kRoot);
  const double layer = userdata(two);
  menu("dibujarRepresa");
  // Counted after the tool has started, so a copy made of the polyline by the press would show as
  // a larger drawing.
  const std::size_t before = drawing().size();
  left(5039.55, 7224.35);  // on the polyline, between two vertices
  EXPECT_EQ(drawing().size(), before);
  ASSERT_FALSE(editorState().origenSegmento.empty());
  EXPECT_NEAR(editorState().origenSegmento[0][0], 5039.55, 0.05);
  EXPECT_NEAR(editorState().origenSegmento[0][1], 7224.35, 0.05);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRepresa");
  right(5040, 7220);
  menu("dibujarRepresa");
  const int pauses = user.pauses();
  // The height is worked out on the two-vertex line itself: 5.4 along a slope of 5.2 / 10.7 gives
  // y of about 7215.32.
  left(5040.0, 7212.7 + (5040.0 - 5034.6) * 5.2 / 10.7);
  EXPECT_EQ(user.pauses(), pauses + 1);  // the copy flashes
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRepresaPaso2");
  // The axis must be a new object with the line's coordinates and colour, since the tool later
  // removes its own axis and the user's line has to stay.
  const hg::Handle copy = axisLine();
  EXPECT_NE(copy, two);
  EXPECT_EQ(xs(copy), xs(two));
  EXPECT_EQ(hg::get(copy, "Color"), hg::get(two, "Color"));
  EXPECT_EQ(userdata(two), layer);
  EXPECT_EQ(xs(poly).size(), 3u);
}

TEST_F(DamModeTest, WithoutATerrainModelEveryAxisGivesTheErrorAndNoPanel) {
  menu("dibujarRepresa");
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string shown;
    // Only the first pass presses a first end. The second goes straight to a motion and an end
    // press, so it works only if the refusal kept the first end.
    if (attempt == 0) left(5036.37, 7213.92);
    move(5044.81, 7219.46 - attempt);
    user.click(kPlan, 5044.81, 7219.46 - attempt)
        .then("read", [&] { shown = test::shownTexts(); })
        .press("OKButton")
        .run();
    // A step left in the queue would mean the error box was not read and closed as planned.
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_NE(shown.find(texto("ERRORDebeDefinirMDT")), std::string::npos);
    EXPECT_EQ(status(), texto("ERRORDebeDefinirMDT"));
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(programState().OpEnDibujo, "dibujarRepresa");
  }
  // A right press ends the mode and takes the rubber axis away.
  const hg::Handle axis = axisLine();
  right(5040, 7220);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_FALSE(editor::alive(axis));
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "arrow");
}

TEST_F(DamModeTest, APanelNearTheUpperRightCornerStaysInsideTheAxes) {
  terrain([](double, double) { return 0.0; });
  menu("dibujarRepresa");
  // The second end lies 0.3 from both the right and the upper limit of the view, leaving no room
  // for a panel up and to the right of it.
  axisByPresses(5045.3, 7221.1, 5050.4, 7226.2);
  ASSERT_TRUE(panelOpen());
  const std::array<double, 4> a = editor::normalizedAxesPosition(ax());
  for (hg::Handle h : editorState().objPersistente2) {
    const std::vector<double> p = positionOf(h);
    EXPECT_LE(p[0] + p[2], a[0] + a[2] + 1e-12);
    EXPECT_LE(p[1] + p[3], a[1] + a[3] + 1e-12);
    EXPECT_GE(p[0], a[0]);
  }
  // The larger x of the two ends is expected, here the second end's. It is read from the line
  // because a press lands only near the coordinates asked for.
  EXPECT_EQ(editorState().ptdown[0][0], std::max(5045.3, xs(axisLine())[1]));
}

TEST_F(DamModeTest, BadValuesDrawNothingAndLeaveTheEditorIdle) {
  terrain([](double, double) { return 0.0; });
  for (const auto& values : {std::array<const char*, 4>{"", "2", "-45", "-45"},
                             std::array<const char*, 4>{"-1", "2", "-45", "-45"},
                             std::array<const char*, 4>{"1 2", "2", "-45", "-45"},
                             std::array<const char*, 4>{"3", "abc", "-45", "-45"},
                             std::array<const char*, 4>{"3", "2", "", "-45"}}) {
    SCOPED_TRACE(std::string(values[0]) + "|" + values[1] + "|" + values[2]);
    // Counted before the tool starts, so the axis, the previews and the panel must all be gone
    // again for the sizes to agree.
    const std::size_t before = drawing().size();
    menu("dibujarRepresa");
    axisByPresses(5036.37, 7213.92, 5044.81, 7219.46);
    typePanel(values[0], values[1], values[2], values[3]);
    // The values are judged at the press that chooses the side, not while they are typed.
    left(5037.0, 7219.0);
    EXPECT_EQ(status(), texto("ERRORDatosNoValidos"));
    EXPECT_EQ(programState().OpEnDibujo, "");
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(damPatches().empty());
    EXPECT_FALSE(panelOpen());
    EXPECT_FALSE(editor::alive(preview("Lizq")));
    EXPECT_EQ(drawing().size(), before);
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  }
}

TEST_F(DamModeTest, TheReservoirSideSlopeGoesToTheFaceTowardsTheReservoir) {
  if (!helperBuilt()) GTEST_SKIP() << "tavrop-volumenes is not built";
  terrain([](double, double) { return 0.0; });
  const std::array<double, 4> axis{5036.37, 7213.92, 5044.81, 7219.46};
  // Reservoir-side face vertical, far side sloped: the only footprint is on the far side.
  struct Case {
    std::array<double, 2> press;
    double farSign;
  };
  const std::size_t entries = programState().undoList.size();
  // The first press is about 3.6 right of the axis, so the far side is the left one and farSign is
  // -1; the second press is on the left and reverses it.
  for (const Case& c : {Case{{5043.0, 7214.0}, -1}, Case{{5037.0, 7219.0}, 1}}) {
    // Each dam starts from the same undo state and an empty request list, which makes requests[0]
    // the footprint of the dam just built.
    undoTo(entries);
    requests.clear();
    buildDam(axis, {"1.5", "2", "-90", "-45"}, c.press);
    ASSERT_EQ(footprintCalls(), 1u);
    // With a width of 1.5 the crest edge stands 0.75 from the axis, so a footprint on the far side
    // has no vertex nearer than that.
    for (std::size_t i = 0; i < requests[0].XI.size(); ++i)
      EXPECT_GE(c.farSign * localOf(axis, requests[0].XI[i], requests[0].YI[i])[0], 0.75 - 1e-6);
  }
}

TEST_F(DamModeTest, APressOnTheAxisLinePutsTheReservoirOnTheLeft) {
  if (!helperBuilt()) GTEST_SKIP() << "tavrop-volumenes is not built";
  terrain([](double, double) { return 0.0; });
  ASSERT_NE(importPolyline({{5036.37, 7213.92}, {5044.81, 7219.46}}), hg::kRoot);
  menu("dibujarRepresa");
  // This is the midpoint of the imported line, which is taken as the whole axis with its exact
  // vertices.
  left(5040.59, 7216.69);
  ASSERT_EQ(programState().OpEnDibujo, "dibujarRepresaPaso2");
  typePanel("1.5", "2", "-90", "-45");
  // Queued without being run: the answer to the volume report has to be waiting before the direct
  // press below opens it.
  user.press("OKButton");
  // Exactly on the first vertex: local x is 0.
  editor::Press p;
  // The press is built by hand because a simulated click lands only near its target, while this
  // case needs an offset of exactly 0.
  p.kind = "normal";
  p.object = ax();
  p.point = {{5036.37, 7213.92, 0}, {5036.37, 7213.92, 1}};
  editor::findMode("dibujarRepresaPaso2")->press(p);
  ASSERT_EQ(footprintCalls(), 1u);
  const std::array<double, 4> axis{5036.37, 7213.92, 5044.81, 7219.46};
  // The sloped outer face lies on the right, which shows that the vertical reservoir face went to
  // the left.
  for (std::size_t i = 0; i < requests[0].XI.size(); ++i)
    EXPECT_GE(localOf(axis, requests[0].XI[i], requests[0].YI[i])[0], 0.75 - 1e-6);
}

TEST_F(DamModeTest, MinusNinetyIsVerticalAndAWidthOfZeroIsAccepted) {
  if (!helperBuilt()) GTEST_SKIP() << "tavrop-volumenes is not built";
  terrain([](double, double) { return 0.0; });
  const std::array<double, 4> axis{5036.37, 7213.92, 5044.81, 7219.46};
  const std::size_t entries = programState().undoList.size();
  // One footprint is expected: -90 counts as vertical and gives none, while -89.999 is still a
  // slope.
  buildDam(axis, {"1.5", "2", "-90", "-89.999"}, {5043.0, 7214.0});
  EXPECT_EQ(footprintCalls(), 1u);
  undoTo(entries);
  requests.clear();
  // Width 0 passes the check; the faces then have no ground of their own and the dam is
  // refused with its own message.
  menu("dibujarRepresa");
  axisByPresses(axis[0], axis[1], axis[2], axis[3]);
  typePanel("0", "2", "-45", "-45");
  // Undone patches stay in the drawing hidden and are still found by their tag, so the count is
  // compared with this one instead of with zero.
  const std::size_t patches = damPatches().size();
  std::string shown;
  user.click(kPlan, 5043.0, 7214.0)
      .then("read", [&] { shown = test::shownTexts(); })
      .press("OKButton")
      .run();
  EXPECT_NE(status(), texto("ERRORDatosNoValidos"));
  // Only the first 20 characters are looked for, because the box wraps long texts into lines.
  EXPECT_NE(shown.find(texto("ERRORRepresaSinDatos").substr(0, 20)), std::string::npos) << shown;
  EXPECT_EQ(damPatches().size(), patches);
}

}  // namespace
}  // namespace calvian
