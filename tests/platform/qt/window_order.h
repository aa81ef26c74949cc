#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <vector>

namespace calvian::qt {

// True on a real X server (the xcb platform); the offscreen platform has no window stacking.
inline bool onRealWindowSystem() {
  return QGuiApplication::platformName() == "xcb";
}

// A real window manager takes a moment to map, frame and stack windows: waits until every shown
// window has its frame (at most a few seconds on a busy machine), then a little more.
inline void waitForWindows() {
  if (!onRealWindowSystem()) return;
  const auto framed = [] {
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->frameGeometry() == w->geometry()) return false;
    return true;
  };
  for (int i = 0, settled = 0; i < 400 && settled < 12; ++i) {
    QThread::msleep(25);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settled = framed() ? settled + 1 : 0;
  }
}

// The top-level windows as the window manager stacks them, bottom first (empty when the window
// system does not tell).
inline std::vector<WId> stackingOrder() {
  std::vector<WId> ids;
  if (!onRealWindowSystem()) return ids;
  QProcess xprop;
  xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  if (!xprop.waitForFinished(5000)) return ids;
  const QString text = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  static const QRegularExpression id("0x[0-9a-fA-F]+");
  for (auto it = id.globalMatch(text); it.hasNext();)
    ids.push_back(it.next().captured(0).toULongLong(nullptr, 16));
  return ids;
}

// Whether `upper` is stacked above `lower` by the window manager.
inline bool stackedAbove(const QWidget& upper, const QWidget& lower) {
  const std::vector<WId> order = stackingOrder();
  std::ptrdiff_t up = -1, low = -1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == upper.winId()) up = static_cast<std::ptrdiff_t>(i);
    if (order[i] == lower.winId()) low = static_cast<std::ptrdiff_t>(i);
  }
  return up >= 0 && low >= 0 && up > low;
}

}  // namespace calvian::qt
