// The viewer on the Qt window system: real mouse events on its canvas and a real timer.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QToolBar>
#include <cmath>

#include "platform/graphics/camera.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/units.h"
#include "platform/value/mat_file.h"
#include "qt_fixture.h"
#include "state/program_state.h"
#include "state/texts.h"
#include "state/viewer_state.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/mymenubar.h"
#include "viewer3d/viewer_functions.h"

namespace calvian::qt {
namespace {

using val::Value;

// Builds the viewer in a real Qt window over a small made-up surface, then sends it mouse events
// and lets its timer run, judging the result by grabbed pictures, view angles and the clipboard.
// The viewer and program states are global, so the constructor fills them and the destructor
// resets them for the next test. Qt works through its event queue, so a change is read only after
// settle() or runFor() has let the events through.
class ViewerCanvas : public QtBackendTest {
 protected:
  ViewerCanvas() {
    viewerState() = ViewerState{};
    // Loaded before the window is built: clickTool finds a button by comparing its tooltip with
    // texto(), so both have to come from the same table.
    programState().TEXTOS =
        *val::findVariable(val::loadMat(std::filesystem::path(CALVIAN_SHARE) / "EN.mat"), "TEXTOS");
    viewer3d::registerViewerFunctions();
    viewer3d::mymenubar("start");
    const hg::Handle fig = viewerState().DEMfig;
    const hg::Handle ax = viewerState().DEMax;
    // Wide enough for the whole toolbar: narrower, its last tools go to the overflow.
    hg::set(fig, {{"Units", "pixels"}, {"Position", Value::row({40, 40, 760, 340})}});
    std::vector<double> x, y, z;
    for (int j = 0; j < 30; ++j)
      for (int i = 0; i < 30; ++i) {
        // Odd rows are shifted by 0.4, so the grid is not quite regular: i = 2, j = 1 gives x =
        // 5120.4 + 6.2 + 0.4 = 5127.0 and y = 883.1. Heights stay between 30 and 50.
        x.push_back(5120.4 + i * 3.1 + (j % 2) * 0.4);
        y.push_back(880.2 + j * 2.9);
        z.push_back(40 + 6 * std::sin(i * 0.3) + 4 * std::cos(j * 0.45));
      }
    hg::create(hg::Type::Surface, ax,
               {{"XData", Value::matrix(30, 30, x)},
                {"YData", Value::matrix(30, 30, y)},
                {"ZData", Value::matrix(30, 30, z)},
                {"EdgeColor", "none"}});
    // Units goes before Position so that the four numbers are taken as pixels.
    hg::set(ax, {{"XLimMode", "auto"},
                 {"YLimMode", "auto"},
                 {"Units", "pixels"},
                 {"Position", Value::row({30, 30, 360, 280})}});
    hg::view(ax, 3);
    hg::set(fig, {{"Units", "normalized"}, {"Visible", "on"}});  // as the start-up leaves it
    settle();
  }
  ~ViewerCanvas() override {
    // The motion has to stop while the viewer state still exists; after the reset its timer could
    // no longer be reached from here.
    if (CameraUdata* u = viewer3d::getUdata()) viewer3d::stopContinuedMotion(*u);
    viewerState() = ViewerState{};
    programState() = ProgramState{};
  }
  QImage picture() {
    settle();
    return canvasOf(viewerState().DEMfig).grab().toImage();
  }
  // A click on the window's toolbar button that shows this tooltip, as the user clicks it.
  void clickTool(const std::string& tooltipKey) {
    const QString tip = QString::fromStdString(texto(tooltipKey));
    for (QToolBar* bar : windowOf(viewerState().DEMfig).findChildren<QToolBar*>())
      for (QAction* a : bar->actions())
        if (a->toolTip() == tip) {
          QWidget* button = bar->widgetForAction(a);
          // ASSERT and FAIL leave only this helper; the calling test records the failure and
          // carries on.
          ASSERT_NE(button, nullptr) << tooltipKey;
          // A tool pushed into the toolbar's overflow has a button that is not visible, and a
          // click on it would prove nothing.
          ASSERT_TRUE(button->isVisible() && button->isEnabled()) << tooltipKey;
          click(button, QPointF(button->width() / 2.0, button->height() / 2.0));
          return;
        }
    FAIL() << "no tool shows " << tooltipKey;
  }
  // Lets the event loop and its timers run for a while.
  static void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // processEvents does not carry out deleteLater requests when called outside a running event
      // loop, so they are sent by hand.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
};

TEST_F(ViewerCanvas, ADragTurnsThePictureAndTheStopToolHaltsTheSpin) {
  FigureCanvas& canvas = canvasOf(viewerState().DEMfig);
  const QImage before = picture();
  // Widget coordinates run downwards: a drag to the right, 20 pixels an event.
  mouse(&canvas, QEvent::MouseButtonPress, QPointF(150, 170));
  // Two moves at constant height, 40 pixels in all, so the drag is purely horizontal.
  mouse(&canvas, QEvent::MouseMove, QPointF(170, 170));
  mouse(&canvas, QEvent::MouseMove, QPointF(190, 170));
  mouse(&canvas, QEvent::MouseButtonRelease, QPointF(190, 170));
  const QImage afterDrag = picture();
  EXPECT_NE(afterDrag, before);
  ASSERT_TRUE(viewer3d::getUdata()->moving);  // the quick release keeps it turning

  const double az = hg::view(viewerState().DEMax)[0];
  // No input is sent here, so only the timer can change the azimuth.
  runFor(150);
  EXPECT_NE(hg::view(viewerState().DEMax)[0], az);
  EXPECT_NE(picture(), afterDrag);

  clickTool("BTNStopCameraLightMotion");
  // Lets events queued before the stop drain, so that the reference picture is taken at rest.
  runFor(50);
  const QImage stopped = picture();
  const double still = hg::view(viewerState().DEMax)[0];
  runFor(150);
  EXPECT_EQ(hg::view(viewerState().DEMax)[0], still);
  EXPECT_EQ(picture(), stopped);
  EXPECT_EQ(viewer3d::getUdata()->timer, 0);
}

TEST_F(ViewerCanvas, TheCopyToolPutsAPictureOfTheWindowOnTheClipboard) {
  // Emptied first, so that an image already on the clipboard cannot pass for the copy.
  QGuiApplication::clipboard()->clear();
  const QImage shown = picture();
  clickTool("BTNcopiar");
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), shown.size());
  EXPECT_EQ(copied.size(), QSize(760, 340));
  const hg::Handles info = hg::findall(
      hg::kRoot, hg::Query().type(hg::Type::Figure).where("Name", Value(texto("INFO"))));
  EXPECT_EQ(info.size(), 1u);
}

TEST_F(ViewerCanvas, AMaximisedWindowGivesTheWholeRoomToThePlot) {
  const hg::Handle fig = viewerState().DEMfig;
  const hg::Handle ax = viewerState().DEMax;
  FigureWindow& window = windowOf(fig);
  window.showMaximized();
  settle();
  const QSize canvas = window.canvas()->size();
  // Without a canvas wider than the 760 pixels set at the start, the checks below would not show
  // any growth.
  ASSERT_GT(canvas.width(), 760);
  // The plot keeps its pixel units and takes the default share of the larger window.
  EXPECT_EQ(hg::get(ax, "Units").str(), "pixels");
  const hg::PixelRect box = hg::pixelPosition(ax);
  // For example, a canvas 1920 wide gives a plot of 1488, within 2 pixels for rounding.
  EXPECT_NEAR(box.w, 0.775 * canvas.width(), 2.0);
  EXPECT_GT(box.h, 0.6 * canvas.height());
  EXPECT_LE(box.y + box.h, canvas.height());
  window.showNormal();
  settle();
  // Restoring does not bring back the 360 pixels set in the constructor: the share still applies,
  // so a canvas of 760 gives 589.
  EXPECT_NEAR(hg::pixelPosition(ax).w, 0.775 * window.canvas()->width(), 2.0);
}

}  // namespace
}  // namespace calvian::qt
