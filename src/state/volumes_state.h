#pragma once

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The volume window's variables: the border of the integration region (empty while none has
// been chosen).
struct VolumesState {
  val::Value regionIntegrationBorder;
  // The cut-area patches (tag "desmonte"); after a 3-D view is reopened, its hidden copies.
  hg::Handles HDesmontes;
};

VolumesState& volumesState();

}  // namespace calvian
