/*
 * Paints a marker at each finite vertex near the painted area, from a sprite when the context
 * supplies one for the style and as a drawn shape otherwise. The painter's clip may be widened for
 * the loop and is set to the context's clip afterwards.
 */
#include "platform/render/vertex_markers.h"

#include <QPainter>
#include <cmath>
#include <limits>

#include "platform/render/drawn_item.h"
#include "platform/render/marker_sprites.h"

namespace calvian::render {

void paintMarkers(PaintContext& ctx, const MarkerStyle& style, const QPointF* pts, int count,
                  bool clipped) {
  if (!style.visible() || count <= 0) return;
  const double reach = style.reach() + 1;
  // A vertex outside the area still counts when its marker could reach in.
  const QRectF near = QRectF(ctx.area).adjusted(-reach, -reach, reach + 1, reach + 1);
  const double inf = std::numeric_limits<double>::infinity();
  const QRectF inside =
      clipped ? QRectF(ctx.frame.plotClip()) : QRectF(QPointF(-inf, -inf), QPointF(inf, inf));
  const bool widen = ctx.clip != ctx.area;
  // The narrower clip would cut markers whose vertex lies just inside its edge.
  if (widen) ctx.painter.setClipRect(ctx.area);
  const MarkerSprites::Sprite* sprite = ctx.sprites ? ctx.sprites->spriteOf(style) : nullptr;
  for (int i = 0; i < count; ++i) {
    const QPointF p = pts[i];
    // QRectF::contains takes a NaN coordinate as inside: left out first.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
    if (!near.contains(p) || !inside.contains(p)) continue;
    if (sprite) {
      // The sprite lands on whole pixels: x = 10.7 with an offset of 4 draws from 6.
      ctx.painter.drawImage(QPoint(static_cast<int>(std::floor(p.x())) - sprite->offset,
                                   static_cast<int>(std::floor(p.y())) - sprite->offset),
                            sprite->image);
    } else {
      paintMarker(ctx.painter, style, p);
    }
  }
  if (widen) ctx.painter.setClipRect(ctx.clip);
}

}  // namespace calvian::render
