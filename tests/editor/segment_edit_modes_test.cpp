#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/editor_idioms.h"
#include "mainwin/undo_redo.h"
#include "plan_user_fixture.h"
#include "platform/graphics/find_objects.h"
#include "state/editor_state.h"
#include "state/texts.h"
#include "survey_plan_fixture.h"

namespace calvian {
namespace {

using val::Value;

// The line editing tools of Draw › Modify in the started program: 3-D lines off any grid at
// survey-like coordinates brought in by File › Import › DXF on layer 2, layer 3 current, the snap
// tolerance dragged to about 0.4 after the imports, each tool chosen from its menu row once its
// lines are in, and the boxes the tools open typed into by the scripted user.
class SegmentEditModesTest : public test::SurveyPlanTest {
 protected:
  static hg::Handle box(const char* tag) {
    const hg::Handles found = hg::findobj(fig(), hg::Query().tag(tag));
    return found.empty() ? hg::kRoot : found[0];
  }
  void type(const char* tag, const char* text) { UserProgramTest::type(fig(), tag, text); }
};

TEST_F(SegmentEditModesTest, SegmentFromTheLastSegmentIsOneUndoGroup) {
  // Four vertices; the press lies beside the last segment, nearer its last vertex.
  const hg::Handle l = line3d({5032.1, 5036.4, 5039.8, 5044.3}, {7212.6, 7215.2, 7213.9, 7217.1},
                              {101.2, 102.0, 103.5, 104.4});
  snapTolerance();
  menu("segmentoAPartirDe");
  EXPECT_EQ(programState().OpEnDibujo, "segmentoAPartirDe");
  // The tool's button moves from the line palette into the host slot.
  ASSERT_FALSE(programState().sax_botonera2.empty());
  EXPECT_EQ(hg::get(programState().sax_botonera2[0], "Callback").str(), "k72('segmentoAPartirDe')");
  const std::size_t entries = undoCount();
  const hg::Handles before = drawing();
  left(5043.6, 7216.7);
  EXPECT_EQ(xs(l), (std::vector<double>{5044.3, 5039.8, 5036.4, 5032.1}));
  ASSERT_TRUE(editor::alive(box("especificarDistancia")));
  // Bad input keeps the box and says so.
  for (const char* bad : {"", "1 2", "abc"}) {
    type("especificarDistancia", bad);
    left(5048.0, 7222.0);
    EXPECT_TRUE(editor::alive(box("especificarDistancia"))) << bad;
    EXPECT_EQ(status(), texto("ERRORDatosNoValidos"));
  }
  type("especificarDistancia", "-5");
  left(5048.0, 7222.0);
  EXPECT_FALSE(editor::alive(box("especificarDistancia")));
  // The pointer beyond the origin continues the segment straight on.
  move(5049.0, 7220.0);
  left(5049.0, 7220.0);
  const hg::Handles made = madeSince(before, hg::Type::Line);
  ASSERT_EQ(made.size(), 1u);
  const hg::Handle seg = made[0];
  const double dx = 5044.3 - 5039.8, dy = 7217.1 - 7213.9, L = std::hypot(dx, dy);
  const double s = (104.4 - 103.5) / L;
  EXPECT_NEAR(xs(seg)[1], 5044.3 + 5 * dx / L, 1e-8);
  EXPECT_NEAR(ys(seg)[1], 7217.1 + 5 * dy / L, 1e-8);
  EXPECT_NEAR(zs(seg)[1], 104.4 - 5 * s, 1e-9);
  EXPECT_EQ(userdata(seg), 3);
  EXPECT_EQ(programState().OpEnDibujo, "segmentoAPartirDe");
  EXPECT_EQ(undoCount(), entries + 2);
  menu("deshacer");
  EXPECT_FALSE(visible(seg));
  EXPECT_EQ(xs(l), (std::vector<double>{5032.1, 5036.4, 5039.8, 5044.3}));
  EXPECT_EQ(zs(l), (std::vector<double>{101.2, 102.0, 103.5, 104.4}));
  menu("rehacer");
  EXPECT_TRUE(visible(seg));
  EXPECT_EQ(xs(l).front(), 5044.3);
}

TEST_F(SegmentEditModesTest, SplitPickAndAzimuthHeights) {
  const hg::Handle l = line3d({5032.1, 5036.4, 5039.8, 5044.3}, {7212.6, 7215.2, 7213.9, 7217.1},
                              {100, 100, 100, 100});
  snapTolerance();
  menu("segmentoAPartirDeFormandoAnguloAzimuth");
  const hg::Handles before = drawing();
  // Beside the second segment, nearer vertex 2.
  left(5037.0, 7214.9);
  EXPECT_EQ(xs(l), (std::vector<double>{5039.8, 5036.4, 5032.1}));
  const hg::Handles pieces = madeSince(before, hg::Type::Line);
  ASSERT_EQ(pieces.size(), 2u);  // the second piece and the pending copy
  type("especificarDistancia", "10");
  type("especificarAngulo", "30");
  hg::Handles placed;  // the segments of the rounds before
  for (const auto& [azimuth, height] : {std::pair{"30", 105.0}, std::pair{"-30", 95.0}}) {
    type("especificarAzimuth", azimuth);
    left(5047.0, 7222.0);
    EXPECT_FALSE(editor::alive(box("especificarAzimuth"))) << status();
    move(5030.9, 7219.3);
    left(5030.9, 7219.3);
    hg::Handle seg = hg::kRoot;
    for (hg::Handle h : madeSince(before, hg::Type::Line))
      if (xs(h).size() == 2 && xs(h)[0] == 5036.4 && visible(h) &&
          std::find(placed.begin(), placed.end(), h) == placed.end())
        seg = h;
    ASSERT_TRUE(editor::alive(seg));
    placed.push_back(seg);
    EXPECT_NEAR(std::hypot(xs(seg)[1] - 5036.4, ys(seg)[1] - 7215.2), 10, 1e-8);
    EXPECT_NEAR(zs(seg)[1], height, 1e-9);
    left(5037.0, 7214.9);
    type("especificarDistancia", "10");
    type("especificarAngulo", "30");
  }
  // A right press removes the pending copy and boxes and ends the mode.
  right(5040.0, 7220.0);
  EXPECT_FALSE(editor::alive(box("especificarDistancia")));
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(SegmentEditModesTest, AdjustingALength) {
  struct Case {
    double px, y;
    std::vector<double> x, z;
  };
  // Two lines of one shape, one above the other, each adjusted once.
  const double x0 = 5032.4;
  const Case cases[] = {{9, 7213.7, {x0 + 4, x0}, {2, 0}}, {1, 7221.7, {x0 + 6, x0 + 10}, {3, 5}}};
  hg::Handles adjusted;
  for (const Case& c : cases) adjusted.push_back(line3d({x0, x0 + 10}, {c.y, c.y}, {0, 5}));
  // Four vertices, pressed beside the last segment near its inner vertex: the end vertex moves,
  // the inner one stays; one undo restores the order from before the pick.
  const hg::Handle l =
      line3d({5033.0, 5036.0, 5040.0, 5044.0}, {7215.0, 7218.0, 7215.0, 7219.0}, {10, 11, 12, 14});
  snapTolerance();
  menu("ajustarLargo");
  EXPECT_EQ(status(), texto("LEYENDAAJUSTARLARGO"));
  for (std::size_t k = 0; k < 2; ++k) {
    const Case& c = cases[k];
    const hg::Handle line = adjusted[k];
    left(x0 + c.px, c.y);
    type("especificarDistancia", "4");
    left(5048.0, 7223.0);
    ASSERT_EQ(xs(line).size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(xs(line)[i], c.x[i], 1e-9);
      EXPECT_NEAR(zs(line)[i], c.z[i], 1e-12);
    }
  }
  left(5040.6, 7215.6);
  type("especificarDistancia", "2");
  left(5048.0, 7223.0);
  const double L = std::hypot(4, 4);
  EXPECT_EQ(xs(l).size(), 4u);
  EXPECT_NEAR(xs(l)[0], 5040.0 + 8 / L, 1e-9);
  EXPECT_NEAR(zs(l)[0], 12 + 2 * 2 / L, 1e-9);
  EXPECT_EQ(xs(l)[1], 5040.0);
  EXPECT_EQ(xs(l)[3], 5033.0);
  menu("deshacer");
  EXPECT_EQ(xs(l), (std::vector<double>{5033.0, 5036.0, 5040.0, 5044.0}));
  right(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(SegmentEditModesTest, FilletIsOneUndoGroupWithTheSecondPick) {
  const hg::Handle a = line3d({5035.3, 5035.3}, {7212.4, 7216.9}, {100, 101});
  const std::vector<double> bx{5029.0, 5035.3, 5041.0, 5043.0}, by{7214.0, 7216.9, 7216.9, 7219.5};
  const hg::Handle b = line3d(bx, by, {90, 91, 92, 93});
  snapTolerance();
  menu("acordamientoConCirculo");
  EXPECT_EQ(programState().OpEnDibujo, "acordamientoConCirculo");
  const hg::Handles before = drawing();
  left(5035.3, 7214.0);
  left(5039.0, 7216.9);
  EXPECT_EQ(xs(b), (std::vector<double>{5041.0, 5035.3, 5029.0}));
  left(5036.0, 7216.0);
  ASSERT_TRUE(editor::alive(box("especificarDistancia")));
  type("especificarDistancia", "-2.5");
  left(5047.0, 7212.0);
  EXPECT_FALSE(editor::alive(box("especificarDistancia")));
  EXPECT_NEAR(ys(a)[1], 7214.4, 1e-9);
  EXPECT_EQ(ys(a)[0], 7212.4);
  EXPECT_NEAR(xs(b)[1], 5037.8, 1e-9);
  hg::Handle arc = hg::kRoot;
  for (hg::Handle h : madeSince(before, hg::Type::Line))
    if (hg::get(h, "Tag").str() == "R=2.5") arc = h;
  ASSERT_TRUE(editor::alive(arc));
  const auto ax_ = xs(arc), ay = ys(arc), az = zs(arc);
  ASSERT_EQ(ax_.size(), 158u);
  // The arc runs from the first line's tangent point with its height to the second's.
  const bool forward = std::fabs(ax_.front() - 5035.3) < 1e-9;
  EXPECT_DOUBLE_EQ(forward ? az.front() : az.back(), 100);
  EXPECT_DOUBLE_EQ(forward ? az.back() : az.front(), 92);
  EXPECT_NEAR(ay[forward ? 0 : 157], 7214.4, 1e-9);
  menu("deshacer");
  EXPECT_FALSE(visible(arc));
  EXPECT_EQ(ys(a), (std::vector<double>{7212.4, 7216.9}));
  EXPECT_EQ(xs(b), bx);
  EXPECT_EQ(ys(b), by);
  for (hg::Handle h : madeSince(before, hg::Type::Line)) EXPECT_FALSE(visible(h));
  right(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(SegmentEditModesTest, ParallelsInARowAndTheWallsTool) {
  // Five vertices; the third segment (vertices 3 and 4) points north.
  const std::vector<double> x{5031.4, 5033.9, 5036.2, 5036.2, 5039.7};
  const std::vector<double> y{7212.3, 7213.8, 7213.1, 7221.1, 7222.6};
  const hg::Handle l = line3d(x, y, {50, 51, 52, 53, 54});
  snapTolerance();
  menu("dibujarParalelas");
  const hg::Handles before = drawing();
  left(5036.2, 7217.0);
  EXPECT_EQ(programState().OpEnDibujo, "pedirDistanciaEntreParalelas");
  hg::Handles made = madeSince(before, hg::Type::Line);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(xs(made[0]), (std::vector<double>{5036.2, 5036.2}));
  EXPECT_EQ(zs(made[0]), (std::vector<double>{52, 53}));
  EXPECT_EQ(hg::get(made[0], "Selected").str(), "on");
  EXPECT_EQ(xs(l), x);
  ASSERT_TRUE(editor::alive(box("distanciaIngresada")));
  type("distanciaIngresada", "x");
  left(5045.0, 7216.0);
  EXPECT_EQ(status(), texto("ERRORDatosNoValidos"));
  type("distanciaIngresada", "-2");
  left(5045.0, 7216.0);  // reads the distance, places nothing
  EXPECT_EQ(madeSince(before, hg::Type::Line).size(), 1u);
  const std::size_t entries = undoCount();
  // Three presses on the east side, then one on the west side.
  for (int k = 0; k < 3; ++k) left(5045.0, 7216.0);
  EXPECT_FALSE(editor::alive(box("distanciaIngresada")));
  left(5032.0, 7216.0);
  EXPECT_EQ(undoCount(), entries + 4);
  std::vector<double> placed;
  for (hg::Handle h : madeSince(before, hg::Type::Line))
    if (hg::get(h, "Selected").str() == "off" && userdata(h) == 3) {
      placed.push_back(xs(h)[0]);
      EXPECT_EQ(xs(h).size(), 2u);
    }
  ASSERT_EQ(placed.size(), 5u);  // four parallels and the pending copy
  std::sort(placed.begin(), placed.end());
  const std::vector<double> expected{5038.2, 5040.2, 5040.2, 5040.2, 5042.2};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(placed[i], expected[i], 1e-9);
  // Undo removes the last parallel only.
  menu("deshacer");
  std::size_t shown = 0;
  for (hg::Handle h : madeSince(before, hg::Type::Line)) shown += visible(h) ? 1 : 0;
  EXPECT_EQ(shown, 4u);
  // The right press removes the pending copy and the box.
  right(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
  shown = 0;
  for (hg::Handle h : madeSince(before, hg::Type::Line)) shown += visible(h) ? 1 : 0;
  EXPECT_EQ(shown, 3u);

  // The walls tool asks for its own distance and keeps no copy from before.
  menu("dibujarParalelas");
  left(5036.2, 7217.0);
  menu("dibujarMuros");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarParalelas");
  EXPECT_FALSE(editor::alive(box("distanciaIngresada")));
  const hg::Handles walls = drawing();
  left(5036.2, 7217.0);
  EXPECT_EQ(madeSince(walls, hg::Type::Line).size(), 1u);
  left(5045.0, 7216.0);
  left(5045.0, 7216.0);
  EXPECT_EQ(madeSince(walls, hg::Type::Line).size(), 1u);  // the box was read, nothing placed
  right(5040.0, 7220.0);
}

TEST_F(SegmentEditModesTest, IntersectingCutsEveryCrossingAsOneUndoGroupEach) {
  const std::vector<double> vx{5031.2, 5034.9, 5038.6, 5042.7}, vy{7212.4, 7218.3, 7212.9, 7218.8};
  const hg::Handle a = line3d(vx, vy, {70.1, 72.3, 70.8, 73.0});
  const std::vector<double> bx{5030.4, 5044.1}, by{7214.8, 7216.2};
  const hg::Handle b = line3d(bx, by, {65, 66});
  snapTolerance();
  menu("intersectarLineas");
  EXPECT_EQ(status(), texto("LEYENDAINTERSECTARLINEAS"));
  const hg::Handles before = drawing();
  const std::size_t entries = undoCount();
  left(5034.9, 7218.3);
  left(5034.9, 7218.3);  // the first line again: ignored
  EXPECT_EQ(xs(a), vx);
  left(5030.4, 7214.8);
  // Three crossings: three new pieces of each line, the markers gone after the pause.
  const hg::Handles made = madeSince(before, hg::Type::Line);
  EXPECT_EQ(made.size(), 6u);
  EXPECT_EQ(undoCount(), entries + 12);
  ASSERT_EQ(xs(a).size(), 2u);
  ASSERT_EQ(xs(b).size(), 2u);
  EXPECT_EQ(xs(a)[1], xs(b)[1]);
  EXPECT_EQ(ys(a)[1], ys(b)[1]);
  EXPECT_EQ(programState().OpEnDibujo, "intersectarLineas");
  for (int k = 0; k < 3; ++k) menu("deshacer");
  EXPECT_EQ(xs(a), vx);
  EXPECT_EQ(xs(b), bx);
  for (hg::Handle h : made) EXPECT_FALSE(visible(h));
  // A polyline that does not cross: the error box, nothing changes. Its import ends the tool,
  // which is chosen again.
  const hg::Handle far = line3d({5046.0, 5047.0, 5048.5}, {7224.0, 7225.0, 7224.2}, {1, 1, 1});
  menu("intersectarLineas");
  left(5034.9, 7218.3);
  user.pressAt(kPlan, 5047.0, 7225.0).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(xs(a), vx);
  EXPECT_EQ(xs(far).size(), 3u);
  // The right press ends the mode.
  right(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

// Every cut's undo entry holds the piece the cut before it left: undoing all the cuts gives both
// lines back exactly, heights too, and redoing them all gives every piece back.
TEST_F(SegmentEditModesTest, UndoingAndRedoingEveryCutRestoresTheLinesExactly) {
  const std::vector<double> ax{5031.27, 5033.18, 5035.02, 5036.97, 5038.81,
                               5040.66, 5042.59, 5044.43, 5046.31};
  const std::vector<double> ay{7212.41, 7218.37, 7212.93, 7217.88, 7213.15,
                               7218.62, 7212.77, 7218.04, 7213.36};
  const std::vector<double> az{70.13, 72.38, 70.81, 73.02, 71.47, 72.96, 70.55, 73.41, 71.08};
  const std::vector<double> bx{5030.43, 5036.11, 5041.77, 5047.23};
  const std::vector<double> by{7214.86, 7215.52, 7214.95, 7216.31};
  const std::vector<double> bz{65.2, 66.7, 65.9, 67.3};
  const hg::Handle a = line3d(ax, ay, az), b = line3d(bx, by, bz);
  snapTolerance();
  menu("intersectarLineas");
  const hg::Handles before = drawing();
  left(ax[1], ay[1]);
  left(bx[0], by[0]);
  const hg::Handles made = madeSince(before, hg::Type::Line);
  ASSERT_EQ(made.size(), 16u);  // eight crossings, two new pieces each
  hg::Handles all = made;
  all.push_back(a);
  all.push_back(b);
  // What is shown: each line's visibility and, when shown, its lists.
  const auto shown = [&] {
    std::vector<std::vector<double>> out;
    for (hg::Handle h : all) {
      out.push_back({visible(h) ? 1.0 : 0.0});
      if (visible(h))
        for (const auto& lists : {xs(h), ys(h), zs(h)}) out.push_back(lists);
    }
    return out;
  };
  const auto cut = shown();
  for (int k = 0; k < 8; ++k) menu("deshacer");
  EXPECT_EQ(xs(a), ax);
  EXPECT_EQ(ys(a), ay);
  EXPECT_EQ(zs(a), az);
  EXPECT_EQ(xs(b), bx);
  EXPECT_EQ(ys(b), by);
  EXPECT_EQ(zs(b), bz);
  for (hg::Handle h : made) EXPECT_FALSE(visible(h));
  // Redoing cut by cut, then undoing cut by cut, passes through the same drawings.
  std::vector<std::vector<std::vector<double>>> states{shown()};
  for (int k = 0; k < 8; ++k) {
    menu("rehacer");
    states.push_back(shown());
  }
  EXPECT_EQ(states.back(), cut);
  for (int k = 7; k >= 0; --k) {
    menu("deshacer");
    EXPECT_EQ(shown(), states[static_cast<std::size_t>(k)]) << "undoing cut " << k + 1;
  }
}

// The editing previews as a surveyor meets them: the parallel copy stays on its segment while
// the distance is asked for, the radial line replaces itself, and the azimuth segment of a line
// without heights starts at 0.
class SegmentEditPreviewsTest : public test::PlanUserTest {
 protected:
  void SetUp() override {
    PlanUserTest::SetUp();
    setView(5030.2, 5050.7, 7210.1, 7226.5);
  }
  static std::vector<double> xs(hg::Handle h) { return hg::get(h, "XData").toVector(); }
  static std::vector<double> ys(hg::Handle h) { return hg::get(h, "YData").toVector(); }
  static std::vector<double> zs(hg::Handle h) { return hg::get(h, "ZData").toVector(); }
};

TEST_F(SegmentEditPreviewsTest, EditingPreviewsFollowThePointer) {
  // A line with heights: an open polyline through two surveyed points, snapped within 0.4.
  importPoints({{5033.4, 7214.7, 20}, {5043.4, 7214.7, 21}});
  setView(5030.2, 5050.7, 7210.1, 7226.5);
  menu("setearTolerancia");
  click(5048.1, 7224.3);
  click(5048.3, 7224.4);
  const hg::Handles drawn = drawing();
  menu("dibujarPoligonoAbierto");
  click(5033.47, 7214.66);
  click(5043.36, 7214.75);
  rightClick(5043.36, 7214.75);
  const hg::Handles polylines = shownSince(drawn, hg::Type::Line);
  ASSERT_EQ(polylines.size(), 1u);
  const hg::Handle l = polylines[0];
  ASSERT_EQ(zs(l), (std::vector<double>{20, 21}));

  menu("dibujarParalelas");
  const hg::Handles before = drawing();
  click(5038.0, 7214.7);
  const hg::Handles made = madeSince(before, hg::Type::Line);
  ASSERT_EQ(made.size(), 1u);
  const hg::Handle copy = made[0];
  // While the distance is asked for, the copy stays on the segment.
  moveTo(5041.0, 7219.0);
  EXPECT_EQ(xs(copy), (std::vector<double>{5033.4, 5043.4}));
  EXPECT_EQ(xs(l), (std::vector<double>{5033.4, 5043.4}));
  rightClick(5040.0, 7220.0);

  menu("dibujarRadiales");
  const hg::Handles none = drawing();
  moveTo(5044.0, 7221.0);
  EXPECT_TRUE(madeSince(none, hg::Type::Line).empty());
  click(5038.3, 7217.2);
  moveTo(5044.0, 7221.0);
  moveTo(5035.2, 7212.6);
  const hg::Handles radial = madeSince(none, hg::Type::Line);
  ASSERT_EQ(radial.size(), 2u);  // the centre marker and one preview
  rightClick(5040.0, 7220.0);

  // A freehand line has no heights.
  menu("menuDibujarAMano");
  const hg::Handles hand = drawing();
  pressAt(5032.6, 7213.9);
  moveTo(5032.6, 7223.9);
  rightClick(5032.6, 7223.9);
  rightClick(5040.0, 7220.0);
  const hg::Handles freehand = shownSince(hand, hg::Type::Line);
  ASSERT_EQ(freehand.size(), 1u);
  const hg::Handle flat = freehand[0];
  ASSERT_EQ(xs(flat), (std::vector<double>{5032.6, 5032.6}));

  menu("segmentoAPartirDeFormandoAnguloAzimuth");
  const hg::Handles start = drawing();
  click(5032.6, 7214.2);
  type(fig(), "especificarDistancia", "10");
  type(fig(), "especificarAngulo", "30");
  type(fig(), "especificarAzimuth", "30");
  click(5047.0, 7222.0);
  moveTo(5035.6, 7218.9);
  const hg::Handles shown = shownSince(start, hg::Type::Line);
  ASSERT_EQ(shown.size(), 1u);
  const hg::Handle preview = shown[0];
  ASSERT_EQ(zs(preview).size(), 2u);
  EXPECT_EQ(zs(preview)[0], 0);
  EXPECT_NEAR(zs(preview)[1], 5, 1e-12);
  EXPECT_EQ(xs(preview)[0], 5032.6);
  EXPECT_NEAR(xs(preview)[1], 5037.6, 1e-9);
  EXPECT_NEAR(ys(preview)[1], 7213.9 + 10 * std::cos(0.5235987755982988), 1e-9);
  EXPECT_TRUE(zs(flat).empty());
  rightClick(5040.0, 7220.0);
}

// The motion of the parallels mode while a picked copy is held. No menu row leads there (choosing
// Parallels or Walls drops the pending copy), so after a pick through the menu row the
// dispatcher's mode is named directly, the motion handler of the tool kept.
TEST_F(SegmentEditModesTest, AHeldParallelCopyFollowsThePointer) {
  const hg::Handle l = line3d({5033.4, 5043.4}, {7214.7, 7214.7}, {20, 21});
  snapTolerance();
  menu("dibujarParalelas");
  const hg::Handles before = drawing();
  left(5038.0, 7214.7);
  const hg::Handles made = madeSince(before, hg::Type::Line);
  ASSERT_EQ(made.size(), 1u);
  const hg::Handle copy = made[0];
  ASSERT_EQ(handler("WindowButtonMotionFcn"), "k72motion");
  programState().OpEnDibujo = "dibujarParalelas";
  move(5036.4, 7218.7);
  const auto p = editor::currentPoint(ax()).at(0);
  ASSERT_EQ(xs(copy).size(), 2u);
  EXPECT_NEAR(xs(copy)[0], p[0] - 10, 1e-9);
  EXPECT_EQ(xs(copy)[1], p[0]);
  EXPECT_EQ(ys(copy), (std::vector<double>{p[1], p[1]}));
  EXPECT_EQ(zs(copy), (std::vector<double>{20, 21}));
  move(5039.1, 7221.3);
  EXPECT_NEAR(xs(copy)[1] - xs(copy)[0], 10, 1e-9);
  EXPECT_EQ(xs(l), (std::vector<double>{5033.4, 5043.4}));
  right(5040.0, 7220.0);
}

// The refusals that open a message box: the press waits for it and nothing changes.
TEST_F(SegmentEditModesTest, ErrorBoxesLeaveTheLinesAsTheyWere) {
  const std::vector<double> x{5033.0, 5036.0, 5040.0, 5044.0}, y{7215.0, 7218.0, 7215.0, 7219.0};
  const hg::Handle l = line3d(x, y, {10, 11, 12, 14});
  snapTolerance();
  menu("ajustarLargo");
  const std::size_t entries = undoCount();
  user.pressAt(kPlan, 5038.0, 7216.5).press("OKButton").run();  // beside the middle segment
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(undoCount(), entries);
  EXPECT_EQ(xs(l), x);
  EXPECT_FALSE(editor::alive(box("especificarDistancia")));
  EXPECT_EQ(programState().OpEnDibujo, "ajustarLargo");
  right(5040.0, 7220.0);

  const hg::Handle a = line3d({5033.1, 5041.7}, {7213.4, 7217.9}, {1, 2});
  const hg::Handle b = line3d({5034.3, 5042.9}, {7211.2, 7215.7}, {3, 4});
  menu("acordamientoConCirculo");
  const std::size_t fillets = undoCount();
  const hg::Handles before = drawing();
  left(5037.4, 7215.65);
  left(5038.6, 7213.45);
  left(5045.0, 7222.0);
  type("especificarDistancia", "2.5");
  user.pressAt(kPlan, 5047.0, 7212.0).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(xs(a), (std::vector<double>{5033.1, 5041.7}));
  EXPECT_EQ(ys(b), (std::vector<double>{7211.2, 7215.7}));
  EXPECT_TRUE(madeSince(before, hg::Type::Line).empty());
  EXPECT_EQ(undoCount(), fillets);
  right(5040.0, 7220.0);
}

// A zoom armed from the mode goes back to it; the next right press ends the mode for good.
TEST_F(SegmentEditModesTest, TheRightPressEndsIntersectingAfterAZoom) {
  menu("intersectarLineas");
  menu("zoomplus");
  left(5040.0, 7218.0);
  right(5040.0, 7218.0);
  EXPECT_EQ(programState().OpEnDibujo, "intersectarLineas");
  right(5040.0, 7218.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
  left(5040.0, 7218.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

// The angle boxes sit in rows with their labels inside a frame, kept inside the drawing axes even
// when the segment ends at the window's corner.
TEST_F(SegmentEditModesTest, TheAngleBoxesAreFramedInsideTheDrawing) {
  for (const char* mode :
       {"segmentoAPartirDeFormandoAngulo", "segmentoAPartirDeFormandoAnguloAzimuth"}) {
    SCOPED_TRACE(mode);
    const bool azimuth = std::string(mode).ends_with("Azimuth");
    line3d({5041.3, 5050.2}, {7218.4, 7226.1}, {3, 4});
    snapTolerance();
    menu(mode);
    const auto framesNow = [&] {
      return hg::findobj(fig(), hg::Query().where("Style", "frame")).size();
    };
    const std::size_t others = framesNow();
    const hg::Handles controlsBefore = hg::findobj(fig(), hg::Query().type(hg::Type::Uicontrol));
    left(5050.0, 7225.9);
    hg::Handles frames;
    for (hg::Handle h : hg::findobj(fig(), hg::Query().where("Style", "frame")))
      if (std::find(controlsBefore.begin(), controlsBefore.end(), h) == controlsBefore.end())
        frames.push_back(h);
    ASSERT_EQ(frames.size(), 1u);
    const auto f = hg::get(frames[0], "Position").toVector();
    const Value units = hg::get(ax(), "Units");
    hg::set(ax(), "Units", "normalized");
    const auto a = hg::get(ax(), "Position").toVector();
    hg::set(ax(), "Units", units);
    EXPECT_LE(f[0] + f[2], a[0] + a[2] + 1e-12);
    EXPECT_LE(f[1] + f[3], a[1] + a[3] + 1e-12);
    std::vector<const char*> tags{"especificarDistancia", "especificarAngulo"};
    if (azimuth) tags.push_back("especificarAzimuth");
    double above = 1;
    for (const char* tag : tags) {
      const auto b = hg::get(box(tag), "Position").toVector();
      const std::string labelTag = std::string("TextoE") + (tag + 1);
      const auto l = hg::get(box(labelTag.c_str()), "Position").toVector();
      // Label and box share the row, the label ending where the box starts, all in the frame.
      EXPECT_NEAR(l[0] + l[2], b[0], 1e-12);
      EXPECT_EQ(l[1], b[1]);
      EXPECT_LT(b[1], above);
      above = b[1];
      EXPECT_GE(l[0], f[0]);
      EXPECT_LE(b[0] + b[2], f[0] + f[2]);
      EXPECT_GE(b[1], f[1]);
      EXPECT_LE(b[1] + b[3], f[1] + f[3] + 1e-12);
    }
    type("especificarDistancia", "4");
    type("especificarAngulo", "30");
    if (azimuth) type("especificarAzimuth", "10");
    left(5035.0, 7212.0);
    EXPECT_EQ(framesNow(), others);
    right(5040.0, 7220.0);
  }
}

// The line editing tools as the user meets them in the started program: the 3-D lines brought in
// by File › Import › DXF on layer 2, the current layer then 3, the snap tolerance dragged to
// about 0.4, each tool chosen from Draw › Modify and pressed through the scripted user. An
// import ends the tool in use, so each is chosen after its lines are in.
using SegmentEditToolsTest = test::SurveyPlanTest;

TEST_F(SegmentEditToolsTest, DividingALineAtItsNearestVertex) {
  const std::vector<double> x{5032.2, 5035.1, 5037.9, 5040.4, 5043.7};
  const std::vector<double> y{7213.1, 7216.2, 7214.3, 7218.8, 7217.5};
  const hg::Handle l = line3d(x, y, {7, 8, 9, 10, 11});
  const hg::Handle two = line3d({5033.0, 5041.0}, {7223.0, 7224.5}, {1, 2});
  snapTolerance();
  hg::set(l, "Color", Value::row({0.1, 0.5, 0.2}));  // as its property dialog leaves it
  menu("dividirPoligonales");
  const hg::Handles before = drawing();
  const std::size_t entries = undoCount();
  left(5037.76, 7214.395);
  const hg::Handles pieces = madeSince(before, hg::Type::Line);
  ASSERT_EQ(pieces.size(), 2u);
  const hg::Handle a = xs(pieces[0]).front() == x[0] ? pieces[0] : pieces[1];
  const hg::Handle b = a == pieces[0] ? pieces[1] : pieces[0];
  EXPECT_EQ(xs(a), (std::vector<double>{x[0], x[1], x[2]}));
  EXPECT_EQ(zs(b), (std::vector<double>{9, 10, 11}));
  EXPECT_EQ(userdata(a), 2);
  EXPECT_EQ(hg::get(b, "Color").toVector(), (std::vector<double>{0.1, 0.5, 0.2}));
  EXPECT_FALSE(visible(l));
  EXPECT_EQ(userdata(l), -2);
  EXPECT_EQ(undoCount(), entries + 3);
  menu("deshacer");
  EXPECT_TRUE(visible(l));
  EXPECT_EQ(userdata(l), 2);
  EXPECT_FALSE(visible(a));
  EXPECT_FALSE(visible(b));
  menu("rehacer");
  EXPECT_FALSE(visible(l));
  EXPECT_TRUE(visible(a));
  EXPECT_TRUE(visible(b));
  // A two-vertex line is never divided: the notice shows instead.
  const hg::Handles now = drawing();
  left(5036.0, 7223.6);
  left(5038.0, 7224.0);
  EXPECT_TRUE(madeSince(now, hg::Type::Line).empty());
  EXPECT_EQ(status(), texto("PuntoProximoEsExtremo"));
  EXPECT_TRUE(visible(two));
  right(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(SegmentEditToolsTest, ExtendingALineToABoundary) {
  const std::vector<double> lx{5032.3, 5034.8, 5037.1}, ly{7214.2, 7215.1, 7216.3};
  const hg::Handle l = line3d(lx, ly, {70.2, 70.9, 71.5});
  const std::vector<double> bx{5043.4, 5044.1}, by{7211.0, 7224.0};
  const hg::Handle b = line3d(bx, by, {60, 73});
  const hg::Handle far = line3d({5046.0, 5047.0}, {7224.0, 7225.0}, {1, 1});
  snapTolerance();
  menu("extenderLineas");
  EXPECT_EQ(status(), texto("LEYENDAEXTENDERLINEAS"));
  left(5034.8, 7215.1);
  EXPECT_EQ(status(), texto("LEYENDASeleccioneAhoraLaSegundaLinea"));
  left(5043.7, 7211.0 + 13.0 * 0.3 / 0.7);
  ASSERT_EQ(xs(l).size(), 4u);
  ASSERT_EQ(xs(b).size(), 3u);
  EXPECT_NEAR(xs(l)[0], xs(b)[1], 1e-9);
  EXPECT_NEAR(ys(l)[0], ys(b)[1], 1e-9);
  // The new end continues the end segment straight, in height too.
  const double t = (xs(l)[0] - 5037.1) / (5037.1 - 5034.8);
  EXPECT_NEAR(ys(l)[0], 7216.3 + t * 1.2, 1e-8);
  EXPECT_NEAR(zs(l)[0], 71.5 + t * 0.6, 1e-8);
  menu("deshacer");
  EXPECT_EQ(xs(l), lx);
  EXPECT_EQ(xs(b), bx);
  // No crossing: the error box, nothing changes.
  left(5034.8, 7215.1);
  user.pressAt(kPlan, 5046.5, 7224.5).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(xs(l), lx);
  EXPECT_EQ(xs(far).size(), 2u);
  right(5040.0, 7220.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

// The empty plan as the program starts: its axes mark is no line of the drawing. Presses of the
// segment tools on it, once or twice, on its leg, its corner or where an earlier pick would have
// put the segment under way, are presses on the ground: the mark stays as it is, nothing is
// drawn, nothing is recorded for undo and nothing is written on the console.
class EmptyPlanSegmentTest : public test::PlanUserTest {};

TEST_F(EmptyPlanSegmentTest, PressesOnTheAxesMarkAreNoPicks) {
  hg::Handle mark = hg::kRoot;
  for (hg::Handle h : hg::allChildren(ax()))
    if (hg::tagOf(h) == "ejesPorDefault") mark = h;
  ASSERT_TRUE(editor::alive(mark));
  const Value markX = hg::get(mark, "XData"), markY = hg::get(mark, "YData");
  const hg::Handles before = drawing();
  const std::size_t undo = programState().undoList.size(), lines = console.size();
  struct Case {
    const char* tool;
    std::vector<std::array<double, 2>> presses;
  };
  const Case cases[] = {
      {"segmentoAPartirDe", {{-0.5, 4.1}, {-0.5, 4.1}}},
      {"segmentoAPartirDe", {{-0.5, -0.5}, {0.0, 0.0}, {0.0, 0.0}}},
      {"segmentoAPartirDeFormandoAngulo", {{3.7, -0.5}, {3.7, -0.5}}},
      {"segmentoAPartirDeFormandoAngulo", {{-0.5, 7.3}, {0.0, 0.0}}},
      {"segmentoAPartirDeFormandoAnguloAzimuth", {{-0.5, 2.2}, {-0.5, 2.2}, {6.1, -0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    menu(c.tool);
    for (const auto& [x, y] : c.presses) {
      pressAt(x, y);
      releaseAt(x, y);
    }
    pressAt(5, 5, hg::MouseButton::Right);
    EXPECT_TRUE(hg::get(mark, "XData").identical(markX));
    EXPECT_TRUE(hg::get(mark, "YData").identical(markY));
    EXPECT_EQ(drawing(), before);
    EXPECT_EQ(programState().undoList.size(), undo);
    // The program's own trace lines ("En k72…") aside, nothing is written on the console.
    for (std::size_t i = lines; i < console.size(); ++i)
      if (console[i].rfind("En k72", 0) != 0) ADD_FAILURE() << "console: " << console[i];
  }
}

}  // namespace
}  // namespace calvian
