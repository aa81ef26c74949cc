#include "platform/qt/qt_event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace calvian::qt {

void QtEventLoop::processEvents() {
  QCoreApplication::processEvents();
}

void QtEventLoop::waitUntil(const std::function<bool()>& done, std::string_view) {
  if (done()) return;
  QEventLoop loop;
  // The condition can only change while events are handled; the dispatcher says when it has
  // handled everything pending.
  const auto check = [&] {
    if (done()) loop.quit();
  };
  const auto connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                           &QAbstractEventDispatcher::aboutToBlock, &loop, check);
  loop.exec();
  QObject::disconnect(connection);
}

void QtEventLoop::pause(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    processEvents();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(std::ceil(seconds * 1000)), Qt::PreciseTimer, &loop,
                     &QEventLoop::quit);
  loop.exec();
}

void QtEventLoop::drawnow() {
  QCoreApplication::processEvents();
}

}  // namespace calvian::qt
