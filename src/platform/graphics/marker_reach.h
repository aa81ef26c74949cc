#pragma once

#include <algorithm>

#include "platform/graphics/hit_test.h"
#include "platform/graphics/prop_id.h"
#include "platform/value/value.h"

namespace calvian::hg {

// How far a point's marker takes a click, in pixels, from its MarkerSize: the hit test, the
// axes' grid of points (which keeps the widest reach of its points) and the world's record of
// the objects whose reach changed all follow this one rule.

// Whether a change of this property changes how far an object's marker reaches.
inline bool changesMarkerReach(PropId id) {
  return id == prop::MarkerSize;
}

// The marker size a value gives: 0 when it holds no number.
inline double markerSizeOf(const val::Value& size) {
  return size.isNumeric() && !size.isEmpty() ? size.number(0) : 0.0;
}

// The reach of a marker of this size around its vertex.
inline double markerReach(double size) {
  return std::max(kHitTolerance, size / 2 + 1);
}
inline double markerReach(const val::Value& size) {
  return markerReach(markerSizeOf(size));
}

}  // namespace calvian::hg
