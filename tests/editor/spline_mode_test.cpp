// The plain spline of the Draw menu: picks of the nearest vertices, the curve through them,
// the one-pick error and the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/mode_picks.h"
#include "platform/graphics/find_objects.h"
#include "survey_plan_fixture.h"

namespace calvian {
namespace {

// Survey points brought in by File › Import, the spline chosen from the Draw menu, layer 3
// current.
class SplineModeTest : public test::SurveyPlanTest {
 protected:
  // The points imported, the plan shown again and the snap tolerance dragged to about 0.4.
  void survey(const std::vector<test::SurveyPoint>& points) {
    importPoints(points);
    showPlan();
    snapTolerance();
  }
  static hg::Handles splines() {
    return hg::findobj(ax(), hg::Query().type(hg::Type::Line).tag("spline"));
  }
  static double offLine(double x, double y, double x0, double y0, double x1, double y1) {
    return std::fabs((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) / std::hypot(x1 - x0, y1 - y0);
  }
};

TEST_F(SplineModeTest, TwoPicksGiveAStraightCurveAndAThirdVertexAParabolaWithInterpolatedZ) {
  line2d({5046.92, 5049.5}, {7214.28, 7211.0});  // no z: its vertices count as z 0
  survey({{5033.17, 7212.64, 12.5}, {5039.83, 7219.41, 14.0}});
  menu("dibujarSpline");
  EXPECT_EQ(status(), texto("LEYENDADIBUJARSPLINE"));
  left(5033.2, 7212.6);
  left(5039.8, 7219.4);
  right(5039.85, 7219.45);
  ASSERT_EQ(splines().size(), 1u);
  hg::Handle s = splines()[0];
  auto x = xs(s), y = ys(s), z = zs(s);
  ASSERT_EQ(x.size(), 100u);
  for (std::size_t i = 0; i < x.size(); ++i)
    EXPECT_LT(offLine(x[i], y[i], 5033.17, 7212.64, 5039.83, 7219.41), 1e-6);
  EXPECT_DOUBLE_EQ(z.front(), 12.5);
  EXPECT_NEAR(z.back(), 14.0, 1e-9);
  EXPECT_EQ(userdata(s), 3);
  EXPECT_EQ(status(), texto("LEYENDAsplineTerminada"));
  // The markers went; the mode stays armed.
  EXPECT_TRUE(editor::modeState<editor::SplinePicks>().handles.empty());
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSpline");

  // The right press beside a third vertex ends there: a curve bending through the picks.
  left(5033.2, 7212.6);
  left(5039.8, 7219.4);
  right(5046.8, 7214.4);
  hg::Handle p = 0;
  for (hg::Handle h : splines())
    if (h != s) p = h;
  ASSERT_NE(p, 0);
  x = xs(p), y = ys(p), z = zs(p);
  ASSERT_EQ(x.size(), 100u);
  EXPECT_DOUBLE_EQ(x.back(), 5046.92);
  EXPECT_NEAR(z.back(), 0, 1e-9);
  double farthest = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    farthest = std::max(farthest, offLine(x[i], y[i], 5033.17, 7212.64, 5046.92, 7214.28));
  EXPECT_GT(farthest, 4.0);

  // Undo hides the last curve.
  menu("deshacer");
  EXPECT_FALSE(visible(p));
  EXPECT_TRUE(visible(s));
}

TEST_F(SplineModeTest, ARepeatedPickIsIgnoredOnlyWhenItFollowsItself) {
  survey({{5033.17, 7212.64, 1}, {5039.83, 7219.41, 2}});
  menu("dibujarSpline");
  left(5033.2, 7212.6);
  left(5033.1, 7212.7);
  EXPECT_EQ(editor::modeState<editor::SplinePicks>().xx.size(), 1u);
  EXPECT_EQ(editor::modeState<editor::SplinePicks>().handles.size(), 1u);
  left(5039.8, 7219.4);
  left(5033.2, 7212.6);
  EXPECT_EQ(editor::modeState<editor::SplinePicks>().xx.size(), 3u);
  EXPECT_EQ(editor::modeState<editor::SplinePicks>().s.back(),
            2 * std::hypot(5039.83 - 5033.17, 7219.41 - 7212.64));
}

TEST_F(SplineModeTest, OnePickGivesTheErrorAndDropsTheMarkers) {
  survey({{5033.17, 7212.64, 1}});
  menu("dibujarSpline");
  left(5033.2, 7212.6);
  const hg::Handle marker = editor::modeState<editor::SplinePicks>().handles.at(0);
  user.pressAt(kPlan, 5040.0, 7220.0, hg::MouseButton::Right).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(splines().empty());
  EXPECT_FALSE(hg::ishandle(marker));
  EXPECT_TRUE(editor::modeState<editor::SplinePicks>().xx.empty());
  // A right press with no picks only reports the task done.
  right(5040.0, 7220.0);
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSpline");
}

TEST_F(SplineModeTest, ThePreviewPassesOverItsOwnVertexUnderThePointer) {
  survey({{5033.17, 7212.64, 1}, {5039.83, 7219.41, 2}, {5046.92, 7214.28, 3}});
  menu("dibujarSpline");
  left(5033.2, 7212.6);
  left(5039.8, 7219.4);
  for (double dx : {0.0, 0.3, 0.6}) {
    move(5046.0 + dx, 7214.0);
    ASSERT_EQ(editorState().objPersistente.size(), 1u);
    const auto x = xs(editorState().objPersistente[0]);
    EXPECT_DOUBLE_EQ(x.back(), 5046.92);
  }
}

}  // namespace
}  // namespace calvian
