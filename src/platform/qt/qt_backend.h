#pragma once

#include <memory>

class QApplication;
class QImage;

namespace calvian::render {
class QtTextMetrics;
class RenderedAxesPictures;
}  // namespace calvian::render

namespace calvian::qt {

class QtEventLoop;
class QtStandardDialogs;
class WindowMirror;

// Everything the program needs of Qt, installed in the graphics model in one step: the screen
// size and resolution, text metrics from the real fonts, the event loop that runs the waits,
// the standard dialogs, pictures of axes drawn off screen, and the windows that mirror the objects
// (those that exist already included). Destroying it uninstalls all of it and closes the windows.
//
//   QApplication app(argc, argv);
//   auto backend = qt::installQtBackend(app);
//   startProgram();
//   return app.exec();
class QtBackend {
 public:
  explicit QtBackend(QApplication& app);
  ~QtBackend();
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  WindowMirror& windows() { return *mirror_; }
  // The icon of every window of the program.
  void setWindowIcon(const QImage& icon);

 private:
  std::unique_ptr<render::QtTextMetrics> metrics_;
  std::unique_ptr<QtEventLoop> loop_;
  std::unique_ptr<QtStandardDialogs> dialogs_;
  std::unique_ptr<render::RenderedAxesPictures> pictures_;
  std::unique_ptr<WindowMirror> mirror_;
};

std::unique_ptr<QtBackend> installQtBackend(QApplication& app);

}  // namespace calvian::qt
