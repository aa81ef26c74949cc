#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "editor/segment_construction.h"

// Cutting two lines where they cross: every crossing becomes the common end of separate pieces.
namespace calvian::editor {

// A crossing of segment i of line 1 with segment j of line 2 (0-based) at (x, y).
struct Crossing {
  std::size_t i = 0, j = 0;
  double x = 0, y = 0;
};

// The flagged pairs of the two lines' segments in column order (by j, then by i), as the full
// search of every pair gives them; pairs whose boxes do not overlap are skipped unexamined.
std::vector<Crossing> crossingsInOrder(const LineVertices& a, const LineVertices& b);

// One cut: each line is split at P into the part up to P and the piece beyond it.
struct Cut {
  LineVertices kept1, piece1, kept2, piece2;
  double x = 0, y = 0;
};

// The cuts, in order: after each one the two pieces beyond P are searched again (the segments
// the cut left as they were keep the crossings found before), without the
// crossings at their common start P. There are never more cuts than first crossings.
std::vector<Cut> cutAtCrossings(const LineVertices& a, const LineVertices& b);
// The same cuts handed over one by one as they are made: `keep` takes each cut and returns
// where it now lies; its pieces are read there to make the next cut, and may be dropped after.
// Returns the number of cuts.
std::size_t cutOneByOne(const LineVertices& a, const LineVertices& b,
                        const std::function<const Cut&(Cut&&)>& keep);

// Two single segments that do not meet: each is lengthened to, or split at, the crossing P of
// their straight lines.
struct SegmentMeeting {
  LineVertices line1, line2;
  std::optional<LineVertices> piece1, piece2;  // set when that segment was split at P
  double x = 0, y = 0;
};
// Nothing when either line is not a single segment or the two are parallel.
std::optional<SegmentMeeting> meetSingleSegments(const LineVertices& a, const LineVertices& b);

}  // namespace calvian::editor
