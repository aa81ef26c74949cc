/*
 * Runs the start as one fixed sequence and turns a failure in it into a dialog and closed windows.
 * start first clears what an earlier run in the same process left, then calls startSteps, whose
 * steps share the program state: preferences and texts come first, then the icons, the windows and
 * the empty job. An exception from a step skips the rest and reaches reportFailedStart. The order
 * matters, since later steps read what earlier ones stored.
 */
#include "app/startup.h"

#include "app/exit_program.h"
#include "app/job_content.h"
#include "app/job_name.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/preferences.h"
#include "app/tool_windows.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/cargo_imagenes.h"
#include "mainwin/propmuestrologo_export.h"
#include "mainwin/traducir_textos.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "settings/txt_file.h"
#include "state/armed_mode.h"
#include "state/job_changes.h"
#include "state/k72.h"
#include "state/program_lived.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// Steps 3 to 7: the preferences record and the language.
void loadPreferencesAndLanguage(const PreferenceContext& ctx) {
  ProgramState& s = programState();
  s.valoresPorDefecto = readPreferences(preferencesFile(), ctx, savePreferences);
  if (s.valoresPorDefecto.isEmpty()) {
    s.valoresPorDefecto = Value::structure();
    // English is the provisional language while the question is open; the answer then replaces it.
    s.valoresPorDefecto.setField("Idioma", Value("EN"));
    const std::string code = askLanguage();
    s.valoresPorDefecto.setField("Idioma", Value(code));
    loadTextos(code);
  }
  // The completed record is saved before resetEveryStart, so this save holds the values as they
  // were before the per-start reset.
  completePreferences(s.valoresPorDefecto, ctx);
  savePreferences(s.valoresPorDefecto);
  resetEveryStart(s.valoresPorDefecto);

  const Value& idioma = s.valoresPorDefecto.field("Idioma");
  // A stored language that is not text falls back to EN.
  const std::string code = idioma.isChar() ? idioma.str() : "EN";
  try {
    loadTextos(code);
  } catch (const std::exception&) {
    // A language file that cannot be loaded does not stop the start: after this dialog closes, the
    // next steps go on.
    hg::uiwait(dialogs::errordlgMorvela("LanguageFileMissing"_msg, code + ".mat is missing",
                                        "ERROR!!", "modal"));
  }
}

// Steps 9 and 10: the icons and the logo window.
void showLogo() {
  const ImagenesFile file = cargo_imagenes();
  const Value* size = file.IMAGENES.findField("size");
  const Value* lit = file.IMAGENES.findField("encendida");
  const Value* unlit = file.IMAGENES.findField("apagada");
  const Value* logo = file.IMAGENES.findField("LogoMorvela");
  // All four fields are checked before the program state is touched; the error ends the start and
  // its text becomes the reason shown to the user.
  if (!size || !lit || !unlit || !logo) throw Error("botones.mat is missing or incomplete");
  Value imagenes = Value::structure();
  imagenes.setField("size", *size);
  imagenes.setField("encendida", *lit);
  imagenes.setField("apagada", *unlit);
  programState().IMAGENES = imagenes;

  const Value screen = hg::get(hg::kRoot, "ScreenSize");
  // Indices count from zero, so 2 and 3 are the screen's width and height. The logo's dims are
  // rows, then columns: a picture of 200 rows by 300 columns passes 200, then 300.
  const auto pos =
      logoWindowPosition(screen.number(2), screen.number(3), static_cast<double>(logo->dims()[0]),
                         static_cast<double>(logo->dims()[1]));
  const hg::Handle banner =
      propmuestrologo_export({{"name", texto("PROGRAMA")},
                              {"position", Value::row({pos[0], pos[1], pos[2], pos[3]})},
                              {"tag", "banner"}});
  hg::set(banner, "Visible", Value("on"));
}

void resetProgramVariables() {
  ProgramState& s = programState();
  // Each list starts with one empty entry rather than with none.
  s.undoList = {Value()};
  s.redoList = {Value()};
  s.escala = 1;
  s.digitos = Digitos{};
  s.filmar = false;
  // A start after an exit in the same process begins, like the first, with no changes to keep.
  jobUnchanged();
}

// Failures are swallowed here because this is cleanup after a failed start, and a second error
// must not replace the reason being reported.
void closeEveryWindow() {
  try {
    const hg::Handle fig = programState().fig;
    // The main window's delete callback is emptied first, so that deleting the window does not run
    // it.
    if (fig != hg::kRoot && hg::ishandle(fig)) hg::set(fig, "DeleteFcn", Value(""));
    hg::deleteObjects(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)));
  } catch (const std::exception&) {
  }
}

void reportFailedStart(const std::string& reason) {
  hg::consoleLine("Calvian cannot start: " + reason);
  closeEveryWindow();
  // A text equal to its own key counts as not loaded, as when the start fails before any texts are
  // read. The built-in English then stands in: the title "ERROR" becomes "Calvian".
  const std::string lead = texto("ERRORNoArranca");
  const std::string title = texto("ERROR");
  try {
    hg::uiwait(dialogs::errordlgMorvela(
        "ERRORNoArranca"_msg, {lead == "ERRORNoArranca" ? "Calvian cannot start." : lead, reason},
        title == "ERROR" ? "Calvian" : title, "modal"));
  } catch (const hg::WaitNotScripted&) {
    // Passed on rather than swallowed; this handler has to stay ahead of the general one, which
    // could otherwise take the exception.
    throw;
  } catch (const std::exception&) {
  }
  // Reached also when the dialog itself failed, so a window it left behind is closed too.
  closeEveryWindow();
}

void startSteps() {
  ProgramState& s = programState();
  // English is loaded before the preferences are read, so the language question and early errors
  // have texts to show.
  loadTextos("EN");
  hg::set(hg::kRoot, "Units", Value("pixels"));
  const PreferenceContext ctx = currentPreferenceContext();
  resetProgramVariables();
  loadPreferencesAndLanguage(ctx);
  s.filmar = false;
  showLogo();
  buildMainWindow();
  watchJobChanges(jobContentFingerprint);

  endArmedMode();
  s.puntosDatoMDT.clear();
  untitleJob();
  // Needs the job name that untitleJob has just set.
  setearTitulo(s.nombreTrabajo);
  createToolWindows();
  traducirTextos();
  writeTxtFile();
  hg::pause(2);

  // The order of the pairs matters: POSfig is in normalized units, so Units must be normalized
  // when Position is set, and goes back to pixels afterwards for the layout that follows.
  hg::set(s.fig, {{"Visible", "on"},
                  {"Units", "normalized"},
                  {"Position", s.valoresPorDefecto.field("POSfig")},
                  {"Units", "pixels"}});
  // The buttons are laid out only now that the window has its remembered size; the new job comes
  // last, when the windows exist.
  k72("reubicoBotones");
  k72("nuevo");
}

}  // namespace

void start() {
  // What the program keeps beside its state groups belongs to the program that ran before.
  forgetProgramLived();
  resetExit();
  try {
    startSteps();
  } catch (const hg::WaitNotScripted&) {
    // This exception goes to the caller of start instead of being reported as a failed start.
    throw;
  } catch (const std::exception& e) {
    reportFailedStart(e.what());
  }
}

}  // namespace calvian
