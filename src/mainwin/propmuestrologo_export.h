#pragma once

#include <array>

#include "platform/graphics/object_api.h"

// The logo window shown while the program starts: a small white window titled with the program's
// title that shows the logo picture (LogoMorvela of botones.mat) with a 50-pixel margin. It has
// no text, button or menu, cannot be resized, and is deleted by the first new job.
namespace calvian {

// Creates the window, or reuses the one made by an earlier call while it lives, applies the
// property pairs (the start-up gives "name", "position" and "tag" "banner"), draws the logo and
// shows the window; returns its handle.
hg::Handle propmuestrologo_export(const hg::PropList& pairs = {});

// Where the start-up puts the window for a logo of the given rows and columns: centred on a
// screen of the given pixel size, 100 pixels wider and higher than the logo.
std::array<double, 4> logoWindowPosition(double screenWidth, double screenHeight, double rows,
                                         double columns);

}  // namespace calvian
