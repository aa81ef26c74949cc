#include "platform/qt/figure_canvas.h"

#include <QKeyEvent>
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
    settle();
  }

  Handle fig, ax, line;
};

TEST_F(CanvasTest, APressSetsTheCurrentPointSelectionTypeAndCurrentObject) {
  FigureCanvas& canvas = canvasOf(fig);
  ASSERT_EQ(canvas.size(), QSize(400, 300));
  hg::setCallback(fig, "WindowButtonDownFcn", recorder("down"));
  // Canvas (150, 200) from the top-left is figure pixel (150, 100): on the line.
  click(&canvas, QPointF(150, 200));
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
  EXPECT_DOUBLE_EQ(q.number(0), 50);
  EXPECT_DOUBLE_EQ(q.number(2), 250);
  click(&canvas, QPointF(50, 50), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(hg::get(fig, "SelectionType").str(), "extend");
}

TEST_F(CanvasTest, ADoubleClickGivesANormalPressThenAnOpenPress) {
  std::vector<std::string> kinds;
  hg::setCallback(fig, "WindowButtonDownFcn", hg::Callback::bound([&](const hg::CallContext&) {
                    kinds.push_back(hg::get(fig, "SelectionType").str());
                  }));
  hg::setCallback(fig, "WindowButtonUpFcn", recorder("up"));
  FigureCanvas& canvas = canvasOf(fig);
  mouse(&canvas, QEvent::MouseButtonPress, QPointF(10, 10));
  mouse(&canvas, QEvent::MouseButtonRelease, QPointF(10, 10));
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
  EXPECT_EQ(widget->geometry(), QRect(20, 240, 100, 40));
  // (10, 10) in the button is canvas (30, 250): figure pixel (30, 50).
  mouse(widget, QEvent::MouseMove, QPointF(10, 10));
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
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(windows().controlWidget(button), &space);
  settle();
  EXPECT_EQ(keys, (std::vector<std::string>{"f1", "space"}));
  EXPECT_EQ(hg::get(fig, "CurrentCharacter").str(), " ");
}

TEST_F(CanvasTest, ThePointerFollowsTheFigure) {
  FigureCanvas& canvas = canvasOf(fig);
  hg::set(fig, "Pointer", "watch");
  EXPECT_EQ(canvas.cursor().shape(), Qt::WaitCursor);
  hg::set(fig, "Pointer", "fullcrosshair");
  EXPECT_TRUE(canvas.fullCrosshair());
  std::vector<double> shape(256, NAN);
  shape[0] = 1;
  hg::set(fig, {{"PointerShapeCData", Value::matrix(16, 16, shape)},
                {"PointerShapeHotSpot", Value::row({3, 4})},
                {"Pointer", "custom"}});
  EXPECT_FALSE(canvas.fullCrosshair());
  EXPECT_EQ(canvas.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(canvas.cursor().hotSpot(), QPoint(3, 2));
}

TEST_F(CanvasTest, AChangeOfTheDrawingRepaintsTheCanvas) {
  FigureCanvas& canvas = canvasOf(fig);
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

}  // namespace
}  // namespace calvian::qt
