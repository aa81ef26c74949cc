#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/graphics/backend.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/point_in_table.h"
#include "platform/render/axes_frame.h"
#include "platform/render/axes_painter.h"
#include "platform/render/drawn_item.h"
#include "platform/render/marker_sprites.h"

class QPainter;

namespace calvian::render {

class ThinLineRaster;

// Paints one figure's axes and drawn objects, keeping between frames what did not change: the
// items of the objects (styles, data bounds, text layouts), their mapped device geometry until
// the axes' mapping changes, marker stamps, and on raster devices the painted figure itself, of
// which only what the model changed is painted again. It listens to the model to know what
// changed and can ask the window for a repaint of just that rectangle.
//
// Rubber bands, previews and tooltips are the newest children of an axes and change on every
// pointer motion. The renderer keeps them as the top band of that axes: a second image holds
// everything painted below them, so a change of the band repaints its old and new boxes from that
// image plus the band itself, whatever lies under it. Objects created in the axes join the band;
// a changed object just below it is lifted into it; a change anywhere else repaints both images.
//
// A window uses it like this:
//   FigureRenderer renderer(figure);
//   renderer.setRepaintRequest([widget](const QRect& r) { widget->update(r); });
//   // in paintEvent:
//   QPainter p(widget);
//   renderer.paint(p, widget->size(), event->rect());
//
// Figure pixel (x, y), bottom-left based as the model has it, is device point (x, H - y) where H
// is the painted height. The renderer must be destroyed before the model world it observes.
class FigureRenderer : public hg::ModelObserver, public hg::PointWatch {
 public:
  explicit FigureRenderer(hg::Handle figure);
  ~FigureRenderer() override;
  FigureRenderer(const FigureRenderer&) = delete;
  FigureRenderer& operator=(const FigureRenderer&) = delete;

  hg::Handle figure() const { return figure_; }

  // Paints the figure's client area, `size` device-independent pixels, into the painter, whose
  // origin is the client area's top-left corner; only `area` is touched (all of it when empty).
  // Raster devices (images, widgets) get a copy from the renderer's own image of the figure, in
  // which only invalid parts are painted again; other devices (PDF, SVG) get every object
  // painted through QPainter.
  void paint(QPainter& painter, QSize size, const QRect& area = QRect());

  // The figure at its current pixel size.
  QImage render();

  // A figure drawn anew at `size` (device-independent pixels) by a renderer that has kept
  // nothing: what the picture a window keeps and repaints a box at a time must equal once it has
  // repainted what it was asked. Reads the model only; no kept picture is touched.
  static QImage rebuilt(hg::Handle figure, QSize size);

  // Called with the device rectangle to repaint each time the model changes something the
  // figure shows (the rectangle of the changed objects, or the whole figure).
  void setRepaintRequest(std::function<void(const QRect&)> request);

  // Makes the next paint draw everything again.
  void invalidateAll();

  void objectCreated(hg::Handle h) override;
  void objectsCreated(hg::Handle parent, const hg::Handles& created) override;
  void propertyChanged(hg::Handle h, hg::PropId id) override;
  void propertiesChanged(std::span<const hg::PropertyChange> changes) override;
  void objectsChanged(std::span<const hg::Handle> objects,
                      std::span<const hg::PropId> ids) override;
  void pointMoving(hg::Handle h) override;
  void childrenReordered(hg::Handle parent) override;
  void objectDeleting(hg::Handle h) override;

 private:
  struct AxesState {
    std::unique_ptr<AxesFrame> frame;  // of the last paint
    std::optional<std::array<double, 2>> colorLimits;
    std::optional<AxesContent> content;  // slots in items_, made again when children change
  };

  // The newest children of one axes, painted over the kept image of what lies below them:
  // content.children[begin, end) of that axes, whose handles `members` holds.
  struct TopBand {
    hg::Handle axes = hg::kRoot;  // kRoot: no band
    std::size_t begin = 0;
    std::unordered_set<hg::Handle> members;
  };

  hg::Handle figure_;
  std::unordered_map<hg::Handle, std::unique_ptr<DrawnItem>> items_;
  std::unordered_map<hg::Handle, AxesState> axes_;
  MarkerSprites sprites_;
  QImage layer_;
  QRegion invalid_;
  bool allInvalid_ = true;
  TopBand band_;
  QImage under_;  // the figure without the band, when there is one
  QRegion underInvalid_;
  bool underAllInvalid_ = true;
  QSize size_;
  double pixelsPerPoint_ = 0;
  std::function<void(const QRect&)> repaintRequest_;

  void beginFrame(QSize size);  // notices a new size or screen resolution
  void prepareFrames(QSize size);
  enum class Pass { All, UnderBand, Band };
  void renderArea(QPainter& painter, ThinLineRaster* raster, bool stamps, const QRect& area,
                  Pass pass = Pass::All);
  void updateLayer(QSize size, qreal ratio, const QRect& want);
  void updateUnderBand(qreal ratio, const QRect& full);
  bool bandUsable();
  const AxesContent& contentOf(hg::Handle axes, AxesState& state);
  ChildSlot slotFor(AxesContent& content, hg::Handle h);  // the slot of a child put in anew
  void appendChildren(AxesContent& c, std::span<const hg::Handle> oldestFirst,
                      std::span<const hg::Handle> labels);
  bool appendCreated(hg::Handle axes, AxesState& state, const hg::Handles& created);
  // Band bookkeeping (figure_renderer_band.cpp).
  void dropBand();
  void settleBand(AxesState& state);
  bool liftIntoBand(hg::Handle ax, AxesState& state, hg::Handle h);
  void startBand(hg::Handle ax, AxesState& state, std::size_t begin);
  bool childCreated(hg::Handle ax, AxesState& state, hg::Handle h);
  bool childDeleted(AxesState& state, hg::Handle h);
  void reordered(hg::Handle ax, AxesState& state);
  bool shows(hg::Handle h) const;              // h is drawn in this figure
  static bool invisibleChange(hg::PropId id);  // a change of id shows nowhere in the drawing
  void safely(const std::function<void()>& handle);
  void objectTouched(hg::Handle h, bool deleting, bool created);
  void movedAway(hg::Handle h, hg::Type t);  // h went to another figure
  // The item slot of h, in items_ or, for a point of a group, the group's; `old` gets the box
  // it covered, and the group lets it go.
  std::unique_ptr<DrawnItem>* takeItem(hg::Handle h, AxesState* state, QRectF& old);
  void regroupIfScattered(AxesState& state);
  // Forgets the item of h, which will be made again when painted.
  void dropItem(hg::Handle h);
  void dropAllItems();
  // Marks a rectangle for repainting: in the band only (the kept image below it stays) or
  // everywhere. Every pixel marked is asked of the window: boxes that merge into one ask for it.
  void invalidate(const QRectF& r, bool bandOnly = false);
  void invalidateUnder(const QRectF& r);  // the kept image below the band only
  QRect pixelsOf(const QRectF& r) const;  // the figure's pixels a device box touches, and a margin
  static bool isLabel(hg::Handle axes, hg::Handle h);        // the title or an axis label
  static std::vector<hg::Handle> labelsOf(hg::Handle axes);  // its title and axis labels
  void forgetSizeDependentItems();
};

}  // namespace calvian::render
