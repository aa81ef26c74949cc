/*
 * Runs the model's waits and timers on Qt's event handling. A wait enters a nested QEventLoop, so
 * windows and timers go on working while the caller is held. Repeating timers are raw QTimer
 * objects kept by id in a map, which owns them until stopTimer or the destructor.
 */
#include "platform/qt/qt_event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/graphics/console.h"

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
  // The local loop is the context object, so the check cannot run after the loop is gone.
  const auto connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                           &QAbstractEventDispatcher::aboutToBlock, &loop, check);
  loop.exec();
  QObject::disconnect(connection);
}

void QtEventLoop::pause(double seconds) {
  // Written as a negation so that NaN is caught here too.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    processEvents();
    return;
  }
  QEventLoop loop;
  // Rounded up, so a short pause still waits: 0.0004 s becomes 1 ms.
  QTimer::singleShot(static_cast<int>(std::ceil(seconds * 1000)), Qt::PreciseTimer, &loop,
                     &QEventLoop::quit);
  loop.exec();
}

void QtEventLoop::drawnow() {
  QCoreApplication::processEvents();
}

int QtEventLoop::startTimer(double intervalSeconds, std::function<void()> tick) {
  const int id = nextId_++;
  auto* timer = new QTimer;
  // At least 1 ms: 0.0004 s would round to 0, and a zero interval fires on every pass of the event
  // loop.
  timer->setInterval(std::max(1, static_cast<int>(std::lround(intervalSeconds * 1000))));
  QObject::connect(timer, &QTimer::timeout, timer, [tick = std::move(tick)] {
    try {
      tick();
    } catch (const std::exception& e) {
      hg::consoleLine(e.what());
    }
  });
  qtimers_[id] = timer;
  timer->start();
  return id;
}

void QtEventLoop::stopTimer(int id) {
  const auto it = qtimers_.find(id);
  if (it == qtimers_.end()) return;
  it->second->stop();
  it->second->deleteLater();  // the stop may come from the timer's own tick
  qtimers_.erase(it);
}

bool QtEventLoop::timerActive(int id) const {
  return qtimers_.count(id) > 0;
}

QtEventLoop::~QtEventLoop() {
  for (auto& [id, timer] : qtimers_) delete timer;
}

}  // namespace calvian::qt
