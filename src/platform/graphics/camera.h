#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// Camera operations on the camera properties of an axes. Angles are degrees. Each operation
// starts from the camera as drawn (automatic values included, so that a camera tool never moves
// the picture by starting), works on the data box in its drawn proportions and sets the
// properties it changes, which turns their modes manual.
//
// A wrong argument (an unknown coordinate system, mode or projection word, a non-finite number)
// throws calvian::Error naming the function, and so does a call that would leave the camera at
// its target, with its up vector along the line of sight or with a non-finite value; such a
// call changes nothing.
namespace calvian::hg {

// Turns the camera position about the target by dtheta horizontally and dphi vertically
// (positive dphi raises the camera). A coordinate system starting with 'd' turns about the data
// axis 'x', 'y' or 'z' (or the direction `axis`) and sets the up vector along that axis, on the
// side it was (unless the camera looks along the axis); a vertical turn then stops just short of
// that axis. Any other coordinate system turns about the camera's own up
// and right directions, and the up vector turns along.
void camorbit(Handle ax, double dtheta, double dphi, std::string_view coordsys = "data",
              std::string_view axis = "z");
void camorbit(Handle ax, double dtheta, double dphi, std::string_view coordsys, const Point3& axis);
// Turns the target about the camera position, with the same conventions.
void campan(Handle ax, double dtheta, double dphi, std::string_view coordsys = "data",
            std::string_view axis = "z");
void campan(Handle ax, double dtheta, double dphi, std::string_view coordsys, const Point3& axis);

// Moves the camera by (dx, dy, dz): with a target mode starting with 'm' the target moves along,
// otherwise it stays. Units: "pixels" (dx, dy on the screen, at the target; dz ignored), "data"
// (data units), or "camera" (fractions of the camera-to-target distance along the screen's right
// and up and, for dz, towards the target).
void camdolly(Handle ax, double dx, double dy, double dz,
              std::string_view targetMode = "movetarget", std::string_view coordsys = "camera");
// Divides the view angle by factor (> 1 zooms in). The angle stays within (0, 180) degrees: a
// step that would leave that range stops short of its limit.
void camzoom(Handle ax, double factor);
// Turns the up vector about the line of sight (positive turns it towards the former right).
void camroll(Handle ax, double dtheta);
// Makes the light a light at azimuth az and elevation el relative to the camera of its axes
// (0, 0 at the camera; positive az to the right, positive el above). Style "infinite" or
// "local".
void camlight(Handle light, double az, double el, std::string_view style = "infinite");

// A vector argument given as a value (as callers holding property values have it): three finite
// numbers, or an error naming the function.
Point3 vectorArgument(std::string_view function, const val::Value& v);

double camva(Handle ax);
void camva(Handle ax, double degrees);
Point3 campos(Handle ax);
void campos(Handle ax, const Point3& position);
Point3 camtarget(Handle ax);
void camtarget(Handle ax, const Point3& target);
Point3 camup(Handle ax);
void camup(Handle ax, const Point3& up);
// With "auto": back to the automatic value.
void camva(Handle ax, std::string_view automatic);
void campos(Handle ax, std::string_view automatic);
void camtarget(Handle ax, std::string_view automatic);
void camup(Handle ax, std::string_view automatic);

// "orthographic" or "perspective".
std::string camproj(Handle ax);
void camproj(Handle ax, std::string_view projection);

Point3 daspect(Handle ax);
void daspect(Handle ax, const Point3& ratio);
void daspect(Handle ax, std::string_view automatic);

// The default 3-D view (azimuth -37.5, elevation 30) for 3, the view from straight above for 2.
void view(Handle ax, int dimensions);
// The camera looks from azimuth and elevation (degrees), keeping its distance when it was
// placed by hand; the up vector returns to automatic.
void view(Handle ax, const std::array<double, 2>& azEl);
// Azimuth and elevation of the current camera, also after it was moved by hand.
std::array<double, 2> view(Handle ax);

// "vis3d": freezes the data and plot box aspect ratios (turning stays the same size);
// "normal": both ratios and the view angle automatic again (the box fills its position);
// "tight": the limits fit the data.
void axis(Handle ax, std::string_view mode);

}  // namespace calvian::hg
