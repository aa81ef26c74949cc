/*
 * Draws a surface object in two ways. The constructor reads the properties, checks that the
 * coordinates fit ZData and fetches the shared SurfaceData; without usable data the item stays
 * empty and the drawing methods do nothing. paint fills and strokes the cells one by one, sorted
 * by depth unless the view is flat. paintDepth hands the grid and the colour choices to the shared
 * SurfaceScene, which feeds the depth buffer.
 */
#include "platform/render/surface_item.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/depth_raster.h"
#include "platform/render/device_shapes.h"
#include "platform/render/scene_lighting.h"
#include "platform/render/selection_highlight.h"
#include "platform/render/surface_cache.h"

namespace calvian::render {

namespace prop = hg::prop;

SurfaceItem::SurfaceItem(hg::Handle h) : DrawnItem(h) {
  const hg::StoredValue z = hg::valueRef(h, prop::ZData);
  // Stays empty when the property holds no word; cellColor and coloring then use the fixed colour.
  faceWord_ =
      hg::valueRef(h, prop::FaceColor)->isChar() ? hg::valueRef(h, prop::FaceColor)->str() : "";
  edgeWord_ =
      hg::valueRef(h, prop::EdgeColor)->isChar() ? hg::valueRef(h, prop::EdgeColor)->str() : "";
  faceColor_ = qcolor(h, prop::FaceColor);
  edgeColor_ = qcolor(h, prop::EdgeColor);
  style_ = hg::wordOf(h, prop::LineStyle);
  faceLighting_ = hg::wordOf(h, hg::propIdOf("FaceLighting"));
  meshStyle_ = hg::wordOf(h, hg::propIdOf("MeshStyle"));
  widthPoints_ = hg::numberOf(h, prop::LineWidth);
  static const hg::PropId mapping = hg::propIdOf("CDataMapping");
  scaled_ = hg::wordOf(h, mapping) == "scaled";
  // Also protects the division by rows_ below.
  if (!z->isNumeric() || z->numel() == 0) return;
  rows_ = static_cast<int>(z->rows());
  cols_ = static_cast<int>(z->numel()) / rows_;
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  // x may hold one value per column or one per node, y one per row or one per node. surfaceData
  // requires this, so the test comes before the call.
  const bool xOk = x.size() == static_cast<std::size_t>(cols_) || x.size() == z->numel();
  const bool yOk = y.size() == static_cast<std::size_t>(rows_) || y.size() == z->numel();
  if (!xOk || !yOk) {
    rows_ = cols_ = 0;
    return;
  }
  data_ = surfaceData(h, scaled_);
  hasData_ = data_->hasData;
  std::copy(data_->box, data_->box + 6, box_);
}

double SurfaceItem::xAt(int r, int c) const {
  return data_->grid.xAt(r, c);
}

double SurfaceItem::yAt(int r, int c) const {
  return data_->grid.yAt(r, c);
}

QRectF SurfaceItem::bounds(const AxesFrame& frame) {
  if (!hasData_) return {};
  // At 4/3 pixels per point a line of 0.5 points gives a margin of 0.67 + 2 = 2.67 pixels, or 6.67
  // when highlighted.
  const double r = widthPoints_ * frame.pixelsPerPoint() + (highlighted_ ? kHighlightReach : 0) + 2;
  return frame.mapBox(box_[0], box_[1], box_[2], box_[3], box_[4], box_[5]).adjusted(-r, -r, r, r);
}

// An invalid colour tells paint to leave out the fill or the edge. For "interp" the caller must
// pass a cell with a next row and column.
QColor SurfaceItem::cellColor(const std::string& word, const QColor& fixed, int r, int c,
                              const ColorMapping* colors) const {
  if (word == "none") return {};
  if (word != "flat" && word != "interp" && word != "texturemap") return fixed;
  const hg::StoredValue cd = hg::valueRef(handle_, prop::CData);
  const std::size_t plane = static_cast<std::size_t>(rows_ * cols_);
  if (!cd->isNumeric() || cd->numel() < plane) return {};
  // "interp" shows the mean of the cell's corners.
  const int corners = word == "interp" ? 4 : 1;
  double sum[3] = {0, 0, 0};
  for (int k = 0; k < corners; ++k) {
    // Bit 0 of k steps the row and bit 1 the column. With 4 rows, cell (1, 2) reads elements 9,
    // 10, 13 and 14.
    const std::size_t i = static_cast<std::size_t>((r + (k & 1)) + (c + (k >> 1)) * rows_);
    for (int ch = 0; ch < (isTruecolor(cd) ? 3 : 1); ++ch) sum[ch] += cd->number(i + ch * plane);
  }
  std::optional<QRgb> rgb;
  if (isTruecolor(cd)) {
    rgb = truecolor(sum[0] / corners, sum[1] / corners, sum[2] / corners);
  } else if (colors) {
    // The mean is taken of the data before the colormap lookup, not of the colours: corners 1, 2,
    // 3 and 6 look up 3.
    rgb = colors->indexed(sum[0] / corners, scaled_);
  }
  return rgb ? QColor::fromRgb(*rgb) : QColor();
}

void SurfaceItem::paint(PaintContext& ctx) {
  if (!hasData_ || rows_ < 2 || cols_ < 2) return;
  const hg::StoredValue z = hg::valueRef(handle_, prop::ZData);
  struct Cell {
    int r, c;
    double depth;
  };
  std::vector<Cell> cells;
  std::vector<QPointF> pts(static_cast<std::size_t>(rows_ * cols_));
  std::vector<double> depth(pts.size());
  for (int c = 0; c < cols_; ++c) {
    for (int r = 0; r < rows_; ++r) {
      const std::size_t i = static_cast<std::size_t>(r + c * rows_);
      const double xv = xAt(r, c), yv = yAt(r, c), zv = z->number(i);
      // NaN marks a node that cannot be drawn, and the cell loop drops the cells that touch it.
      pts[i] = std::isfinite(xv + yv + zv) ? ctx.frame.map(xv, yv, zv) : QPointF(NAN, NAN);
      depth[i] = ctx.frame.isFlat() ? 0 : ctx.frame.depth(xv, yv, zv);
    }
  }
  for (int c = 0; c + 1 < cols_; ++c) {
    for (int r = 0; r + 1 < rows_; ++r) {
      const std::size_t i = static_cast<std::size_t>(r + c * rows_);
      // Corners in order round the cell, so that the outline does not cross itself. With 3 rows,
      // cell 0 has nodes 0, 1, 4, 3.
      const std::size_t q[4] = {i, i + 1, i + 1 + rows_, i + rows_};
      if (std::any_of(q, q + 4, [&](std::size_t k) { return std::isnan(pts[k].x()); })) continue;
      // The sum serves as well as the mean, since it is only compared.
      cells.push_back({r, c, depth[q[0]] + depth[q[1]] + depth[q[2]] + depth[q[3]]});
    }
  }
  // Larger depths are painted first, so later cells cover them. The stable sort keeps grid order
  // among equal depths.
  if (!ctx.frame.isFlat())
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.depth > b.depth; });
  const double ppp = ctx.frame.pixelsPerPoint();
  std::vector<QPointF> quad(5);
  for (const Cell& cell : cells) {
    const std::size_t i = static_cast<std::size_t>(cell.r + cell.c * rows_);
    quad = {pts[i], pts[i + 1], pts[i + 1 + rows_], pts[i + rows_], pts[i]};
    const QColor fill = cellColor(faceWord_, faceColor_, cell.r, cell.c, ctx.colors);
    if (fill.isValid()) fillRings(ctx, quad, {Ring{0, 4}}, fill);
    // Stroked straight after its own fill, so that cells painted later can cover this edge too.
    const QColor edge = cellColor(edgeWord_, edgeColor_, cell.r, cell.c, ctx.colors);
    if (edge.isValid())
      strokePolyline(ctx, quad.data(), 5, lineStroke(style_, widthPoints_, ppp, edge));
  }
  // The 6 takes back the highlight reach of 4 and the fixed margin of 2 from bounds, leaving the
  // line width around the box.
  if (highlighted_) paintBoxHandles(ctx, bounds(ctx.frame).adjusted(6, 6, -6, -6));
}

namespace {

// "texturemap" is drawn as "flat", and an invalid fixed colour gives the same as "none".
SurfaceColoring coloring(const std::string& word, const QColor& fixed) {
  if (word == "none") return {};
  if (word == "flat" || word == "texturemap") return {SurfaceColoring::Flat, {}};
  if (word == "interp") return {SurfaceColoring::Interp, {}};
  return fixed.isValid() ? SurfaceColoring{SurfaceColoring::Fixed, fixed} : SurfaceColoring{};
}

}  // namespace

// Returns true even when there is no cell to draw.
bool SurfaceItem::paintDepth(DepthPass& pass) {
  if (!hasData_ || rows_ < 2 || cols_ < 2) return true;
  const SurfaceColoring edges =
      style_ == "none" ? SurfaceColoring{} : coloring(edgeWord_, edgeColor_);
  // Only the width in pixels is used; the edge colours come from `edges`.
  const LineStroke s = lineStroke(style_, widthPoints_, pass.frame.pixelsPerPoint(), edgeColor_);
  // The scene may be shared with other renderers, so the choices go in with each call and the
  // scene compares them with those it last used.
  data_->scene.draw(pass, data_->grid, coloring(faceWord_, faceColor_), edges, faceLighting_,
                    meshStyle_, Material::of(handle_), s.widthPixels);
  return true;
}

}  // namespace calvian::render
