/*
 * Fills the dispatcher with the shell's actions and the graphics layer with the two functions that
 * callback texts call by name. A callback text such as k72('nuevo') reaches the registered k72
 * function, which passes the action name on to the dispatcher. installProgram registers the shell
 * first and the other subsystems after it.
 */
#include "app/shell_actions.h"

#include "app/exit_program.h"
#include "app/help_actions.h"
#include "app/language_switch.h"
#include "app/layer_actions.h"
#include "app/main_window.h"
#include "app/new_job.h"
#include "app/open_job.h"
#include "app/reopen_view.h"
#include "app/save_job.h"
#include "app/settings_actions.h"
#include "app/startup.h"
#include "app/style_actions.h"
#include "app/undo_actions.h"
#include "mainwin/cerrarfigs.h"
#include "mainwin/coords.h"
#include "platform/graphics/function_registry.h"
#include "state/k72.h"

namespace calvian {

void registerShellActions() {
  registerAction("start", start);
  registerAction("reubicoBotones", reubicoBotones);
  registerAction("nuevo", nuevo);
  registerAction("salir", salir);
  registerAction("salvar", salvar);
  registerAction("salvarComo", salvarComo);
  registerAction("abrir", abrir);
  registerAction("ReabrirTrabajo", reabrirTrabajo);
  registerAction("reabrirFig", reabrirFig);
  // Registers ReabrirTrabajo1 to ReabrirTrabajo10 beside the plain name. Each lambda copies n,
  // because the loop variable is gone by the time the action runs.
  for (int n = 1; n <= 10; ++n)
    registerAction("ReabrirTrabajo" + std::to_string(n), [n] { reabrirTrabajoN(n); });
  registerAction("deshacer", deshacer);
  registerAction("rehacer", rehacer);
  registerLayerActions();
  registerHelpActions();
  registerSettingsActions();
  registerLanguageActions();
  registerStyleActions();

  // Without arguments the parameterless k72 runs; otherwise the first argument, read as text, is
  // the action name and further ones are ignored.
  hg::registerFunction("k72", [](const std::vector<val::Value>& args, const hg::CallContext&) {
    if (args.empty())
      k72();
    else
      k72(args[0].str());
  });
  hg::registerFunction("coords",
                       [](const std::vector<val::Value>&, const hg::CallContext&) { coords(); });
  registerCerrarfigs();
}

void installProgram() {
  registerShellActions();
  installSubsystems();
}

}  // namespace calvian
