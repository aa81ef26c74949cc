#pragma once

#include <QPointF>
#include <memory>
#include <vector>

#include "platform/render/drawn_item.h"
#include "platform/render/line_item.h"

namespace calvian::render {

// A line object of a single vertex, as imported survey points are: only its marker and its
// selection handle show, since a stroke needs two vertices. Drawn as a LineItem would draw it,
// in a fraction of the memory: plans hold a million of them.
class PointItem : public DrawnItem {
 public:
  explicit PointItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;
  bool paintDepth(DepthPass& pass) override;
  void paintOverDepth(PaintContext& ctx) override;
  std::size_t prepareForBands(const AxesFrame& frame) override;

 private:
  // The flags first: they fit in the room the base leaves.
  bool hasData_ = false;  // the vertex is finite
  bool hasZ_ = false;
  bool projected_ = false;  // depth_ holds the vertex's depth (a 3-D view)
  double x_ = 0, y_ = 0, z_ = 0;
  // Points of one import look alike: they share one look.
  std::shared_ptr<const LineLook> look_;

  QPointF point_{NAN, NAN};  // the device vertex for mappingKey_
  double depth_ = 0;
  std::shared_ptr<const std::vector<double>> mappingKey_;  // the frame's, shared

  void mapVertex(const AxesFrame& frame);
};

// True for a line object of one vertex (what PointItem draws).
bool isOneVertexLine(hg::Handle h);

}  // namespace calvian::render
