#pragma once

#include <array>
#include <optional>
#include <vector>

// The geometry of segments built on a picked segment of a line and of adjusting a line's end
// segment to a typed length, over plain vertex lists. A line without heights counts as height 0
// at every vertex.
namespace calvian::editor {

using Vertex = std::array<double, 3>;

struct LineVertices {
  std::vector<double> x, y, z;
  std::size_t size() const { return x.size(); }
  Vertex at(std::size_t i) const { return {x[i], y[i], i < z.size() ? z[i] : 0.0}; }
};

// How a line was changed so that a picked segment becomes the first segment of a line: not at
// all (segment 1), reversed (the last segment), or split at the segment's far vertex.
struct Restructured {
  enum class Kind { None, Reversed, Split };
  Kind kind = Kind::None;
  LineVertices line;                  // the picked line's new lists
  std::optional<LineVertices> piece;  // the second piece of a split
};

// Heights are filled with zeros where the line has none.
LineVertices withHeights(LineVertices v);
// Segment I (1-based, vertices I and I+1) made the first segment: segment n-1 of a line of three
// or more vertices reverses the line; a middle segment keeps vertices I+1, I, ..., 1 on the line
// and I+1, ..., n on the second piece.
Restructured restructureForSegment(const LineVertices& v, int I);
// Reversed lists, and the lists of one line cut to the vertex range [from, to] (0-based).
LineVertices reversed(LineVertices v);

struct SegmentEnds {
  Vertex origin;  // the end nearer to the press (the first on a tie)
  Vertex other;
};
SegmentEnds nearerEnd(const Vertex& a, const Vertex& b, double px, double py);

// The plan length of a segment and its grade (rise over plan run); the grade needs a segment of
// positive plan length.
double planLength(const Vertex& a, const Vertex& b);
double grade(const Vertex& a, const Vertex& b);

// The far end of a segment of plan length `length` from the origin O, picked segment O-U, with
// the pointer at P: straight on beyond O when the angle at O between U and P exceeds 135
// degrees, square to O-U on the pointer's side when it is below; nullopt at exactly 135 degrees
// or with the pointer on O (the caller keeps the last end).
std::optional<std::array<double, 2>> farEndStraightOrSquare(const Vertex& O, const Vertex& U,
                                                            std::array<double, 2> P, double length);
// The far end at a typed angle (radians) to the picked segment's line, in the pointer's quadrant.
std::array<double, 2> farEndAtAngle(const Vertex& O, const Vertex& U, std::array<double, 2> P,
                                    double length, double angle);
// The angle at O between the directions to U and to P in degrees (NaN when P is O).
double angleAtOrigin(const Vertex& O, const Vertex& U, std::array<double, 2> P);

// A segment a-b moved sideways by `distance`, to the side of the plan point (the right of the
// direction a->b or its left; a point on the segment's line gives no offset). Heights stay.
std::array<Vertex, 2> offsetSegment(const Vertex& a, const Vertex& b, std::array<double, 2> side,
                                    double distance);

// The moved end of an adjusted segment: on the half-line from the fixed end U through the
// moving end O, at plan distance `length` from U, its height along the segment's grade.
Vertex adjustedEnd(const Vertex& U, const Vertex& O, double length);
// The line's lists with its first vertex replaced by `moved` (its second vertex stays).
LineVertices withFirstVertex(LineVertices v, const Vertex& moved);

}  // namespace calvian::editor
