#pragma once

#include <QPointF>

#include "platform/render/marker_shape.h"

namespace calvian::render {

struct PaintContext;

// Draws a marker on each device vertex. A marker shows whole when its vertex does: with
// `clipped` set only vertices inside the plot box count, and the marker itself is not cut at the
// box's edge. NaN vertices are passed over.
void paintMarkers(PaintContext& ctx, const MarkerStyle& style, const QPointF* points, int count,
                  bool clipped);

}  // namespace calvian::render
