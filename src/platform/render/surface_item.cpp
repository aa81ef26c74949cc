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

namespace calvian::render {

namespace prop = hg::prop;

SurfaceItem::SurfaceItem(hg::Handle h) : DrawnItem(h) {
  const val::Value& z = hg::valueRef(h, prop::ZData);
  faceWord_ =
      hg::valueRef(h, prop::FaceColor).isChar() ? hg::valueRef(h, prop::FaceColor).str() : "";
  edgeWord_ =
      hg::valueRef(h, prop::EdgeColor).isChar() ? hg::valueRef(h, prop::EdgeColor).str() : "";
  faceColor_ = qcolor(h, prop::FaceColor);
  edgeColor_ = qcolor(h, prop::EdgeColor);
  style_ = hg::wordOf(h, prop::LineStyle);
  faceLighting_ = hg::wordOf(h, hg::propIdOf("FaceLighting"));
  meshStyle_ = hg::wordOf(h, hg::propIdOf("MeshStyle"));
  widthPoints_ = hg::numberOf(h, prop::LineWidth);
  static const hg::PropId mapping = hg::propIdOf("CDataMapping");
  scaled_ = hg::wordOf(h, mapping) == "scaled";
  if (!z.isNumeric() || z.numel() == 0) return;
  rows_ = static_cast<int>(z.rows());
  cols_ = static_cast<int>(z.numel()) / rows_;
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  const bool xOk = x.size() == static_cast<std::size_t>(cols_) || x.size() == z.numel();
  const bool yOk = y.size() == static_cast<std::size_t>(rows_) || y.size() == z.numel();
  if (!xOk || !yOk) {
    rows_ = cols_ = 0;
    return;
  }
  double b[6] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  for (int c = 0; c < cols_; ++c) {
    for (int r = 0; r < rows_; ++r) {
      const double xv = xAt(r, c), yv = yAt(r, c), zv = z.number(r + c * rows_);
      if (!std::isfinite(xv + yv + zv)) continue;
      b[0] = std::min(b[0], xv), b[1] = std::max(b[1], xv);
      b[2] = std::min(b[2], yv), b[3] = std::max(b[3], yv);
      b[4] = std::min(b[4], zv), b[5] = std::max(b[5], zv);
    }
  }
  hasData_ = b[0] <= b[1];
  std::copy(b, b + 6, box_);
}

double SurfaceItem::xAt(int r, int c) const {
  const auto x = hg::xdataOf(handle_);
  return x.size() == static_cast<std::size_t>(rows_ * cols_)
             ? x[static_cast<std::size_t>(r + c * rows_)]
             : x[static_cast<std::size_t>(c)];
}

double SurfaceItem::yAt(int r, int c) const {
  const auto y = hg::ydataOf(handle_);
  return y.size() == static_cast<std::size_t>(rows_ * cols_)
             ? y[static_cast<std::size_t>(r + c * rows_)]
             : y[static_cast<std::size_t>(r)];
}

QRectF SurfaceItem::bounds(const AxesFrame& frame) {
  if (!hasData_) return {};
  const double r = widthPoints_ * frame.pixelsPerPoint() + (highlighted_ ? kHighlightReach : 0) + 2;
  return frame.mapBox(box_[0], box_[1], box_[2], box_[3], box_[4], box_[5]).adjusted(-r, -r, r, r);
}

QColor SurfaceItem::cellColor(const std::string& word, const QColor& fixed, int r, int c,
                              const ColorMapping* colors) const {
  if (word == "none") return {};
  if (word != "flat" && word != "interp" && word != "texturemap") return fixed;
  const val::Value& cd = hg::valueRef(handle_, prop::CData);
  const std::size_t plane = static_cast<std::size_t>(rows_ * cols_);
  if (!cd.isNumeric() || cd.numel() < plane) return {};
  // "interp" shows the mean of the cell's corners.
  const int corners = word == "interp" ? 4 : 1;
  double sum[3] = {0, 0, 0};
  for (int k = 0; k < corners; ++k) {
    const std::size_t i = static_cast<std::size_t>((r + (k & 1)) + (c + (k >> 1)) * rows_);
    for (int ch = 0; ch < (isTruecolor(cd) ? 3 : 1); ++ch) sum[ch] += cd.number(i + ch * plane);
  }
  std::optional<QRgb> rgb;
  if (isTruecolor(cd)) {
    rgb = truecolor(sum[0] / corners, sum[1] / corners, sum[2] / corners);
  } else if (colors) {
    rgb = colors->indexed(sum[0] / corners, scaled_);
  }
  return rgb ? QColor::fromRgb(*rgb) : QColor();
}

void SurfaceItem::paint(PaintContext& ctx) {
  if (!hasData_ || rows_ < 2 || cols_ < 2) return;
  const val::Value& z = hg::valueRef(handle_, prop::ZData);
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
      const double xv = xAt(r, c), yv = yAt(r, c), zv = z.number(i);
      pts[i] = std::isfinite(xv + yv + zv) ? ctx.frame.map(xv, yv, zv) : QPointF(NAN, NAN);
      depth[i] = ctx.frame.isFlat() ? 0 : ctx.frame.depth(xv, yv, zv);
    }
  }
  for (int c = 0; c + 1 < cols_; ++c) {
    for (int r = 0; r + 1 < rows_; ++r) {
      const std::size_t i = static_cast<std::size_t>(r + c * rows_);
      const std::size_t q[4] = {i, i + 1, i + 1 + rows_, i + rows_};
      if (std::any_of(q, q + 4, [&](std::size_t k) { return std::isnan(pts[k].x()); })) continue;
      cells.push_back({r, c, depth[q[0]] + depth[q[1]] + depth[q[2]] + depth[q[3]]});
    }
  }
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
    const QColor edge = cellColor(edgeWord_, edgeColor_, cell.r, cell.c, ctx.colors);
    if (edge.isValid())
      strokePolyline(ctx, quad.data(), 5, lineStroke(style_, widthPoints_, ppp, edge));
  }
  if (highlighted_) paintBoxHandles(ctx, bounds(ctx.frame).adjusted(6, 6, -6, -6));
}

namespace {

Rgbf rgbf(const QColor& c) {
  return {static_cast<float>(c.red()), static_cast<float>(c.green()), static_cast<float>(c.blue())};
}

Vec3 plus(const Vec3& a, const Vec3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

Vec3 unitOrZero(const Vec3& a) {
  const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return n > 0 ? Vec3{a[0] / n, a[1] / n, a[2] / n} : a;
}

}  // namespace

// The grid's vertices as the depth pass sees them; a vertex with a non-finite coordinate is not
// `ok`, and a cell is drawn only when its four corners are.
struct SurfaceItem::ProjectedGrid {
  int rows = 0, cols = 0;
  std::vector<DepthRaster::Vertex> vertex;  // device position and depth
  std::vector<Vec3> scene;                  // scene coordinates, for the lighting
  std::vector<char> ok;

  std::size_t index(int r, int c) const { return static_cast<std::size_t>(r + c * rows); }
  bool cellOk(int r, int c) const {
    if (r < 0 || c < 0 || r + 1 >= rows || c + 1 >= cols) return false;
    const std::size_t i = index(r, c);
    return ok[i] && ok[i + 1] && ok[i + rows] && ok[i + 1 + rows];
  }
  std::array<std::size_t, 4> corners(int r, int c) const {
    const std::size_t i = index(r, c);
    return {i, i + 1, i + 1 + rows, i + rows};
  }
};

bool SurfaceItem::paintDepth(DepthPass& pass) {
  if (!hasData_ || rows_ < 2 || cols_ < 2) return true;
  const ProjectedGrid grid = project(pass);
  if (faceWord_ != "none") fillCells(pass, grid);
  if (edgeWord_ != "none" && style_ != "none") drawGridLines(pass, grid);
  return true;
}

SurfaceItem::ProjectedGrid SurfaceItem::project(const DepthPass& pass) const {
  const val::Value& z = hg::valueRef(handle_, prop::ZData);
  const std::size_t n = static_cast<std::size_t>(rows_ * cols_);
  ProjectedGrid grid{rows_, cols_, std::vector<DepthRaster::Vertex>(n), std::vector<Vec3>(n),
                     std::vector<char>(n, 0)};
  for (int c = 0; c < cols_; ++c) {
    for (int r = 0; r < rows_; ++r) {
      const std::size_t i = grid.index(r, c);
      const double xv = xAt(r, c), yv = yAt(r, c), zv = z.number(i);
      if (!std::isfinite(xv + yv + zv)) continue;
      grid.ok[i] = 1;
      grid.vertex[i].at = pass.frame.map(xv, yv, zv);
      grid.vertex[i].depth = pass.frame.depth(xv, yv, zv);
      grid.scene[i] = pass.lighting.toScene(xv, yv, zv);
    }
  }
  return grid;
}

void SurfaceItem::fillCells(DepthPass& pass, const ProjectedGrid& grid) const {
  // Cell normals, and vertex normals as the mean of the cells around.
  const bool lit = pass.lighting.lit() && faceLighting_ != "none";
  const bool gouraud = faceLighting_ == "gouraud" || faceLighting_ == "phong";
  std::vector<Vec3> cellNormal(static_cast<std::size_t>((rows_ - 1) * (cols_ - 1)));
  std::vector<Vec3> vertexNormal(lit && gouraud ? grid.vertex.size() : 0, Vec3{0, 0, 0});
  for (int c = 0; c + 1 < cols_; ++c) {
    for (int r = 0; r + 1 < rows_; ++r) {
      if (!grid.cellOk(r, c)) continue;
      const auto q = grid.corners(r, c);
      const Vec3 pts[4] = {grid.scene[q[0]], grid.scene[q[1]], grid.scene[q[2]], grid.scene[q[3]]};
      const Vec3 normal = unitOrZero(polygonNormal(pts, 4));
      cellNormal[static_cast<std::size_t>(r + c * (rows_ - 1))] = normal;
      for (std::size_t k : q)
        if (!vertexNormal.empty()) vertexNormal[k] = plus(vertexNormal[k], normal);
    }
  }
  const Material material = Material::of(handle_);
  for (int c = 0; c + 1 < cols_; ++c) {
    for (int r = 0; r + 1 < rows_; ++r) {
      if (!grid.cellOk(r, c)) continue;
      const auto q = grid.corners(r, c);
      const int rc[4][2] = {{r, c}, {r + 1, c}, {r + 1, c + 1}, {r, c + 1}};
      const QColor flat =
          cellColor(faceWord_ == "interp" ? "flat" : faceWord_, faceColor_, r, c, pass.colors);
      DepthRaster::Vertex corner[4];
      bool drawn = true;
      for (int k = 0; k < 4; ++k) {
        const QColor base = faceWord_ == "interp"
                                ? cellColor("flat", faceColor_, rc[k][0], rc[k][1], pass.colors)
                                : flat;
        if (!base.isValid()) drawn = false;
        corner[k] = grid.vertex[q[k]];
        corner[k].rgb = rgbf(base);
        if (lit) {
          const Vec3 normal = gouraud ? vertexNormal[q[k]]
                                      : cellNormal[static_cast<std::size_t>(r + c * (rows_ - 1))];
          corner[k].rgb = pass.lighting.shade(material, grid.scene[q[k]], normal, corner[k].rgb);
        }
      }
      if (!drawn) continue;
      pass.raster.fillTriangle(corner[0], corner[1], corner[2]);
      pass.raster.fillTriangle(corner[0], corner[2], corner[3]);
    }
  }
}

void SurfaceItem::drawGridLines(DepthPass& pass, const ProjectedGrid& grid) const {
  const LineStroke s = lineStroke(style_, widthPoints_, pass.frame.pixelsPerPoint(), edgeColor_);
  // Grid lines between neighbouring vertices that border a drawn cell.
  auto edge = [&](int r0, int c0, int r1, int c1, bool bordersCell) {
    const std::size_t a = grid.index(r0, c0), b = grid.index(r1, c1);
    if (!grid.ok[a] || !grid.ok[b] || !bordersCell) return;
    DepthRaster::Vertex va = grid.vertex[a], vb = grid.vertex[b];
    const QColor ca =
        cellColor(edgeWord_ == "interp" ? "flat" : edgeWord_, edgeColor_, r0, c0, pass.colors);
    const QColor cb =
        edgeWord_ == "interp" ? cellColor("flat", edgeColor_, r1, c1, pass.colors) : ca;
    if (!ca.isValid() || !cb.isValid()) return;
    va.rgb = rgbf(ca);
    vb.rgb = rgbf(cb);
    double along = 0;
    pass.raster.drawLine(va, vb, std::max(1.0, s.widthPixels), pass.lineBias, s.dashes, along);
  };
  for (int c = 0; c < cols_; ++c) {
    for (int r = 0; r < rows_; ++r) {
      if (meshStyle_ != "column" && c + 1 < cols_)
        edge(r, c, r, c + 1, grid.cellOk(r, c) || grid.cellOk(r - 1, c));
      if (meshStyle_ != "row" && r + 1 < rows_)
        edge(r, c, r + 1, c, grid.cellOk(r, c) || grid.cellOk(r, c - 1));
    }
  }
}

}  // namespace calvian::render
