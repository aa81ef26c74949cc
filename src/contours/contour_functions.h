#pragma once

// The contour window among the hidden tool windows, and the actions that show it.
namespace calvian::contours {

void registerContourFunctions();

}  // namespace calvian::contours
