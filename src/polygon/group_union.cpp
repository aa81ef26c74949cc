#include "polygon/group_union.h"

#include <algorithm>
#include <utility>

#include "platform/value/error.h"
#include "polygon/cleandata.h"
#include "polygon/contour_operations.h"
#include "polygon/contour_pair.h"
#include "polygon/local_union.h"
#include "polygon/sparea.h"
#include "polygon/stable_sort.h"

namespace calvian::polygon {
namespace {

// How many times fewer vertices than the union's outer ring an added polygon's outer ring must
// have for the union to work near it.
constexpr std::size_t kSmallerBy = 8;

// The rings the contour operations return (counter-clockwise), turned to run as holes do.
ContourList asHoles(ContourList rings) {
  for (Contour& r : rings) {
    if (sparea(r.x, r.y) < 0) reverse(r);
  }
  return rings;
}

// A hole as the difference with a far ring gives it: cleaned, and none when nothing is left.
ContourList cleanedHole(const Contour& hole) {
  Contour c = cleanedCounterClockwise(hole);
  if (c.empty()) return {};
  return asHoles({std::move(c)});
}

// The part of a hole that an outer ring (with its box) does not cover, cleaned and running as a
// hole. An outer ring lying wholly inside the hole would be an island, which a hole cannot hold.
ContourList uncoveredPart(const Contour& hole, CleanedRing outer, const RingBox& outerBox) {
  if (!mayOverlap(boxOf(hole), outerBox)) return cleanedHole(hole);
  ContourList rest = spsub(hole, outer);
  for (const Contour& r : rest) {
    if (hasSeparator(r)) {
      throw Error("Polygon boolean operation: a united polygon lies inside a hole of another");
    }
  }
  return asHoles(std::move(rest));
}

}  // namespace

// Every hole enters the list cleaned and running as a hole; cleaning again changes nothing, so
// the holes a step leaves alone are as the difference with its far outer ring would give them.
GroupUnion::GroupUnion(const Contour& seed, double cellSize, OuterRingUnion mode)
    : mode_(mode), cellSize_(cellSize), grid_(cellSize) {
  const ExtractedPolygon e = extractpoly(seed);
  outer_ = e.outer;
  for (std::size_t k = 0; k < e.holeCount(); ++k) {
    for (Contour& h : cleanedHole(e.hole(k))) addHole(std::move(h), {lastKey_++});
  }
}

void GroupUnion::addHole(Contour ring, std::vector<std::int64_t> key) {
  const RingBox box = boxOf(ring);
  grid_.insert(holes_.size(), box);
  holes_.push_back({std::move(ring), box, std::move(key)});
}

void GroupUnion::replaceHole(std::size_t h, ContourList parts) {
  holes_[h].alive = false;
  const std::vector<std::int64_t> key = holes_[h].key;
  if (parts.size() == 1) {
    addHole(std::move(parts.front()), key);
    return;
  }
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::vector<std::int64_t> sub = key;
    sub.push_back(static_cast<std::int64_t>(p));
    addHole(std::move(parts[p]), std::move(sub));
  }
}

std::vector<std::size_t> GroupUnion::holesNear(const RingBox& box) const {
  std::vector<std::size_t> near;
  for (std::size_t h : grid_.candidates(box)) {
    if (holes_[h].alive && mayOverlap(holes_[h].box, box)) near.push_back(h);
  }
  std::sort(near.begin(), near.end(), [&](std::size_t a, std::size_t b) { return keyLess(a, b); });
  return near;
}

void GroupUnion::add(const ExtractedPolygon& polygon) {
  add(polygon, polygon.holes(), cleandata(polygon.outer));
}

void GroupUnion::add(const ExtractedPolygon& polygon, const ContourList& holes2,
                     const Contour& cleaned2) {
  const Contour& outer2 = polygon.outer;
  const CleanedRing added{outer2, cleaned2};
  const RingBox addedBox = boxOf(outer2);

  // Near the added polygon when that gives what the whole rings give; any failure there leaves
  // the question to the whole rings, which raise what they raise. The outer ring is taken into
  // a LocalRing only when a polygon much smaller than it comes: a large one reaches most of it,
  // and the whole rings are then as quick.
  if (mode_ == OuterRingUnion::Local && !ringCurrent_ &&
      kSmallerBy * outer2.size() < outer_.size()) {
    ringCurrent_ = ring_.assign(outer_, cellSize_);
  }
  if (ringCurrent_) {
    try {
      if (addNear(added, addedBox, holes2)) return;
    } catch (const Error&) {
    }
    outer_ = ring_.contour();
    ringCurrent_ = false;
  }

  const Contour cleaned1 = cleandata(outer_);
  const CleanedRing former{outer_, cleaned1};
  const RingBox formerBox = boxOf(outer_);
  ContourList u = spuni(former, added);
  if (u.size() != 1) {
    throw Error("Polygon boolean operation: overlapping polygons do not unite into one polygon");
  }
  ExtractedPolygon united = extractpoly(u.front());
  HoleChanges changes = holeChanges(added, addedBox, holes2, [&](const Contour& h) {
    return std::optional<ContourList>(uncoveredPart(h, former, formerBox));
  });
  applyChanges(std::move(*changes.parts), united.holes());
  outer_ = std::move(united.outer);
}

bool GroupUnion::addNear(CleanedRing added, const RingBox& addedBox, const ContourList& holes2) {
  std::optional<LocalUnion> u = uniteNear(ring_, added.cleaned);
  if (!u) return false;
  const RingBox formerBox = ring_.box();
  HoleChanges changes =
      holeChanges(added, addedBox, holes2, [&](const Contour& h) -> std::optional<ContourList> {
        if (!mayOverlap(boxOf(h), formerBox)) return cleanedHole(h);
        std::optional<ContourList> rest = subtractNear(h, ring_);
        if (!rest) return std::nullopt;
        for (const Contour& r : *rest) {
          if (hasSeparator(r)) return std::nullopt;
        }
        return asHoles(std::move(*rest));
      });
  if (!changes.parts) return false;
  applyChanges(std::move(*changes.parts), std::move(u->pockets));
  ring_.splice(u->window, u->head, u->tail, u->area);
  return true;
}

GroupUnion::HoleChanges GroupUnion::holeChanges(
    CleanedRing added, const RingBox& addedBox, const ContourList& holes2,
    const std::function<std::optional<ContourList>(const Contour&)>& outsideFormer) const {
  Changes c;
  // The union's holes that the new outer ring may reach, cut by it in list order.
  c.cut = holesNear(addedBox);
  for (std::size_t h : c.cut) c.cutParts.push_back(uncoveredPart(holes_[h].ring, added, addedBox));

  // The new polygon's holes outside the former outer ring.
  for (const Contour& h : holes2) {
    std::optional<ContourList> parts = outsideFormer(h);
    if (!parts) return {};
    for (Contour& part : *parts) c.appended.push_back(std::move(part));
  }

  // Where a hole of each overlaps, their common part stays a hole: pairs in list order of the
  // union's holes, then in order of the new polygon's holes.
  std::vector<std::pair<std::size_t, std::size_t>> common;
  for (std::size_t b = 0; b < holes2.size(); ++b) {
    for (std::size_t h : holesNear(boxOf(holes2[b]))) common.push_back({h, b});
  }
  stableSort(common.begin(), common.end(),
             [&](const auto& p, const auto& q) { return keyLess(p.first, q.first); });
  for (const auto& [h, b] : common) {
    for (Contour& part : asHoles(spint(holes_[h].ring, holes2[b]))) {
      c.appended.push_back(std::move(part));
    }
  }
  return {std::move(c)};
}

// Every operation has succeeded: the list changes. The holes the union of the outer rings
// encloses come first.
void GroupUnion::applyChanges(Changes c, ContourList pockets) {
  for (std::size_t k = 0; k < c.cut.size(); ++k) replaceHole(c.cut[k], std::move(c.cutParts[k]));
  firstKey_ -= static_cast<std::int64_t>(pockets.size());
  for (std::size_t k = 0; k < pockets.size(); ++k) {
    addHole(std::move(pockets[k]), {firstKey_ + static_cast<std::int64_t>(k)});
  }
  for (Contour& h : c.appended) addHole(std::move(h), {lastKey_++});
}

Contour GroupUnion::polygon() const {
  std::vector<std::size_t> order;
  for (std::size_t h = 0; h < holes_.size(); ++h) {
    if (holes_[h].alive) order.push_back(h);
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return keyLess(a, b); });
  ContourList rings;
  for (std::size_t h : order) rings.push_back(holes_[h].ring);
  return withHoles(ringCurrent_ ? ring_.contour() : outer_, rings);
}

}  // namespace calvian::polygon
