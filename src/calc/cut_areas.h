#pragma once

#include <span>
#include <vector>

#include "calc/integration_mesh.h"
#include "calc/integration_region.h"

namespace calvian::calc {

// The parts of R where the terrain lies above the reference (d > 0), with d taken linear on each
// mesh triangle from its values at the corners (`vertexDifference`, NaN where not known: those
// triangles are left out). Every mesh triangle meeting R is cut by the triangles of R and then
// at its zero line; the positive parts meet vertex to vertex, so the edges they share cancel and
// what remains is the border of their union, chained into simple rings. Where that leaves holes,
// vertical lines through them cut the areas into pieces without holes, so that each can be drawn
// as one patch and used again as a region. Rings are counter-clockwise, first vertex not
// repeated; together they cover exactly the positive parts.
std::vector<Ring> cutAreas(const IntegrationRegion& region, const IntegrationMesh& mesh,
                           std::span<const double> vertexDifference);

}  // namespace calvian::calc
