#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// Closes every ring of a polygon given as NaN-separated coordinates: a ring whose last vertex
// differs from its first in x or in y gets its first vertex appended. The result has one NaN
// between two rings and none at the start or end. Throws calvian::Error "Latitude and longitude
// inputs must a vector" for an empty ring (two NaNs in a row), and the other errors of polysplit.
Contour closefaces(const Contour& polygon);

// The same for every polygon of a set; the set keeps its length.
ContourList closefaces(const ContourList& polygons);

}  // namespace calvian::polygon
