#pragma once

#include <array>

#include "platform/graphics/handle.h"
#include "viewer3d/mycameratoolbar.h"

// Presses, drag steps, releases and arrow keys of the camera tools, and the motion that goes on
// after a quick release, stepped by a timer of the event loop.
namespace calvian::viewer3d {

// installHandlers false: a press without motion and release handlers (an arrow key).
void cameraDown(const CurrentHandles& h, bool installHandlers);
void cameraMotion(const CurrentHandles& h);
void cameraUp(const CurrentHandles& h);
void cameraKeyMotion(const CurrentHandles& h, const std::array<double, 2>& direction);

// The steps of a continued motion: at most 60 a second, one per painted frame.
constexpr double kContinuedStepSeconds = 1.0 / 60;

}  // namespace calvian::viewer3d
