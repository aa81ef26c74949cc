#pragma once

#include <span>
#include <vector>

#include "calc/model_area.h"
#include "platform/numeric/contour_matrix.h"

namespace calvian::calc {

// An open or closed line; closed when its last vertex repeats its first.
struct Polyline {
  std::vector<double> x, y;
};

// The parts of a line that lie in the model area, in their order along it. Each segment is cut
// where it meets an edge of A and the parts are kept whose middle is in A, so pieces leaving A
// end exactly on its border. Vertices that are not cut keep their values bit for bit. A closed
// line wholly in A stays closed; a closed line that A cuts gives open pieces, the piece through
// its first vertex joined across it.
std::vector<Polyline> clipToArea(const ModelArea& area, std::span<const double> x,
                                 std::span<const double> y);

// A contour matrix with every piece clipped to A; each piece keeps its level bit for bit.
num::ContourMatrix clipToArea(const ModelArea& area, const num::ContourMatrix& contours);

// The distinct levels of a contour matrix, ascending.
std::vector<double> contourLevels(const num::ContourMatrix& contours);

}  // namespace calvian::calc
