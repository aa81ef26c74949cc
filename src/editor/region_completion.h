#pragma once

#include <span>
#include <string>

// What a finished closed polygon becomes for the tool that asked for it (pedidoDelModo): a hole of
// the terrain model, the integration border of the volumes, the polygon that selects the data
// points, or a selection area for drawn objects.
namespace calvian::editor {

// Installs the routine behind selectRegion.
void registerRegionCompletion();

// An integration border passes when the data points have a two-dimensional hull and the border
// has at least three distinct vertices, bounds a simple polygon (num::simpleRingFault, the
// calculation's own rule) and has each vertex inside the hull or on its edge within tol. On
// failure the message key to show.
struct BorderCheck {
  bool ok = false;
  std::string message;
};
BorderCheck checkIntegrationBorder(std::span<const double> x, std::span<const double> y);

// The volume window's controls follow the data: the lamp, then the calculation controls when
// the method, the border and the data are all set. `withRadio4` adds the second radio button.
void enableVolumeControls(bool withRadio4);

}  // namespace calvian::editor
