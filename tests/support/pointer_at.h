#pragma once

#include "platform/graphics/axes_view.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"

namespace calvian::test {

// Pointer events at data coordinates (x, y) of an axes, delivered to its window through the
// graphics model's event entry points, as the window system would.
inline void pressAt(hg::Handle axes, double x, double y,
                    hg::MouseButton button = hg::MouseButton::Left, hg::Modifiers mods = {},
                    bool doubleClick = false) {
  const auto p = hg::AxesView(axes).toPixelXY(x, y);
  hg::mousePress(hg::figureOf(axes), p[0], p[1], button, mods, doubleClick);
}
inline void moveTo(hg::Handle axes, double x, double y) {
  const auto p = hg::AxesView(axes).toPixelXY(x, y);
  hg::mouseMotion(hg::figureOf(axes), p[0], p[1]);
}
inline void releaseAt(hg::Handle axes, double x, double y) {
  const auto p = hg::AxesView(axes).toPixelXY(x, y);
  hg::mouseRelease(hg::figureOf(axes), p[0], p[1]);
}
// A press and release at the same place.
inline void clickAt(hg::Handle axes, double x, double y,
                    hg::MouseButton button = hg::MouseButton::Left) {
  pressAt(axes, x, y, button);
  releaseAt(axes, x, y);
}

}  // namespace calvian::test
