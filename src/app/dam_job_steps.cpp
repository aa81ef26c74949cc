/*
 * Fills in callbacks that other modules run later: the Represas handles are cleared for a new job
 * and rebuilt from the live patches on reopening, and the dam tool gets its volume functions.
 */
#include "app/dam_job_steps.h"

#include <vector>

#include "app/job_hooks.h"
#include "editor/dam_mode.h"
#include "editor/dam_volume_hooks.h"
#include "profiles/volume_calculation.h"
#include "profiles/volume_cut_areas.h"
#include "state/contour_state.h"
#include "state/shell_state.h"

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

// TEXTOS is read at each status check, not at registration, so the check uses the texts of that
// moment.
void registerDamVolumeFunctions() {
  editor::DamVolumeHooks& dam = editor::damVolumeHooks();
  dam.VolumenEstandar = profiles::VolumenEstandar;
  dam.analizo_errores = [](const std::string& errText) {
    return profiles::analizo_errores(errText, shellState().TEXTOS);
  };
  dam.dibujoDesmontes = profiles::dibujoDesmontes;
}

}  // namespace calvian
