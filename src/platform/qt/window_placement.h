#pragma once

#include <QMargins>
#include <QRect>
#include <vector>

namespace calvian::qt {

// A window rectangle moved (and, only when it is larger, shrunk) so that it and its frame lie
// inside `area`. A window already inside is returned unchanged.
QRect keptInside(const QRect& window, const QMargins& frame, const QRect& area);

// Of the screens' available areas, the one that holds most of the window; the first (the
// primary screen) when it touches none.
QRect areaFor(const QRect& window, const std::vector<QRect>& areas);

// The available areas of the screens, the primary first. The primary screen is measured by the
// size the object model was told (so that model and windows agree on where things are), less
// the panels and docks that the desktop keeps for itself.
std::vector<QRect> availableAreas();

// A window rectangle with its centre on another window's centre.
QRect centredOn(const QRect& window, const QRect& over);

}  // namespace calvian::qt
