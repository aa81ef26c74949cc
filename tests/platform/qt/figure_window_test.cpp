#include "platform/qt/figure_window.h"

#include <QMenuBar>

#include "qt_fixture.h"
#include "window_order.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

// The screen rectangle of a figure's canvas.
QRect canvasOnScreen(FigureWindow& w) {
  return QRect(w.canvas()->mapToGlobal(QPoint(0, 0)), w.canvas()->size());
}

// On a real desktop each place is looked at once the window manager has answered (a busy one
// may still be telling the window of an earlier place).
TEST_F(QtBackendTest, AFigureWindowAppearsAtItsPositionWithItsTitle) {
  const Handle fig = hg::create(
      hg::Type::Figure, hg::kRoot,
      {{"Name", "Plan"}, {"NumberTitle", "off"}, {"Position", Value::row({100, 200, 400, 300})}});
  settle();
  waitForWindows();
  FigureWindow& w = windowOf(fig);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Plan");
  // 800 - 200 - 300 = 300 from the top of the screen.
  EXPECT_EQ(canvasOnScreen(w), QRect(100, 300, 400, 300));

  // A menu bar grows the window upwards; the canvas stays where the Position puts it.
  hg::create(hg::Type::Uimenu, fig, {{"Label", "&File"}});
  settle();
  waitForWindows();
  EXPECT_TRUE(w.menuBar()->isVisible());
  EXPECT_EQ(canvasOnScreen(w), QRect(100, 300, 400, 300));
  EXPECT_LT(w.geometry().top(), 300);

  hg::set(fig, "NumberTitle", "on");
  EXPECT_EQ(w.windowTitle(), "Figure: Plan");
  hg::set(fig, {{"Units", "normalized"}, {"Position", Value::row({0.5, 0.1, 0.25, 0.5})}});
  waitForWindows();
  EXPECT_EQ(canvasOnScreen(w), QRect(500, 320, 250, 400));
}

TEST_F(QtBackendTest, AWindowMovedOrResizedByTheUserTellsTheModel) {
  const Handle fig =
      hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({100, 200, 400, 300})}});
  hg::setCallback(fig, "ResizeFcn", recorder("resize"));
  settle();
  waitForWindows();  // on a real desktop, the user moves the window once it is shown
  FigureWindow& w = windowOf(fig);
  w.setGeometry(QRect(50, 100, 500, 350));  // as the window manager would
  settle();
  const Value p = hg::get(fig, "Position");
  EXPECT_EQ(p, Value::row({50, 350, 500, 350}));
  EXPECT_EQ(ran, std::vector<std::string>{"resize"});
  EXPECT_EQ(w.canvas()->size(), QSize(500, 350));
}

// A desktop that frames a window shown again may pass it through its frame's first place, the
// screen's corner, before moving it back where the program put it: the model keeps the place the
// window came back to, and the window stays there, whichever of the two the model heard first.
TEST_F(QtBackendTest, APlaceTheWindowPassedThroughIsNotKept) {
  // The test plays the desktop's part; a real one answers in its own time.
  if (onRealWindowSystem()) GTEST_SKIP() << "the desktop's framing is played offscreen";
  const Handle fig =
      hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({98, 231, 430, 310})}});
  hg::setCallback(fig, "ResizeFcn", recorder("resize"));
  settle();
  waitForWindows();
  FigureWindow& w = windowOf(fig);
  const QRect placed = w.geometry();
  w.setGeometry(QRect(QPoint(1, 22), placed.size()));  // its new frame at the corner
  w.setGeometry(placed);                               // moved where it belongs
  settle();
  EXPECT_EQ(hg::get(fig, "Position"), Value::row({98, 231, 430, 310}));
  EXPECT_EQ(w.geometry(), placed);
  EXPECT_TRUE(ran.empty()) << "the model heard of a move that came to nothing";

  // The corner heard first, then the way back: the model follows to where the window is.
  w.setGeometry(QRect(QPoint(1, 22), placed.size()));
  settle();
  w.setGeometry(placed);
  settle();
  EXPECT_EQ(hg::get(fig, "Position"), Value::row({98, 231, 430, 310}));
  EXPECT_EQ(w.geometry(), placed);
}

// A window closed and shown again, as a tool window's close box and its menu row do, comes back
// where it was, however soon after it went: the places its new frame passes through while the
// desktop frames it again neither reach the model nor move the window.
TEST_F(QtBackendTest, AWindowShownAgainComesBackWhereItWas) {
  if (!onRealWindowSystem()) GTEST_SKIP() << "framing is the desktop's";
  const Handle fig =
      hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({143, 262, 410, 297})}});
  settle();
  waitForWindows();
  FigureWindow& w = windowOf(fig);
  const Value position = hg::get(fig, "Position");
  const QRect frame = frameOf(w);
  const std::pair<const char*, int> rounds[] = {{"at once", 0}, {"after a moment", 1}};
  for (const auto& [what, pause] : rounds) {
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE(std::string("shown again ") + what + ", round " + std::to_string(k));
      hg::set(fig, "Visible", "off");
      if (pause) settle();
      hg::set(fig, "Visible", "on");
      settle();
      waitForWindows();
      ASSERT_TRUE(
          waitForDesktopFrame(w, [&](const QRect& f) { return f.topLeft() == frame.topLeft(); }))
          << "its frame stands at " << frameOf(w).x() << "," << frameOf(w).y();
      ASSERT_EQ(hg::get(fig, "Position"), position);
    }
  }
}

TEST_F(QtBackendTest, TheCloseBoxAsksTheModel) {
  const Handle kept = hg::create(hg::Type::Figure, hg::kRoot);
  hg::setCallback(kept, "CloseRequestFcn", recorder("close asked"));
  const Handle closed = hg::create(hg::Type::Figure, hg::kRoot);  // default: closereq
  settle();
  windowOf(kept).close();
  windowOf(closed).close();
  settle();
  EXPECT_EQ(ran, std::vector<std::string>{"close asked"});
  EXPECT_TRUE(hg::ishandle(kept));
  EXPECT_TRUE(windowOf(kept).isVisible());
  EXPECT_FALSE(hg::ishandle(closed));
  EXPECT_EQ(windows().window(closed), nullptr);
}

TEST_F(QtBackendTest, VisibleModalAndResizeFollowTheFigure) {
  const Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  settle();
  FigureWindow& w = windowOf(fig);
  EXPECT_FALSE(w.isVisible());
  hg::set(fig, {{"WindowStyle", "modal"}, {"Resize", "off"}, {"Visible", "on"}});
  settle();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  hg::set(fig, "WindowStyle", "normal");
  EXPECT_EQ(w.windowModality(), Qt::NonModal);
  EXPECT_TRUE(w.isVisible());
  hg::deleteObject(fig);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(windows().window(fig), nullptr);
}

}  // namespace
}  // namespace calvian::qt
