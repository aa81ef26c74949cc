#pragma once

#include "platform/value/value.h"

// The pictures of the explorer's three tooltip styles on the dimensioning window's style button.
namespace calvian::properties {

// The picture "Xplorer<style>" of the second icon record IMG, which is loaded from botones.mat
// when no window has loaded it yet; an empty value when the record has no such picture.
val::Value xplorerPicture(int style);

// A picture made to sit on a window of the given colour: for each colour channel separately,
// every value of that channel equal to 1 (full) takes the window colour's component, so white
// takes the window's colour.
val::Value preparedPicture(const val::Value& picture, const val::Value& windowColor);

// The dimmed look of a prepared picture: every value divided by 1.1 and kept to the 256 levels
// of a screen colour. It is always made from the prepared picture, never from a look shown
// before, so switching looks back and forth never drifts.
val::Value dimmedPicture(const val::Value& prepared);

}  // namespace calvian::properties
