#pragma once

#include "platform/value/value.h"

namespace calvian {

// The volume window's variables: the border of the integration region (empty while none has
// been chosen).
struct VolumesState {
  val::Value regionIntegrationBorder;
};

VolumesState& volumesState();

}  // namespace calvian
