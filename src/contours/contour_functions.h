#pragma once

// The contour window's dialog, made before the hidden tool windows are.
namespace calvian::contours {

void registerContourFunctions();

}  // namespace calvian::contours
