#pragma once

#include <vector>

#include "platform/graphics/handle.h"

// Drop and bubble paths shown running: a marker (the head) travels along the path followed by a
// short body and a tail, three ordinary line objects moved at each step and redrawn; they are
// deleted at the end, so nothing stays behind. An animation whose axes or objects disappear
// meanwhile (a new job, a closed window) stops at its next step.
namespace calvian::contours {

// The body's length in points: p·m rounded half away from zero, at most m − 1.
int cometBodyLength(double p, std::size_t m);

// In the plane of `axes` (the current axes when kRoot): `N` is the duration factor, each step
// pausing N/(3·m) seconds. Axes that do not hold their content are cleared and take the path's
// extent first. Throws calvian::Error "Not enough input arguments." for an empty path.
void cometMorvela(const std::vector<double>& x, const std::vector<double>& y, double p = 0.1,
                  double N = 1, hg::Handle axes = hg::kRoot);

// In 3-D axes as they are (the current axes when kRoot); only the main run pauses, 1/m seconds
// per step. A path of z alone runs over x = y = 1, 2, … (pass x and y empty).
void comet3Morvela(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z, double p = 0.1, hg::Handle axes = hg::kRoot);

// Whether an animation is running; the controls that would start another (the contour window's
// replay button, the terrain window's drop switch) are off meanwhile.
bool pathAnimationRunning();

// The drop path lines of `Gotas` that still stand: valid handles, not soft-deleted.
hg::Handles livePathLines();

// Replays every live path of `Gotas` in the drawing (the contour window's replay button): `Gotas`
// keeps only the live ones; with none left the button is disabled.
void replayDropPaths();

}  // namespace calvian::contours
