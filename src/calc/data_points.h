#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "calc/request_reader.h"

namespace calvian::calc {

// Scattered data points: plan position and height.
struct DataPoints {
  std::vector<double> x, y, z;
  std::size_t size() const { return x.size(); }
};

// Reads the three vector fields of the data points (named X, Y, Z by every client) and checks
// them: equal lengths and finite values, else a RequestError naming the field and element;
// values beyond the range the calculations carry, else an Error "coordinates out of range".
DataPoints readDataPoints(RequestReader& request);

// Refuses (an Error naming them) points that lie far from all the others, beyond the extent of
// the rest by a hundred times (terrain::strayPoints): a coordinate written with digits left out
// or as 0, which every method would otherwise take as the data's extent.
void requireNoStrayPoints(const DataPoints& points);

// The points as every surface sees them, points far from all the others refused first
// (requireNoStrayPoints): points sharing a plan position merged as the gridding
// of the terrain model merges them (repeated rows dropped, heights of one position averaged).
DataPoints mergedDataPoints(const DataPoints& points);
// The same, the merged points written where the points given were (never more of them).
DataPoints mergedDataPoints(DataPoints&& points);

// Throws a RequestError when the values of the field are not all finite.
void requireFinite(std::span<const double> values, std::string_view field);

}  // namespace calvian::calc
