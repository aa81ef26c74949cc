#include <QThread>
#include <QWindow>

#include "platform/graphics/current_objects.h"
#include "qt_fixture.h"
#include "window_order.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

// A main window with menus, and a palette opened beside it.
class WindowStackingTest : public QtBackendTest {
 protected:
  WindowStackingTest() {
    main = hg::create(hg::Type::Figure, hg::kRoot,
                      {{"Position", Value::row({60, 80, 800, 600})}, {"Visible", "off"}});
    hg::create(hg::Type::Uimenu, main, {{"Label", "&File"}});
    axes = hg::create(hg::Type::Axes, main, {{"Units", "normalized"}});
    hg::set(main, "Visible", "on");
    tool = hg::create(hg::Type::Figure, hg::kRoot,
                      {{"Position", Value::row({300, 250, 360, 300})}, {"Visible", "off"}});
    settle();
    waitForWindows();
  }

  // What a click in the plan does to the windows: the window manager raises and focuses the main
  // window, and the program's own figure(main) does the same.
  void clickInThePlan() {
    FigureWindow& m = windowOf(main);
    m.raise();
    m.activateWindow();
    click(m.canvas(), QPointF(400, 300));
    hg::makeCurrentFigure(main);
    settle();
    waitForWindows();
  }

  Handle main = hg::kRoot, axes = hg::kRoot, tool = hg::kRoot;
};

TEST_F(WindowStackingTest, APaletteStaysAboveTheMainWindowAfterAClickInThePlan) {
  hg::makeCurrentFigure(tool);  // as the menu that opens it does
  settle();
  waitForWindows();
  FigureWindow& t = windowOf(tool);
  FigureWindow& m = windowOf(main);
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(t.windowType(), Qt::Tool);
  EXPECT_EQ(m.windowType(), Qt::Window);
  ASSERT_NE(t.windowHandle(), nullptr);
  EXPECT_EQ(t.windowHandle()->transientParent(), m.windowHandle());
  EXPECT_EQ(QApplication::activeWindow(), &t);

  clickInThePlan();
  // The plan has the focus, the palette stays in front.
  EXPECT_EQ(QApplication::activeWindow(), &m);
  EXPECT_TRUE(t.isVisible());
  if (onRealWindowSystem()) {
    EXPECT_TRUE(stackedAbove(t, m));
  }
}

TEST_F(WindowStackingTest, FigureOfAShownWindowBringsItForwardWithTheFocus) {
  hg::makeCurrentFigure(tool);
  settle();
  // The user clicks once the palette is on the screen: a window still being mapped takes the
  // focus it was asked for when the desktop maps it.
  waitForWindows();
  clickInThePlan();
  ASSERT_EQ(QApplication::activeWindow(), &windowOf(main));
  hg::makeCurrentFigure(tool);
  settle();
  waitForWindows();
  EXPECT_EQ(QApplication::activeWindow(), &windowOf(tool));
}

TEST_F(WindowStackingTest, AMessageFromAPaletteIsAboveItAndHasTheFocus) {
  hg::makeCurrentFigure(tool);
  const Handle button = hg::create(hg::Type::Uicontrol, tool, {{"Style", "pushbutton"}});
  Handle message = hg::kRoot;
  hg::setCallback(button, "Callback", hg::Callback::bound([&](const hg::CallContext&) {
                    message = hg::create(hg::Type::Figure, hg::kRoot,
                                         {{"WindowStyle", "modal"},
                                          {"Resize", "off"},
                                          {"Position", Value::row({10, 10, 280, 110})}});
                  }));
  settle();
  clickInThePlan();
  hg::controlActivated(button);
  settle();
  waitForWindows();
  ASSERT_TRUE(hg::ishandle(message));
  FigureWindow& box = windowOf(message);
  FigureWindow& t = windowOf(tool);
  EXPECT_EQ(box.windowType(), Qt::Dialog);
  ASSERT_NE(box.windowHandle(), nullptr);
  EXPECT_EQ(box.windowHandle()->transientParent(), t.windowHandle());
  EXPECT_EQ(QApplication::activeWindow(), &box);
  EXPECT_TRUE(box.canvas()->hasFocus() || box.hasFocus());
  if (onRealWindowSystem()) {
    EXPECT_TRUE(stackedAbove(box, t));
    EXPECT_TRUE(stackedAbove(box, windowOf(main)));
  }
}

TEST_F(WindowStackingTest, NormalizedAxesAndControlsFillAMaximisedWindow) {
  const Handle strip = hg::create(
      hg::Type::Uicontrol, main,
      {{"Style", "text"}, {"Units", "normalized"}, {"Position", Value::row({0, 0, 1, 0.1})}});
  hg::set(main, "Position", Value::row({100, 100, 400, 300}));
  settle();
  FigureWindow& m = windowOf(main);
  m.showMaximized();
  settle();
  waitForWindows();
  const QSize canvas = m.canvas()->size();
  ASSERT_GT(canvas.width(), 400);
  // The model hears of the new size: normalized axes are laid out in it.
  const hg::PixelRect figure = hg::pixelPosition(main);
  EXPECT_EQ(figure.w, canvas.width());
  EXPECT_EQ(figure.h, canvas.height());
  const hg::PixelRect box = hg::pixelPosition(axes);
  const Value normalized = hg::get(axes, "Position");
  EXPECT_NEAR(box.w, normalized.number(2) * canvas.width(), 1.0);
  EXPECT_NEAR(box.h, normalized.number(3) * canvas.height(), 1.0);
  EXPECT_EQ(windows().controlWidget(strip)->width(), canvas.width());
}

}  // namespace
}  // namespace calvian::qt
