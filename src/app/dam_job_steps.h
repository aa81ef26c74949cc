#pragma once

// The dams kept by handle across jobs: a new job has none; a reopened job finds its live dam
// patches again.
namespace calvian {

void registerDamJobSteps();

}  // namespace calvian
