#include "platform/render/axes_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "platform/graphics/typed_access.h"
#include "platform/numeric/parallel_for.h"
#include "platform/render/axes_decoration.h"
#include "platform/render/band_painting.h"
#include "platform/render/depth_raster.h"
#include "platform/render/drawn_item.h"
#include "platform/render/point_group.h"
#include "platform/render/scene_lighting.h"
#include "platform/render/text_item.h"

namespace calvian::render {

namespace {

DrawnItem* itemOf(const ChildSlot& slot) {
  if (slot.group) {
    std::unique_ptr<DrawnItem>& own = slot.group->ownItem(slot.member);
    if (!own) own = makeDrawnItem(slot.handle);
    return own.get();
  }
  if (!slot.item) return nullptr;
  if (!*slot.item) *slot.item = makeDrawnItem(slot.handle);
  return slot.item->get();
}

void setClip(PaintContext& ctx, const QRect& clip) {
  if (clip == ctx.clip) return;
  ctx.painter.setClipRect(clip);
  ctx.clip = clip;
}

// The objects of a 3-D view: lines, patches and surfaces through one depth buffer, laid over the
// axes; then, in child order, what is drawn in front of them (texts, images, rectangles,
// markers).
void paintScene(PaintContext& ctx, const std::vector<DrawnItem*>& shown,
                const ColorMapping& colors) {
  const AxesFrame& frame = ctx.frame;
  const hg::AxesView& view = frame.view();
  double near = HUGE_VAL, far = -HUGE_VAL;
  for (int i = 0; i < 8; ++i) {
    const double d = frame.depth(view.limits(0)[i & 1], view.limits(1)[(i >> 1) & 1],
                                 view.limits(2)[(i >> 2) & 1]);
    near = std::min(near, d);
    far = std::max(far, d);
  }
  DepthRaster raster(ctx.area);
  if (frame.projector().perspective) raster.setPerspective(frame.projector().clipping());
  const SceneLighting lighting(frame.axes(), view);
  DepthPass pass{raster, frame, lighting, &colors, (far - near) * 2e-3};
  std::vector<bool> inScene(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) inScene[i] = shown[i]->paintDepth(pass);
  raster.render();
  if (!raster.isEmpty()) ctx.painter.drawImage(ctx.area.topLeft(), raster.image());
  ctx.depth = &raster;
  ctx.depthBias = pass.lineBias;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (inScene[i]) {
      shown[i]->paintOverDepth(ctx);
    } else {
      shown[i]->paint(ctx);
    }
  }
  ctx.depth = nullptr;
}

// Whether the slot's object is drawn by its group.
bool inGroup(const ChildSlot& slot) {
  return slot.group && slot.group->draws(slot.member);
}

// The objects of a flat view, oldest first. On an image, runs of objects that may be painted by
// several threads at once are split into bands of rows when their work pays for it.
void paintFlat(PaintContext& ctx, const QRect& plotClip, const std::vector<DrawnItem*>& shown) {
  const bool image = ctx.raster && ctx.painter.device() &&
                     ctx.painter.device()->devType() == QInternal::Image &&
                     ctx.painter.transform().isIdentity() && num::threadCount() > 1;
  std::size_t i = 0;
  while (i < shown.size()) {
    std::size_t j = i, work = 0;
    if (image) {
      for (std::size_t w; j < shown.size() && (w = shown[j]->prepareForBands(ctx.frame)) > 0; ++j)
        work += w;
    }
    const int bands = j > i ? bandsFor(work, ctx.area.height()) : 1;
    if (bands > 1) {
      paintInBands(ctx, plotClip, std::span<DrawnItem* const>(shown).subspan(i, j - i), bands);
      i = j;
      continue;
    }
    for (const std::size_t end = std::max(j, i + 1); i < end; ++i) {
      setClip(ctx, shown[i]->clipped() ? plotClip : ctx.area);
      shown[i]->paint(ctx);
    }
  }
}

}  // namespace

QRectF paintedBounds(const ChildSlot& slot) {
  if (inGroup(slot)) return slot.group->memberBounds(slot.member);
  const std::unique_ptr<DrawnItem>* item =
      slot.group ? &slot.group->ownItem(slot.member) : slot.item;
  return item && *item ? (*item)->lastBounds : QRectF();
}

void paintAxes(PaintTarget& target, const AxesFrame& frame, const ColorMapping& colors,
               const QColor& figureColor, const AxesContent& content, const AxesPart& part) {
  const AxesDecoration deco(frame.axes(), frame);
  const QColor axesColor = qcolor(frame.axes(), hg::prop::Color);
  PaintContext ctx{target.painter,
                   frame,
                   target.area,
                   target.area,
                   target.raster,
                   target.sprites,
                   axesColor.isValid() ? axesColor : figureColor,
                   &colors};
  ctx.painter.setClipRect(target.area);
  if (part.base) {
    deco.paintBackground(ctx);
    if (!deco.onTop()) deco.paintLines(ctx);
  }

  const QRect plotClip = frame.plotClip() & target.area;
  const QRectF area(target.area), plot(frame.plotClip());
  std::vector<DrawnItem*> shown;
  std::vector<std::unique_ptr<PointRun>> runs;  // members painted together, for this pass
  // A clipped object shows only near the plot box, but its markers, kept whole, may reach past
  // it into an area being painted that lies all outside the box.
  auto consider = [&](DrawnItem* item) {
    if (!item) return;
    item->lastBounds = item->visible() ? item->bounds(frame) : QRectF();
    const QRectF& b = item->lastBounds;
    if (b.intersects(area) && (!item->clipped() || !frame.isFlat() || b.intersects(plot)))
      shown.push_back(item);
  };
  content.children.forEachEntry(
      part.begin, part.end, [&](std::size_t, const ChildSlot& first, std::uint32_t count) {
        if (!first.group) {
          consider(itemOf(first));
          return;
        }
        // Members still drawn by their group are painted together, a run at a time; those
        // that left it by their own items, in their place.
        PointGroup& group = *first.group;
        for (std::uint32_t m = first.member, stop = m + count; m < stop;) {
          if (!group.draws(m)) {
            consider(itemOf({group.handle(m), nullptr, &group, m}));
            ++m;
            continue;
          }
          std::uint32_t j = m + 1;
          while (j < stop && group.draws(j)) ++j;
          runs.push_back(std::make_unique<PointRun>(group, m, j));
          consider(runs.back().get());
          m = j;
        }
      });
  if (frame.isFlat()) {
    paintFlat(ctx, plotClip, shown);
  } else {
    paintScene(ctx, shown, colors);
  }
  setClip(ctx, target.area);
  if (!part.overlay) return;
  if (deco.onTop()) deco.paintLines(ctx);
  deco.paintTickLabels(ctx);

  // The title and labels sit where the axes put them, whatever their Position says.
  auto label = [&](const ChildSlot& slot, QPointF anchor, bool shown) {
    auto* text = dynamic_cast<TextItem*>(itemOf(slot));
    if (!text || !text->visible() || !shown) return;
    text->lastBounds = text->boundsAt(anchor);
    if (text->lastBounds.intersects(area)) text->paintAt(ctx, anchor);
  };
  label(content.title, deco.titleAnchor(), true);
  label(content.xLabel, deco.xLabelAnchor(), deco.visible() && frame.isFlat());
  label(content.yLabel, deco.yLabelAnchor(), deco.visible() && frame.isFlat());
}

}  // namespace calvian::render
