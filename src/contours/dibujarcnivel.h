#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/numeric/contour_matrix.h"
#include "platform/value/value.h"
#include "terrain/mdt_data.h"

// The contour calculation of the contour window: the chosen data points, the model boundary and
// holes, the levels, the detail and the method of the preferences go to the helper; the answer
// is drawn on the contour layer and kept in the contour results.
namespace calvian::contours {

// 0 when contours were computed and drawn; 1 when not (no data, data outside the levels, a
// failed or cancelled request). Earlier results of the method stay until an answer arrives.
int dibujarcnivel();

// The boundary or holes block of a request: one header column [1234; n] and the n vertices
// [x; y] per polygon; [0; 0] when there is none. Gone or soft-deleted objects make it [0; 0].
num::ContourMatrix polygonBlock(const hg::Handles& polygons);

// The data objects' rule of the calculation windows.
using terrain::dataObjectAlive;

}  // namespace calvian::contours
