#pragma once

#include <functional>
#include <string>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"
#include "remote/volumenes_call_ws.h"

// The volume functions the dam tool needs from the volume calculation: the standard volume call,
// the status check and the drawing of cut-area blocks. They live with the volume window, above
// the editor, so the program installs them here at start.
//   damVolumeHooks().VolumenEstandar = [](const remote::VolumeInputs& in) { ... };
namespace calvian::editor {

struct DamVolumeHooks {
  // The standard volume calculation: volume and cut of the terrain against the reference over
  // the region, and the cut-area blocks when asked for.
  std::function<remote::VolumeAnswer(const remote::VolumeInputs&)> VolumenEstandar;
  // Shows the message of a status text that is not usable; 0 when the result may be used, 1 when
  // the calculation failed.
  std::function<int(const std::string& errText)> analizo_errores;
  // Draws the blocks of a cut-area matrix (3 rows, header columns [0; n; 0]) as patches behind
  // the drawing; their handles in block order.
  std::function<hg::Handles(const val::Value& CSdesmontes)> dibujoDesmontes;
};

DamVolumeHooks& damVolumeHooks();

// The calls through the hooks; a hook that was never installed throws Error naming it.
remote::VolumeAnswer volumenEstandar(const remote::VolumeInputs& inputs);
int analizoErrores(const std::string& errText);
hg::Handles dibujoDesmontes(const val::Value& CSdesmontes);

}  // namespace calvian::editor
