#pragma once

#include <array>
#include <limits>
#include <span>

#include "platform/graphics/handle.h"
#include "state/editor_state.h"

// Snapping a pick to the drawing: the nearest vertex of the visible lines and patches, the point
// of a press, and the segment of a polyline beside a pick. None of them applies the snap
// tolerance; the caller decides.
namespace calvian::editor {

struct SnapResult {
  PointRows pt;    // the vertex as two equal rows [x y z]; empty when there is no candidate
  hg::Handles hh;  // its owner (empty when there is no candidate; 0 for the raw press point)
  double distance = std::numeric_limits<double>::infinity();
};

// The nearest vertex, by planar distance to row 1 of the pick, of every visible line and then
// every visible patch of the drawing axes (newest first within each type). Among vertices at
// exactly the same distance a one-vertex object (a point marker) wins, otherwise the earlier in
// that order. The nearest vertex is passed over when it belongs to the newest visible line and
// that line is one of `ownPreviews` (the rubber band's free end under the pointer). A vertex
// without z has z = 0.
SnapResult puntoMasCercano(const PointRows& pick, const hg::Handles& ownPreviews);
// The same with the previews of the pending operation (objPersistente, 2 and 3) as own previews.
SnapResult puntoMasCercano(const PointRows& pick);

// The point of a press on `actual` (the window's CurrentObject): on the empty drawing area the
// raw pointer position with z = 0, owner 0 and distance Inf; on anything else the nearest vertex.
SnapResult PuntoActual(hg::Handle actual);

struct NearSegment {
  std::array<double, 6> P{};  // [x(I) x(I+1) y(I) y(I+1) z(I) z(I+1)]
  int I = 1;                  // 1-based segment number
};
// The segment of a polyline nearest to the point, measured perpendicular to the segment, among
// the segments the point lies beside (its ends count as beside); ties go to the lower segment,
// and a point beside none gives segment 1. z may be empty (z is then 0). Fewer than two vertices
// or x and y of different lengths throw.
NearSegment tramoMasProximo(std::array<double, 2> pt, std::span<const double> x,
                            std::span<const double> y, std::span<const double> z);

}  // namespace calvian::editor
