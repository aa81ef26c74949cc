/*
 * Builds the Qt implementations of the graphics model's services, registers each with the model by
 * raw pointer, and creates the window mirror last. The unique_ptr members own what the model only
 * points to, so the backend has to live as long as those registrations. The destructor undoes the
 * steps in reverse order, starting with the mirror.
 */
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/graphics/axes_picture.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/event_loop.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/text_metrics.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_standard_dialogs.h"
#include "platform/qt/window_mirror.h"
#include "platform/render/axes_picture_maker.h"
#include "platform/render/qt_text_metrics.h"

namespace calvian::qt {

QtBackend::QtBackend(QApplication& app)
    : metrics_(std::make_unique<render::QtTextMetrics>()),
      loop_(std::make_unique<QtEventLoop>()),
      dialogs_(std::make_unique<QtStandardDialogs>()),
      pictures_(std::make_unique<render::RenderedAxesPictures>()) {
  if (const QScreen* screen = app.primaryScreen()) {
    const QSize size = screen->size();
    hg::setScreen(size.width(), size.height(), screen->logicalDotsPerInch());
  }
  hg::installTextMetrics(metrics_.get());
  hg::installEventLoop(loop_.get());
  hg::installStandardDialogs(dialogs_.get());
  hg::installAxesPictureMaker(pictures_.get());
  // Created after the installs because its constructor already builds windows for the figures that
  // exist, with the services in place.
  mirror_ = std::make_unique<WindowMirror>();
}

QtBackend::~QtBackend() {
  mirror_.reset();
  hg::installAxesPictureMaker(nullptr);
  // Each of these three is taken out only while it is still this backend's own, so a replacement
  // installed later stays.
  if (&hg::standardDialogs() == dialogs_.get()) hg::installStandardDialogs(nullptr);
  if (&hg::eventLoop() == loop_.get()) hg::installEventLoop(nullptr);
  if (&hg::textMetrics() == metrics_.get()) hg::installTextMetrics(nullptr);
}

void QtBackend::setWindowIcon(const QImage& icon) {
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

std::unique_ptr<QtBackend> installQtBackend(QApplication& app) {
  return std::make_unique<QtBackend>(app);
}

}  // namespace calvian::qt
