#pragma once

#include "mkdata/icon_list.h"
#include "platform/value/value.h"

namespace calvian::mkdata {

// Draws the icon's SVG file scaled to its height x width pixels over the list's background
// colour and returns the picture as a height x width x 3 array of red, green and blue values
// from 0 to 1. A file that is not a readable SVG drawing throws Error. Needs a Qt GUI
// application object (any platform, offscreen included) for drawings that hold text.
val::Value renderIcon(const IconEntry& icon, const IconList& list);

}  // namespace calvian::mkdata
