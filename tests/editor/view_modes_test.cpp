#include "editor/view_modes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/view_actions.h"
#include "editor/editor_idioms.h"
#include "editor/text_rescale.h"
#include "plan_user_fixture.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/console.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/typed_access.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

using val::Value;

// The view tools as the user meets them in the started program: chosen from the View menu,
// pressed through the scripted user, the drawing brought in by File › Import or opened with
// File › Open.
class ViewToolsTest : public test::PlanUserTest {
 protected:
  void expectView(std::array<double, 4> want, double tol = 1e-9) {
    const auto v = view();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(v[i], want[i], tol) << i;
  }
  // Two texts as a drawing brings them, one with a base size of its own and one without, opened
  // with File › Open; the plan shows (0, 10) x (0, 8).
  std::pair<hg::Handle, hg::Handle> openTwoTexts() {
    openJob(jobHolding("texts.tmt", [](hg::Handle axes) {
      hg::create(hg::Type::Text, axes,
                 {{"Position", Value::row({1, 1, 0})}, {"String", "7"}, {"Tag", "7"}});
      hg::create(hg::Type::Text, axes,
                 {{"Position", Value::row({2, 1, 0})}, {"String", "rio"}, {"Tag", "rio"}});
    }));
    hg::Handle seven = hg::kRoot, other = hg::kRoot;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text))) {
      if (hg::tagOf(h) == "7") seven = h;
      if (hg::tagOf(h) == "rio") other = h;
    }
    setView(0, 10, 0, 8);
    return {seven, other};
  }
};

TEST_F(ViewToolsTest, AZoomInPressScalesTheViewAndTheTextsAboutThePressedPoint) {
  const auto [seven, other] = openTwoTexts();
  ASSERT_TRUE(hg::ishandle(seven) && hg::ishandle(other));
  ASSERT_EQ(programState().escala, 1);
  const double base = editor::preferenciaNumber("FontSize", 0);
  menu("zoomplus");
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "custom");
  click(2, 3);
  expectView({2 - 25.0 / 6, 2 + 25.0 / 6, 3 - 10.0 / 3, 3 + 10.0 / 3});
  EXPECT_NEAR(programState().escala, 1.2, 1e-12);
  EXPECT_NEAR(hg::get(seven, "FontSize").number(0), 7 * 1.2, 1e-12);
  EXPECT_NEAR(hg::get(other, "FontSize").number(0), base * 1.2, 1e-12);
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "custom");
}

TEST_F(ViewToolsTest, AZoomOutPressMovesThePointersTipAndKeepsItsSize) {
  setView(0, 10, 0, 8);
  ASSERT_EQ(programState().escala, 1);
  moveTo(3, 4);  // the tooltip is there
  ASSERT_EQ(programState().letrerito.size(), 2u);
  const hg::Handle tip = programState().letrerito[0];
  const double tipX = positionOf(tip)[0];
  const double tipSize = hg::get(tip, "FontSize").number(0);
  menu("zoomminus");
  click(2, 3);
  expectView({-4, 8, -1.8, 7.8});
  EXPECT_NEAR(programState().escala, 1 / 1.2, 1e-12);
  EXPECT_NEAR(positionOf(tip)[0], 2 + (tipX - 2) * 1.2, 1e-12);
  EXPECT_EQ(hg::get(tip, "FontSize").number(0), tipSize);
}

// The routine under the zoom presses, pressed thousands of times at survey coordinates.
TEST_F(ViewToolsTest, NoZoomLeavesLimitsThatAreNotIncreasingAndFinite) {
  for (double k : {1 / 1.2, 1.2}) {
    setView(500000.25, 500010.5, 4600000.75, 4600008);
    for (int i = 0; i < 5000; ++i) editor::zoomAtPoint(500003.3, 4600007.1, k);
    const auto v = view();
    for (double x : v) EXPECT_TRUE(std::isfinite(x)) << k;
    EXPECT_LT(v[0], v[1]) << k;
    EXPECT_LT(v[2], v[3]) << k;
    EXPECT_TRUE(std::isfinite(programState().escala) && programState().escala > 0) << k;
  }
}

TEST_F(ViewToolsTest, ZoomExtentOfOnePointOrNothing) {
  // One survey shot on a layer of its own, the layer then hidden: nothing visible.
  addLayers({"Shots"});
  importPoints({{500000.0, 4600000.0, 412.7}});
  pick(fig(), "PopUpDeCapas", 1);
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara2").press("ok_btn").run();
  for (hg::Handle h : drawing()) ASSERT_FALSE(visible(h));
  setView(0, 10, 0, 8);
  const double scale = programState().escala;
  menu("zoomextent");
  expectView({0, 10, 0, 8});  // nothing visible: the view stays
  EXPECT_EQ(programState().escala, scale);
  // The layer shown again: one point.
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara2").press("ok_btn").run();
  menu("zoomextent");
  const auto v = view();
  EXPECT_LT(v[0], v[1]);
  EXPECT_LT(v[2], v[3]);
  EXPECT_TRUE(std::isfinite(programState().escala));
  EXPECT_GT(programState().escala, 0);
}

TEST_F(ViewToolsTest, GridAndAnnotationToggles) {
  // Annotations (layer -1) and a drawn line, as a job brings them.
  openJob(jobHolding("notes.tmt", [](hg::Handle axes) {
    hg::create(hg::Type::Text, axes,
               {{"Position", Value::row({3.1, 2.2, 0})}, {"String", "12.40"}, {"UserData", -1.0}});
    hg::create(
        hg::Type::Line, axes,
        {{"XData", Value::row({1.3, 4.6})}, {"YData", Value::row({2.1, 2.9})}, {"UserData", -1.0}});
    hg::create(
        hg::Type::Line, axes,
        {{"XData", Value::row({5.2, 8.8})}, {"YData", Value::row({6.1, 4.4})}, {"UserData", 1.0}});
  }));
  hg::Handle note = hg::kRoot, arrow = hg::kRoot, drawn = hg::kRoot;
  for (hg::Handle h : drawing())
    if (hg::typeOf(h) == hg::Type::Text)
      note = h;
    else if (hg::typeOf(h) == hg::Type::Line)
      (hg::xdataOf(h)[0] == 1.3 ? arrow : drawn) = h;
  ASSERT_TRUE(hg::ishandle(note) && hg::ishandle(arrow) && hg::ishandle(drawn));

  const Value grid = hg::get(ax(), "XGrid");
  menu("menuVerGrilla");
  EXPECT_EQ(hg::get(ax(), "XGrid").str(), "off");
  EXPECT_EQ(hg::get(ax(), "TickLength").toVector(), (std::vector<double>{0, 0}));
  const hg::Handles item = hg::findall(fig(), hg::Query().tag("menuVerGrilla"));
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(hg::get(item[0], "Label").str(), texto("MENUVERGRILLAVER"));
  menu("menuVerGrilla");
  EXPECT_EQ(hg::get(ax(), "XGrid"), grid);
  EXPECT_EQ(hg::get(ax(), "YGrid"), grid);
  EXPECT_EQ(hg::get(ax(), "TickLength").toVector(), (std::vector<double>{0.01, 0.025}));
  EXPECT_TRUE(editor::preferencia("grilla").isText("ver"));
  EXPECT_EQ(hg::get(item[0], "Label").str(), texto("MENUVERGRILLANOVER"));

  menu("menuVerAcotaciones");
  EXPECT_FALSE(hg::isVisible(note));
  EXPECT_FALSE(hg::isVisible(arrow));
  EXPECT_TRUE(hg::isVisible(drawn));
  EXPECT_TRUE(editor::preferencia("acotaciones").isText("ocultar"));
  menu("menuVerAcotaciones");
  EXPECT_TRUE(hg::isVisible(note));
  EXPECT_TRUE(hg::isVisible(arrow));
}

// Profile rows placed with the profile window over an imported survey, the first one drawn: every
// profile axes follows its frame, and only a drawn profile wholly in view is shown in its place.
TEST_F(ViewToolsTest, ProfileAxesFollowTheirFramesAndOnlyADrawnProfileShowsInTheirPlace) {
  constexpr double X0 = 431207.38, Y0 = 6182446.91;
  std::vector<test::SurveyPoint> pts;
  for (int i = 0; i < 41; ++i) {
    const double u = 0.5 + 0.5 * std::sin(12.9898 * i), w = 0.5 + 0.5 * std::cos(7.233 * i);
    const double x = -4 + 18 * u, y = -3 + 14 * w;
    pts.push_back({X0 + x, Y0 + y, 214.6 + 0.3 * x + 0.8 * std::sin(y / 2.3)});
  }
  pts.push_back(pts[9]);
  importPoints(pts);
  auto at = [&](double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click(kPlan, X0 + x, Y0 + y, b);
  };
  setView(X0 - 6, X0 + 16, Y0 - 5, Y0 + 13);
  menu("menuPerfiles");
  const hg::Handle perf = toolWindows().perf_fig;
  user.in(perf).press("pushbutton1").in(hg::kRoot);
  at(-5.5, -4.5);
  at(15.5, -4.2);
  at(15.2, 12.5);
  at(-5.1, 12.2, hg::MouseButton::Right);
  user.press("OKButton").run();
  // A trace drawn with its tool, a frame, the trace picked for it and drawn, a second frame.
  menu("dibujarPoligonoAbierto");
  at(-1.2, 0.7);
  at(11.3, 8.9);
  at(11.3, 8.9, hg::MouseButton::Right);
  user.run();
  user.in(perf).press("pushbutton2").in(hg::kRoot);
  at(1, 1);
  at(3, 2);
  user.in(perf).press("pushbutton5").in(hg::kRoot);
  at(5.05, 4.8);
  user.in(perf).press("pushbutton3").in(hg::kRoot).run();
  user.in(perf).press("pushbutton2").in(hg::kRoot);
  at(6, 5);
  at(9, 7);
  user.run();
  const auto& rows = editorState().p_handle;
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_FALSE(hg::findall(rows[0].axes, hg::Query().type(hg::Type::Line)).empty())
      << "the first profile was not drawn";

  setView(X0, X0 + 10, Y0, Y0 + 8);
  menu("zoomplus");
  click(X0 + 2, Y0 + 1.5);  // the view 8.33 x 6.67 about (2, 1.5): the first frame inside
  EXPECT_TRUE(hg::isVisible(rows[0].axes));
  EXPECT_FALSE(hg::isVisible(rows[0].frame));
  EXPECT_TRUE(hg::isVisible(hg::allChildren(rows[0].axes)[0]));
  EXPECT_FALSE(hg::isVisible(rows[1].axes));
  EXPECT_TRUE(hg::isVisible(rows[1].frame));
  const auto p = positionOf(rows[0].axes), axPos = positionOf(ax());
  const auto v = view();
  EXPECT_NEAR(p[0], axPos[0] + (X0 + 1 - v[0]) / (v[1] - v[0]) * axPos[2], 1e-9);
  EXPECT_NEAR(p[2], 2 / (v[1] - v[0]) * axPos[2], 1e-9);

  // A pan that brings the second frame in and leaves the first out: the first shows its frame;
  // the second, with no profile drawn, keeps showing its frame and never an empty axes.
  menu("panning");
  pressAt(X0, Y0);  // beside the profile axes: a press on one goes to it
  releaseAt(X0 - 5.5, Y0 - 5.5);
  EXPECT_FALSE(hg::isVisible(rows[0].axes));
  EXPECT_TRUE(hg::isVisible(rows[0].frame));
  EXPECT_FALSE(hg::isVisible(rows[1].axes));
  EXPECT_TRUE(hg::isVisible(rows[1].frame));

  // The zoom window re-places every row although one profile axes is hidden.
  menu("zoomon");
  pressAt(X0, Y0);
  moveTo(X0 + 11, Y0 + 11);
  releaseAt(X0 + 11, Y0 + 11);
  EXPECT_TRUE(hg::isVisible(rows[0].axes));
  EXPECT_FALSE(hg::isVisible(rows[0].frame));
  EXPECT_FALSE(hg::isVisible(rows[1].axes));
  EXPECT_TRUE(hg::isVisible(rows[1].frame));
  const auto q = positionOf(rows[1].axes);
  const auto w = view();
  EXPECT_NEAR(q[0], axPos[0] + (X0 + 6 - w[0]) / (w[1] - w[0]) * axPos[2], 1e-9);

  // Zoomed into a millimetre beside the site, thousands of views from both frames: the hidden
  // axes wait where they were, so the job saved there opens again with every axes where it was
  // saved, and no axes is put back to its default place.
  menu("zoomon");
  pressAt(X0 + 8, Y0 + 9);
  moveTo(X0 + 8.001, Y0 + 9.001);
  releaseAt(X0 + 8.001, Y0 + 9.001);
  ASSERT_LT(view()[1] - view()[0], 0.01);
  EXPECT_FALSE(hg::isVisible(rows[0].axes));
  EXPECT_EQ(positionOf(rows[1].axes), q);
  std::vector<std::string> console;
  const hg::ConsoleSink before =
      hg::setConsoleSink([&](std::string_view line) { console.emplace_back(line); });
  const std::string job = (home / "deep.tmt").string();
  saveJobAs(job);
  newJob();
  openJob(job);
  hg::setConsoleSink(before);
  for (const std::string& line : console)
    if (line.find("reset to its default") != std::string::npos) ADD_FAILURE() << line;
  ASSERT_EQ(editorState().p_handle.size(), 2u);
  EXPECT_EQ(positionOf(editorState().p_handle[1].axes), q);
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

// View tools chosen in a row lie over the drawing tool in progress: a right press goes back to
// the view tool it was chosen over, the next one to the drawing tool, whose work is still under
// way there and is finished by the tool's own presses, with one undo entry.
TEST_F(ViewToolsTest, RightPressesReturnToTheInterruptedMode) {
  setView(0, 10, 0, 8);
  menu("dibujarSegmento");
  click(1.37, 2.11);  // the segment's first end
  moveTo(4.2, 3.7);
  menu("zoomplus");
  menu("zoomminus");  // a view mode chosen over another saves that one
  rightClick(5, 4);
  EXPECT_EQ(programState().OpEnDibujo, "zoomplus");
  EXPECT_EQ(status(), texto("LEYENDAZOOMOFF"));
  EXPECT_EQ(hg::get(fig(), "Pointer").str(), "arrow");
  rightClick(5, 4);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSegmento");
  const hg::Handles before = drawing();
  const std::size_t undos = programState().undoList.size();
  click(6.43, 2.92);
  const hg::Handles made = shownSince(before, hg::Type::Line);
  ASSERT_EQ(made.size(), 1u) << "the segment begun before the zooms was not finished";
  const auto x = hg::xdataOf(made[0]);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0], 1.37, 1e-6);
  EXPECT_NEAR(x[1], 6.43, 1e-6);
  EXPECT_EQ(programState().undoList.size(), undos + 1);
  rightClick(6.43, 2.92);
  menu("deshacer");
  EXPECT_FALSE(editor::alive(made[0]) && visible(made[0]));

  // Two pans over a text being typed: the text is still in its box after both, and is made by
  // the next press.
  menu("menuDibujarTextos");
  click(2.6, 5.3);
  type(fig(), "textoingresado", "Pozo 4");
  menu("panning");
  menu("panning");
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "k72motion");
  rightClick(5, 4);
  EXPECT_EQ(programState().OpEnDibujo, "panning");
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  rightClick(5, 4);
  EXPECT_EQ(programState().OpEnDibujo, "picarTextos");
  const hg::Handles texts = drawing();
  click(7.1, 1.2);
  const hg::Handles typed = madeSince(texts, hg::Type::Text);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(hg::get(typed[0], "String").str(), "Pozo 4");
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
