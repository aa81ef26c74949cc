/*
 * Draws polygons whose vertices are read from an object's coordinate arrays. The constructor reads
 * the look once and cuts the coordinates into rings of finite vertices, stored as index ranges
 * into XData. Painting on the flat device maps those vertices into points_ and fills and strokes
 * the rings, while the depth pass projects them again to get depths and feeds a raster. Markers
 * and selection handles come last in both cases. Coordinates and colour data are read from the
 * object again while painting, so the ring indices hold only as long as the object's coordinates
 * keep their layout.
 */
#include "platform/render/patch_item.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/depth_raster.h"
#include "platform/render/scene_lighting.h"
#include "platform/render/selection_highlight.h"
#include "platform/render/vertex_markers.h"

namespace calvian::render {

namespace prop = hg::prop;

namespace {

// Whatever is not one of these three words counts as fixed, and its colour is then the one read by
// the constructor.
PatchItem::ColorKind kindOf(const val::Value& v) {
  if (v.isText("none")) return PatchItem::ColorKind::None;
  if (v.isText("flat") || v.isText("interp")) return PatchItem::ColorKind::FromData;
  return PatchItem::ColorKind::Fixed;
}

}  // namespace

PatchItem::PatchItem(hg::Handle h) : DrawnItem(h) {
  faceKind_ = kindOf(*hg::valueRef(h, prop::FaceColor));
  edgeKind_ = kindOf(*hg::valueRef(h, prop::EdgeColor));
  faceColor_ = qcolor(h, prop::FaceColor);
  edgeColor_ = qcolor(h, prop::EdgeColor);
  style_ = hg::wordOf(h, prop::LineStyle);
  widthPoints_ = hg::numberOf(h, prop::LineWidth);
  marker_ = markerFromWord(hg::wordOf(h, prop::Marker));
  markerPoints_ = hg::numberOf(h, prop::MarkerSize);
  const hg::StoredValue me = hg::valueRef(h, prop::MarkerEdgeColor);
  const hg::StoredValue mf = hg::valueRef(h, prop::MarkerFaceColor);
  // "flat" is handled as "auto" here: the marker edge takes the colour that paintMarkers() is
  // handed.
  markerEdgeAuto_ = me->isText("auto") || me->isText("flat");
  markerFaceAuto_ = mf->isText("auto");
  markerEdge_ = qcolor(h, prop::MarkerEdgeColor);
  markerFace_ = mf->isText("flat") ? QColor() : qcolor(h, prop::MarkerFaceColor);
  faceLighting_ = hg::wordOf(h, hg::propIdOf("FaceLighting"));
  static const hg::PropId mapping = hg::propIdOf("CDataMapping");
  scaled_ = hg::wordOf(h, mapping) == "scaled";
  static const hg::PropId eraseMode = hg::propIdOf("EraseMode");
  xor_ = hg::wordOf(h, eraseMode) == "xor";

  const hg::StoredValue x = hg::valueRef(h, prop::XData);
  const hg::StoredValue y = hg::valueRef(h, prop::YData);
  const hg::StoredValue z = hg::valueRef(h, prop::ZData);
  // Leaving here keeps hasData_ false, so bounds() is empty and neither paint() nor paintDepth()
  // draws.
  if (x->numel() != y->numel() || x->numel() == 0 || !x->isNumeric() || !y->isNumeric()) return;
  // A row of coordinates is one face, as a column is.
  perFace_ = static_cast<int>(x->rows() == 1 ? x->numel() : x->rows());
  // A 4-by-3 array gives 3 faces of 4 vertices, a 1-by-5 row gives 1 face of 5. Vertex k of face f
  // is then element f * perFace_ + k.
  faceCount_ = static_cast<int>(x->numel()) / perFace_;
  // ZData of another length is ignored and the patch lies at z = 0. The painting methods repeat
  // this same test, and must agree with it for the box to fit what is drawn.
  const bool hasZ = z->numel() == x->numel();
  // The ranges start inside out so that the first finite vertex sets both ends; without ZData the
  // z range stays 0 to 0.
  double b[6] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, 0, 0};
  if (hasZ) b[4] = HUGE_VAL, b[5] = -HUGE_VAL;
  for (int f = 0; f < faceCount_; ++f) {
    const int firstRing = static_cast<int>(rings_.size());
    int start = -1;
    // The extra step at k == perFace_ reads no vertex: it counts as not finite and so closes a
    // ring that reaches the end of the face. With 5 vertices per face and the third of face 1 NaN,
    // the rings are {5, 2} and {8, 2}.
    for (int k = 0; k <= perFace_; ++k) {
      const int i = f * perFace_ + k;
      const bool finite = k < perFace_ && std::isfinite(x->number(i)) &&
                          std::isfinite(y->number(i)) && (!hasZ || std::isfinite(z->number(i)));
      if (finite) {
        if (start < 0) start = i;
        b[0] = std::min(b[0], x->number(i)), b[1] = std::max(b[1], x->number(i));
        b[2] = std::min(b[2], y->number(i)), b[3] = std::max(b[3], y->number(i));
        if (hasZ) b[4] = std::min(b[4], z->number(i)), b[5] = std::max(b[5], z->number(i));
      } else if (start >= 0) {
        rings_.push_back({start, i - start});
        start = -1;
      }
    }
    const int count = static_cast<int>(rings_.size()) - firstRing;
    // A face without a finite vertex gets no entry, so the place in faces_ can differ from the
    // face number. f is stored because the colour data are indexed by the face number.
    if (count > 0) faces_.push_back({f, firstRing, count});
  }
  hasData_ = !faces_.empty();
  std::copy(b, b + 6, box_);
}

QRectF PatchItem::bounds(const AxesFrame& frame) {
  if (!hasData_) return {};
  const double ppp = frame.pixelsPerPoint();
  // The margin is the widest of what can reach past the vertices: half the line, half a marker
  // plus its edge, or the selection handles. At 2 pixels per point, a 6-point marker with a
  // 0.5-point edge needs 6 + 1 + 2 = 9 pixels, the line alone 2.5.
  double r = widthPoints_ * ppp / 2 + 2;
  if (marker_ != Marker::None) r = std::max(r, markerPoints_ * ppp / 2 + widthPoints_ * ppp + 2);
  if (highlighted_) r = std::max(r, kHighlightReach + 1);
  return frame.mapBox(box_[0], box_[1], box_[2], box_[3], box_[4], box_[5]).adjusted(-r, -r, r, r);
}

void PatchItem::mapVertices(const AxesFrame& frame) {
  // The key describes the frame alone, so a change of coordinates would not be noticed here.
  if (frame.key() == mappingKey_) return;
  const hg::StoredValue x = hg::valueRef(handle_, prop::XData);
  const hg::StoredValue y = hg::valueRef(handle_, prop::YData);
  const hg::StoredValue z = hg::valueRef(handle_, prop::ZData);
  const bool hasZ = z->numel() == x->numel();
  // One point per XData element, including those in no ring, which stay NaN; ring indices
  // therefore apply to points_ unchanged.
  points_.assign(x->numel(), QPointF(NAN, NAN));
  for (const Ring& r : rings_)
    for (int i = r.begin; i < r.begin + r.count; ++i)
      points_[i] = frame.map(x->number(i), y->number(i), hasZ ? z->number(i) : 0.0);
  mappingKey_ = frame.key();
}

// Looks in CData first and in FaceVertexCData when CData holds no numbers; with neither there is
// no colour. The number of values tells how they are laid out. For 3 faces of 4 vertices, 3 values
// are one per face and 12 are one per vertex, where face 2 takes element 8; any other number gives
// each face element 0.
std::optional<QRgb> PatchItem::dataColor(int face, const ColorMapping& colors) const {
  const hg::StoredValue c = hg::valueRef(handle_, prop::CData);
  const auto nf = static_cast<std::size_t>(faceCount_), m = static_cast<std::size_t>(perFace_);
  const auto f = static_cast<std::size_t>(face);
  if (c->isNumeric() && c->numel() > 0) {
    // One value per face, or one per vertex (the face takes its first vertex's).
    if (isTruecolor(c)) {
      // Red, green and blue lie in three planes one after the other: with 36 numbers a plane is 12
      // long, and element 8 reads 8, 20 and 32.
      const std::size_t plane = c->numel() / 3;
      const std::size_t i = plane == nf ? f : plane == nf * m ? f * m : 0;
      return truecolor(c->number(i), c->number(i + plane), c->number(i + 2 * plane));
    }
    const std::size_t i = c->numel() == nf ? f : c->numel() == nf * m ? f * m : 0;
    return colors.indexed(c->number(i), scaled_);
  }
  const hg::StoredValue fv = hg::valueRef(handle_, prop::FaceVertexCData);
  if (!fv->isNumeric() || fv->numel() == 0) return std::nullopt;
  const std::size_t rows = fv->rows(), cols = fv->numel() / rows;
  std::size_t row = 0;
  // As many rows as faces means one colour per face; this is tested before Faces is consulted.
  if (rows == nf) {
    row = f;
  } else {
    const hg::StoredValue faces = hg::valueRef(handle_, prop::Faces);
    // Element f is the first column of row f in Faces, so the first vertex of the face, counted
    // from 1: vertex 5 reads row 4. NaN or a number outside the table falls back to row 0.
    const double v = faces->numel() > f ? faces->number(f) : 1;
    row = v >= 1 && v <= static_cast<double>(rows) ? static_cast<std::size_t>(v) - 1 : 0;
  }
  if (cols >= 3)
    return truecolor(fv->number(row), fv->number(row + rows), fv->number(row + 2 * rows));
  return colors.indexed(fv->number(row), scaled_);
}

// An invalid colour means that nothing is drawn. It results from "none", from a missing colour
// mapping and from missing colour data, and paint() tests for it before filling or stroking.
QColor PatchItem::colorOf(ColorKind kind, const QColor& fixed, int face,
                          const ColorMapping* colors) const {
  switch (kind) {
    case ColorKind::Fixed:
      return fixed;
    case ColorKind::FromData: {
      if (!colors) return {};
      const auto rgb = dataColor(face, *colors);
      return rgb ? QColor::fromRgb(*rgb) : QColor();
    }
    default:
      return {};
  }
}

// Each face is filled and then edged before the next one, so a later face covers the edges of an
// earlier one where they overlap.
void PatchItem::paint(PaintContext& ctx) {
  if (!hasData_) return;
  mapVertices(ctx.frame);
  const double ppp = ctx.frame.pixelsPerPoint();
  std::vector<QPointF> closed;
  for (const FaceRings& f : faces_) {
    const QColor fill = colorOf(faceKind_, faceColor_, f.face, ctx.colors);
    if (fill.isValid()) {
      const std::vector<Ring> rings(rings_.begin() + f.firstRing,
                                    rings_.begin() + f.firstRing + f.ringCount);
      if (xor_) {
        fillXor(ctx, rings, fill);
      } else {
        fillRings(ctx, points_, rings, fill);
      }
    }
    const QColor edge = colorOf(edgeKind_, edgeColor_, f.face, ctx.colors);
    if (!edge.isValid()) continue;
    const LineStroke s = lineStroke(style_, widthPoints_, ppp, edge);
    for (int r = f.firstRing; r < f.firstRing + f.ringCount; ++r) {
      const Ring& ring = rings_[r];
      closed.assign(points_.begin() + ring.begin, points_.begin() + ring.begin + ring.count);
      // A ring of two vertices is a single segment; closing it would stroke the same segment back
      // again.
      if (ring.count > 2) closed.push_back(closed.front());
      strokePolyline(ctx, closed.data(), static_cast<int>(closed.size()), s);
    }
  }
  paintOverDepth(ctx);
}

// On a raster device the face colour, taken relative to the axes colour, is combined with the
// pixels by exclusive or: over the background the face shows in its colour, and lines under it
// stay visible, inverted. Vector devices have no such operation: there the face is a translucent
// fill with its outline.
void PatchItem::fillXor(PaintContext& ctx, const std::vector<Ring>& rings, const QColor& fill) {
  QPainter& p = ctx.painter;
  // The composition mode set below must not last into the edges and markers that paint() draws
  // afterwards.
  p.save();
  const QPaintEngine* engine = p.paintEngine();
  if (engine && engine->type() == QPaintEngine::Raster) {
    const QRgb background = ctx.axesColor.isValid() ? ctx.axesColor.rgb() : 0xFFFFFFFF;
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Red FF0000 over a white background is painted as 00FFFF: white pixels turn to FF0000, black
    // ones to 00FFFF. The alpha bits are set again because the mask clears them.
    fillRings(ctx, points_, rings,
              QColor::fromRgb(((fill.rgb() ^ background) & 0xFFFFFF) | 0xFF000000u));
  } else {
    QColor translucent = fill;
    translucent.setAlphaF(0.25);
    fillRings(ctx, points_, rings, translucent);
    const LineStroke s = lineStroke("-", 0.5, ctx.frame.pixelsPerPoint(), fill);
    std::vector<QPointF> closed;
    for (const Ring& ring : rings) {
      closed.assign(points_.begin() + ring.begin, points_.begin() + ring.begin + ring.count);
      if (ring.count > 2) closed.push_back(closed.front());
      strokePolyline(ctx, closed.data(), static_cast<int>(closed.size()), s);
    }
  }
  p.restore();
}

void PatchItem::paintOverDepth(PaintContext& ctx) {
  // Does not rely on paint() having run; after it the key matches and this returns at once.
  mapVertices(ctx.frame);
  // Markers share one edge colour, so edges coloured per face, or not drawn, give black.
  paintMarkers(ctx, edgeKind_ == ColorKind::Fixed ? edgeColor_ : QColor(Qt::black));
  if (highlighted_) {
    const QRectF box = ctx.frame.mapBox(box_[0], box_[1], box_[2], box_[3], box_[4], box_[5]);
    paintBoxHandles(ctx, box);
  }
}

// Handles each ring on its own: it is projected, filled as a fan around its first vertex, then
// edged. Vertices are kept twice, in device coordinates with depth for the raster and in scene
// coordinates for the lighting.
bool PatchItem::paintDepth(DepthPass& pass) {
  if (!hasData_) return true;
  mapVertices(pass.frame);
  const hg::StoredValue x = hg::valueRef(handle_, prop::XData);
  const hg::StoredValue y = hg::valueRef(handle_, prop::YData);
  const hg::StoredValue z = hg::valueRef(handle_, prop::ZData);
  const bool hasZ = z->numel() == x->numel();
  // Projects again, since points_ holds no depth.
  auto vertex = [&](int i) {
    const double zi = hasZ ? z->number(i) : 0.0;
    const DepthRaster::Point p = pass.frame.projector().point(x->number(i), y->number(i), zi);
    return DepthRaster::Vertex{QPointF(p.x, p.y), p.depth, {}, p.ex, p.ey};
  };
  const Material material = Material::of(handle_);
  const bool lit = pass.lighting.lit() && faceLighting_ != "none";
  const double ppp = pass.frame.pixelsPerPoint();
  for (const FaceRings& f : faces_) {
    const QColor fill = colorOf(faceKind_, faceColor_, f.face, pass.colors);
    const QColor edge = colorOf(edgeKind_, edgeColor_, f.face, pass.colors);
    for (int r = f.firstRing; r < f.firstRing + f.ringCount; ++r) {
      const Ring& ring = rings_[r];
      std::vector<DepthRaster::Vertex> v;
      std::vector<Vec3> scene;
      for (int i = ring.begin; i < ring.begin + ring.count; ++i) {
        v.push_back(vertex(i));
        scene.push_back(
            pass.lighting.toScene(x->number(i), y->number(i), hasZ ? z->number(i) : 0.0));
      }
      if (fill.isValid() && ring.count >= 3) {
        Rgbf rgb{static_cast<float>(fill.red()), static_cast<float>(fill.green()),
                 static_cast<float>(fill.blue())};
        if (lit) {
          // The ring is shaded once, at its first vertex with the normal of the whole ring, and
          // its corners share the result, so a face shows no gradient.
          const Vec3 normal = polygonNormal(scene.data(), ring.count);
          rgb = pass.lighting.shade(material, scene.front(), normal, rgb);
        }
        for (auto& corner : v) corner.rgb = rgb;
        // Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (int k = 1; k + 1 < ring.count; ++k) pass.raster.fillTriangle(v[0], v[k], v[k + 1]);
      }
      const LineStroke s = lineStroke(style_, widthPoints_, ppp, edge);
      if (!s.visible) continue;
      const Rgbf rgb{static_cast<float>(edge.red()), static_cast<float>(edge.green()),
                     static_cast<float>(edge.blue())};
      double along = 0;
      for (int k = 0; k < ring.count; ++k) {
        // The remainder joins the last vertex to the first. The test below drops that closing
        // segment for a ring of two, which would repeat the first, and for a single vertex, which
        // would join itself.
        DepthRaster::Vertex a = v[k], b = v[(k + 1) % ring.count];
        a.rgb = b.rgb = rgb;
        if (ring.count > 2 || k + 1 < ring.count)
          pass.raster.drawLine(a, b, std::max(1.0, s.widthPixels), pass.lineBias, s.dashes, along);
      }
    }
  }
  return true;
}

void PatchItem::paintMarkers(PaintContext& ctx, const QColor& edgeColor) {
  if (marker_ == Marker::None) return;
  const double ppp = ctx.frame.pixelsPerPoint();
  MarkerStyle m;
  m.marker = marker_;
  m.sizePixels = markerPoints_ * ppp;
  m.edge = markerEdgeAuto_ ? edgeColor : markerEdge_;
  m.face = markerFaceAuto_ ? ctx.axesColor : markerFace_;
  m.edgeWidth = widthPoints_ * ppp;
  // Without a scene nothing can hide a marker, so the mapped points are used as they are.
  if (!ctx.depth) {
    render::paintMarkers(ctx, m, points_.data(), static_cast<int>(points_.size()), clipped_);
    return;
  }
  // In a scene, markers hidden by nearer faces are left out.
  const hg::StoredValue x = hg::valueRef(handle_, prop::XData);
  const hg::StoredValue y = hg::valueRef(handle_, prop::YData);
  const hg::StoredValue z = hg::valueRef(handle_, prop::ZData);
  const bool hasZ = z->numel() == x->numel();
  // Works on a copy: points_ is kept for as long as the frame's key stays the same, and blanking
  // hidden markers in it would lose them for later paints.
  std::vector<QPointF> shown(points_);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const DepthRaster::Point p =
        ctx.frame.projector().point(x->number(i), y->number(i), hasZ ? z->number(i) : 0.0);
    if (ctx.hiddenInScene(p.x, p.y, p.depth)) shown[i] = QPointF(NAN, NAN);
  }
  render::paintMarkers(ctx, m, shown.data(), static_cast<int>(shown.size()), clipped_);
}

}  // namespace calvian::render
