#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "editor/editor_idioms.h"
#include "plan_user_fixture.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/typed_access.h"

namespace calvian {
namespace {

using val::Value;

// The releases of the dragging modes, each mode chosen from its menu row or toolbar button and
// played by presses, motions and releases in the plan.
class ReleasesTest : public test::PlanUserTest {
 protected:
  void SetUp() override {
    PlanUserTest::SetUp();
    setView(500000, 500040, 4600000, 4600032);
  }
  // The objects under these points picked (the later ones with Shift), then Edit › Move,
  // pressed at the first of them.
  void startMove(const std::vector<std::array<double, 2>>& picks) {
    press(fig(), "BTNseleccionPorPicado");
    for (std::size_t i = 0; i < picks.size(); ++i)
      user.click(kPlan, picks[i][0], picks[i][1], hg::MouseButton::Left, {.shift = i > 0}).run();
    undoFrom = programState().undoList.size();
    menu("moverSeleccion");
    pressAt(picks[0][0], picks[0][1]);
  }
  std::size_t undoFrom = 0;

  // File › Preferences › Default font, a size chosen in the font dialog.
  void defaultFontSize(double points) {
    hg::FontChoice font;
    font.name = "DejaVu Sans";
    font.size = points;
    font.units = "points";
    font.weight = "normal";
    font.angle = "normal";
    dialogs.chooseFont(font);
    menu("setearFontDefecto");
    ASSERT_EQ(programState().valoresPorDefecto.field("FontSize").number(0), points);
  }
};

TEST_F(ReleasesTest, AMoveIsOneUndoGroup) {
  const double X = 500010.125, Y = 4600010.5;
  const hg::Handle l2 = importPoints({{X + 5, Y - 2, 101.37}}).at(0);
  setView(500000, 500040, 4600000, 4600032);
  const hg::Handle l1 = drawSegment(X, Y, X + 3.3, Y + 1.7);
  const hg::Handle t = drawText(X + 1, Y + 1.2, "CE-4");
  const auto e = hg::get(t, "Extent").toVector();  // picked in the middle of its letters
  const double tx = e[0] + e[2] / 2, ty = e[1] + e[3] / 2;
  const hg::Handle shape = drawRectangle(X - 4, Y, X - 2, Y + 1);
  const hg::Handle r = partnerOf(shape);
  ASSERT_TRUE(editor::alive(l1) && editor::alive(t) && editor::alive(r));
  const auto before = std::vector<Value>{hg::get(l1, "XData"), hg::get(l2, "YData"),
                                         hg::get(t, "Position"), hg::get(r, "Position")};
  startMove({{X, Y}, {X + 5, Y - 2}, {tx, ty}, {X - 3, Y}});
  moveTo(X + 1, Y + 0.25);
  moveTo(X + 2.5, Y + 1.25);
  releaseAt(X + 2.5, Y + 1.25);
  // The polyline of the rectangle takes its hidden partner along.
  EXPECT_EQ(stepsSince(undoFrom), (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(editorState().objetos);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(handler("WindowButtonUpFcn"), "");
  for (hg::Handle h : {l1, l2, t, r, shape}) EXPECT_FALSE(hg::isSelected(h));
  EXPECT_NEAR(positionOf(r)[0], X - 4 + 2.5, 1e-6);
  EXPECT_NEAR(hg::xdataOf(shape)[0], X - 4 + 2.5, 1e-6);

  menu("deshacer");
  const auto after = std::vector<Value>{hg::get(l1, "XData"), hg::get(l2, "YData"),
                                        hg::get(t, "Position"), hg::get(r, "Position")};
  for (std::size_t i = 0; i < after.size(); ++i)
    for (std::size_t k = 0; k < after[i].numel(); ++k)
      EXPECT_NEAR(after[i].number(k), before[i].number(k), 1e-6) << i;
}

TEST_F(ReleasesTest, AnObjectDeletedMidDragStopsNothing) {
  const double X = 500010, Y = 4600010;
  const hg::Handle a = drawSegment(X, Y, X + 1, Y), b = drawSegment(X + 2, Y + 1, X + 3, Y + 1);
  startMove({{X, Y}, {X + 3, Y + 1}});
  moveTo(X + 1, Y);
  ASSERT_TRUE(editorState().objetos);
  const hg::Handle gone = editorState().objetos->handle;  // the reference object
  const hg::Handle kept = gone == a ? b : a;
  const double keptX = gone == a ? X + 2 : X;
  hg::deleteObject(gone);
  for (int i = 2; i <= 6; ++i) moveTo(X + i, Y);
  EXPECT_NEAR(hg::xdataOf(kept)[0], keptX + 6, 1e-6);  // it did not run away
  releaseAt(X + 6, Y);
  EXPECT_EQ(stepsSince(undoFrom), std::vector<double>{1});
  menu("deshacer");
  EXPECT_NEAR(hg::xdataOf(kept)[0], keptX, 1e-6);
}

TEST_F(ReleasesTest, AReleaseOutsideTheViewEndsEveryDrag) {
  const double X = 500010, Y = 4600010, outX = 500100;
  drawSegment(X, Y, X + 1, Y);
  startMove({{X, Y}});
  moveTo(X + 1, Y);
  releaseAt(outX, Y);
  EXPECT_FALSE(editorState().objetos);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(stepsSince(undoFrom), std::vector<double>{1});

  // The pan takes the release point as it is.
  press(fig(), "BTNpanning");
  pressAt(X, Y);
  releaseAt(outX, Y);
  EXPECT_TRUE(editorState().ptdown.empty());
  EXPECT_NEAR(view()[0], 500000 - (outX - X), 1e-6);

  // Measuring previews go.
  press(fig(), "BTNmedirDinamicamente");
  pressAt(view()[0] + 1, Y);
  moveTo(view()[0] + 5, Y);
  ASSERT_FALSE(editorState().objPersistente.empty());
  const hg::Handle arrow = editorState().objPersistente.at(0);
  releaseAt(view()[1] + 50, Y);
  EXPECT_FALSE(hg::ishandle(arrow));
  EXPECT_TRUE(editorState().origenSegmento.empty());
}

TEST_F(ReleasesTest, ThePanFollowsThePointer) {
  setView(0, 40, 0, 32);
  menu("panning");
  pressAt(10, 10);
  moveTo(11, 12);
  releaseAt(12, 15);
  const auto v = view();
  EXPECT_NEAR(v[0], -2, 1e-9);
  EXPECT_NEAR(v[1], 38, 1e-9);
  EXPECT_NEAR(v[2], -5, 1e-9);
  EXPECT_NEAR(v[3], 27, 1e-9);
  EXPECT_EQ(handler("WindowButtonUpFcn"), "k72up");  // the mode stays armed
}

TEST_F(ReleasesTest, AZoomWindowHalfAsWideDoublesTheTextScale) {
  setView(0, 40, 0, 32);
  defaultFontSize(8);
  const hg::Handle eight = drawText(5.3, 5.1, "P8");
  // A text whose tag names no size, as drawings brought from elsewhere have.
  const hg::Handle plain = drawText(6.2, 6.4, "P12");
  hg::set(plain, "Tag", Value("1 2"));
  defaultFontSize(11);
  moveTo(1, 1);  // the tooltip exists
  ASSERT_EQ(programState().letrerito.size(), 2u);
  const hg::Handle tip = programState().letrerito[0];
  press(fig(), "BTNzoomon");
  pressAt(10, 8);
  moveTo(20, 20);
  moveTo(30, 30);
  releaseAt(30, 30);
  const auto v = view();
  EXPECT_NEAR(v[1] - v[0], 20, 1e-9);
  EXPECT_NEAR(v[3] - v[2], 16, 1e-9);
  EXPECT_NEAR(programState().escala, 2, 1e-12);
  EXPECT_NEAR(hg::get(eight, "FontSize").number(0), 16, 1e-12);
  EXPECT_NEAR(hg::get(plain, "FontSize").number(0), 22, 1e-12);
  EXPECT_TRUE(programState().letrerito.empty());  // the tooltip went with the frame
  EXPECT_FALSE(hg::ishandle(tip));
  EXPECT_EQ(programState().OpEnDibujo, "zoomon");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
  // A click without a drag zooms nowhere.
  pressAt(v[0] + 5, v[2] + 5);
  moveTo(v[0] + 5, v[2] + 5);
  releaseAt(v[0] + 5, v[2] + 5);
  EXPECT_EQ(view(), v);
}

}  // namespace
}  // namespace calvian
