#pragma once

#include <array>
#include <string>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"

// The camera steps of the viewer: each drag event (or arrow key, or timer tick of a continued
// motion) turns its pointer offset in pixels, [right up], into one change of the camera of the
// axes. Orbit and pan turn by one degree per pixel (pan scaled by the view angle / 500), the
// light by one degree per pixel, zoom and forward moves by a clamped fraction of 70 pixels, the
// walk by a fraction of 700.
namespace calvian::viewer3d {

using Offset = std::array<double, 2>;

// Orbit ('o') or pan ('p') by a pointer offset, free or about the principal axis of the record.
// Returns the turn the step made (degrees, horizontal and vertical), which a continued motion
// repeats with orbitPanStep.
Offset orbitPangca(hg::Handle haxes, Offset xy, char mode);
void orbitPanStep(hg::Handle haxes, const Offset& turn, char mode);
// Moves the scene light of haxes by the offset (degrees). Returns the offset a continued motion
// goes on with (its vertical part flips each time the light passes over the top or bottom).
Offset orbitLightgca(hg::Handle haxes, Offset xy);
void orbitLightStep(hg::Handle haxes, Offset& xy);
// Walk: sets the walk state of the record from the offset from the press point; with
// oneStep, also takes one step (a continued walk takes its steps with walkStep).
void walkgca(hg::Handle haxes, const Offset& xy1, bool oneStep);
void walkStep(hg::Handle haxes);
void dollygca(hg::Handle haxes, const Offset& xy);
void zoomgca(hg::Handle haxes, const Offset& xy);
void forwardBackgca(hg::Handle haxes, const Offset& xy, char mode);
// Rolls by the angle the pointer turned about the centre of the axes between pt - dxy and pt.
void rollgca(hg::Handle haxes, const Offset& dxy, const Offset& pt);
// The roll angle in degrees (positive counter-clockwise), 0 when either point is at the centre.
double rollAngle(const Offset& centre, const Offset& previous, const Offset& current);

void localDrawnow();
hg::Point3 crossSimple(const hg::Point3& a, const hg::Point3& b);
// An axis within about 0.1 degree of the line of sight counts as parallel to it.
bool parallelToSight(const hg::Point3& d, const hg::Point3& sight);
void resetCameraProps(hg::Handle haxes);

// Principal-axis index of a coordinate system: 0 for 'none', 1 to 3 for 'x' to 'z'.
int principalAxisIndex(const std::string& coordsys);

}  // namespace calvian::viewer3d
