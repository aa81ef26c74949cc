#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/graphics/object_api.h"

// Point objects made from a polyline: one per vertex, or stations at a fixed step along it
// with heights interpolated between its vertices.
namespace calvian::properties {

using Station = std::array<double, 3>;

// Every multiple of `step` from 0 up to the plan length, joined with the vertices' chainages,
// in ascending chainage, each chainage once; x, y and z interpolated linearly between the two
// vertices that enclose it. Segments of zero length are passed over. Missing heights count as
// 0. A step of 0 or less gives the vertices alone.
std::vector<Station> subdivisionStations(std::span<const double> x, std::span<const double> y,
                                         std::span<const double> z, double step);

// The vertices of a polyline as stations (missing heights count as 0).
std::vector<Station> vertexStations(std::span<const double> x, std::span<const double> y,
                                    std::span<const double> z);

// One point per station in the drawing axes, in the default marker style, on the given layer;
// the batch is recorded for undo ("UNDOsubdivision" hides it, "REDOsubdivision" shows it again
// on that layer).
hg::Handles makePoints(const std::vector<Station>& stations, const val::Value& layer);

}  // namespace calvian::properties
