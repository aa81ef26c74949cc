/*
 * Changes single entries of the preferences record valoresPorDefecto in memory, or arms a pick
 * that is finished elsewhere. The tolerance and drop-path actions leave a hint in the status line,
 * while the folder action loops through a modal question until it gets a usable answer or a
 * cancel. registerSettingsActions binds the functions to the names the dispatcher knows, so it
 * must run before one of those names is dispatched.
 */
#include "app/settings_actions.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/waits.h"
#include "settings/setearformato_export.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// Whether the process could enter the folder: it exists, is a folder and may be searched. The
// process's own folder is never changed.
bool canEnter(const std::string& folder) {
  // The tests run left to right: an executable regular file also passes X_OK, so is_directory has
  // to confirm that the path is a folder.
  return !folder.empty() && ::access(folder.c_str(), X_OK) == 0 &&
         std::filesystem::is_directory(folder);
}

}  // namespace

void setearTolerancia() {
  armMode("setearTolerancia");
  informacion(texto("LEYENDAESPECIFICARTOLERANCIA"));
}

void setearformato() {
  settings::setearformato_export(
      {{"position", programState().valoresPorDefecto.field("POSsetearformato")}});
  informacion(texto("LEYENDAESPECIFICARFORMATO"));
}

// `method` indexes hints directly with no range check, so it must be 0, 1 or 2; the registration
// loop below passes just these. A new method needs its hint added here and the loop's limit
// raised.
void setearAlgoritmoGotas(int method) {
  static const char* const hints[] = {"LEYENDAAlgoGotasHeuristico", "LEYENDAAlgoGotasPrimer",
                                      "LEYENDAAlgoGotasCuarto"};
  programState().valoresPorDefecto.setField("AlgoritmoGota", Value(static_cast<double>(method)));
  informacion(texto(hints[method]));
}

void setearDirectorioDefecto(const char* field) {
  std::string prompt = texto("MENUARCHIVOPREFERENCIASDIRECTORIO");
  // The text doubles as a menu label, where '&' marks the shortcut letter; the dialog prompt must
  // not show it.
  std::erase(prompt, '&');
  // Each round reads the stored folder again, so after a refused answer the question starts from
  // the last accepted folder, not from the refused one.
  for (;;) {
    const Value* present = programState().valoresPorDefecto.findField(field);
    const std::string folder = present && present->isChar() ? present->str() : std::string();
    const auto answer =
        dialogs::inputdlgMorvela("MENUARCHIVOPREFERENCIASDIRECTORIO"_msg, {prompt},
                                 texto("LEYENDAESPECIFIQUEDIRECTORIO"), Value(1.0), {folder});
    // An empty answer list means cancel and leaves the field as it was.
    if (answer.empty()) return;
    if (canEnter(answer[0])) {
      programState().valoresPorDefecto.setField(field, Value(answer[0]));
      return;
    }
    // Waits for the error dialog to close before the question is asked again.
    hg::uiwait(dialogs::errordlgMorvela("ERRORElDirectorioNoExiste"_msg,
                                        texto("ERRORElDirectorioNoExiste"), texto("ERROR"),
                                        "modal"));
  }
}

void doCancel() {
  const hg::Handle fig = programState().fig;
  // The handle may still be the root or belong to a deleted window; the pending mode requests are
  // cleared in either case.
  if (fig != hg::kRoot && hg::ishandle(fig)) hg::makeCurrentFigure(fig);
  editorState().pedidoDelModo.clear();
  editorState().venimosDeMenu.clear();
}

void registerSettingsActions() {
  registerAction("setearTolerancia", setearTolerancia);
  registerAction("setearformato", setearformato);
  for (int method = 0; method <= 2; ++method)
    registerAction("setearAlgoritmoGotas" + std::to_string(method),
                   [method] { setearAlgoritmoGotas(method); });
  registerAction("setearDirectorioDefectoT", [] { setearDirectorioDefecto("DirectorioTrabajos"); });
  registerAction("setearDirectorioDefectoD", [] { setearDirectorioDefecto("DirectorioDatos"); });
  registerAction("doCancel", doCancel);
  settings::registerNumberFormatDialog();
}

}  // namespace calvian
