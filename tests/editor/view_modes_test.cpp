#include "editor/view_modes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/view_actions.h"
#include "editor/editor_idioms.h"
#include "editor/text_rescale.h"
#include "editor_program_fixture.h"
#include "plan_user_fixture.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/typed_access.h"

namespace calvian {
namespace {

using test::clickAt;
using test::EditorProgramTest;
using val::Value;

class ViewModesTest : public EditorProgramTest {
 protected:
  void expectView(std::array<double, 4> want, double tol = 1e-9) {
    const auto v = view();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(v[i], want[i], tol) << i;
  }
  // A profile row: its axes over the plan and its frame line around (x0, y0)-(x1, y1).
  ProfileRow profileRow(double x0, double y0, double x1, double y1) {
    ProfileRow row;
    row.axes = hg::create(hg::Type::Axes, fig(), {{"Units", "normalized"}, {"Visible", "off"}});
    hg::create(hg::Type::Line, row.axes,
               {{"XData", Value::row({0, 1})}, {"YData", Value::row({0, 1})}});
    row.frame = hg::create(
        hg::Type::Line, ax(),
        {{"XData", Value::row({x0, x1, x1, x0, x0})}, {"YData", Value::row({y0, y0, y1, y1, y0})}});
    hg::makeCurrentAxes(ax());
    return row;
  }
};

TEST_F(ViewModesTest, ZoomPressesScaleTheViewAboutThePressedPoint) {
  const hg::Handle seven =
      hg::create(hg::Type::Text, ax(), {{"Position", Value::row({1, 1, 0})}, {"Tag", "7"}});
  const hg::Handle other =
      hg::create(hg::Type::Text, ax(), {{"Position", Value::row({2, 1, 0})}, {"Tag", "rio"}});
  const double base = editor::preferenciaNumber("FontSize", 0);
  k72("zoomplus");
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "custom");
  clickAt(ax(), 2, 3);
  expectView({2 - 25.0 / 6, 2 + 25.0 / 6, 3 - 10.0 / 3, 3 + 10.0 / 3});
  EXPECT_NEAR(programState().escala, 1.2, 1e-12);
  EXPECT_NEAR(hg::get(seven, "FontSize").number(0), 7 * 1.2, 1e-12);
  EXPECT_NEAR(hg::get(other, "FontSize").number(0), base * 1.2, 1e-12);
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "custom");

  setView(0, 10, 0, 8);
  programState().escala = 1;
  test::moveTo(ax(), 6, 5);  // the tooltip is there
  ASSERT_EQ(programState().letrerito.size(), 2u);
  const hg::Handle tip = programState().letrerito[0];
  hg::set(tip, "Position", Value::row({3, 4, 0}));
  const double tipSize = hg::get(tip, "FontSize").number(0);
  k72("zoomminus");
  clickAt(ax(), 2, 3);
  expectView({-4, 8, -1.8, 7.8});
  EXPECT_NEAR(programState().escala, 1 / 1.2, 1e-12);
  EXPECT_NEAR(positionOf(tip)[0], 2 + 1.2, 1e-12);
  EXPECT_EQ(hg::get(tip, "FontSize").number(0), tipSize);
}

TEST_F(ViewModesTest, NoZoomLeavesLimitsThatAreNotIncreasingAndFinite) {
  for (double k : {1 / 1.2, 1.2}) {
    setView(500000.25, 500010.5, 4600000.75, 4600008);
    for (int i = 0; i < 5000; ++i) editor::zoomAtPoint(500003.3, 4600007.1, k);
    const auto v = view();
    for (double x : v) EXPECT_TRUE(std::isfinite(x)) << k;
    EXPECT_LT(v[0], v[1]) << k;
    EXPECT_LT(v[2], v[3]) << k;
    EXPECT_TRUE(std::isfinite(programState().escala) && programState().escala > 0) << k;
    programState().escala = 1;
  }
}

TEST_F(ViewModesTest, ZoomExtentOfOnePointOrNothing) {
  for (hg::Handle h : drawing()) hg::deleteObject(h);
  setView(0, 10, 0, 8);
  k72("zoomextent");
  expectView({0, 10, 0, 8});  // nothing visible: the view stays
  EXPECT_EQ(programState().escala, 1);
  hg::create(hg::Type::Line, ax(), {{"XData", 500000.0}, {"YData", 4600000.0}});
  k72("zoomextent");
  const auto v = view();
  EXPECT_LT(v[0], v[1]);
  EXPECT_LT(v[2], v[3]);
  EXPECT_TRUE(std::isfinite(programState().escala));
  EXPECT_GT(programState().escala, 0);
}

TEST_F(ViewModesTest, ProfileAxesFollowTheirFramesWhileTheProfileWindowIsShown) {
  programState().perf_fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "on"}});
  hg::makeCurrentFigure(fig());
  auto& rows = editorState().p_handle;
  rows = {profileRow(1, 1, 3, 2), profileRow(6, 5, 9, 7)};
  rows.push_back(
      {0, hg::create(hg::Type::Line, ax()), 0});  // a row without live axes is passed over
  k72("zoomplus");
  clickAt(ax(), 2,
          1.5);  // the view 8.33 x 6.67 about (2, 1.5): the first frame inside, not the second
  EXPECT_TRUE(hg::isVisible(rows[0].axes));
  EXPECT_FALSE(hg::isVisible(rows[0].frame));
  EXPECT_TRUE(hg::isVisible(hg::allChildren(rows[0].axes)[0]));
  EXPECT_FALSE(hg::isVisible(rows[1].axes));
  EXPECT_TRUE(hg::isVisible(rows[1].frame));
  const auto p = positionOf(rows[0].axes), axPos = positionOf(ax());
  const auto v = view();
  EXPECT_NEAR(p[0], axPos[0] + (1 - v[0]) / (v[1] - v[0]) * axPos[2], 1e-12);
  EXPECT_NEAR(p[2], 2 / (v[1] - v[0]) * axPos[2], 1e-12);

  // A pan that brings the second frame in and leaves the first out swaps both.
  k72("panning");
  test::pressAt(ax(), 0, 0);  // beside the profile axes: a press on one goes to it
  test::releaseAt(ax(), -5.5, -5.5);
  EXPECT_FALSE(hg::isVisible(rows[0].axes));
  EXPECT_TRUE(hg::isVisible(rows[1].axes));

  // The zoom window re-places every row although one profile axes is hidden.
  k72("zoomon");
  test::pressAt(ax(), 0, 0);
  test::moveTo(ax(), 11, 11);
  test::releaseAt(ax(), 11, 11);
  EXPECT_TRUE(hg::isVisible(rows[0].axes));
  EXPECT_TRUE(hg::isVisible(rows[1].axes));
}

TEST_F(ViewModesTest, GridAndAnnotationToggles) {
  const Value grid = hg::get(ax(), "XGrid"), ticks = hg::get(ax(), "TickLength");
  k72("VerGrilla");
  EXPECT_EQ(hg::get(ax(), "XGrid").str(), "off");
  EXPECT_EQ(hg::get(ax(), "TickLength").toVector(), (std::vector<double>{0, 0}));
  const hg::Handles item = hg::findall(fig(), hg::Query().tag("menuVerGrilla"));
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(hg::get(item[0], "Label").str(), texto("MENUVERGRILLAVER"));
  k72("VerGrilla");
  EXPECT_EQ(hg::get(ax(), "XGrid"), grid);
  EXPECT_EQ(hg::get(ax(), "YGrid"), grid);
  EXPECT_EQ(hg::get(ax(), "TickLength").toVector(), (std::vector<double>{0.01, 0.025}));
  EXPECT_TRUE(editor::preferencia("grilla").isText("ver"));
  EXPECT_EQ(hg::get(item[0], "Label").str(), texto("MENUVERGRILLANOVER"));
  (void)ticks;

  const hg::Handle note = hg::create(hg::Type::Text, ax(), {{"UserData", -1.0}});
  const hg::Handle arrow = hg::create(hg::Type::Line, ax(), {{"UserData", -1.0}});
  const hg::Handle drawn = hg::create(hg::Type::Line, ax(), {{"UserData", 1.0}});
  k72("VerAcotaciones");
  EXPECT_FALSE(hg::isVisible(note));
  EXPECT_FALSE(hg::isVisible(arrow));
  EXPECT_TRUE(hg::isVisible(drawn));
  EXPECT_TRUE(editor::preferencia("acotaciones").isText("ocultar"));
  k72("VerAcotaciones");
  EXPECT_TRUE(hg::isVisible(note));
  EXPECT_TRUE(hg::isVisible(arrow));
}

TEST(ViewPointers, TheFourPointersFromTheirPixelLists) {
  auto black = [](std::string_view mode) {
    const Value p = viewPointer(mode);
    EXPECT_EQ(p.rows(), 16u);
    EXPECT_EQ(p.cols(), 16u);
    int n = 0;
    for (double v : p.numbers()) n += v == 1;
    return n;
  };
  EXPECT_EQ(black("zoomon"), 51);
  EXPECT_EQ(black("zoomplus"), 45);
  EXPECT_EQ(black("zoomminus"), 40);
  EXPECT_EQ(black("panning"), 56);
  const Value plus = viewPointer("zoomplus");
  EXPECT_EQ(plus.number(29), 1);  // pixel 30: row 14 of column 2
  EXPECT_TRUE(std::isnan(viewPointer("zoomminus").number(150)));
}

TEST(BaseSizeOfATag, OnlyOnePositiveFiniteNumberCounts) {
  EXPECT_EQ(editor::baseSizeOf("8"), 8);
  EXPECT_EQ(editor::baseSizeOf(" 7.5 "), 7.5);
  for (const char* tag : {"", "rio", "1 2", "[3 4]", "0", "-2", "Inf", "NaN", "1+1"})
    EXPECT_FALSE(editor::baseSizeOf(tag)) << tag;
}

// The view tools as the user meets them in the started program: chosen from the View menu,
// pressed through the scripted user, the drawing brought in by File › Import.
class ViewToolsTest : public test::PlanUserTest {
 protected:
  void expectView(std::array<double, 4> want, double tol = 1e-9) {
    const auto v = view();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(v[i], want[i], tol) << i;
  }
};

TEST_F(ViewToolsTest, RightPressesReturnToTheInterruptedMode) {
  setView(0, 10, 0, 8);
  menu("dibujarSegmento");
  menu("zoomplus");
  menu("zoomminus");  // a view mode chosen over another saves that one
  rightClick(5, 4);
  EXPECT_EQ(programState().OpEnDibujo, "zoomplus");
  EXPECT_EQ(status(), texto("LEYENDAZOOMOFF"));
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "arrow");
  EXPECT_EQ(editorState().venimosDe, "zoomplus");

  menu("dibujarSegmento");
  menu("panning");
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "k72motion");
  rightClick(5, 4);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSegmento");
  EXPECT_EQ(editorState().venimosDe, "");
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  expectView({0, 10, 0, 8});
}

TEST_F(ViewToolsTest, ZoomOutAndBackRestoresTheView) {
  const double E = 498765.4321, N = 4601234.5678;
  setView(E, E + 37.5, N, N + 30);
  // Presses at the centre: each press centres the view on the pressed point.
  menu("zoomminus");
  for (int i = 0; i < 50; ++i) click(E + 18.75, N + 15);
  EXPECT_NEAR(programState().escala, std::pow(1.2, -50), 1e-15);
  menu("zoomplus");
  for (int i = 0; i < 50; ++i) click(E + 18.75, N + 15);
  expectView({E, E + 37.5, N, N + 30}, 1e-6);
  EXPECT_NEAR(programState().escala, 1, 1e-12);
}

TEST_F(ViewToolsTest, ZoomExtentFitsTheDrawingAtEqualScale) {
  const double E = 512000.5, N = 4599000.25;
  importPolyline({{E, N}, {E + 300, N + 40}, {E + 120, N + 95}});
  // Points far away on layers the user hid do not count.
  dialogs.chooseFile(
      home.write("far.csv", "F1,612000.5,4599000.25,0,far\nF2,512000.5,4699000.25,0,remote\n")
          .string());
  menu("importarDatos");
  pick(fig(), "PopUpDeCapas", 1);
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara2").press("lampara3").press("ok_btn");
  user.run();
  ASSERT_EQ(programState().layersVisibles, (std::vector<double>{1, 0, 0}));
  setView(0, 10, 0, 8);
  menu("zoomextent");
  auto v = view();
  EXPECT_NEAR((v[0] + v[1]) / 2, E + 150, 1e-6);
  EXPECT_NEAR((v[2] + v[3]) / 2, N + 47.5, 1e-6);
  EXPECT_TRUE(std::fabs(v[0] - E) < 1e-6 || std::fabs(v[2] - N) < 1e-6);  // touches a side
  const hg::PixelRect box = hg::AxesView(ax()).positionBox();
  EXPECT_NEAR((v[1] - v[0]) / (v[3] - v[2]), box.w / box.h, 1e-6);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(status(), texto("LEYENDAZOOMEXTENT"));
}

}  // namespace
}  // namespace calvian
