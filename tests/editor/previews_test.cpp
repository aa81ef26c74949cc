/*
 * Pointer motions are played in the plan with tools taken from menus, buttons and tool windows,
 * and what they leave on show is compared with geometry worked out by hand. The tools keep their
 * previews as handles in editorState, in objPersistente, objPersistente2 and objPersistente3, so a
 * test reads those lists after a motion and then asks the objects for their data. The order
 * matters: a tool is chosen, its first press fixes the starting place, and the motions after it
 * make or move the preview. Where a test goes on to another tool, a right press or a release first
 * ends the one at work. Measured values are also read from the mode's own state and from the
 * status line.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "dialogs/gui_handles.h"
#include "editor/editor_idioms.h"
#include "editor/mode_picks.h"
#include "editor/view_release.h"
#include "plan_user_fixture.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

using val::Value;

// The previews the motions draw, each mode chosen from its menu row or toolbar button and its
// first presses made in the plan; drawing coordinates are offsets from a survey origin.
class PreviewsTest : public test::PlanUserTest {
 protected:
  static constexpr double X0 = 6031.417, Y0 = 2188.052;
  void SetUp() override {
    PlanUserTest::SetUp();
    // The window is 40 wide and 32 high with the origin in its middle, so offsets up to 20 across
    // and 16 up can be pressed. A test that needs other places must set its own view first.
    setView(X0 - 20, X0 + 20, Y0 - 16, Y0 + 16);
  }
  void at(double x, double y) { click(X0 + x, Y0 + y); }
  void down(double x, double y) { pressAt(X0 + x, Y0 + y); }
  void move(double x, double y) { moveTo(X0 + x, Y0 + y); }
  void up(double x, double y) { releaseAt(X0 + x, Y0 + y); }
  void right(double x, double y) { rightClick(X0 + x, Y0 + y); }
  // A position (x, y, ...) in offsets.
  static std::vector<double> local(std::vector<double> p) {
    // The first two numbers are places and lose the origin; what follows, a width and height or a
    // z, stays as it is. The list must hold at least two numbers.
    p[0] -= X0;
    p[1] -= Y0;
    return p;
  }
  static void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
    // A wrong size leaves this helper before the loop can read past the end of want. It does not
    // stop the calling test, which goes on after the failure.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
  }
  static hg::Handle only(const hg::Handles& preview) {
    // An EXPECT is used because a function that returns a value cannot hold a gtest ASSERT. With
    // an empty list the result is 0, and with several objects it is the first, the failure being
    // noted in both cases.
    EXPECT_EQ(preview.size(), 1u);
    return preview.empty() ? 0 : preview[0];
  }
  static std::size_t drawn() { return drawing().size(); }
  static hg::Handle control(hg::Handle window, const char* tag) {
    return dialogs::GuiHandles::of(window)[tag];
  }
  static bool ticked(hg::Handle window, const char* tag) {
    return hg::get(control(window, tag), "Value").number(0) == 1;
  }
};

TEST_F(PreviewsTest, ShapesFromTheFirstPress) {
  // Positions are the lower left corner and the size, relative to the first press at (0, 0). A
  // circle with the pointer at (3, -1) reaches 3 to every side, hence {-3, -3, 6, 6}; the ellipse
  // takes 3 and 1 as its half sizes. A square pulled to (-2, 5) takes the larger distance, 5, as
  // its side and grows to the left, as it does for (0, 5).
  struct Case {
    const char* tool;  // menu row or toolbar button
    double px, py;
    std::vector<double> position;  // empty: no shape
    std::vector<double> curvature;
  } cases[] = {
      {"dibujarCirculo", 3, -1, {-3, -3, 6, 6}, {1, 1}},
      {"BTNdibujarCirculo", 3, 0, {}, {}},  // level with the first press
      {"dibujarElipse", 3, -1, {-3, -1, 6, 2}, {1, 1}},
      {"BTNdibujarRectangulo", 3, -1, {0, -1, 3, 1}, {0, 0}},
      {"dibujarCuadrado", -2, 5, {-5, 0, 5, 5}, {0, 0}},
      {"BTNdibujarCuadrado", 0, 5, {-5, 0, 5, 5}, {0, 0}},  // drawn plumb above too
      {"dibujarRectanguloc", -2, 5, {-2, 0, 2, 5}, {0.1, 0.3}},
      {"BTNdibujarCuadradoc", -2, 5, {-5, 0, 5, 5}, {0.1, 0.3}},
  };
  for (const Case& c : cases) {
    const std::string tool = c.tool;
    if (tool.starts_with("BTN"))
      press(fig(), tool);
    else
      menu(tool);
    // The rounded shapes take their rounding from the sliders of the window they open.
    if (tool.find("Cuadradoc") != std::string::npos ||
        tool.find("Rectanguloc") != std::string::npos)
      user.in(toolWindows().redond_fig).slide("slider2", 0.3).in(hg::kRoot).run();
    move(1, 1);  // before the first press nothing is drawn
    EXPECT_TRUE(editorState().objPersistente.empty()) << c.tool;
    at(0, 0);
    // Counted after the press and before the motions, so that six motions may add one object at
    // most. A preview that was drawn again without removing the one before would raise the count.
    const std::size_t before = drawn();
    // These motions stand half a unit off the case's place, so even the circle that ends level
    // with the press has a shape first, at (3.5, 0.5). The last motion must then take that shape
    // away.
    for (int i = 0; i < 5; ++i) move(c.px + 0.5, c.py + 0.5);
    move(c.px, c.py);
    if (c.position.empty()) {
      EXPECT_TRUE(editorState().objPersistente.empty()) << c.tool;
      EXPECT_EQ(drawn(), before) << c.tool;  // the last one went, none came
    } else {
      EXPECT_EQ(drawn(), before + 1) << c.tool;
      const hg::Handle r = only(editorState().objPersistente);
      ASSERT_EQ(hg::typeOf(r), hg::Type::Rectangle);
      const auto pos = local(positionOf(r));
      for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(pos[i], c.position[i], 1e-9) << c.tool;
      EXPECT_EQ(hg::get(r, "Curvature").toVector(), c.curvature) << c.tool;
    }
    right(c.px, c.py);  // the tool ends, its preview with it
    EXPECT_TRUE(editorState().objPersistente.empty()) << c.tool;
  }
  menu("dibujarCirculo");
  at(0, 0);
  move(3, -1);
  EXPECT_EQ(status(), texto("INFORadio") + " 6.00");
}

// The profile window's frame button: the placement rectangle follows the pointer from the press.
TEST_F(PreviewsTest, ThePlacementRectangleOfAProfileIsBlueAndKeptApart) {
  terrainModel(X0 - 20, Y0 - 16, 40, 32);
  menu("menuPerfiles");
  press(toolWindows().perf_fig, "pushbutton2");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRectangulo2");
  at(1, 1);
  move(4, 3);
  // The second motion must replace or reshape the first rectangle, not add to it. From the press
  // at (1, 1) to (5, 3) the size is 4 by 2.
  move(5, 3);
  // This rectangle is held in objPersistente3, so the list the other shape tools use has to stay
  // empty.
  EXPECT_TRUE(editorState().objPersistente.empty());
  const hg::Handle r = only(editorState().objPersistente3);
  EXPECT_EQ(hg::get(r, "EdgeColor").toVector(), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(hg::get(r, "LineWidth").number(0), 4);
  expectNear(local(positionOf(r)), {1, 1, 4, 2});
}

TEST_F(PreviewsTest, RubberLinesArrowsAndTheNorthArrowsMiddleThird) {
  press(fig(), "BTNdibujarSegmento");
  move(3, 3);
  EXPECT_TRUE(editorState().objPersistente.empty());
  at(1, 2);
  move(3, 3);
  hg::Handle l = only(editorState().objPersistente);
  expectNear(hg::get(l, "XData").toVector(), {X0 + 1, X0 + 3});
  // The rubber line takes its colour from the highlight preference and carries the layer
  // preference in its UserData, so both are compared with the preferences and not with fixed
  // values.
  EXPECT_EQ(hg::get(l, "Color"), editor::preferencia("colorRealzado"));
  EXPECT_EQ(hg::userDataOf(l), editor::preferencia("layer"));
  right(3, 3);

  menu("dibujarNorte");
  at(0, 0);
  move(3, 0);
  l = only(editorState().objPersistente);
  // From the press at 0 to the pointer at 3 a third is 1 long, so the middle third runs from 1 to
  // 2.
  const auto x = hg::get(l, "XData").toVector();
  EXPECT_NEAR(x[0], X0 + 1, 1e-9);
  EXPECT_NEAR(x[1], X0 + 2, 1e-9);
  right(3, 0);

  press(fig(), "BTNmenuDibujarFlechas");
  at(0, 0);
  move(3, 4);
  l = only(editorState().objPersistente);
  EXPECT_NEAR(hg::get(l, "XData").toVector()[1], X0 + 3, 1e-9);
}

// The dam's second step: the reservoir outline on the pointer's side of the axis is shown.
TEST_F(PreviewsTest, TheDamShowsTheReservoirOnThePointersSide) {
  terrainModel(X0 - 20, Y0 - 16, 40, 32);
  press(fig(), "BTNdibujarRepresa");
  at(0, 0);
  move(-1, 5);  // no axis yet: no reservoir is shown
  // The loop passes both when the two outlines do not exist yet and when they exist hidden. It
  // fails on one that can be seen.
  for (const char* tag : {"Lizq", "Lder"})
    for (hg::Handle h : hg::findobj(ax(), hg::Query().tag(tag))) EXPECT_FALSE(visible(h)) << tag;
  move(0, 10);
  at(0, 10);
  ASSERT_EQ(programState().OpEnDibujo, "dibujarRepresaPaso2");
  // An outline that is not there gives "none", which matches neither "on" nor "off", so a missing
  // one cannot pass as hidden.
  const auto side = [](const char* tag) {
    const hg::Handles found = hg::findobj(ax(), hg::Query().tag(tag));
    return found.empty() ? std::string("none") : hg::get(found[0], "Visible").str();
  };
  struct Case {
    double x, y;
    bool left;
  };
  // The axis runs straight up from (0, 0) to (0, 10), so a negative x is its left side. A pointer
  // on the axis itself, (0, 5), counts as right, and (-0.2, 14) shows that the side is still told
  // beyond the axis's end.
  for (const Case c :
       {Case{-1, 5, true}, Case{1, 5, false}, Case{0, 5, false}, Case{-0.2, 14, true}}) {
    move(c.x, c.y);
    EXPECT_EQ(side("Lizq"), c.left ? "on" : "off") << c.x << " " << c.y;
    EXPECT_EQ(side("Lder"), c.left ? "off" : "on") << c.x << " " << c.y;
  }
}

TEST_F(PreviewsTest, ThePolygonEdgeIsMadeOnceAndThenFollows) {
  importPoints({{X0 + 1, Y0 + 1, 7}});
  // The view is set again after the import so that the presses below fall in a known window.
  setView(X0 - 20, X0 + 20, Y0 - 16, Y0 + 16);
  // The two presses are 0.2 apart across and 0.1 up; the larger distance doubled gives the 0.4.
  // The survey point must lie within it for the polygon's first press to take the point's height.
  menu("setearTolerancia");  // a snap tolerance of 0.4
  at(5, 5);
  at(5.2, 5.1);
  menu("dibujarPoligonoAbierto");
  at(1.05, 0.97);  // on the survey point: its height
  ASSERT_FALSE(editorState().ultimoPunto.empty());
  EXPECT_EQ(editorState().ultimoPunto[0][2], 7);
  move(2, 2);
  const hg::Handle edge = only(editorState().objPersistente);
  // The first motion makes the edge with its starting vertex alone; the motions after it supply
  // the second, which is read below at index 1.
  EXPECT_EQ(hg::xdataOf(edge).size(), 1u);
  for (int i = 0; i < 20; ++i) move(2 + i * 0.1, 3);
  // The same handle after twenty more motions shows that the edge is changed in place and not made
  // anew. The last motion has i = 19, so the pointer ends at 2 + 1.9 = 3.9.
  EXPECT_EQ(only(editorState().objPersistente), edge);
  EXPECT_NEAR(hg::xdataOf(edge)[1], X0 + 3.9, 1e-9);
  EXPECT_EQ(hg::zdataOf(edge)[0], 7);
}

TEST_F(PreviewsTest, TheSplineRunsThroughThePicksToTheNearestVertex) {
  importPoints({{X0, Y0, 0}, {X0 + 3, Y0 + 1, 0}});
  setView(X0 - 20, X0 + 20, Y0 - 16, Y0 + 16);
  // The segment's start at (6, 2.5) is the vertex the curve has to end on. The pointer stops at
  // (5.09, 2), about 1.04 from it, while the survey point at (3, 1) is about 2.3 away.
  const hg::Handle target = drawSegment(X0 + 6, Y0 + 2.5, X0 + 9, Y0 + 7);
  ASSERT_TRUE(editor::alive(target));
  press(fig(), "BTNBotoneraFlotanteDibujarLineas");  // the line palette
  press(fig(), "BTNdibujarSpline");
  at(0.1, -0.1);
  move(5, 2);
  EXPECT_TRUE(editorState().objPersistente.empty());  // one pick: nothing yet
  at(2.9, 1.1);
  ASSERT_EQ(editor::modeState<editor::SplinePicks>().xx.size(), 2u);
  for (int i = 0; i < 10; ++i) move(5 + 0.01 * i, 2);
  const hg::Handle curve = only(editorState().objPersistente);
  const auto x = hg::xdataOf(curve), y = hg::ydataOf(curve);
  // The size is asserted first because index 99, the curve's last point, is read next. That point
  // is the segment's vertex and not the pointer's place.
  ASSERT_EQ(x.size(), 100u);
  EXPECT_NEAR(x[99], X0 + 6, 1e-9);
  EXPECT_NEAR(y[99], Y0 + 2.5, 1e-9);
}

TEST_F(PreviewsTest, MeasuringAndTheToleranceCircle) {
  press(fig(), "BTNmedirDinamicamente");
  down(0, 0);
  move(3, 4);
  // The drag is 3 across and 4 up, so the distance is 5, in the mode's state and, with two
  // decimals, in the status.
  EXPECT_NEAR(editor::modeState<editor::Measured>().distancia, 5, 1e-9);
  EXPECT_EQ(status(), texto("LEYENDAdistancia") + "= 5.00");
  EXPECT_EQ(editorState().objPersistente.size(), 1u);
  EXPECT_EQ(editorState().objPersistente3.size(), 1u);
  // The handle is copied before the release, since afterwards it is needed to ask whether the
  // arrow is gone.
  const hg::Handle arrow = editorState().objPersistente[0];
  up(3, 4);
  EXPECT_FALSE(hg::ishandle(arrow));

  menu("setearTolerancia");
  at(0, 0);
  // The pointer is 1 across and 3 down; the larger distance sets the circle, which reaches 3 to
  // every side, and the status gives the full 6. Level with the press, at (1, 0), the circle goes.
  move(1, -3);
  expectNear(local(positionOf(only(editorState().objPersistente))), {-3, -3, 6, 6});
  EXPECT_EQ(status(), texto("INFOTolerancia") + "6");
  move(1, 0);
  EXPECT_TRUE(editorState().objPersistente.empty());
  right(1, 0);

  press(fig(), "BTNBotoneraFlotanteSeleccionar");  // the selection palette
  press(fig(), "BTNseleccionPorRectangulo");
  down(0, 0);
  move(2, 1);
  const hg::Handle frame = only(editorState().objPersistente);
  // The frame is a closed line of five vertices, the last one repeating the first, so the heights
  // go 0, 1, 1, 0, 0.
  expectNear(hg::get(frame, "YData").toVector(), {Y0, Y0 + 1, Y0 + 1, Y0, Y0});
  EXPECT_EQ(hg::wordOf(frame, hg::prop::LineStyle), ":");
}

TEST_F(PreviewsTest, TheDimensionReadsUprightInTheDrawingAxes) {
  menu("menuDibujarAcotaciones");
  const hg::Handle w = toolWindows().acot_fig;
  // Pressing a checkbox turns it over, so each is pressed only when it is not already in the state
  // the test needs. With checkbox4 ticked the window would arm the explorer instead of the
  // dimensions.
  if (ticked(w, "checkbox4")) press(w, "checkbox4");
  if (!ticked(w, "checkbox1")) press(w, "checkbox1");
  if (!ticked(w, "acotdistcheckbox")) press(w, "acotdistcheckbox");
  // The brackets in the typed text are where the sequential value goes: "L[]" with "7" reads "L7".
  type(w, "textoingresado", "L[]");
  type(w, "textosecuencial", "7");
  ASSERT_EQ(programState().OpEnDibujo, "dibujarAcotaciones");
  // A profile axes the user clicked last is current; it stays visible and gets nothing.
  const hg::Handle profile =
      hg::create(hg::Type::Axes, fig(),
                 {{"Position", Value::row({0.7, 0.7, 0.2, 0.2})}, {"Tag", "perfilDePrueba"}});
  at(0, 0);
  for (double x : {5.0, 4.5}) move(x, 0);
  user.click("perfilDePrueba", 0.5, 0.5).run();
  ASSERT_EQ(hg::currentAxes(fig()), profile);
  move(4.0, 0);
  const auto& e = editorState();
  ASSERT_EQ(e.objPersistente2.size(), 2u);
  const hg::Handle label = e.objPersistente2[0], length = e.objPersistente2[1];
  EXPECT_EQ(hg::get(label, "String").str(), "L7");
  // The label stands halfway between the press at 0 and the pointer at 4.
  expectNear(local(positionOf(label)), {2, 0, 0});
  EXPECT_EQ(hg::get(length, "String").str(), " 4.00");
  EXPECT_NEAR(positionOf(length)[0], X0 + 2, 1e-9);
  EXPECT_LT(positionOf(length)[1], Y0);  // one label height below
  EXPECT_NEAR(hg::get(label, "Rotation").number(0), 0, 1e-9);
  EXPECT_NEAR(editor::modeState<editor::Measured>().distancia, 4, 1e-9);
  // Although the profile axes is current at the last motion, all four preview objects must belong
  // to the plan's axes.
  for (hg::Handle h : {e.objPersistente[0], e.objPersistente3[0], label, length}) {
    EXPECT_EQ(hg::parentOf(h), ax());
    EXPECT_EQ(hg::userDataOf(h).number(0), -1);
  }
  EXPECT_TRUE(hg::isVisible(profile));
  EXPECT_TRUE(hg::children(profile).empty());
  // Drawn from right to left the label still reads upright.
  right(0, 0);
  menu("menuDibujarAcotaciones");
  at(4, 0);
  move(0, 0);
  // The direction from 4 to 0 is a half turn, yet both the label's rotation and the stored angle
  // have to come out as 0.
  EXPECT_NEAR(hg::get(editorState().objPersistente2[0], "Rotation").number(0), 0, 1e-9);
  EXPECT_NEAR(editor::modeState<editor::Measured>().angulo, 0, 1e-9);
}

// The explorer's label, frozen by a press, follows the pointer with a leader to the press.
TEST_F(PreviewsTest, TheExplorerLabelFollowsThePointerWithItsLeader) {
  programState().valoresPorDefecto.setField("XplorerStyle", Value(1.0));
  terrainModel(X0 - 20, Y0 - 16, 40, 32);
  menu("menuDibujarAcotaciones");
  const hg::Handle w = toolWindows().acot_fig;
  if (!ticked(w, "checkbox4")) press(w, "checkbox4");
  ASSERT_EQ(programState().OpEnDibujo, "xplorar");
  move(10, 10);
  ASSERT_EQ(editorState().xplorador.size(), 2u);
  at(10, 10);
  ASSERT_EQ(editorState().objPersistente2.size(), 2u);
  const hg::Handle text = editorState().objPersistente2[0], box = editorState().objPersistente2[1];
  // The text's height is read while it stands still, because the leader's start is worked out from
  // it below.
  const auto ext = hg::extentOf(text);
  move(0, 0);
  const auto b = local(positionOf(box));
  EXPECT_NEAR(b[0], 0, 1e-9);
  EXPECT_NEAR(b[1], 0, 1e-9);
  hg::Handle arrow = only(editorState().objPersistente);
  EXPECT_NEAR(hg::xdataOf(arrow)[0], X0, 1e-9);
  // With the pointer at (0, 0), below the press at (10, 10), the leader starts at the top of the
  // label, one text height up, and ends at the press.
  EXPECT_NEAR(hg::ydataOf(arrow)[0], Y0 + ext[3], 1e-9);
  EXPECT_NEAR(hg::xdataOf(arrow)[1], X0 + 10, 1e-9);
  move(0, 12);
  arrow = only(editorState().objPersistente);
  // Now the pointer is above the press, so the leader leaves from the bottom of the label, at the
  // pointer's own height of 12.
  EXPECT_NEAR(hg::ydataOf(arrow)[0], Y0 + 12, 1e-9);
}

TEST_F(PreviewsTest, TheZoomFrameKeepsTheViewsShape) {
  // The ratio of height to width is 0.5. For (10, 10) a width of 10 needs a height of 5, which
  // fits; for (10, 2) it does not, so the height of 2 rules and the width is 2 / 0.5 = 4. The
  // signs follow the pointer.
  struct Case {
    double px, py;
    std::array<double, 2> corner;
  } cases[] = {{10, 10, {10, 5}}, {10, 2, {4, 2}},   {-10, -10, {-10, -5}},
               {-10, 2, {-4, 2}}, {4, -10, {4, -2}}, {0, 0, {0, 0}}};
  for (const Case& c : cases)
    EXPECT_EQ(editor::zoomFrameCorner({0, 0}, {c.px, c.py}, 0.5), c.corner) << c.px << "," << c.py;

  setView(X0, X0 + 100, Y0, Y0 + 50);
  press(fig(), "BTNzoomon");
  down(50, 25);
  move(50, 30);  // no area yet: the frame exists but is not seen
  const hg::Handle frame = only(editorState().objPersistente);
  EXPECT_FALSE(hg::isVisible(frame));
  move(60, 35);
  // From the press at (50, 25) this is 10 across and 2 up in a view of 100 by 50, so the frame is
  // cut to 4 by 2. It must be the same object that was hidden before.
  move(60, 27);
  EXPECT_TRUE(hg::isVisible(frame));
  EXPECT_EQ(only(editorState().objPersistente), frame);
  const auto pos = positionOf(frame);
  EXPECT_NEAR(pos[2], 4, 1e-9);
  EXPECT_NEAR(pos[3], 2, 1e-9);
}

TEST_F(PreviewsTest, ThreeMotionsMoveTheSelectionByTheirSum) {
  const hg::Handle l = drawSegment(X0 + 1, Y0 + 1, X0 + 2, Y0 + 1);
  const hg::Handle t = drawText(X0 + 3, Y0 + 3, "B-12");
  const hg::Handle shape = drawRectangle(X0 + 4, Y0 + 4, X0 + 5, Y0 + 6);
  // A drawn rectangle has a partner object that holds its geometry; the move is checked on the
  // partner, whose position and size can be read directly.
  const hg::Handle r = partnerOf(shape);
  ASSERT_TRUE(editor::alive(l) && editor::alive(t) && editor::alive(r));
  const auto e = hg::get(t, "Extent").toVector();
  press(fig(), "BTNseleccionPorPicado");
  at(1.5, 1);
  // The text is pressed in the middle of its extent. Shift adds to the selection, so the line
  // picked first stays in it.
  user.click(kPlan, e[0] + e[2] / 2, e[1] + e[3] / 2, hg::MouseButton::Left, {.shift = true});
  user.click(kPlan, X0 + 4.5, Y0 + 4, hg::MouseButton::Left, {.shift = true}).run();
  press(fig(), "BTNmoverSeleccion");
  down(5, 5);
  // The pointer goes from 5 to 8 in three steps of 1, so everything moves by 3. Were each motion
  // to add its whole distance from the press, the sum would be 1 + 2 + 3 = 6.
  for (double x : {6.0, 7.0, 8.0}) move(x, 5);
  EXPECT_NEAR(hg::xdataOf(l)[0], X0 + 4, 1e-9);
  EXPECT_NEAR(hg::xdataOf(l)[1], X0 + 5, 1e-9);
  EXPECT_NEAR(positionOf(t)[0], X0 + 6, 1e-9);
  EXPECT_NEAR(positionOf(r)[0], X0 + 7, 1e-9);
  EXPECT_NEAR(positionOf(r)[2], 1, 1e-12);  // sizes stay
}

}  // namespace
}  // namespace calvian
