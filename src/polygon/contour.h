#pragma once

#include <cstddef>
#include <vector>

namespace calvian::polygon {

// One ring of vertices (closed when its last vertex repeats its first), or several rings one
// after another with a single NaN between two rings. x and y always have the same length.
struct Contour {
  std::vector<double> x;
  std::vector<double> y;

  std::size_t size() const { return x.size(); }
  bool empty() const { return x.empty(); }
  // The same vertices, the NaN separators between rings matching each other (0 matches -0).
  bool operator==(const Contour& other) const;
};

// A list of contours: the result of an operation on two contours, a list of hole contours, or
// a set of polygons in which every item is one polygon with its holes (outer ring, NaN, hole,
// NaN, hole ...).
using ContourList = std::vector<Contour>;
using PolygonSet = ContourList;

// First and last vertex exactly equal (an empty contour is not closed).
bool isClosed(const Contour& c);

// True when x holds a NaN, that is when the contour is several rings.
bool hasSeparator(const Contour& c);

// The same doubles bit for bit. Unlike ==, NaN separators match, and 0 does not match -0.
bool identical(const Contour& a, const Contour& b);

// The same ring run backwards.
Contour reversed(const Contour& c);
// Runs the ring backwards where it stands.
void reverse(Contour& c);

// Appends the vertices [from, to) of src to dst.
void appendRange(Contour& dst, const Contour& src, std::size_t from, std::size_t to);

// Appends one vertex.
inline void appendVertex(Contour& dst, double x, double y) {
  dst.x.push_back(x);
  dst.y.push_back(y);
}

}  // namespace calvian::polygon
