#pragma once

// The program started as `calvian` starts it, on the Qt window system (offscreen, or a real X
// server with a window manager), so that tests see the real windows: their stacking, focus and
// places. The scripted user and dialogs stay in charge of waits and standard dialogs; the plan
// can also be clicked with a real mouse event on its canvas.
#include <QApplication>
#include <QMouseEvent>
#include <memory>

#include "platform/graphics/event_loop.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/units.h"
#include "platform/qt/figure_canvas.h"
#include "platform/qt/figure_window.h"
#include "platform/qt/pixel_mapping.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_mirror.h"
#include "user_program.h"
#include "window_order.h"

namespace calvian::test {

class QtProgramTest : public UserProgramTest {
 protected:
  QtProgramTest() : backend_(qt::installQtBackend(*qApp)) {
    // The backend brings its own loop and dialogs; the test's user and dialogs answer instead.
    hg::installEventLoop(&user);
    hg::installStandardDialogs(&dialogs);
    hg::setScreen(1024, 768, 96);
  }
  ~QtProgramTest() override {
    backend_.reset();
    settle();
  }

  qt::FigureWindow* window(hg::Handle figure) const { return backend_->windows().window(figure); }
  qt::FigureWindow& mainWindow() const { return *window(fig()); }

  // Runs the pending Qt events (and the model calls they post); on a real desktop, also waits
  // for the window manager to map, frame and stack the windows.
  static void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qt::waitForWindows();
  }

  // A left click with the mouse in the plan. The desktop raises and activates the window clicked
  // in before the press reaches it (a mouse event sent to the canvas does not pass the desktop).
  void clickInThePlan() {
    mainWindow().raise();
    mainWindow().activateWindow();
    settle();
    qt::FigureCanvas* canvas = mainWindow().canvas();
    const hg::PixelRect box = hg::pixelPosition(ax());
    const QPointF at =
        qt::canvasPointOf(box.x + box.w * 0.43, box.y + box.h * 0.57, canvas->height());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(canvas, &event);
      settle();
    }
  }

 private:
  std::unique_ptr<qt::QtBackend> backend_;
};

}  // namespace calvian::test
