#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "annotation_tools_fixture.h"
#include "editor/annotation_tools.h"
#include "editor/mode_picks.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/numeric/inpolygon.h"
#include "state/contour_state.h"
#include "state/terrain_state.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

using val::Value;

class SplineModeTest : public test::AnnotationToolsTest {
 protected:
  SplineModeTest() {
    contourState().H_TINspline = Value();
    contourState().CS_TINspline = Value();
    terrainState().PoligonalPuntosDatoMDT = 0;
    terrainState().Agujeros.clear();
  }
  hg::Handles splines() const {
    return hg::findobj(ax(), hg::Query().type(hg::Type::Line).tag("spline"));
  }
  hg::Handles visibleSplines() const {
    hg::Handles out;
    for (hg::Handle h : splines())
      if (visible(h)) out.push_back(h);
    return out;
  }
  static double offLine(double x, double y, double x0, double y0, double x1, double y1) {
    return std::fabs((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) / std::hypot(x1 - x0, y1 - y0);
  }
};

TEST_F(SplineModeTest, TwoPicksGiveAStraightCurveAndAThirdVertexAParabolaWithInterpolatedZ) {
  drawPoint(5033.17, 7212.64, 12.5);
  drawPoint(5039.83, 7219.41, 14.0);
  drawLine({5046.92, 5049.5}, {7214.28, 7211.0});  // no z: its vertices count as z 0
  k72("dibujarSpline");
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
  k72("deshacer");
  EXPECT_FALSE(visible(p));
  EXPECT_TRUE(visible(s));
}

TEST_F(SplineModeTest, ARepeatedPickIsIgnoredOnlyWhenItFollowsItself) {
  drawPoint(5033.17, 7212.64, 1);
  drawPoint(5039.83, 7219.41, 2);
  k72("dibujarSpline");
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
  drawPoint(5033.17, 7212.64, 1);
  k72("dibujarSpline");
  left(5033.2, 7212.6);
  const hg::Handle marker = editor::modeState<editor::SplinePicks>().handles.at(0);
  user.press("OKButton");
  right(5040.0, 7220.0);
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
  drawPoint(5033.17, 7212.64, 1);
  drawPoint(5039.83, 7219.41, 2);
  drawPoint(5046.92, 7214.28, 3);
  k72("dibujarSpline");
  left(5033.2, 7212.6);
  left(5039.8, 7219.4);
  for (double dx : {0.0, 0.3, 0.6}) {
    move(5046.0 + dx, 7214.0);
    ASSERT_EQ(editorState().objPersistente.size(), 1u);
    const auto x = xs(editorState().objPersistente[0]);
    EXPECT_DOUBLE_EQ(x.back(), 5046.92);
  }
}

// A contour window as far as the spline reads it: the level list and the layer choice.
class HandDrawnContourTest : public SplineModeTest {
 protected:
  HandDrawnContourTest() {
    window = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    const hg::Handle levels =
        hg::create(hg::Type::Uicontrol, window, {{"Style", "popupmenu"}, {"Value", Value(2.0)}});
    const hg::Handle layer = hg::create(
        hg::Type::Uicontrol, window,
        {{"Style", "popupmenu"}, {"String", Value::cellOfTexts({"Curvas", "Otra capa"})}});
    Value handles = Value::structure();
    handles.setField("popupmenu6", Value(levels));
    handles.setField("radiobutton1", Value(layer));
    hg::guidata(window, handles);
    toolWindows().cniv_fig = window;
    contourState().cnivelTIN = {100, 105, 110};
    hg::setappdata(
        fig(), "layers",
        Value::cellRow({Value("Capa 1"), Value("Calles"), Value("Rios"), Value("Curvas")}));
    Value style = Value::structure();
    style.setField("LineWidth", Value(2.5));
    style.setField("LineStyle", Value("--"));
    style.setField("Color", Value::row({0.1, 0.5, 0.2}));
    contourState().SplineProps = style;
    // The data border (hidden) and a hole across the curve's path, and one hole gone stale.
    borderX = {5031.4, 5048.9, 5049.6, 5040.2, 5030.9, 5031.4};
    borderY = {7210.9, 7211.6, 7224.8, 7225.7, 7223.1, 7210.9};
    const hg::Handle border = drawLine(borderX, borderY);
    hg::set(border, "Visible", "off");
    terrainState().PoligonalPuntosDatoMDT = border;
    holeX = {5035.3, 5037.6, 5037.9, 5035.0};
    holeY = {7218.1, 7217.9, 7220.3, 7220.6};
    const hg::Handle hole = hg::create(
        hg::Type::Patch, ax(), {{"XData", Value::column(holeX)}, {"YData", Value::column(holeY)}});
    const hg::Handle stale = drawLine({1, 2, 3}, {1, 3, 1});
    hg::deleteObject(stale);
    terrainState().Agujeros = {stale, hole};
    drawPoint(5033.17, 7212.64, 1);
    drawPoint(5039.83, 7221.41, 2);
    drawPoint(5046.92, 7213.28, 3);
  }
  ~HandDrawnContourTest() override { toolWindows().cniv_fig = 0; }
  void drawCurve() {
    left(5033.2, 7212.6);
    left(5039.8, 7221.4);
    right(5046.9, 7213.3);
  }
  hg::Handle window;
  std::vector<double> borderX, borderY, holeX, holeY;
};

TEST_F(HandDrawnContourTest, PiecesAreClippedStyledAndBothListsGrowInStep) {
  editor::armHandDrawnContour();
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSpline");
  drawCurve();
  const hg::Handles pieces = visibleSplines();
  ASSERT_EQ(pieces.size(), 2u) << "the curve crosses the hole once";
  const num::Polygon border(borderX, borderY), hole(holeX, holeY);
  for (hg::Handle piece : pieces) {
    for (double z : zs(piece)) EXPECT_EQ(z, 105);
    EXPECT_EQ(userdata(piece), 4);
    EXPECT_EQ(hg::get(piece, "LineStyle").str(), "--");
    EXPECT_EQ(hg::get(piece, "LineWidth").number(0), 2.5);
    const auto x = xs(piece), y = ys(piece);
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_TRUE(border.test(x[i], y[i]).in);
      // The ends may lie on the hole's edge, up to rounding.
      if (i > 0 && i + 1 < x.size()) {
        EXPECT_FALSE(hole.test(x[i], y[i]).in);
      }
    }
  }
  const Value& h = contourState().H_TINspline;
  const Value& cs = contourState().CS_TINspline;
  ASSERT_EQ(h.numel(), 2u);
  ASSERT_EQ(cs.rows(), 2u);
  std::size_t k = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    const hg::Handle piece = h.number(i);
    EXPECT_EQ(cs.number(0, k), 105);
    const auto n = static_cast<std::size_t>(cs.number(1, k));
    EXPECT_EQ(n, xs(piece).size());
    EXPECT_EQ(cs.number(0, k + n), xs(piece).back());
    k += n + 1;
  }
  EXPECT_EQ(k, cs.cols());

  // Undo hides every piece and takes both lists back; redo brings all again.
  k72("deshacer");
  EXPECT_TRUE(visibleSplines().empty());
  EXPECT_TRUE(contourState().H_TINspline.isEmpty());
  EXPECT_TRUE(contourState().CS_TINspline.isEmpty());
  k72("rehacer");
  EXPECT_EQ(visibleSplines().size(), 2u);
  EXPECT_EQ(contourState().H_TINspline.numel(), 2u);
  EXPECT_EQ(contourState().CS_TINspline.cols(), cs.cols());
}

TEST_F(HandDrawnContourTest, ACurveOutsideTheBorderLeavesNothing) {
  borderX = {5030.5, 5032.0, 5031.0, 5030.5};
  borderY = {7225.0, 7225.5, 7226.0, 7225.0};
  hg::setData(terrainState().PoligonalPuntosDatoMDT, borderX, borderY);
  editor::armHandDrawnContour();
  drawCurve();
  EXPECT_TRUE(visibleSplines().empty());
  EXPECT_TRUE(splines().empty()) << "the unclipped curve goes too";
  EXPECT_TRUE(contourState().H_TINspline.isEmpty());
  EXPECT_TRUE(contourState().CS_TINspline.isEmpty());
}

TEST_F(HandDrawnContourTest, TheMenusSplineAfterAContourUseStaysPlain) {
  editor::armHandDrawnContour();
  drawCurve();
  const std::size_t contours = contourState().H_TINspline.numel();
  k72("dibujarSpline");
  drawCurve();
  EXPECT_EQ(contourState().H_TINspline.numel(), contours);
  hg::Handles plain;
  for (hg::Handle h : visibleSplines())
    if (xs(h).size() == 100) plain.push_back(h);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(userdata(plain[0]), 3);
  EXPECT_NE(zs(plain[0]).front(), 105);
}

}  // namespace
}  // namespace calvian
