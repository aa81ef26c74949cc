#include "app/dam_job_steps.h"

#include <vector>

#include "app/job_hooks.h"
#include "editor/dam_mode.h"
#include "state/contour_state.h"

namespace calvian {

void registerDamJobSteps() {
  registerNewJobStep([] { contourState().Represas = val::Value(); });
  registerReopenStep([](const val::Value&) {
    const hg::Handles live = editor::liveDamPatches();
    contourState().Represas =
        live.empty() ? val::Value()
                     : val::Value::column(std::vector<double>(live.begin(), live.end()));
  });
}

}  // namespace calvian
