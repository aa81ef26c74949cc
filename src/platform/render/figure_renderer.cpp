#include "platform/render/figure_renderer.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>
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

// Properties whose change shows nowhere in the drawing.
bool invisibleChange(hg::PropId id) {
  static const std::vector<bool> ignored = [] {
    std::vector<hg::PropId> ids = {prop::Tag,
                                   prop::UserData,
                                   prop::HandleVisibility,
                                   prop::HitTest,
                                   prop::UIContextMenu,
                                   prop::ButtonDownFcn,
                                   prop::CreateFcn,
                                   prop::DeleteFcn,
                                   prop::Callback,
                                   prop::KeyPressFcn,
                                   prop::KeyReleaseFcn,
                                   prop::CloseRequestFcn,
                                   prop::ResizeFcn,
                                   prop::WindowButtonDownFcn,
                                   prop::WindowButtonMotionFcn,
                                   prop::WindowButtonUpFcn,
                                   prop::CurrentAxes,
                                   prop::CurrentObject,
                                   prop::CurrentPoint,
                                   prop::CurrentCharacter,
                                   prop::CurrentKey,
                                   prop::SelectionType,
                                   prop::Name,
                                   prop::Pointer,
                                   prop::CurrentFigure,
                                   prop::ShowHiddenHandles};
    for (const char* name : {"BusyAction", "Interruptible", "DisplayName", "NextPlot", "EraseMode",
                             "Editing", "Interpreter", "NumberTitle", "MenuBar", "ToolBar",
                             "FileName", "IntegerHandle", "Resize", "DockControls"})
      ids.push_back(hg::propIdOf(name));
    std::vector<bool> flags(*std::max_element(ids.begin(), ids.end()) + 1u, false);
    for (hg::PropId id : ids) flags[id] = true;
    return flags;
  }();
  return id < ignored.size() && ignored[id];
}

bool isDrawn(hg::Type t) {
  switch (t) {
    case hg::Type::Line:
    case hg::Type::Patch:
    case hg::Type::Surface:
    case hg::Type::Text:
    case hg::Type::Rectangle:
    case hg::Type::Image:
      return true;
    default:
      return false;
  }
}

bool usesColorData(hg::Type t) {
  return t == hg::Type::Patch || t == hg::Type::Surface || t == hg::Type::Image;
}

bool isLabel(hg::Handle axes, hg::Handle h) {
  for (hg::PropId id : {prop::Title, prop::XLabel, prop::YLabel, prop::ZLabel}) {
    const val::Value& v = hg::valueRef(axes, id);
    if (v.isNumeric() && v.numel() == 1 && v.number(0) == h) return true;
  }
  return false;
}

bool hasAutomaticLimits(hg::Handle axes) {
  for (hg::PropId id : {prop::XLimMode, prop::YLimMode, prop::ZLimMode})
    if (hg::wordOf(axes, id) == "auto") return true;
  return false;
}

// The figure's axes, oldest first (painting order).
std::vector<hg::Handle> axesOldestFirst(hg::Handle figure) {
  std::vector<hg::Handle> out;
  const hg::Handles children = hg::allChildren(figure);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (hg::typeOf(*it) == hg::Type::Axes) out.push_back(*it);
  return out;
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

const AxesContent& FigureRenderer::contentOf(hg::Handle axes, AxesState& state) {
  if (state.content) return *state.content;
  AxesContent c;
  auto label = [&](hg::PropId id) {
    const val::Value& v = hg::valueRef(axes, id);
    if (!v.isNumeric() || v.numel() != 1 || !hg::ishandle(v.number(0))) return ChildSlot{};
    return ChildSlot{v.number(0), &items_[v.number(0)]};
  };
  c.title = label(prop::Title);
  c.xLabel = label(prop::XLabel);
  c.yLabel = label(prop::YLabel);
  const hg::Handles children = hg::allChildren(axes);
  c.children.reserve(children.size());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (isLabel(axes, *it)) continue;
    c.children.push_back({*it, &items_[*it]});
  }
  state.content = std::move(c);
  return *state.content;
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
                                const QRect& area) {
  painter.setClipRect(area);
  const QColor figureColor = qcolor(figure_, prop::Color);
  if (figureColor.isValid()) {
    painter.fillRect(area, figureColor);
  } else if (raster || stamps) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  const std::vector<QRgb> colormap = colormapOf(figure_);
  PaintTarget target{painter, area, raster, stamps ? &sprites_ : nullptr};
  for (hg::Handle ax : axesOldestFirst(figure_)) {
    AxesState& state = axes_[ax];
    if (!state.frame) continue;
    if (!state.colorLimits) state.colorLimits = colorLimitsOf(ax);
    const ColorMapping colors(colormap, *state.colorLimits);
    paintAxes(target, *state.frame, colors, figureColor, contentOf(ax, state));
  }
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
  {
    // The rasteriser writes the layer's pixels between the painter's own strokes.
    std::unique_ptr<ThinLineRaster> raster;
    if (ratio == 1) raster = std::make_unique<ThinLineRaster>(layer_);
    QPainter p(&layer_);
    for (const QRect& r : rects) renderArea(p, raster.get(), true, r);
  }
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

void FigureRenderer::invalidateAll() {
  if (allInvalid_) return;
  allInvalid_ = true;
  invalid_ = QRegion();
  if (repaintRequest_ && !size_.isEmpty()) repaintRequest_(QRect(QPoint(0, 0), size_));
}

void FigureRenderer::invalidate(const QRectF& r) {
  if (r.isNull() || size_.isEmpty() || allInvalid_) return;
  const QRect pixels = r.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), size_);
  if (pixels.isEmpty()) return;
  invalid_ += pixels;
  if (invalid_.rectCount() > 32) {
    invalidateAll();
    return;
  }
  if (repaintRequest_) repaintRequest_(pixels);
}

void FigureRenderer::forgetSizeDependentItems() {
  for (auto& [h, item] : items_)
    if (item && item->dependsOnAxesSize()) item.reset();
}

bool FigureRenderer::shows(hg::Handle h) const {
  return hg::ishandle(figure_) && hg::figureOf(h) == figure_;
}

void FigureRenderer::objectTouched(hg::Handle h, bool deleting, bool created) {
  QRectF old;
  auto it = items_.find(h);
  if (it != items_.end() && it->second) {
    old = it->second->lastBounds;
    it->second.reset();
  }
  const hg::Handle ax = hg::axesOf(h);
  auto state = axes_.find(ax);
  if (deleting || created) {
    // The painting order changes; the slots of the others stay where they are.
    if (state != axes_.end()) state->second.content.reset();
    if (deleting && it != items_.end()) items_.erase(it);
  }
  if (ax == hg::kRoot || state == axes_.end() || !state->second.frame || isLabel(ax, h)) {
    invalidateAll();
    return;
  }
  const AxesFrame& frame = *state->second.frame;
  const hg::Type type = hg::typeOf(h);
  if (usesColorData(type)) {
    // Automatic colour limits follow the colour data of every object.
    state->second.colorLimits.reset();
    if (hg::wordOf(ax, prop::CLimMode) == "auto") {
      invalidateAll();
      return;
    }
  }
  // With automatic limits a change can move everything.
  if (hasAutomaticLimits(ax) &&
      (deleting || AxesFrame(ax, frame.deviceHeight()).key() != frame.key())) {
    invalidateAll();
    return;
  }
  QRectF now;
  if (!deleting && hg::isVisible(h)) {
    std::unique_ptr<DrawnItem>& slot = items_[h];
    slot = makeDrawnItem(h);
    if (slot) {
      now = slot->bounds(frame);
      slot->lastBounds = now;
    }
  }
  invalidate(old.united(now));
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

void FigureRenderer::objectCreated(hg::Handle h) {
  safely([&] {
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Axes) {
      if (shows(h)) invalidateAll();
    } else if (isDrawn(t) && shows(h)) {
      objectTouched(h, false, true);
    }
  });
}

void FigureRenderer::propertyChanged(hg::Handle h, hg::PropId id) {
  safely([&] {
    if (invisibleChange(id)) return;
    if (h == hg::kRoot) {
      if (id == prop::ScreenPixelsPerInch) invalidateAll();
      return;
    }
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Figure) {
      if (h != figure_) return;
      if (id == prop::Position || id == prop::Units) {
        const hg::PixelRect r = hg::pixelPosition(figure_);
        if (QSize(static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))) == size_)
          return;
        forgetSizeDependentItems();
      }
      if (id == prop::Color || id == prop::Colormap || id == prop::Position || id == prop::Units)
        invalidateAll();
      return;
    }
    if (!shows(h)) return;
    if (t == hg::Type::Axes) {
      if (id == prop::Position || id == prop::Units || id == prop::OuterPosition)
        forgetSizeDependentItems();
      if (id == prop::CLim || id == prop::CLimMode) axes_[h].colorLimits.reset();
      invalidateAll();
    } else if (isDrawn(t)) {
      if (id == prop::Parent) {
        dropAllItems();
        invalidateAll();
        return;
      }
      objectTouched(h, false, false);
    }
  });
}

void FigureRenderer::childrenReordered(hg::Handle parent) {
  safely([&] {
    if (parent == figure_ || (hg::typeOf(parent) == hg::Type::Axes && shows(parent))) {
      if (auto state = axes_.find(parent); state != axes_.end()) state->second.content.reset();
      invalidateAll();
    }
  });
}

void FigureRenderer::objectDeleting(hg::Handle h) {
  safely([&] {
    if (h == figure_) {
      axes_.clear();
      items_.clear();
      return;
    }
    if (!shows(h)) return;
    const hg::Type t = hg::typeOf(h);
    if (t == hg::Type::Axes) {
      axes_.erase(h);
      dropAllItems();
      invalidateAll();
    } else if (isDrawn(t)) {
      objectTouched(h, true, false);
    }
  });
}

}  // namespace calvian::render
