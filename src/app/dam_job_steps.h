#pragma once

// The dams kept by handle across jobs: a new job has none; a reopened job finds its live dam
// patches again.
namespace calvian {

void registerDamJobSteps();

// The dam tool's footprints and volumes go through the volume calculation: its standard volume,
// its status check (with the program's texts) and its cut-area drawing.
void registerDamVolumeFunctions();

}  // namespace calvian
