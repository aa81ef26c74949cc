#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "polygon/box_grid.h"
#include "polygon/contour.h"
#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/local_ring.h"
#include "polygon/may_overlap.h"

namespace calvian::polygon {

// How a group union unites its outer ring with an added polygon's: `Whole` runs the operation on
// the two whole rings every time; `Local` works only where the added ring reaches, and falls
// back to the whole rings whenever it cannot show that the result is the same bit for bit. The
// results of the two never differ; `Whole` stays as the reference the other is checked against.
enum class OuterRingUnion { Local, Whole };

// The union of two polygon sets (cpuni), its groups' outer rings united as `mode` says.
PolygonSet cpuni(const PolygonSet& p1, const PolygonSet& p2, OuterRingUnion mode);

// The union of one group of overlapping polygons, grown one polygon at a time. Each step unites
// the outer rings and keeps the holes that survive: the parts of the union's holes that the new
// polygon's outer ring does not cover, the parts of the new polygon's holes outside the union's
// former outer ring, and the common parts of a hole of each. Only the holes near the new
// polygon are looked at; the others keep their place in the list untouched. The outer ring is
// kept as a LocalRing, and the new polygon's outer ring and holes meet it only where they reach
// it (uniteNear, subtractNear); when that cannot be shown to give the whole rings' result, the
// step takes the whole rings. So a step costs what the new polygon reaches, not what the union
// has gathered so far.
class GroupUnion {
 public:
  // `cellSize`: the side of the cells in which the holes are filed, about the size of the
  // polygons of the group.
  GroupUnion(const Contour& seed, double cellSize, OuterRingUnion mode = OuterRingUnion::Local);

  // Unites one more polygon. Throws calvian::Error when the outer rings do not unite into one
  // ring, or when the union would lie inside a hole of the new polygon.
  void add(const ExtractedPolygon& polygon);
  // The same with the polygon's holes and its outer ring cleaned (cleandata) given.
  void add(const ExtractedPolygon& polygon, const ContourList& holes, const Contour& cleanedOuter);

  // The union so far: outer ring, then the holes in their order, a NaN before each hole.
  Contour polygon() const;

 private:
  // A hole with its box and its place in the list: holes are ordered by their keys compared
  // element by element, so that holes can be put in front, at the end, or in place of one hole
  // without renumbering the others.
  struct Hole {
    Contour ring;
    RingBox box;
    std::vector<std::int64_t> key;
    bool alive = true;
  };

  // The changes of the hole list one added polygon makes: the holes cut and their remaining
  // parts, and the holes appended.
  struct Changes {
    std::vector<std::size_t> cut;
    std::vector<ContourList> cutParts;
    ContourList appended;
  };
  struct HoleChanges {
    std::optional<Changes> parts;  // none when a part could not be worked out near the polygon
  };

  OuterRingUnion mode_;
  double cellSize_;
  // The outer ring: held in ring_ while ringCurrent_, else in outer_.
  Contour outer_;
  LocalRing ring_;
  bool ringCurrent_ = false;
  std::vector<Hole> holes_;
  BoxGrid grid_;
  std::int64_t firstKey_ = 0, lastKey_ = 0;

  // Unites the polygon working near it only; false (nothing changed) when that cannot be shown
  // to give what the whole rings give.
  bool addNear(CleanedRing added, const RingBox& addedBox, const ContourList& holes2);
  // `outsideFormer`: the parts of a hole of the added polygon outside the former outer ring.
  HoleChanges holeChanges(
      CleanedRing added, const RingBox& addedBox, const ContourList& holes2,
      const std::function<std::optional<ContourList>(const Contour&)>& outsideFormer) const;
  void applyChanges(Changes changes, ContourList pockets);
  void addHole(Contour ring, std::vector<std::int64_t> key);
  // Puts the parts in the place of hole h, in their order; none removes it.
  void replaceHole(std::size_t h, ContourList parts);
  // The holes whose boxes may overlap the given box, in list order.
  std::vector<std::size_t> holesNear(const RingBox& box) const;
  bool keyLess(std::size_t a, std::size_t b) const { return holes_[a].key < holes_[b].key; }
};

}  // namespace calvian::polygon
