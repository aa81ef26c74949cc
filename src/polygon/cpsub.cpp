#include <algorithm>
#include <optional>

#include "polygon/box_grid.h"
#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/hole_lists.h"
#include "polygon/may_overlap.h"
#include "polygon/set_operations.h"

namespace calvian::polygon {
namespace {

// A polygon that cuts: taken apart once, with the boxes of all its rings.
struct Cutter {
  ExtractedPolygon polygon;
  ContourList holes;
  RingBox outerBox;
  std::vector<RingBox> holeBoxes;
};

// A piece that remains of a polygon being cut. A piece is settled when cutting it by a polygon
// far from it is known to give the piece itself back: such a cut only cleans the piece's outer
// ring and cuts its holes out anew, which mostly changes nothing once done.
struct Piece {
  Contour polygon;
  ExtractedPolygon parts;
  RingBox outerBox;
  bool settled = false;
};

Piece pieceOf(Contour polygon) {
  ExtractedPolygon parts = extractpoly(polygon);
  const RingBox box = boxOf(parts.outer);
  return {std::move(polygon), std::move(parts), box, false};
}

void appendPieces(std::vector<Piece>& out, const PolygonSet& polygons) {
  for (const Contour& p : polygons) out.push_back(pieceOf(p));
}

// The pieces cut from `remaining` by one subtracted polygon: what lies outside its outer ring,
// and what lies inside its holes. The part inside a hole is taken from the pieces that remain so
// far, so that a hole of a later polygon never puts back area an earlier polygon removed.
std::vector<Piece> cutBy(const std::vector<Piece>& remaining, const Cutter& cutter) {
  std::vector<Piece> out;
  for (const Piece& piece : remaining) {
    const bool far = !mayOverlap(piece.outerBox, cutter.outerBox);
    if (far && piece.settled) {
      out.push_back(piece);
      continue;
    }
    const std::size_t first = out.size();
    ContourList holes = piece.parts.holes();
    for (const Contour& item : spsub(piece.parts.outer, cutter.polygon.outer)) {
      const ExtractedPolygon ek = extractpoly(item);
      if (ek.holeCount() > 0) holes = spuni1(holes, ek.holes());
      appendPieces(out, spsub1(ek.outer, holes));
    }
    // Cut by a polygon far from it, a piece that comes back as itself is settled.
    if (far && out.size() == first + 1 && identical(out.back().polygon, piece.polygon)) {
      out.back().settled = true;
    }
  }
  for (std::size_t h = 0; h < cutter.holes.size(); ++h) {
    for (const Piece& piece : remaining) {
      if (!mayOverlap(piece.outerBox, cutter.holeBoxes[h])) continue;
      const ContourList pieceHoles = piece.parts.holes();
      for (const Contour& item : spint(piece.parts.outer, cutter.holes[h])) {
        appendPieces(out, spsub1(item, pieceHoles));
      }
    }
  }
  return out;
}

// Whether any ring of the cutter may overlap a piece's outer ring.
bool reaches(const Cutter& cutter, const RingBox& pieceBox) {
  if (mayOverlap(pieceBox, cutter.outerBox)) return true;
  for (const RingBox& box : cutter.holeBoxes) {
    if (mayOverlap(pieceBox, box)) return true;
  }
  return false;
}

std::vector<RingBox> outerBoxes(const std::vector<Cutter>& cutters) {
  std::vector<RingBox> boxes;
  for (const Cutter& c : cutters) boxes.push_back(c.outerBox);
  return boxes;
}

// The cutters filed by the boxes of their rings, to find the next one that reaches some piece.
class CutterIndex {
 public:
  explicit CutterIndex(const std::vector<Cutter>& cutters)
      : cutters_(cutters), grid_(BoxGrid::cellSizeFor(outerBoxes(cutters))) {
    for (std::size_t j = 0; j < cutters.size(); ++j) {
      grid_.insert(j, cutters[j].outerBox);
      for (const RingBox& box : cutters[j].holeBoxes) grid_.insert(j, box);
    }
  }

  // The first cutter from `from` on that reaches one of the pieces.
  std::optional<std::size_t> next(std::size_t from, const std::vector<Piece>& pieces) const {
    std::optional<std::size_t> best;
    for (const Piece& piece : pieces) {
      const std::vector<std::size_t> ids = grid_.candidates(piece.outerBox);
      for (auto it = std::lower_bound(ids.begin(), ids.end(), from); it != ids.end(); ++it) {
        if (best && *it >= *best) break;
        if (reaches(cutters_[*it], piece.outerBox)) {
          best = *it;
          break;
        }
      }
    }
    return best;
  }

 private:
  const std::vector<Cutter>& cutters_;
  BoxGrid grid_;
};

}  // namespace

PolygonSet cpsub(const PolygonSet& p1, const PolygonSet& p2) {
  std::vector<Cutter> cutters;
  for (const Contour& b : p2) {
    Cutter c{extractpoly(b), {}, {}, {}};
    c.holes = c.polygon.holes();
    c.outerBox = boxOf(c.polygon.outer);
    for (const Contour& h : c.holes) c.holeBoxes.push_back(boxOf(h));
    cutters.push_back(std::move(c));
  }
  const CutterIndex index(cutters);
  PolygonSet out;
  for (const Contour& a : p1) {
    // Every polygon of p2 cuts the pieces in turn. Once every piece is settled, the polygons
    // that reach none of them change nothing and are passed over.
    std::vector<Piece> remaining{pieceOf(a)};
    for (std::size_t j = 0; j < cutters.size(); ++j) {
      const bool settled =
          std::all_of(remaining.begin(), remaining.end(), [](const Piece& p) { return p.settled; });
      if (settled) {
        const std::optional<std::size_t> next = index.next(j, remaining);
        if (!next) break;
        j = *next;
      }
      remaining = cutBy(remaining, cutters[j]);
    }
    for (Piece& piece : remaining) out.push_back(std::move(piece.polygon));
  }
  return out;
}

}  // namespace calvian::polygon
