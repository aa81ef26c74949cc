#include "platform/render/figure_renderer.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/render/axes_painter.h"
#include "platform/render/color_mapping.h"
#include "platform/render/thin_line_raster.h"

namespace calvian::render {

namespace prop = hg::prop;

namespace {
// The figure's axes, oldest first (painting order).
std::vector<hg::Handle> axesOldestFirst(hg::Handle figure) {
  std::vector<hg::Handle> out;
  const hg::Handles children = hg::allChildren(figure);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (hg::typeOf(*it) == hg::Type::Axes) out.push_back(*it);
  return out;
}

// The painter's rasteriser decides a pixel in the last row or column of its clip otherwise than
// the same pixel inside a wider clip: a stroke's or a fill's pixel there can be left out. Each
// part of a kept image is therefore painted with a margin of this many pixels around it, and the
// margin's pixels are put back as they were, so that every pixel kept was painted well inside
// the clip, as a whole drawing paints it.
constexpr int kPartMargin = 2;

// Paints `parts` of `image` (device-independent pixels within `full`) with `paint`, each with the
// margin above around it; only the parts' own pixels change.
void paintParts(QImage& image, qreal ratio, const QRect& full, const std::vector<QRect>& parts,
                const std::function<void(QPainter&, ThinLineRaster*, const QRect&)>& paint) {
  auto physical = [&](const QRect& r) {
    return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
  };
  // The rasteriser writes the image's pixels between the painter's own strokes.
  std::unique_ptr<ThinLineRaster> raster;
  if (ratio == 1) raster = std::make_unique<ThinLineRaster>(image);
  QPainter p(&image);
  // A margin is put back pixel for pixel only where logical pixels are whole device pixels.
  const int m = ratio == std::floor(ratio) ? kPartMargin : 0;
  for (const QRect& part : parts) {
    const QRect wide = part.adjusted(-m, -m, m, m) & full;
    const QImage margin = wide == part ? QImage() : image.copy(physical(wide).toAlignedRect());
    paint(p, raster.get(), wide);
    if (margin.isNull()) continue;
    p.setClipRegion(QRegion(wide) - part);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(wide), margin);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

}  // namespace

FigureRenderer::FigureRenderer(hg::Handle figure) : figure_(figure) {
  hg::addObserver(this);
}

FigureRenderer::~FigureRenderer() {
  hg::removeObserver(this);
}

void FigureRenderer::setRepaintRequest(std::function<void(const QRect&)> request) {
  repaintRequest_ = std::move(request);
}
void FigureRenderer::dropAllItems() {
  items_.clear();
  for (auto& [ax, state] : axes_) state.content.reset();
}

void FigureRenderer::prepareFrames(QSize size) {
  std::unordered_map<hg::Handle, AxesState> kept;
  for (hg::Handle ax : axesOldestFirst(figure_)) {
    AxesState& state = kept[ax];
    if (auto old = axes_.find(ax); old != axes_.end()) state = std::move(old->second);
    state.frame = std::make_unique<AxesFrame>(ax, size.height());
  }
  axes_ = std::move(kept);
}

void FigureRenderer::renderArea(QPainter& painter, ThinLineRaster* raster, bool stamps,
                                const QRect& area, Pass pass) {
  painter.setClipRect(area);
  const QColor figureColor = qcolor(figure_, prop::Color);
  if (pass == Pass::Band) {
    // The kept image below the band already holds the figure's background.
  } else if (figureColor.isValid()) {
    painter.fillRect(area, figureColor);
  } else if (raster || stamps) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  const std::vector<QRgb> colormap = colormapOf(figure_);
  PaintTarget target{painter, area, raster, stamps ? &sprites_ : nullptr};
  bool pastBand = false;
  for (hg::Handle ax : axesOldestFirst(figure_)) {
    AxesState& state = axes_[ax];
    if (!state.frame) continue;
    // The automatic colour limits walk every child: found only when a child is coloured by its
    // data (any limits paint the others alike).
    if (!state.colorLimits && contentOf(ax, state).colorData) state.colorLimits = colorLimitsOf(ax);
    const ColorMapping colors(colormap,
                              state.colorLimits ? *state.colorLimits : std::array<double, 2>{0, 1});
    AxesPart part;
    if (pass != Pass::All && ax == band_.axes) {
      const AxesContent& content = contentOf(ax, state);
      if (pass == Pass::UnderBand) {
        part.end = band_.begin;
        part.overlay = false;
      } else {
        part.base = false;
        part.begin = band_.begin;
      }
      paintAxes(target, *state.frame, colors, figureColor, content, part);
      pastBand = true;
      continue;
    }
    if (pass == Pass::UnderBand && pastBand) break;
    if (pass == Pass::Band && !pastBand) continue;
    paintAxes(target, *state.frame, colors, figureColor, contentOf(ax, state), part);
  }
}

// The band can be painted over the kept image while its axes is a flat view of this figure.
bool FigureRenderer::bandUsable() {
  if (band_.axes == hg::kRoot) return false;
  auto state = axes_.find(band_.axes);
  if (state == axes_.end() || !state->second.frame || !state->second.frame->isFlat()) {
    dropBand();
    return false;
  }
  contentOf(band_.axes, state->second);
  return band_.axes != hg::kRoot;
}

void FigureRenderer::updateUnderBand(qreal ratio, const QRect& full) {
  if (under_.size() != layer_.size() || under_.format() != layer_.format() ||
      under_.devicePixelRatio() != ratio) {
    under_ = QImage(layer_.size(), layer_.format());
    under_.setDevicePixelRatio(ratio);
    underAllInvalid_ = true;
  }
  const QRegion todo = underAllInvalid_ ? QRegion(full) : underInvalid_;
  if (todo.isEmpty()) return;
  std::vector<QRect> rects(todo.begin(), todo.end());
  if (rects.size() > 4) rects = {todo.boundingRect()};
  paintParts(under_, ratio, full, rects, [&](QPainter& p, ThinLineRaster* raster, const QRect& r) {
    renderArea(p, raster, true, r, Pass::UnderBand);
  });
  underAllInvalid_ = false;
  underInvalid_ = QRegion();
}

void FigureRenderer::updateLayer(QSize size, qreal ratio, const QRect& want) {
  const QImage::Format format = qcolor(figure_, prop::Color).isValid()
                                    ? QImage::Format_RGB32
                                    : QImage::Format_ARGB32_Premultiplied;
  const QSize physical(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
  if (layer_.size() != physical || layer_.format() != format ||
      layer_.devicePixelRatio() != ratio) {
    layer_ = QImage(physical, format);
    layer_.setDevicePixelRatio(ratio);
    allInvalid_ = true;
  }
  const QRect full(QPoint(0, 0), size);
  const QRegion todo = (allInvalid_ ? QRegion(full) : invalid_) & want;
  if (todo.isEmpty()) return;
  prepareFrames(size);
  std::vector<QRect> rects(todo.begin(), todo.end());
  if (rects.size() > 4) rects = {todo.boundingRect()};
  const bool overKept = bandUsable();
  if (overKept) updateUnderBand(ratio, full);
  paintParts(layer_, ratio, full, rects, [&](QPainter& p, ThinLineRaster* raster, const QRect& r) {
    if (!overKept) {
      renderArea(p, raster, true, r);
      return;
    }
    p.setClipRect(r);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(r), under_,
                QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    renderArea(p, raster, true, r, Pass::Band);
  });
  if (allInvalid_) {
    invalid_ = QRegion(full);
    allInvalid_ = false;
  }
  for (const QRect& r : rects) invalid_ -= r;
}

void FigureRenderer::beginFrame(QSize size) {
  const double ppp = hg::pixelsPer(hg::Unit::Points);
  if (ppp != pixelsPerPoint_) {
    // A new screen resolution changes every width and font size.
    pixelsPerPoint_ = ppp;
    dropAllItems();
    sprites_.clear();
    allInvalid_ = true;
  }
  if (size != size_) {
    size_ = size;
    allInvalid_ = true;
  }
}

void FigureRenderer::paint(QPainter& painter, QSize size, const QRect& area) {
  if (!hg::ishandle(figure_) || size.isEmpty() || !painter.isActive()) return;
  beginFrame(size);
  const QRect full(QPoint(0, 0), size);
  const QRect want = area.isEmpty() ? full : (area & full);
  if (want.isEmpty()) return;
  const QPaintEngine* engine = painter.paintEngine();
  if (engine && engine->type() == QPaintEngine::Raster) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    updateLayer(size, ratio, want);
    painter.drawImage(
        QRectF(want), layer_,
        QRectF(want.x() * ratio, want.y() * ratio, want.width() * ratio, want.height() * ratio));
    return;
  }
  prepareFrames(size);
  painter.save();
  renderArea(painter, nullptr, false, want);
  painter.restore();
}

QImage FigureRenderer::render() {
  if (!hg::ishandle(figure_)) return {};
  const hg::PixelRect r = hg::pixelPosition(figure_);
  const QSize size(std::max(1, static_cast<int>(std::lround(r.w))),
                   std::max(1, static_cast<int>(std::lround(r.h))));
  beginFrame(size);
  updateLayer(size, 1.0, QRect(QPoint(0, 0), size));
  return layer_;
}

QImage FigureRenderer::rebuilt(hg::Handle figure, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (!hg::ishandle(figure) || size.isEmpty()) return image;
  FigureRenderer fresh(figure);
  QPainter painter(&image);
  fresh.paint(painter, size);
  return image;
}

void FigureRenderer::invalidateAll() {
  underAllInvalid_ = true;
  underInvalid_ = QRegion();
  if (allInvalid_) return;
  allInvalid_ = true;
  invalid_ = QRegion();
  if (repaintRequest_ && !size_.isEmpty()) repaintRequest_(QRect(QPoint(0, 0), size_));
}

QRect FigureRenderer::pixelsOf(const QRectF& r) const {
  if (r.isNull() || size_.isEmpty()) return {};
  // Cut to the figure before counting in whole pixels: a vertex far outside the view maps to
  // more pixels than an int holds.
  const double left = std::max(r.left(), -2.0), top = std::max(r.top(), -2.0);
  const double right = std::min(r.right(), size_.width() + 2.0);
  const double bottom = std::min(r.bottom(), size_.height() + 2.0);
  if (!(left <= right && top <= bottom)) return {};
  return QRectF(QPointF(left, top), QPointF(right, bottom)).toAlignedRect().adjusted(-1, -1, 1, 1) &
         QRect(QPoint(0, 0), size_);
}

void FigureRenderer::invalidate(const QRectF& r, bool bandOnly) {
  if (allInvalid_) return;
  const QRect pixels = pixelsOf(r);
  if (pixels.isEmpty()) return;
  if (!bandOnly) invalidateUnder(pixels);
  if ((QRegion(pixels) - invalid_).isEmpty()) return;  // asked for already
  invalid_ += pixels;
  // Past a few dozen boxes they are kept as the one box around them, all of which is asked for:
  // what lies between them is painted again too, and must reach the window as well.
  QRect asked = pixels;
  if (invalid_.rectCount() > 32) {
    asked = invalid_.boundingRect();
    invalid_ = QRegion(asked);
  }
  if (repaintRequest_) repaintRequest_(asked);
}

void FigureRenderer::invalidateUnder(const QRectF& r) {
  if (band_.axes == hg::kRoot || underAllInvalid_) return;
  const QRect pixels = pixelsOf(r);
  if (pixels.isEmpty()) return;
  underInvalid_ += pixels;
  if (underInvalid_.rectCount() > 32) underInvalid_ = QRegion(underInvalid_.boundingRect());
}

void FigureRenderer::forgetSizeDependentItems() {
  for (auto& [h, item] : items_)
    if (item && item->dependsOnAxesSize()) item.reset();
}

bool FigureRenderer::shows(hg::Handle h) const {
  return hg::ishandle(figure_) && hg::figureOf(h) == figure_;
}
// The model tells its observers inside its own calls; a failure here must not break them.
void FigureRenderer::safely(const std::function<void()>& handle) {
  try {
    handle();
  } catch (const std::exception&) {
    dropAllItems();
    invalidateAll();
  }
}
}  // namespace calvian::render
