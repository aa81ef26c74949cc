#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace calvian::calc {

// A closed polygon ring; the closing edge from the last vertex back to the first is implied.
struct Ring {
  std::vector<double> x, y;
  std::size_t size() const { return x.size(); }
};

// The ring without its consecutive repeated vertices and without the repeats of its first vertex
// at its end, which add nothing to it.
Ring withoutRepeatedVertices(const Ring& ring);

// The rings of a polygon block in contour-matrix layout (the model boundary `dentro`, the holes
// `fuera`): for each polygon a header column [marker; n] with the marker 1234 or 123456, then
// its n vertex columns [x; y]. A header with n = 0 (the columns [0; 0] and [123456; 0] among
// them) stands for no polygon. Inside a polygon NaN vertices separate rings; a repeated first
// vertex is dropped, and rings of fewer than three distinct vertices, which enclose nothing, are
// left out. Throws a RequestError naming the field for a header that is not one or that
// announces more vertices than follow, and for infinite vertices; an Error for vertices beyond
// the range of coordinates the calculations carry.
std::vector<Ring> polygonBlockRings(std::span<const double> first, std::span<const double> second,
                                    std::string_view field);

}  // namespace calvian::calc
