#pragma once

#include "polygon/contour.h"

namespace calvian::polygon {

// Splits NaN-separated coordinates into one contour per piece, in order, without the NaNs. A
// single leading NaN is dropped and a trailing one is implied; two NaNs in a row give an empty
// piece. Throws calvian::Error "Latitude and longitude inputs must a vector" (empty input),
// "Inconsistent dimensions on lat and lon input", "Lat and lon must have NaNs in same locations".
ContourList polysplit(const Contour& c);

// Joins contours with one NaN between two of them, none in front or at the end.
Contour polyjoin(const ContourList& pieces);

}  // namespace calvian::polygon
