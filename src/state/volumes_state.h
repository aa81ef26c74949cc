#pragma once

#include <string>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The volume window's variables: the border of the integration region (empty while none has
// been chosen), the cut-area patches of the last calculation that drew any, the integration
// order and rule the last calculation used, the results window, and the result it shows (kept
// after the window closes: its exports and labels read them).
struct VolumesState {
  val::Value regionIntegrationBorder;
  // The cut-area patches (tag "desmonte"); after a 3-D view is reopened, its hidden copies.
  hg::Handles HDesmontes;
  double order = 1;
  double quadMethod = 1;
  hg::Handle outputmenuvol_fig = 0;
  std::string tipo;
  val::Value SingleVolEstimate, VolEstimate, stdVolEstimate;
  double quiereDesmontes = 0;
};

VolumesState& volumesState();

}  // namespace calvian
