// The property dialogs as a surveyor opens them: the object drawn with its tool, picked in the
// pick mode chosen from its toolbar button, and a right press on the plan.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "../properties/drawing_user.h"
#include "platform/graphics/find_objects.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// Objects are drawn and picked in offsets from a survey corner, and the dialog is then asked for
// by a right press at (35, 2). The tests draw nothing there, so which dialog opens depends on what
// is selected and not on what lies under the pointer.
class PropertyDialogsTest : public test::DrawingUserTest {
 protected:
  static constexpr double X0 = 6312.4, Y0 = 4187.9;
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(X0, X0 + 40, Y0, Y0 + 30);
  }
  // An open polyline through these vertices (relative to X0, Y0).
  hg::Handle polyline(std::vector<std::array<double, 2>> v) {
    // The list is a copy, so shifting it leaves the caller's vertices as they were.
    for (auto& p : v) p = {X0 + p[0], Y0 + p[1]};
    return drawPolyline(v);
  }
  // The pick mode from its toolbar button, the object under (x, y) picked, the right press.
  void pickAndRightPress(double x, double y) {
    // The class name is needed: this method hides the inherited one of the same name, which takes
    // the pick and the right press as four full coordinates.
    DrawingUserTest::pickAndRightPress(X0 + x, Y0 + y, X0 + 35, Y0 + 2);
  }
  void rightPress() { rightClick(X0 + 35, Y0 + 2); }
};

TEST_F(PropertyDialogsTest, ARightPressOnAPolylineOpensItsDialogAndOkAppliesTheSample) {
  // A place the user left it at (the one the program ships opens centred).
  prefs().setField("POSPropLineas", Value::row({0.3317, 0.2843, 0.1563, 0.4883}));
  const hg::Handle h = polyline({{3.3, 4.4}, {7.9, 9.05}, {12.15, 6.6}});
  ASSERT_NE(h, hg::kRoot);
  // The width is read before the dialog opens, since the check after closing is relative to it.
  const double width = hg::get(h, "LineWidth").number(0);
  // This is the middle of the first edge: (3.3 + 7.9) / 2 = 5.6 and (4.4 + 9.05) / 2 = 6.725.
  pickAndRightPress(5.6, 6.725);
  const hg::Handle w = dialog("proplineas");
  ASSERT_NE(w, hg::kRoot);
  EXPECT_EQ(hg::get(w, "Name").str(), texto("PROPTituloLinea"));
  EXPECT_EQ(hg::get(w, "Resize").str(), "on");
  EXPECT_EQ(hg::get(w, "Position"), prefs().field("POSPropLineas"));
  // While the dialog is open the pick mode stays armed, but the line no longer shows as selected.
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  EXPECT_EQ(hg::get(h, "Selected").str(), "off");
  // The first vertex's x, 6312.4 + 3.3, written with two decimals.
  EXPECT_EQ(text(control(w, "edit1")), "6315.70");
  // One press here changes the sample's width by one; the line itself has to be one wider once
  // pushbutton12 has closed the window.
  press(w, "pushbutton3");
  hg::set(w, "Position", Value::row({0.41, 0.33, 0.16, 0.49}));  // the user moved it
  press(w, "pushbutton12");
  EXPECT_FALSE(hg::ishandle(w));
  EXPECT_EQ(hg::get(h, "LineWidth").number(0), width + 1);
  // The place comes back at the next opening.
  pickAndRightPress(5.6, 6.725);
  // The first window is gone, so the new one must be looked up. Its place is the one the user
  // moved the first to, not the preference set at the start.
  const hg::Handle again = dialog("proplineas");
  ASSERT_NE(again, hg::kRoot);
  EXPECT_EQ(hg::get(again, "Position"), Value::row({0.41, 0.33, 0.16, 0.49}));
}

TEST_F(PropertyDialogsTest, ARightPressOnAnImportedPointOpensThePointDialog) {
  const hg::Handles points = importPoints({{X0 + 3.3, Y0 + 4.4, 101.7}, {X0 + 9.1, Y0 + 2.6, 99}});
  pickAndRightPress(3.3, 4.4);
  const hg::Handle w = dialog("proppuntos");
  ASSERT_NE(w, hg::kRoot);
  // An imported point is itself a line, of a single vertex, so the test also makes sure that the
  // line dialog stays shut.
  EXPECT_EQ(dialog("proplineas"), hg::kRoot);
  EXPECT_EQ(text(control(w, "edit5")), "100");
  press(w, "pushbutton2");
  EXPECT_FALSE(hg::ishandle(w));
  (void)points;
}

TEST_F(PropertyDialogsTest, ARightPressOnATextOpensTheTextDialog) {
  press(fig(), "BTNmenuDibujarTextos");
  click(X0 + 5.5, Y0 + 6.25);
  type(fig(), "textoingresado", "Well 3");
  // The first press gave the text its place, and this second one, after the typing, writes it.
  click(X0 + 5.5, Y0 + 6.25);
  const hg::Handles texts = hg::findobj(ax(), hg::Query().type(hg::Type::Text));
  // The text is found by its words, as the axes may hold others.
  const auto well =
      std::find_if(texts.begin(), texts.end(), [](hg::Handle t) { return text(t) == "Well 3"; });
  ASSERT_NE(well, texts.end());
  // The place is read back from the text, and the pick is made 0.2 right of and above it so that
  // it falls on the letters. The origin is taken off because the helper adds it again.
  const auto at = hg::get(*well, "Position").toVector();
  rightClick(X0 + 30, Y0 + 25);  // the text tool ends
  pickAndRightPress(at[0] - X0 + 0.2, at[1] - Y0 + 0.2);
  const hg::Handle w = dialog("proptextos");
  ASSERT_NE(w, hg::kRoot);
  EXPECT_EQ(text(control(w, "edit5")), "Well 3");
  press(w, "pushbutton10");
  EXPECT_FALSE(hg::ishandle(w));
}

TEST_F(PropertyDialogsTest, ARightPressOnAShapeOpensTheRectangleDialog) {
  // The layer is set before drawing, so that the rebuilt line can be checked to have kept it.
  programState().valoresPorDefecto.setField("layer", Value(1.0));
  const hg::Handles before = drawing();
  press(fig(), "BTNdibujarRectangulo");
  twoClicks(X0 + 14, Y0 + 3, X0 + 19, Y0 + 6);
  rightClick(X0 + 30, Y0 + 25);
  const hg::Handles lines = shownSince(before, hg::Type::Line);
  hg::Handles rects;  // the hidden partner that keeps the shape's geometry
  // The partner's UserData holds the handle of its shown line. The filter keeps rectangles whose
  // UserData is one live handle and drops the rest made since.
  for (hg::Handle r : madeSince(before, hg::Type::Rectangle))
    if (hg::userDataOf(r).numel() == 1 && hg::ishandle(hg::userDataOf(r).number(0)))
      rects.push_back(r);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(rects.size(), 1u);
  const hg::Handle shape = lines[0], r = rects[0];
  // The middle of the lower edge, (14 + 19) / 2 = 16.5 at height 3.
  pickAndRightPress(16.5, 3);
  const hg::Handle w = dialog("proprectangle");
  ASSERT_NE(w, hg::kRoot);
  // While the dialog is open the two change places: the rectangle is seen and the line hidden.
  // Closing must turn this round again.
  EXPECT_TRUE(visible(r));
  EXPECT_FALSE(visible(shape));
  press(w, "pushbutton12");
  EXPECT_FALSE(hg::ishandle(w));
  // The line is rebuilt in place, so that the drawing's undo entry still takes the shape away.
  const hg::Handle rebuilt = static_cast<hg::Handle>(hg::userDataOf(r).number(0));
  EXPECT_EQ(rebuilt, shape);
  ASSERT_TRUE(hg::ishandle(rebuilt));
  EXPECT_TRUE(visible(rebuilt));
  EXPECT_EQ(layerOf(rebuilt), 1.0);
  EXPECT_FALSE(visible(r));
  // A single undo after the dialog must hide the shape, and the partner must not come into view in
  // its place.
  menu("deshacer");
  EXPECT_FALSE(visible(rebuilt));
  EXPECT_FALSE(visible(r));
}

// Patches have no property dialog: a hole drawn from the contour window and picked, and a
// patch of one vertex that came with a job, caught by a selection rectangle.
TEST_F(PropertyDialogsTest, ARightPressOnAPatchOpensNoDialog) {
  // The patch of one vertex is put into a job file, to be there when the job opens.
  const std::string job = jobHolding("patches.tmt", [](hg::Handle plan) {
    hg::create(hg::Type::Patch, plan,
               {{"XData", Value::column({X0 + 27.35})},
                {"YData", Value::column({Y0 + 21.8})},
                {"FaceColor", Value::row({0.66, 0.85, 0.8})}});
  });
  openJob(job);
  view(X0, X0 + 40, Y0, Y0 + 30);
  importPoints({{X0 + 4.1, Y0 + 3.2, 611.4},
                {X0 + 19.7, Y0 + 2.6, 612.9},
                {X0 + 22.3, Y0 + 17.4, 615.05},
                {X0 + 6.8, Y0 + 15.9, 613.2},
                {X0 + 13.4, Y0 + 9.3, 612.75}});
  chooseData(
      {{X0 + 1.2, Y0 + 1.1}, {X0 + 24.6, Y0 + 0.8}, {X0 + 25.3, Y0 + 19.7}, {X0 + 2.3, Y0 + 18.9}});
  // Taken after the job is open, so that the patch it brought does not count among the holes made
  // below.
  const hg::Handles before = drawing();
  user.in(toolWindows().cniv_fig).press("pushbutton21").in(hg::kRoot);
  for (auto [x, y] : {std::pair{8.3, 6.1}, {12.9, 5.4}}) user.click(kPlan, X0 + x, Y0 + y);
  // The right press ends the hole. Its three presses make a triangle, and the pick at (10.6, 6.4)
  // further down lies inside it.
  user.click(kPlan, X0 + 11.2, Y0 + 8.05, hg::MouseButton::Right).run();
  const hg::Handles holes = madeSince(before, hg::Type::Patch);
  ASSERT_EQ(holes.size(), 1u);
  const hg::Handles patches = hg::findobj(ax(), hg::Query().type(hg::Type::Patch));
  ASSERT_EQ(patches.size(), 2u);
  // With two patches in the axes, the one that is not the hole is the one from the job.
  const hg::Handle hole = holes[0], dot = patches[0] == hole ? patches[1] : patches[0];

  // Each case carries its own way of selecting, as the hole is picked by a press and the dot is
  // caught by a rectangle.
  struct Case {
    const char* what;
    hg::Handle patch;
    std::function<void()> select;
  };
  const Case cases[] = {
      {"the hole, picked", hole,
       [&] {
         press(fig(), "BTNseleccionPorPicado");
         click(X0 + 10.6, Y0 + 6.4);
       }},
      {"the dot, in a selection rectangle", dot,
       [&] {
         menu("seleccionPorRectangulo");
         twoClicks(X0 + 26.1, Y0 + 20.9, X0 + 28.4, Y0 + 22.6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.select();
    // This must hold before the right press: with nothing selected no dialog would open either,
    // and the case would prove nothing. It also shows that the second case has let go of the hole.
    ASSERT_EQ(hg::findobj(ax(), hg::Query().where("Selected", Value("on"))), hg::Handles{c.patch});
    rightPress();
    EXPECT_EQ(dialog("proplineas"), hg::kRoot);
    EXPECT_EQ(dialog("proppuntos"), hg::kRoot);
    // The selection keeps the pick mode armed even though no dialog opens; with nothing selected
    // the same press ends the mode, as the next test shows.
    EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  }
}

TEST_F(PropertyDialogsTest, ARightPressWithNothingSelectedEndsTheMode) {
  polyline({{3.3, 4.4}, {7.9, 9.05}});
  press(fig(), "BTNseleccionPorPicado");
  click(X0 + 30.5, Y0 + 20.5);  // on empty plan: nothing picked
  rightPress();
  EXPECT_EQ(dialog("proplineas"), hg::kRoot);
  // Ending the mode clears the armed name, reports the task as done in the status and leaves
  // k72down as the figure's press handler.
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
}

TEST_F(PropertyDialogsTest, ARightPressOnADrawnNorthArrowOpensItsDialog) {
  programState().valoresPorDefecto.setField("layer", Value(1.0));
  menu("dibujarNorte");
  click(X0 + 21.3, Y0 + 8.7);
  click(X0 + 21.3, Y0 + 20.7);
  hg::Handles drawn = hg::findobj(ax(), hg::Query().type(hg::Type::Line));
  // The tag is matched by its beginning, because numbers follow it and the first of them changes
  // below.
  const auto arrow = std::find_if(drawn.begin(), drawn.end(), [](hg::Handle h) {
    return hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0;
  });
  ASSERT_NE(arrow, drawn.end());
  // The handle is copied out, since the list it points into is filled again after the dialog.
  const hg::Handle first = *arrow;
  ASSERT_EQ(hg::tagOf(first), "NorteNorteNorte:1:0");
  rightClick(X0 + 30, Y0 + 25);
  const auto x = xs(first), y = ys(first);
  // The arrow's own first vertex is pressed, which is certain to lie on the line.
  pickAndRightPress(x[0] - X0, y[0] - Y0);
  const hg::Handle w = dialog("proplineas");
  ASSERT_NE(w, hg::kRoot);
  ASSERT_TRUE(hg::ishandle(control(w, "pushbutton6")));
  // One press of this button and then pushbutton1 take the number in the tag from 1 to 2. The old
  // arrow is deleted and another made, so it has to be searched for again, and the new one must
  // have kept layer 1.
  press(w, "pushbutton6");
  press(w, "pushbutton1");
  EXPECT_FALSE(hg::ishandle(w));
  EXPECT_FALSE(hg::ishandle(first));
  drawn = hg::findobj(ax(), hg::Query().type(hg::Type::Line));
  const auto next = std::find_if(drawn.begin(), drawn.end(), [](hg::Handle h) {
    return hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0;
  });
  ASSERT_NE(next, drawn.end());
  EXPECT_EQ(hg::tagOf(*next), "NorteNorteNorte:2:0");
  EXPECT_EQ(layerOf(*next), 1.0);
}

}  // namespace
}  // namespace calvian
