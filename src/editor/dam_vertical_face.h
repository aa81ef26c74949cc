#pragma once

#include <array>
#include <span>
#include <vector>

#include "editor/dam_geometry.h"
#include "platform/value/value.h"

// A vertical dam face: the terrain sampled along the crest edge, and one panel for each stretch
// where the terrain lies at or below the crest, closing the gap up to the crest height.
namespace calvian::editor {

// The terrain model's data points.
struct TerrainData {
  std::vector<double> x, y, z;
};

// Points evenly spaced along a crest edge, ends included, with the terrain heights there.
struct EdgeSamples {
  std::vector<double> x, y, h;
};

inline constexpr int kEdgeSamples = 100;

// The terrain along the edge by the method (1 cubic, 2 kriging with `variograma`, 3 linear);
// points outside the data's triangulation take the nearest data point for methods 1 and 3.
EdgeSamples sampleEdge(const std::array<double, 2>& edgeX, const std::array<double, 2>& edgeY,
                       const TerrainData& data, int method, const val::Value& variograma);

// The panels of the samples against the crest height, as blocks (the header [0; n; 0] when
// written out): each crossing of the crest height becomes two coincident points just above and
// just below it; every run of points not above the crest gives the run's points, then its last
// and its first point at the crest height.
std::vector<DamBlock> verticalPanels(EdgeSamples s, double cota);

// How far above and below the crest height the two points of a crossing lie: 1000 units of
// double rounding at the crest height's magnitude (at 1 for heights below 1), so that both stay
// apart from the crest height however high it lies.
double crestCrossingOffset(double cota);

}  // namespace calvian::editor
