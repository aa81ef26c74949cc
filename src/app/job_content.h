#pragma once

#include <cstdint>

// What a job file holds besides the objects of its drawing, as one fingerprint: the records of
// the job (snap tolerance, layer list, chosen data points, variogram), the current layer and the
// application data of the main window (the terrain model among them). The view (the drawing's
// limits) is left out. Two jobs whose files would differ in any of these differ here.
namespace calvian {

std::uint64_t jobContentFingerprint();

}  // namespace calvian
