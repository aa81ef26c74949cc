#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <cstddef>
#include <memory>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_type.h"
#include "platform/render/axes_frame.h"
#include "platform/render/color_mapping.h"

class QPainter;

namespace calvian::render {

class DepthRaster;
class MarkerSprites;
class SceneLighting;
class ThinLineRaster;

// What an object paints with in one frame. Markers and selection handles are clipped by their
// vertex, not by their shape: a marker on the edge of the plot box shows whole.
struct PaintContext {
  QPainter& painter;
  const AxesFrame& frame;
  QRect clip;                        // device pixels being painted (set on the painter too)
  QRect area;                        // the whole area being painted (clip is within it)
  ThinLineRaster* raster = nullptr;  // direct pixel access on raster targets
  MarkerSprites* sprites = nullptr;  // marker stamps on raster targets
  QColor axesColor{};                // the colour "auto" marker faces take
  const ColorMapping* colors = nullptr;
  // In a 3-D view, the depth buffer of the scene once drawn: what is drawn over it (markers,
  // texts) shows only where nothing nearer than `depthBias` in front covers its point.
  const DepthRaster* depth = nullptr;
  double depthBias = 0;

  // True when a point of the scene (device position and depth) is hidden by a nearer face or
  // line, or lies before the near plane of a perspective view.
  bool hiddenInScene(double x, double y, double depth) const;
};

// What the 3-D objects of an axes are drawn into: one depth buffer, so that they hide each other
// wherever they lie.
struct DepthPass {
  DepthRaster& raster;
  const AxesFrame& frame;
  const SceneLighting& lighting;
  const ColorMapping* colors = nullptr;
  double lineBias = 0;  // how far behind a face a line may lie and still show
};

// The cached drawing of one object drawn in axes (line, patch, text, rectangle, image, surface).
// It reads the object's properties and data when made and is made again when they change; the
// device geometry it derives is kept until the axes' mapping changes.
class DrawnItem {
 public:
  explicit DrawnItem(hg::Handle h);
  virtual ~DrawnItem() = default;
  DrawnItem(const DrawnItem&) = delete;
  DrawnItem& operator=(const DrawnItem&) = delete;

  hg::Handle handle() const { return handle_; }
  bool visible() const { return visible_; }
  // Clipped to the axes' plot box (Clipping "on").
  bool clipped() const { return clipped_; }
  // The device rectangle the object covers in a frame, pens, markers and the selection highlight
  // included; empty when it shows nothing. Cheap: no vertex is mapped.
  virtual QRectF bounds(const AxesFrame& frame) = 0;
  virtual void paint(PaintContext& ctx) = 0;
  // In a 3-D view: draws the object into the depth buffer and returns true, or returns false
  // for objects drawn over the 3-D scene (texts, images, rectangles). Objects drawn there get
  // paintOverDepth afterwards, for what stays in front (markers, the selection highlight).
  virtual bool paintDepth(DepthPass&) { return false; }
  virtual void paintOverDepth(PaintContext&) {}
  // True when the drawing depends on the size of the axes (fonts in normalized units).
  virtual bool dependsOnAxesSize() const { return false; }
  // In a flat view: makes everything paint() derives for the frame, so that several threads may
  // then paint the item at once, each into its own band of rows, and returns the work it takes
  // (about one unit per vertex). 0 for items that must be painted by one thread alone.
  virtual std::size_t prepareForBands(const AxesFrame&) { return 0; }

  // The bounds of the last frame painted, for telling what a change uncovers.
  QRectF lastBounds;

 protected:
  DrawnItem() : handle_(hg::kRoot) {}  // an item drawing several objects

  hg::Handle handle_;
  bool visible_ = true;
  bool clipped_ = true;
  bool highlighted_ = false;  // Selected with SelectionHighlight on
};

// The item of an object, or nullptr for objects that draw nothing (lights).
std::unique_ptr<DrawnItem> makeDrawnItem(hg::Handle h);

// Whether objects of a type are painted from their own properties, so that a change of one of
// them makes its drawn item stale (lines, patches, surfaces, texts, rectangles, images).
bool paintsItself(hg::Type t);
// Whether objects of type t are coloured through the colormap by their data.
bool usesColorData(hg::Type t);

}  // namespace calvian::render
