#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "platform/numeric/parallel_for.h"
#include "polygon/cleandata.h"
#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/group_union.h"
#include "polygon/may_overlap.h"
#include "polygon/near_vertices.h"
#include "polygon/overlap_groups.h"
#include "polygon/overlapping_pairs.h"
#include "polygon/set_operations.h"

namespace calvian::polygon {
namespace {

// Candidate pairs from which testing them on several cores pays for starting the threads.
constexpr std::size_t kPairsInParallelFrom = 64;

// The cleaned forms of a polygon's rings that differ from the rings (none where cleaning leaves
// a ring as it is, bit for bit).
struct CleanedRings {
  std::optional<Contour> outer;
  std::vector<std::optional<Contour>> holes;
};

// One polygon taken apart once: its outer ring and its holes, with their boxes and their
// cleaned forms, which every operation on them would otherwise work out again. Cleaning mostly
// leaves the rings of a polygon as they are; the cleaned forms are then the rings themselves.
struct Part {
  ExtractedPolygon polygon;
  ContourList holes;
  RingBox box;
  std::vector<RingBox> holeBoxes;
  std::unique_ptr<CleanedRings> cleaned;  // none when cleaning changes no ring

  const Contour& outerCleaned() const {
    return cleaned && cleaned->outer ? *cleaned->outer : polygon.outer;
  }
  CleanedRing outer() const { return {polygon.outer, outerCleaned()}; }
  CleanedRing hole(std::size_t h) const {
    return {holes[h], cleaned && cleaned->holes[h] ? *cleaned->holes[h] : holes[h]};
  }
};

// The cleaned form of a ring, none when it is the ring itself bit for bit.
std::optional<Contour> cleanedIfChanged(const Contour& ring) {
  Contour c = cleandata(ring);
  if (identical(c, ring)) return std::nullopt;
  return c;
}

std::unique_ptr<CleanedRings> cleanedRingsOf(const Contour& outer, const ContourList& holes) {
  CleanedRings c{cleanedIfChanged(outer), {}};
  bool changed = c.outer.has_value();
  for (const Contour& h : holes) {
    c.holes.push_back(cleanedIfChanged(h));
    changed = changed || c.holes.back().has_value();
  }
  if (!changed) return nullptr;
  return std::make_unique<CleanedRings>(std::move(c));
}

std::vector<Part> partsOf(const PolygonSet& set) {
  std::vector<Part> parts;
  parts.reserve(set.size());
  for (const Contour& p : set) {
    Part part{extractpoly(p), {}, {}, {}, {}};
    part.holes = part.polygon.holes();
    part.box = boxOf(part.polygon.outer);
    for (const Contour& h : part.holes) part.holeBoxes.push_back(boxOf(h));
    part.cleaned = cleanedRingsOf(part.polygon.outer, part.holes);
    parts.push_back(std::move(part));
  }
  return parts;
}

std::vector<RingBox> boxesOf(const std::vector<Part>& parts) {
  std::vector<RingBox> boxes;
  for (const Part& p : parts) boxes.push_back(p.box);
  return boxes;
}

// Whether the outer ring of `ring` lies wholly inside one of the holes of `holed` (and so does
// not overlap that polygon).
bool insideAHole(const Part& ring, const Part& holed) {
  for (std::size_t h = 0; h < holed.holes.size(); ++h) {
    if (mayOverlap(ring.box, holed.holeBoxes[h]) && spsub(ring.outer(), holed.hole(h)).empty()) {
      return true;
    }
  }
  return false;
}

// Whether two polygons overlap: their outer rings have area in common and neither lies in a hole
// of the other.
bool polygonsOverlap(const Part& a, const Part& b) {
  if (spint(a.outer(), b.outer()).empty()) return false;
  return !insideAHole(b, a) && !insideAHole(a, b);
}

// A cell size for filing the holes of a group's union: about the size of its polygons.
double cellSizeOf(const std::vector<OverlapPair>& group, const std::vector<Part>& parts1,
                  const std::vector<Part>& parts2) {
  std::vector<RingBox> boxes;
  for (const OverlapPair& p : group) {
    boxes.push_back(parts1[p[0]].box);
    boxes.push_back(parts2[p[1]].box);
  }
  return BoxGrid::cellSizeFor(boxes);
}

}  // namespace

PolygonSet cpuni(const PolygonSet& p1, const PolygonSet& p2) {
  return cpuni(p1, p2, OuterRingUnion::Local);
}

PolygonSet cpuni(const PolygonSet& p1, const PolygonSet& p2, OuterRingUnion mode) {
  const std::vector<Part> parts1 = partsOf(p1), parts2 = partsOf(p2);
  const std::vector<OverlapPair> candidates = overlappingPairs(boxesOf(parts1), boxesOf(parts2));
  // The pairs are tested independently, many of them spread over the cores; their answers and
  // any failure are then taken in pair order, as one test after the other would meet them.
  std::vector<char> overlap(candidates.size(), 0);
  std::vector<std::exception_ptr> failure(candidates.size());
  const double near = nearEdgeTolerance();
  auto test = [&](std::size_t k) {
    const NearEdgeScope scope(near);  // on the worker threads as on this one
    try {
      overlap[k] = polygonsOverlap(parts1[candidates[k][0]], parts2[candidates[k][1]]) ? 1 : 0;
    } catch (...) {
      failure[k] = std::current_exception();
    }
  };
  if (candidates.size() >= kPairsInParallelFrom) {
    num::parallelFor(candidates.size(), test);
  } else {
    for (std::size_t k = 0; k < candidates.size(); ++k) test(k);
  }
  std::vector<OverlapPair> pairs;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (failure[k]) std::rethrow_exception(failure[k]);
    if (overlap[k] != 0) pairs.push_back(candidates[k]);
  }
  PolygonSet out;
  if (pairs.empty()) {
    out = p1;
    out.insert(out.end(), p2.begin(), p2.end());
    return out;
  }
  std::vector<bool> used1(p1.size(), false), used2(p2.size(), false);
  for (const OverlapPair& p : pairs) {
    used1[p[0]] = true;
    used2[p[1]] = true;
  }
  // Each group is united in the order its pairs were gathered, every polygon once. The groups
  // share no polygon, so one record of the polygons united serves them all.
  std::vector<bool> united1(p1.size(), false), united2(p2.size(), false);
  for (const std::vector<OverlapPair>& group : overlapGroups(pairs)) {
    GroupUnion u(p1[group.front()[0]], cellSizeOf(group, parts1, parts2), mode);
    united1[group.front()[0]] = true;
    for (const OverlapPair& p : group) {
      if (!united1[p[0]]) {
        united1[p[0]] = true;
        u.add(parts1[p[0]].polygon, parts1[p[0]].holes, parts1[p[0]].outerCleaned());
      }
      if (!united2[p[1]]) {
        united2[p[1]] = true;
        u.add(parts2[p[1]].polygon, parts2[p[1]].holes, parts2[p[1]].outerCleaned());
      }
    }
    out.push_back(u.polygon());
  }
  for (std::size_t i = 0; i < p1.size(); ++i) {
    if (!used1[i]) out.push_back(p1[i]);
  }
  for (std::size_t j = 0; j < p2.size(); ++j) {
    if (!used2[j]) out.push_back(p2[j]);
  }
  return out;
}

}  // namespace calvian::polygon
