#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "polygon/contour.h"

namespace calvian::polygon {

// Points where two polylines meet. Segment s of a polyline joins its vertices s and s + 1
// (numbered from 0); no closing segment is implied.
struct Crossings {
  std::vector<double> x, y;
  std::vector<std::array<std::size_t, 2>> seg;  // segment on polyline 1 and on polyline 2
  std::vector<std::size_t> reversed;  // rows whose doubled pair runs backwards on polyline 2

  std::size_t size() const { return x.size(); }
  bool empty() const { return x.empty(); }
  void push(std::size_t s, std::size_t t, double px, double py) {
    seg.push_back({s, t});
    x.push_back(px);
    y.push_back(py);
  }
};

// "all": every meeting point, duplicates included, ordered by segment of polyline 1 and then of
// polyline 2. "unique": without repeated points (1e4 eps), in that order. "filter": prepared for
// the boolean walk (both polylines must be closed).
enum class CrossingOption { All, Unique, Filter };

// Matches an option word by prefix against "all", "unique" and "filter" (case-sensitive).
// Throws calvian::Error "Valid options are 'all','unique' or 'filter'".
CrossingOption parseCrossingOption(std::string_view option);

// Throws calvian::Error with the input-check message of a bad pair, and "Line data cannot be
// filtered for polygon boolean operations" for "filter" on open polylines that meet.
Crossings polyxpoly(const Contour& a, const Contour& b,
                    CrossingOption option = CrossingOption::All);

// Keeps one point of every group of points within tol of each other (the first of exactly equal
// points), in the order of the list.
Crossings uniqueCrossings(const Crossings& raw, double tol);

// True when a short list has no two points within tol of each other in both coordinates (as the
// grouping of sorted neighbours measures it), so that no two sorted neighbours are either and
// uniqueCrossings keeps every point in place; false when that is not shown, as for a NaN.
bool crossingPointsApart(const Crossings& c, double tol);

// The raw list: every segment of a paired with every segment of b. Whether two segments meet is
// decided exactly: a vertex on the other segment is the meeting point itself, collinear segments
// share the stretch between vertices, and only segments that cross between their ends get a
// computed point.
Crossings intptsall(const Contour& a, const Contour& b);

// The two halves of intptsall. The meeting points of the segment pairs, ordered by segment of a
// and then of b, as computed; then the points settled: values within the tolerance of each other
// merged, and values near a vertex coordinate (xa, ya: those of a, then of b) snapped onto it.
Crossings meetingPoints(const Contour& a, const Contour& b);
void settleMeetingPoints(Crossings& points, std::span<const double> xa, std::span<const double> ya);

// The raw list of two closed contours turned into the list the boolean walk needs.
Crossings filterintpts(const Contour& c1, const Contour& c2, const Crossings& raw);

}  // namespace calvian::polygon
