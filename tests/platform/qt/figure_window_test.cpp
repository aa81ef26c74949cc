#include "platform/qt/figure_window.h"

#include <QMenuBar>

#include "qt_fixture.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

// The screen rectangle of a figure's canvas.
QRect canvasOnScreen(FigureWindow& w) {
  return QRect(w.canvas()->mapToGlobal(QPoint(0, 0)), w.canvas()->size());
}

TEST_F(QtBackendTest, AFigureWindowAppearsAtItsPositionWithItsTitle) {
  const Handle fig = hg::create(
      hg::Type::Figure, hg::kRoot,
      {{"Name", "Plan"}, {"NumberTitle", "off"}, {"Position", Value::row({100, 200, 400, 300})}});
  settle();
  FigureWindow& w = windowOf(fig);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Plan");
  // 800 - 200 - 300 = 300 from the top of the screen.
  EXPECT_EQ(canvasOnScreen(w), QRect(100, 300, 400, 300));

  // A menu bar grows the window upwards; the canvas stays where the Position puts it.
  hg::create(hg::Type::Uimenu, fig, {{"Label", "&File"}});
  settle();
  EXPECT_TRUE(w.menuBar()->isVisible());
  EXPECT_EQ(canvasOnScreen(w), QRect(100, 300, 400, 300));
  EXPECT_LT(w.geometry().top(), 300);

  hg::set(fig, "NumberTitle", "on");
  EXPECT_EQ(w.windowTitle(), "Figure: Plan");
  hg::set(fig, {{"Units", "normalized"}, {"Position", Value::row({0.5, 0.1, 0.25, 0.5})}});
  EXPECT_EQ(canvasOnScreen(w), QRect(500, 320, 250, 400));
}

TEST_F(QtBackendTest, AWindowMovedOrResizedByTheUserTellsTheModel) {
  const Handle fig =
      hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({100, 200, 400, 300})}});
  hg::setCallback(fig, "ResizeFcn", recorder("resize"));
  settle();
  FigureWindow& w = windowOf(fig);
  w.setGeometry(QRect(50, 100, 500, 350));  // as the window manager would
  settle();
  const Value p = hg::get(fig, "Position");
  EXPECT_EQ(p, Value::row({50, 350, 500, 350}));
  EXPECT_EQ(ran, std::vector<std::string>{"resize"});
  EXPECT_EQ(w.canvas()->size(), QSize(500, 350));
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
