#pragma once

#include <string>
#include <vector>

#include "platform/graphics/handle.h"

// The layer choice of a tool window (contours, volumes, profiles): the entries of the language
// list LAYERDonde with the first replaced by the name of the window's role layer, so the choice
// stands on "the role layer as it is" and offers the other choices after it.
namespace calvian {

// The entries for a role layer number. A number outside the layer list means layer 1.
std::vector<std::string> layerDondeEntries(double roleLayer);

// Refills the choice `tag` of a tool window with those entries, standing on entry 1. Nothing
// happens when the window or the control does not exist.
void refillLayerDonde(hg::Handle window, const std::string& tag, double roleLayer);

}  // namespace calvian
