#include <gtest/gtest.h>

#include "app/undo_actions.h"
#include "editor/editor_idioms.h"
#include "editor/move_record.h"
#include "editor_program_fixture.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/typed_access.h"

namespace calvian {
namespace {

using test::EditorProgramTest;
using test::moveTo;
using test::releaseAt;
using val::Value;

class ReleasesTest : public EditorProgramTest {
 protected:
  ReleasesTest() { setView(500000, 500040, 4600000, 4600032); }
  hg::Handle line(std::vector<double> x, std::vector<double> y) {
    return hg::create(hg::Type::Line, ax(),
                      {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"Selected", "on"}});
  }
  // The state the press of the move leaves.
  void startMove(const hg::Handles& l, const hg::Handles& t, const hg::Handles& r, double x,
                 double y) {
    editorState().objetos = editor::makeMoveRecord(l, t, r, l.empty() ? r[0] : l[0], {x, y});
    editorState().ptdown = {{x, y, 0}, {x, y, 1}};
    arm("moverSeleccion", "k72motion", "k72up");
  }
  std::vector<double> stepsOfUndo() const {
    std::vector<double> steps;
    for (const Value& e : programState().undoList)
      if (const Value* s = e.isStruct() ? e.findField("step") : nullptr)
        steps.push_back(s->number(0));
    return steps;
  }
};

TEST_F(ReleasesTest, AMoveIsOneUndoGroup) {
  const double X = 500010.125, Y = 4600010.5;
  const hg::Handle l1 = line({X, X + 3.3}, {Y, Y + 1.7}), l2 = line({X + 5}, {Y - 2});
  const hg::Handle t = hg::create(
      hg::Type::Text, ax(), {{"Position", Value::row({X + 1, Y + 1, 0})}, {"Selected", "on"}});
  const hg::Handle r = hg::create(hg::Type::Rectangle, ax(),
                                  {{"Position", Value::row({X - 4, Y, 2, 1})}, {"Selected", "on"}});
  const auto before = std::vector<Value>{hg::get(l1, "XData"), hg::get(l2, "YData"),
                                         hg::get(t, "Position"), hg::get(r, "Position")};
  startMove({l1, l2}, {t}, {r}, X, Y);
  moveTo(ax(), X + 1, Y + 0.25);
  moveTo(ax(), X + 2.5, Y + 1.25);
  releaseAt(ax(), X + 2.5, Y + 1.25);
  EXPECT_EQ(stepsOfUndo(), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_FALSE(editorState().objetos);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(handler("WindowButtonUpFcn"), "");
  for (hg::Handle h : {l1, l2, t, r}) EXPECT_FALSE(hg::isSelected(h));
  EXPECT_NEAR(positionOf(r)[0], X - 4 + 2.5, 1e-6);

  k72("deshacer");
  const auto after = std::vector<Value>{hg::get(l1, "XData"), hg::get(l2, "YData"),
                                        hg::get(t, "Position"), hg::get(r, "Position")};
  for (std::size_t i = 0; i < after.size(); ++i)
    for (std::size_t k = 0; k < after[i].numel(); ++k)
      EXPECT_NEAR(after[i].number(k), before[i].number(k), 1e-6) << i;
}

TEST_F(ReleasesTest, AnObjectDeletedMidDragStopsNothing) {
  const double X = 500010, Y = 4600010;
  const hg::Handle gone = line({X, X + 1}, {Y, Y}), kept = line({X + 2, X + 3}, {Y + 1, Y + 1});
  startMove({gone, kept}, {}, {}, X, Y);
  moveTo(ax(), X + 1, Y);
  hg::deleteObject(gone);  // the reference object
  for (int i = 2; i <= 6; ++i) moveTo(ax(), X + i, Y);
  EXPECT_NEAR(hg::xdataOf(kept)[0], X + 2 + 6, 1e-6);  // it did not run away
  releaseAt(ax(), X + 6, Y);
  EXPECT_EQ(stepsOfUndo(), std::vector<double>{1});
  k72("deshacer");
  EXPECT_NEAR(hg::xdataOf(kept)[0], X + 2, 1e-6);
}

TEST_F(ReleasesTest, AReleaseOutsideTheViewEndsEveryDrag) {
  const double X = 500010, Y = 4600010, outX = 500100;
  const hg::Handle l = line({X, X + 1}, {Y, Y});
  startMove({l}, {}, {}, X, Y);
  moveTo(ax(), X + 1, Y);
  releaseAt(ax(), outX, Y);
  EXPECT_FALSE(editorState().objetos);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  EXPECT_EQ(stepsOfUndo(), std::vector<double>{1});

  // The pan takes the release point as it is.
  arm("panning");
  test::pressAt(ax(), X, Y);
  releaseAt(ax(), outX, Y);
  EXPECT_TRUE(editorState().ptdown.empty());
  EXPECT_NEAR(view()[0], 500000 - (outX - X), 1e-6);

  // Measuring previews go.
  arm("medirDinamicamente", "k72motion", "k72up");
  anchorAt(view()[0] + 1, Y);
  moveTo(ax(), view()[0] + 5, Y);
  const hg::Handle arrow = editorState().objPersistente.at(0);
  releaseAt(ax(), view()[1] + 50, Y);
  EXPECT_FALSE(hg::ishandle(arrow));
  EXPECT_TRUE(editorState().origenSegmento.empty());
}

TEST_F(ReleasesTest, ThePanFollowsThePointer) {
  setView(0, 40, 0, 32);
  arm("panning");
  test::pressAt(ax(), 10, 10);
  test::moveTo(ax(), 11, 12);
  releaseAt(ax(), 12, 15);
  const auto v = view();
  EXPECT_NEAR(v[0], -2, 1e-9);
  EXPECT_NEAR(v[1], 38, 1e-9);
  EXPECT_NEAR(v[2], -5, 1e-9);
  EXPECT_NEAR(v[3], 27, 1e-9);
  EXPECT_EQ(handler("WindowButtonUpFcn"), "k72up");  // the mode stays armed
}

TEST_F(ReleasesTest, AZoomWindowHalfAsWideDoublesTheTextScale) {
  setView(0, 40, 0, 32);
  const hg::Handle eight =
      hg::create(hg::Type::Text, ax(), {{"Position", Value::row({5, 5, 0})}, {"Tag", "8"}});
  const hg::Handle plain =
      hg::create(hg::Type::Text, ax(), {{"Position", Value::row({6, 6, 0})}, {"Tag", "1 2"}});
  test::moveTo(ax(), 1, 1);  // the tooltip exists
  ASSERT_EQ(programState().letrerito.size(), 2u);
  const hg::Handle tip = programState().letrerito[0];
  k72("zoomon");
  test::pressAt(ax(), 10, 8);
  moveTo(ax(), 20, 20);
  moveTo(ax(), 30, 30);
  releaseAt(ax(), 30, 30);
  const auto v = view();
  EXPECT_NEAR(v[1] - v[0], 20, 1e-9);
  EXPECT_NEAR(v[3] - v[2], 16, 1e-9);
  EXPECT_NEAR(programState().escala, 2, 1e-12);
  EXPECT_NEAR(hg::get(eight, "FontSize").number(0), 16, 1e-12);
  EXPECT_NEAR(hg::get(plain, "FontSize").number(0), editor::preferenciaNumber("FontSize", 0) * 2,
              1e-12);
  EXPECT_TRUE(programState().letrerito.empty());  // the tooltip went with the frame
  EXPECT_FALSE(hg::ishandle(tip));
  EXPECT_EQ(programState().OpEnDibujo, "zoomon");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
  // A click without a drag zooms nowhere.
  test::pressAt(ax(), v[0] + 5, v[2] + 5);
  moveTo(ax(), v[0] + 5, v[2] + 5);
  releaseAt(ax(), v[0] + 5, v[2] + 5);
  EXPECT_EQ(view(), v);
}

}  // namespace
}  // namespace calvian
