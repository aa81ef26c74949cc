#pragma once

#include "editor/segment_construction.h"

// Joining two lines whose ends meet into one line.
namespace calvian::editor {

struct Joined {
  enum class Kind {
    Joined,        // `line` holds the joined lists
    NoCommonEnds,  // no end of one line lies within the tolerance of an end of the other
    EndsDisagree,  // the ends close a ring, but none of them agree exactly
    OneFreeEnd,    // three ends meet and one is left over
  };
  Kind kind = Kind::NoCommonEnds;
  LineVertices line;
};

// Ends are numbered 1 (a's first vertex), 2 (b's first), 3 (a's last) and 4 (b's last); an end
// meets an end of the OTHER line closer than `tol` in plan. Two ends left free give an open
// chain that starts at the lower free end, runs of equal vertices keeping their last one; no
// end left free gives a ring closed where the ends agree exactly. Both lines need two vertices.
Joined joinLines(const LineVertices& a, const LineVertices& b, double tol);

}  // namespace calvian::editor
