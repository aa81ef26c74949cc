#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <vector>

#include "program_output.h"

namespace calvian::qt {

// True on a real X server (the xcb platform); the offscreen platform has no window stacking.
inline bool onRealWindowSystem() {
  return QGuiApplication::platformName() == "xcb";
}

// A window's frame as the window system tells it now (a widget's own frame may lag behind).
inline QRect frameOf(const QWidget& w) {
  return w.windowHandle() ? w.windowHandle()->frameGeometry() : w.frameGeometry();
}

// The frame the window manager reports for a window (_NET_FRAME_EXTENTS: left, right, top,
// bottom), or nothing while it has not framed it.
inline std::optional<QMargins> desktopFrame(WId window) {
  const std::optional<std::string> out =
      test::programOutput("xprop", {"-id", std::to_string(window), "_NET_FRAME_EXTENTS"}, 5000);
  if (!out) return std::nullopt;
  const QString text = QString::fromStdString(*out);
  static const QRegularExpression numbers("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)");
  const QRegularExpressionMatch m = numbers.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                  m.captured(4).toInt());
}

// A real window manager takes a moment to map, frame, place and stack windows, and a busy
// machine a good deal longer: waits until every shown window has the frame the window manager
// reports for it and no window has moved, resized or changed its frame for a while (at most some
// seconds).
inline void waitForWindows() {
  if (!onRealWindowSystem()) return;
  struct Seen {
    const QWidget* window;
    QRect frame, inside;
  };
  const auto look = [](std::vector<Seen>& seen) {
    seen.clear();
    bool framed = true;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      seen.push_back({w, frameOf(*w), w->geometry()});
      const std::optional<QMargins> desktop = desktopFrame(w->winId());
      const QMargins qt = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
      if (!desktop || desktop->isNull() || *desktop != qt) framed = false;
    }
    return framed;
  };
  std::vector<Seen> before, now;
  const auto same = [](const std::vector<Seen>& a, const std::vector<Seen>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].window != b[i].window || a[i].frame != b[i].frame || a[i].inside != b[i].inside)
        return false;
    return true;
  };
  for (int i = 0, settled = 0; i < 200 && settled < 8; ++i) {
    QThread::msleep(25);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool framed = look(now);
    settled = framed && same(before, now) ? settled + 1 : 0;
    std::swap(before, now);
  }
}

// A window's frame as the X server places it (the window's own place from xwininfo, widened by
// the frame the window manager reports), or nothing while the desktop does not tell.
inline std::optional<QRect> desktopFrameGeometry(const QWidget& w) {
  const std::optional<QMargins> frame = desktopFrame(w.winId());
  if (!frame) return std::nullopt;
  const std::optional<std::string> out =
      test::programOutput("xwininfo", {"-id", std::to_string(w.winId())}, 5000);
  if (!out) return std::nullopt;
  const QString text = QString::fromStdString(*out);
  const auto number = [&](const char* label) -> std::optional<int> {
    const QRegularExpression line(QString(label) + ":\\s*(-?\\d+)");
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
  };
  const auto x = number("Absolute upper-left X"), y = number("Absolute upper-left Y"),
             width = number("Width"), height = number("Height");
  if (!x || !y || !width || !height) return std::nullopt;
  return QRect(*x, *y, *width, *height).marginsAdded(*frame);
}

// Waits (some seconds at most, running the events meanwhile) until the desktop reports the
// window's frame as `holds` asks and the program has heard of that frame; on the offscreen
// platform, where the program places the window itself, until the program's frame holds. True
// when it came.
template <class Holds>
bool waitForDesktopFrame(const QWidget& w, const Holds& holds) {
  for (int i = 0; i < 800; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!onRealWindowSystem()) {
      if (holds(frameOf(w))) return true;
    } else if (const std::optional<QRect> desktop = desktopFrameGeometry(w);
               desktop && holds(*desktop) && frameOf(w) == *desktop) {
      return true;
    }
    QThread::msleep(25);
  }
  return false;
}

// Whether the window manager holds the window maximised (both of _NET_WM_STATE's maximised
// states), or nothing while it does not tell.
inline std::optional<bool> desktopMaximised(WId window) {
  const std::optional<std::string> out =
      test::programOutput("xprop", {"-id", std::to_string(window), "_NET_WM_STATE"}, 5000);
  if (!out) return std::nullopt;
  const bool vertical = out->find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
  const bool horizontal = out->find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
  return vertical && horizontal;
}

// Waits for the window manager's answer to a maximise or a restore, as its user does: until the
// desktop holds the window in the state asked, the window stands where the desktop put it and
// the program has heard of that place, and every window has settled (some seconds at most).
// On the offscreen platform, where the program places the window itself, until the program's
// state is the one asked. True when the answer came.
inline bool waitForDesktopMaximised(const QWidget& w, bool maximised) {
  for (int i = 0; i < 800; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!onRealWindowSystem()) {
      if (w.isMaximized() == maximised) return true;
    } else if (desktopMaximised(w.winId()) == maximised) {
      const std::optional<QRect> desktop = desktopFrameGeometry(w);
      if (desktop && frameOf(w) == *desktop) {
        waitForWindows();
        return true;
      }
    }
    QThread::msleep(25);
  }
  return false;
}

// The window the window manager has given the keyboard focus (_NET_ACTIVE_WINDOW), or nothing
// while it does not tell.
inline std::optional<WId> desktopActiveWindow() {
  const std::optional<std::string> out =
      test::programOutput("xprop", {"-root", "_NET_ACTIVE_WINDOW"}, 5000);
  if (!out) return std::nullopt;
  static const QRegularExpression id("window id # (0x[0-9a-fA-F]+)");
  const QRegularExpressionMatch m = id.match(QString::fromStdString(*out));
  if (!m.hasMatch()) return std::nullopt;
  return static_cast<WId>(m.captured(1).toULongLong(nullptr, 16));
}

// Waits for the window manager's answer to a window shown or brought forward, as its user does:
// until the desktop has given the window the focus, the program has heard of it and every window
// has settled (some seconds at most). The desktop focuses a window it maps by itself; one it has
// not focused after a while is asked for once more. On the offscreen platform, until the program
// holds the window active. True when the answer came.
inline bool waitForDesktopFocus(QWidget& w) {
  for (int i = 0; i < 800; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QApplication::activeWindow() == &w &&
        (!onRealWindowSystem() || desktopActiveWindow() == w.winId())) {
      waitForWindows();
      if (QApplication::activeWindow() == &w) return true;
    }
    if (i % 80 == 0) w.activateWindow();
    QThread::msleep(10);
  }
  return false;
}

// The top-level windows as the window manager stacks them, bottom first (empty when the window
// system does not tell).
inline std::vector<WId> stackingOrder() {
  std::vector<WId> ids;
  if (!onRealWindowSystem()) return ids;
  const std::optional<std::string> out =
      test::programOutput("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}, 5000);
  if (!out) return ids;
  const QString text = QString::fromStdString(*out);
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
