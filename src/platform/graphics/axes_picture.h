#pragma once

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian::hg {

// Takes a picture of an axes as the screen would show it: its drawn objects (and its box when
// it is visible) over the window's colour, drawn off screen. The picture is a rows x columns x 3
// array of red, green and blue values from 0 to 1, the size of the axes in pixels (its width and
// height rounded), so that it fits a control of the same size. The program installs a maker
// backed by the renderer; without one, taking a picture throws Error.
class AxesPictureMaker {
 public:
  virtual ~AxesPictureMaker() = default;
  virtual val::Value picture(Handle axes) = 0;
};

// The maker is not owned and must outlive its use; nullptr removes it.
void installAxesPictureMaker(AxesPictureMaker* maker);
bool hasAxesPictureMaker();

// getframe of an axes: throws Error for a handle that is no axes or when no maker is installed.
val::Value axesPicture(Handle axes);

}  // namespace calvian::hg
