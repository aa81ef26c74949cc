#include "platform/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/graphics/units.h"
#include "qt_fixture.h"
#include "window_order.h"

namespace calvian::qt {
namespace {

using hg::Handle;
using val::Value;

struct PlaceCase {
  const char* what;
  QRect window;
  QMargins frame;
  QRect expected;
};

TEST(KeptInside, WindowsComeInsideTheAreaKeepingTheirSizeWhenItFits) {
  const QRect area(0, 0, 1600, 1000);
  const PlaceCase cases[] = {
      {"inside stays", QRect(200, 150, 640, 480), {}, QRect(200, 150, 640, 480)},
      {"above and right", QRect(1550, -225, 420, 310), {}, QRect(1180, 0, 420, 310)},
      {"below and left", QRect(-900, 950, 300, 200), {}, QRect(0, 800, 300, 200)},
      {"frame counted", QRect(0, 0, 300, 200), QMargins(4, 24, 4, 4), QRect(4, 24, 300, 200)},
      {"too tall shrinks", QRect(100, -50, 500, 1400), {}, QRect(100, 0, 500, 1000)},
      {"too wide shrinks with frame", QRect(-10, 10, 2000, 300), QMargins(2, 20, 2, 2),
       QRect(2, 20, 1596, 300)},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(keptInside(c.window, c.frame, area), c.expected) << c.what;
}

TEST(KeptInside, TheScreenHoldingMostOfTheWindowIsItsArea) {
  const std::vector<QRect> areas = {QRect(0, 0, 1600, 1000), QRect(1600, 0, 1280, 1024)};
  EXPECT_EQ(areaFor(QRect(1500, 100, 400, 300), areas), areas[1]);
  EXPECT_EQ(areaFor(QRect(100, 100, 400, 300), areas), areas[0]);
  EXPECT_EQ(areaFor(QRect(-5000, -5000, 10, 10), areas), areas[0]);  // lost: the primary
}

// What a failure shows of a place or a frame.
std::string describe(const std::optional<QRect>& r) {
  if (!r) return "(not told)";
  return std::to_string(r->x()) + "," + std::to_string(r->y()) + " " + std::to_string(r->width()) +
         "x" + std::to_string(r->height());
}
std::string describe(const std::optional<QMargins>& m) {
  if (!m) return "(not told)";
  return "left " + std::to_string(m->left()) + " top " + std::to_string(m->top()) + " right " +
         std::to_string(m->right()) + " bottom " + std::to_string(m->bottom());
}

TEST_F(QtBackendTest, AStoredOffScreenPositionIsMovedInsideWhenTheWindowOpens) {
  hg::setScreen(1600, 1000, 96);
  const Handle fig = hg::create(hg::Type::Figure, hg::kRoot,
                                {{"Visible", "off"},
                                 {"Units", "pixels"},
                                 {"Resize", "off"},
                                 {"Position", Value::row({1550, 1225, 420, 310})}});
  settle();
  // Hidden, it stays where the program put it (windows are built off screen).
  EXPECT_EQ(hg::get(fig, "Position"), Value::row({1550, 1225, 420, 310}));
  hg::set(fig, "Visible", "on");
  settle();
  waitForWindows();
  FigureWindow& w = windowOf(fig);
  // Pushed against the top right corner, frame included, at its own size: on a real desktop,
  // once the window manager has framed and placed it, which a busy machine may take long to do.
  EXPECT_TRUE(
      waitForDesktopFrame(w, [](QRect frame) { return frame.topRight() == QPoint(1599, 0); }))
      << "the desktop shows the window at " << describe(desktopFrameGeometry(w)) << ", its frame "
      << describe(desktopFrame(w.winId())) << "; the program's frame "
      << describe(w.windowHandle()->frameMargins()) << ", the free area "
      << describe(QGuiApplication::primaryScreen()->availableGeometry());
  EXPECT_EQ(frameOf(w).topRight(), QPoint(1599, 0));
  EXPECT_EQ(w.geometry().size(), QSize(420, 310));
  settle();
  // The model hears of the new place.
  EXPECT_EQ(
      hg::get(fig, "Position"),
      Value::row({double(w.geometry().x()), double(1000 - w.geometry().y() - 310), 420, 310}));

  // Placed outside again while shown (from another screen size): inside again.
  hg::set(fig, {{"Units", "normalized"}, {"Position", Value::row({-0.4, 0.3, 0.2, 0.3})}});
  settle();
  waitForWindows();
  const auto inside = [](QRect frame) {
    return frame.left() == 0 && QRect(0, 0, 1600, 1000).contains(frame);
  };
  EXPECT_TRUE(waitForDesktopFrame(w, inside));
  EXPECT_EQ(frameOf(w).left(), 0);
  EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(frameOf(w)));
}

TEST_F(QtBackendTest, AModalDialogOpensCentredOverTheWindowThatOpenedIt) {
  hg::setScreen(1600, 1000, 96);
  const Handle tool =
      hg::create(hg::Type::Figure, hg::kRoot, {{"Position", Value::row({900, 300, 500, 400})}});
  const Handle button = hg::create(hg::Type::Uicontrol, tool, {{"Style", "pushbutton"}});
  Handle dialog = hg::kRoot;
  hg::setCallback(button, "Callback", hg::Callback::bound([&](const hg::CallContext&) {
                    dialog = hg::create(hg::Type::Figure, hg::kRoot,
                                        {{"WindowStyle", "modal"},
                                         {"Resize", "off"},
                                         {"Position", Value::row({1550, -225, 300, 120})}});
                  }));
  settle();
  waitForWindows();
  hg::controlActivated(button);
  settle();
  waitForWindows();
  ASSERT_TRUE(hg::ishandle(dialog));
  FigureWindow& d = windowOf(dialog);
  FigureWindow& t = windowOf(tool);
  // Centred on the opener; on a busy desktop the title bar may not be counted yet, or the frame
  // not be known yet at all (its height then reads below the window's own).
  const int titleBar = std::max(0, d.frameGeometry().height() - d.geometry().height());
  EXPECT_LE((d.geometry().center() - t.geometry().center()).manhattanLength(), titleBar);
  EXPECT_EQ(d.geometry().size(), QSize(300, 120));
  ASSERT_NE(d.windowHandle(), nullptr);
  EXPECT_EQ(d.windowHandle()->transientParent(), t.windowHandle());
  EXPECT_EQ(QApplication::activeWindow(), &d);
  const hg::PixelRect p = hg::pixelPosition(dialog);
  EXPECT_EQ(Value::row({p.x, p.y, p.w, p.h}), Value::row({1000, 440, 300, 120}));
}

}  // namespace
}  // namespace calvian::qt
