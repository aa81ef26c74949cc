/*
 * Forwards the volume calls to functions installed from outside. Each wrapper checks its hook
 * through needs before calling it, so an empty hook ends in an Error with its name instead of
 * std::bad_function_call.
 */
#include "editor/dam_volume_hooks.h"

#include "platform/value/error.h"

namespace calvian::editor {
namespace {

void needs(bool installed, const char* name) {
  if (!installed)
    throw Error(std::string("The dam tool cannot compute volumes: ") + name +
                " is not installed in this program");
}

}  // namespace

DamVolumeHooks& damVolumeHooks() {
  // Built on the first call, so hooks can be installed even while other static objects are being
  // initialised.
  static DamVolumeHooks hooks;
  return hooks;
}

remote::VolumeAnswer volumenEstandar(const remote::VolumeInputs& inputs) {
  needs(bool(damVolumeHooks().VolumenEstandar), "VolumenEstandar");
  return damVolumeHooks().VolumenEstandar(inputs);
}

int analizoErrores(const std::string& errText) {
  needs(bool(damVolumeHooks().analizo_errores), "analizo_errores");
  return damVolumeHooks().analizo_errores(errText);
}

hg::Handles dibujoDesmontes(const val::Value& CSdesmontes) {
  needs(bool(damVolumeHooks().dibujoDesmontes), "dibujoDesmontes");
  return damVolumeHooks().dibujoDesmontes(CSdesmontes);
}

}  // namespace calvian::editor
