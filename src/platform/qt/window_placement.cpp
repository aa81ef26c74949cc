/*
 * Fits window rectangles to the screens, in whole pixels. The areas from availableAreas can go to
 * areaFor, and the one it picks to keptInside. Only availableAreas asks Qt and the object model;
 * the other functions depend on their arguments alone.
 */
#include "platform/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/graphics/object_api.h"

namespace calvian::qt {

QRect keptInside(const QRect& window, const QMargins& frame, const QRect& area) {
  if (area.isEmpty()) return window;
  // The room the client area has once the frame is inside too.
  const QRect room = area.marginsRemoved(frame);
  QRect out = window;
  out.setWidth(std::min(window.width(), std::max(1, room.width())));
  out.setHeight(std::min(window.height(), std::max(1, room.height())));
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. QRect::right() is the last pixel inside, hence the + 1: with room from 0 to 999 and
  // a width of 300, a left of 900 becomes 700.
  out.moveLeft(
      std::clamp(out.left(), room.left(), std::max(room.left(), room.right() + 1 - out.width())));
  out.moveTop(
      std::clamp(out.top(), room.top(), std::max(room.top(), room.bottom() + 1 - out.height())));
  return out;
}

QRect areaFor(const QRect& window, const std::vector<QRect>& areas) {
  if (areas.empty()) return {};
  QRect best = areas.front();
  // Starting at 0 with a strict comparison leaves the first area in place on a tie as well.
  long long most = 0;
  for (const QRect& a : areas) {
    const QRect common = a.intersected(window);
    const long long size = static_cast<long long>(common.width()) * common.height();
    if (size > most) {
      most = size;
      best = a;
    }
  }
  return best;
}

std::vector<QRect> availableAreas() {
  std::vector<QRect> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const val::Value size = hg::get(hg::kRoot, hg::prop::ScreenSize);
  QRect modelScreen(0, 0, static_cast<int>(std::lround(size.number(2))),
                    static_cast<int>(std::lround(size.number(3))));
  if (primary) {
    const QRect whole = primary->geometry(), free = primary->availableGeometry();
    modelScreen = modelScreen.marginsRemoved(
        QMargins(free.left() - whole.left(), free.top() - whole.top(), whole.right() - free.right(),
                 whole.bottom() - free.bottom()));
  }
  areas.push_back(modelScreen);
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) areas.push_back(s->availableGeometry());
  return areas;
}

QRect centredOn(const QRect& window, const QRect& over) {
  QRect out = window;
  out.moveCenter(over.center());
  return out;
}

}  // namespace calvian::qt
