/*
 * Sends real Qt mouse and key events to a figure's canvas and to the controls lying on it, and
 * checks what the graphics model makes of them. An event updates figure and axes properties such
 * as the current point, the selection type and the current object, and the figure's callbacks then
 * read them, so several tests record these values inside the callback. The last link runs the
 * other way: changed properties must alter the cursor and the painted pixels. Canvas rows count
 * from the top and figure pixels from the bottom, so y becomes 300 - y throughout.
 */
#include "platform/qt/figure_canvas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "qt_fixture.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

// A 400 x 300 window whose axes fill it with data units equal to pixels, and a horizontal line
// at y = 100.
class CanvasTest : public QtBackendTest {
 protected:
  CanvasTest() {
    fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({100, 100, 400, 300})}});
    ax = hg::create(hg::Type::Axes, fig,
                    {{"Units", "pixels"},
                     {"Position", Value::row({0, 0, 400, 300})},
                     {"XLim", Value::row({0, 400})},
                     {"YLim", Value::row({0, 300})}});
    line = hg::create(hg::Type::Line, ax,
                      {{"XData", Value::row({0, 400})}, {"YData", Value::row({100, 100})}});
    // The tests fetch the canvas right after construction, so the window has to be in place by
    // then.
    settle();
  }

  Handle fig, ax, line;
};

TEST_F(CanvasTest, APressSetsTheCurrentPointSelectionTypeAndCurrentObject) {
  FigureCanvas& canvas = canvasOf(fig);
  // Every expected coordinate below depends on this size, so the test stops here if it differs.
  ASSERT_EQ(canvas.size(), QSize(400, 300));
  hg::setCallback(fig, "WindowButtonDownFcn", recorder("down"));
  // Canvas (150, 200) from the top-left is figure pixel (150, 100): on the line.
  click(&canvas, QPointF(150, 200));
  // The points are stored column by column, front before back, so the front y is at index 2 and
  // not 1.
  const Value p = hg::get(ax, "CurrentPoint");
  EXPECT_DOUBLE_EQ(p.number(0), 150);  // front x
  EXPECT_DOUBLE_EQ(p.number(2), 100);  // front y
  EXPECT_EQ(hg::get(fig, "SelectionType").str(), "normal");
  EXPECT_EQ(hg::get(fig, "CurrentObject").number(0), line);
  EXPECT_EQ(ran, std::vector<std::string>{"down"});

  // A right press away from the line: "alt" on the axes; Shift+left: "extend".
  click(&canvas, QPointF(50, 50), Qt::RightButton);
  EXPECT_EQ(hg::get(fig, "SelectionType").str(), "alt");
  EXPECT_EQ(hg::get(fig, "CurrentObject").number(0), ax);
  const Value q = hg::get(ax, "CurrentPoint");
  // Canvas (50, 50) is figure pixel (50, 300 - 50 = 250), far above the line, so the press falls
  // on the axes.
  EXPECT_DOUBLE_EQ(q.number(0), 50);
  EXPECT_DOUBLE_EQ(q.number(2), 250);
  click(&canvas, QPointF(50, 50), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(hg::get(fig, "SelectionType").str(), "extend");
}

TEST_F(CanvasTest, ADoubleClickGivesANormalPressThenAnOpenPress) {
  std::vector<std::string> kinds;
  // The selection type is read inside the callback because the second press overwrites it.
  hg::setCallback(fig, "WindowButtonDownFcn", hg::Callback::bound([&](const hg::CallContext&) {
                    kinds.push_back(hg::get(fig, "SelectionType").str());
                  }));
  hg::setCallback(fig, "WindowButtonUpFcn", recorder("up"));
  FigureCanvas& canvas = canvasOf(fig);
  mouse(&canvas, QEvent::MouseButtonPress, QPointF(10, 10));
  mouse(&canvas, QEvent::MouseButtonRelease, QPointF(10, 10));
  // Qt sends a double click in place of the second press, so this event has to run the press
  // callback as well. Both releases count as usual.
  mouse(&canvas, QEvent::MouseButtonDblClick, QPointF(10, 10));
  mouse(&canvas, QEvent::MouseButtonRelease, QPointF(10, 10));
  EXPECT_EQ(kinds, (std::vector<std::string>{"normal", "open"}));
  EXPECT_EQ(ran, (std::vector<std::string>{"up", "up"}));
}

TEST_F(CanvasTest, MotionOverTheCanvasAndOverAControlReachesTheMotionCallback) {
  const Handle button =
      hg::create(hg::Type::Uicontrol, fig,
                 {{"Style", "pushbutton"}, {"Position", Value::row({20, 20, 100, 40})}});
  settle();
  std::vector<std::pair<double, double>> seen;
  hg::setCallback(fig, "WindowButtonMotionFcn", hg::Callback::bound([&](const hg::CallContext&) {
                    const Value p = hg::get(fig, "CurrentPoint");
                    seen.emplace_back(p.number(0), p.number(1));
                  }));
  mouse(&canvasOf(fig), QEvent::MouseMove, QPointF(300, 100));
  QWidget* widget = windows().controlWidget(button);
  ASSERT_NE(widget, nullptr);
  // The top edge is 300 - 20 - 40 = 240, which the conversion below builds on.
  EXPECT_EQ(widget->geometry(), QRect(20, 240, 100, 40));
  // (10, 10) in the button is canvas (30, 250): figure pixel (30, 50).
  mouse(widget, QEvent::MouseMove, QPointF(10, 10));
  // The first move, at canvas (300, 100), becomes (300, 300 - 100 = 200).
  const std::vector<std::pair<double, double>> want{{300, 200}, {30, 50}};
  EXPECT_EQ(seen, want);
}

TEST_F(CanvasTest, KeysInTheCanvasAndInAButtonGoToTheFigure) {
  const Handle button = hg::create(hg::Type::Uicontrol, fig, {{"Style", "pushbutton"}});
  settle();
  std::vector<std::string> keys;
  hg::setCallback(fig, "KeyPressFcn", hg::Callback::bound([&](const hg::CallContext& c) {
                    keys.push_back(c.eventData.field("Key").str());
                  }));
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&canvasOf(fig), &f1);
  // Space would normally press a focused button; here the figure's key callback must hear of it
  // too.
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(windows().controlWidget(button), &space);
  settle();
  EXPECT_EQ(keys, (std::vector<std::string>{"f1", "space"}));
  // Space was the last key sent, so its text is the one that remains.
  EXPECT_EQ(hg::get(fig, "CurrentCharacter").str(), " ");
}

// Delete in a typed-value box edits the box; the figure's key handler (which cuts the
// selection on Delete) never hears it.
TEST_F(CanvasTest, DeleteTypedIntoAnEditBoxStaysInTheBox) {
  const Handle edit = hg::create(hg::Type::Uicontrol, fig, {{"Style", "edit"}, {"String", "12.5"}});
  settle();
  std::vector<std::string> keys;
  hg::setCallback(fig, "KeyPressFcn", hg::Callback::bound([&](const hg::CallContext& c) {
                    keys.push_back(c.eventData.field("Key").str());
                  }));
  auto* box = qobject_cast<QLineEdit*>(windows().controlWidget(edit));
  ASSERT_NE(box, nullptr);
  // With the cursor in front, Delete removes the "1" and leaves "2.5".
  box->setCursorPosition(0);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(box, &del);
  settle();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(box->text().toStdString(), "2.5");
  // The same key sent to the canvas does reach the callback, which shows that the empty list above
  // was not due to a callback that never runs.
  QKeyEvent canvasDel(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&canvasOf(fig), &canvasDel);
  settle();
  EXPECT_EQ(keys, std::vector<std::string>{"delete"});
}

TEST_F(CanvasTest, ThePointerFollowsTheFigure) {
  FigureCanvas& canvas = canvasOf(fig);
  hg::set(fig, "Pointer", "watch");
  EXPECT_EQ(canvas.cursor().shape(), Qt::WaitCursor);
  hg::set(fig, "Pointer", "fullcrosshair");
  EXPECT_TRUE(canvas.fullCrosshair());
  // A custom pointer is a 16 x 16 matrix; only its first cell has a value here.
  std::vector<double> shape(256, NAN);
  shape[0] = 1;
  hg::set(fig, {{"PointerShapeCData", Value::matrix(16, 16, shape)},
                {"PointerShapeHotSpot", Value::row({3, 4})},
                {"Pointer", "custom"}});
  // Switching to another pointer must also end the full crosshair.
  EXPECT_FALSE(canvas.fullCrosshair());
  EXPECT_EQ(canvas.cursor().shape(), Qt::BitmapCursor);
  // The hot spot is given as row and column counted from 1, while QPoint takes x first and counts
  // from 0: row 3, column 4 becomes (3, 2).
  EXPECT_EQ(canvas.cursor().hotSpot(), QPoint(3, 2));
}

TEST_F(CanvasTest, AChangeOfTheDrawingRepaintsTheCanvas) {
  FigureCanvas& canvas = canvasOf(fig);
  // With the axes hidden, the figure's own colour shows at the top right pixel. The line is still
  // drawn, as the last check needs.
  hg::set(ax, "Visible", "off");
  hg::set(fig, "Color", Value::row({1, 0, 0}));
  settle();
  EXPECT_EQ(canvas.grab().toImage().pixel(399, 0), qRgb(255, 0, 0));
  hg::set(fig, "Color", Value::row({0, 0, 1}));
  settle();
  EXPECT_EQ(canvas.grab().toImage().pixel(399, 0), qRgb(0, 0, 255));
  // The line at y = 100 is drawn on canvas row 200.
  hg::set(line, "Color", Value::row({0, 1, 0}));
  settle();
  EXPECT_EQ(canvas.grab().toImage().pixel(200, 200), qRgb(0, 255, 0));
}

// A zoom window as a test handler makes it from real mouse events: the frame from the press to
// the release becomes the new limits.
TEST_F(CanvasTest, ADragWithRealMouseEventsSetsTheLimitsOfAZoomFrame) {
  FigureCanvas& canvas = canvasOf(fig);
  // The start is kept in data units, as x and y of the front point.
  std::vector<double> from;
  int motions = 0;
  hg::setCallback(fig, "WindowButtonDownFcn", hg::Callback::bound([&](const hg::CallContext&) {
                    const Value p = hg::get(ax, "CurrentPoint");
                    from = {p.number(0), p.number(2)};
                  }));
  hg::setCallback(fig, "WindowButtonMotionFcn",
                  hg::Callback::bound([&](const hg::CallContext&) { ++motions; }));
  hg::setCallback(
      fig, "WindowButtonUpFcn", hg::Callback::bound([&](const hg::CallContext&) {
        // The end point is read before the limits change, while both corners still refer to the
        // same scale.
        const Value p = hg::get(ax, "CurrentPoint");
        // The drag runs left and down, so the start holds the larger values. Sorting each pair
        // keeps the limits ascending whichever way the mouse went.
        hg::set(
            ax,
            {{"XLim", Value::row({std::min(from[0], p.number(0)), std::max(from[0], p.number(0))})},
             {"YLim",
              Value::row({std::min(from[1], p.number(2)), std::max(from[1], p.number(2))})}});
      }));
  mouse(&canvas, QEvent::MouseButtonPress, QPointF(310, 40));
  for (QPointF at : {QPointF(250, 90), QPointF(180, 160), QPointF(120, 230)})
    mouse(&canvas, QEvent::MouseMove, at);
  mouse(&canvas, QEvent::MouseButtonRelease, QPointF(120, 230));
  // Three moves are sent but one call is enough, which leaves room for moves being merged.
  EXPECT_GE(motions, 1);
  const Value xl = hg::get(ax, "XLim"), yl = hg::get(ax, "YLim");
  EXPECT_DOUBLE_EQ(xl.number(0), 120);
  EXPECT_DOUBLE_EQ(xl.number(1), 310);
  // The press at row 40 gives y = 260 and the release at row 230 gives y = 70.
  EXPECT_DOUBLE_EQ(yl.number(0), 70);
  EXPECT_DOUBLE_EQ(yl.number(1), 260);
}

// A value typed into an edit box is in the model when the next press in the drawing is handled,
// though the box never lost the keyboard focus; a right press on the box reaches the press
// handler once, with the box as the object pressed, and opens no menu of the box.
TEST_F(CanvasTest, TypedValueBoxesAnswerTheNextPressAndRightPresses) {
  const Handle box = hg::create(hg::Type::Uicontrol, fig,
                                {{"Style", "edit"}, {"Position", Value::row({20, 20, 80, 24})}});
  settle();
  auto* edit = qobject_cast<QLineEdit*>(windows().controlWidget(box));
  ASSERT_NE(edit, nullptr);
  std::vector<std::string> seen;
  // String is read at the moment of the press, so a value committed later would show up as the old
  // text.
  hg::setCallback(fig, "WindowButtonDownFcn", hg::Callback::bound([&](const hg::CallContext&) {
                    seen.push_back(hg::get(box, "String").str() + " " +
                                   (hg::get(fig, "CurrentObject").number(0) == box ? "box" : "-") +
                                   " " + hg::get(fig, "SelectionType").str());
                  }));
  // This changes the widget alone; the model learns of the text only when it is committed.
  edit->setText("12.75");
  click(&canvasOf(fig), QPointF(200, 100));
  click(edit, QPointF(10, 10), Qt::RightButton);
  // Exactly two entries mean that each press was heard once. The first misses the box, hence the
  // dash, and the second names it with the type of a right press.
  EXPECT_EQ(seen, (std::vector<std::string>{"12.75 - normal", "12.75 box alt"}));
}

}  // namespace
}  // namespace calvian::qt
