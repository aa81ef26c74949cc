#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

namespace calvian::render {

struct PaintContext;

// How far the highlight of a selected object reaches beyond the object, in pixels.
inline constexpr double kHighlightReach = 4;

// The highlight of a selected line: a small filled square on each vertex, in the line's colour.
void paintVertexHandles(PaintContext& ctx, const QPointF* points, int count, const QColor& color,
                        bool clipped);
// The highlight of other selected objects: small black squares at the corners and edge middles
// of the box they cover.
void paintBoxHandles(PaintContext& ctx, const QRectF& box);

}  // namespace calvian::render
