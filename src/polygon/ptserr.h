#pragma once

#include <span>
#include <vector>

namespace calvian::polygon {

// Snaps coordinates onto reference coordinates: every xi that differs from some xa by more than
// 0 and at most err takes that xa value (the one with the highest reference index when several
// qualify); every yi likewise with ya, independently of x. All tests use the values before any
// replacement.
void ptserr(std::vector<double>& xi, std::vector<double>& yi, std::span<const double> xa,
            std::span<const double> ya, double err);

// One axis of ptserr.
void snapCoordinates(std::vector<double>& values, std::span<const double> reference, double err);

}  // namespace calvian::polygon
