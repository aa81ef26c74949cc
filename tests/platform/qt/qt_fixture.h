#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/qt/figure_canvas.h"
#include "platform/qt/figure_window.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_mirror.h"

namespace calvian::qt {

// Every test gets a fresh object world with the Qt backend installed on a 1000 x 800 screen,
// and captures the console lines.
class QtBackendTest : public ::testing::Test {
 protected:
  QtBackendTest() {
    previousSink_ = hg::setConsoleSink([this](std::string_view l) { console.emplace_back(l); });
    backend_ = installQtBackend(*qApp);
    hg::setScreen(1000, 800, 96);
  }
  ~QtBackendTest() override {
    backend_.reset();
    settle();
    hg::setConsoleSink(std::move(previousSink_));
  }

  WindowMirror& windows() { return backend_->windows(); }
  FigureWindow& windowOf(hg::Handle figure) {
    FigureWindow* w = windows().window(figure);
    EXPECT_NE(w, nullptr);
    return *w;
  }
  FigureCanvas& canvasOf(hg::Handle figure) { return *windowOf(figure).canvas(); }

  // Runs the pending events (and the model calls they posted) and frees deleted widgets.
  static void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Sends a mouse event to a widget at a point of the widget, then settles.
  static void mouse(QWidget* w, QEvent::Type type, QPointF at,
                    Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                      ? Qt::NoButton
                                      : Qt::MouseButtons(button);
    QMouseEvent event(type, at, w->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
    QApplication::sendEvent(w, &event);
    settle();
  }
  static void click(QWidget* w, QPointF at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(w, QEvent::MouseButtonPress, at, button, mods);
    mouse(w, QEvent::MouseButtonRelease, at, button, mods);
  }

  // A callback that records its name each time it runs.
  hg::Callback recorder(std::string name) {
    return hg::Callback::bound([this, name](const hg::CallContext&) { ran.push_back(name); });
  }

  std::vector<std::string> console;
  std::vector<std::string> ran;

 private:
  hg::ScopedWorld world_;
  hg::ConsoleSink previousSink_;
  std::unique_ptr<QtBackend> backend_;
};

}  // namespace calvian::qt
