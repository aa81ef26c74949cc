#include "app/save_job.h"

#include <filesystem>

#include "app/job_file.h"
#include "app/job_folder.h"
#include "app/job_name.h"
#include "app/recent_files.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/crear_menues.h"
#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {
namespace {

// Writes the job; on failure the user is told and the save counts as not done.
bool writeJob(const std::string& path) {
  try {
    writeJobFile(path);
    return true;
  } catch (const std::exception& e) {
    hg::uiwait(dialogs::errordlgMorvela("ERRORNoSePudoGrabar"_msg,
                                        {texto("ERRORNoSePudoGrabar") + path, e.what()},
                                        texto("ERROR"), "modal"));
    informacion(texto("LEYENDAGRABACIONCANCELADA"));
    return false;
  }
}

void setMotion(const char* handler) {
  hg::set(programState().fig, "WindowButtonMotionFcn", val::Value(handler));
}

// The drawing mode ends before the write, so the file holds what the screen shows. An exit
// waiting for this save has ended the mode already and keeps its mark.
void endModeBeforeWrite() {
  if (programState().OpEnDibujo != "salir") endArmedMode();
}

// The end of both saves: an exit waiting for the save runs again; after a completed save it
// closes the program, otherwise it asks again.
void finishSave() {
  ProgramState& s = programState();
  const bool exitWaiting = s.OpEnDibujo == "salir";
  endArmedMode();
  if (exitWaiting) k72("salir");
}

}  // namespace

void salvar() {
  ProgramState& s = programState();
  informacion(texto("LEYENDASALVAR"));
  idleHandlers();
  endModeBeforeWrite();
  if (jobIsUntitled()) {
    k72("salvarComo");
    endArmedMode();
    return;
  }
  const bool saved = writeJob(s.nombreTrabajo);
  if (saved) {
    informacion(texto("LEYENDAGRABADO"));
    jobUnchanged();
  }
  finishSave();
}

void salvarComo() {
  informacion(texto("LEYENDASALVARCOMO"));
  idleHandlers();
  endModeBeforeWrite();
  hg::FileRequest request;
  request.title = texto("LEYENDASALVARCOMO") + "...";
  request.folder = jobFolder();
  request.filters = {{"*.tmt", ""}};
  const auto choice = hg::standardDialogs().saveFile(request);
  bool saved = false;
  if (!choice || choice->names.empty() || choice->names[0].empty()) {
    informacion(texto("LEYENDAGRABACIONCANCELADA"));
  } else {
    std::string folder = choice->folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    rememberJobFolder(folder);
    const std::string stem = std::filesystem::path(choice->names[0]).stem().string();
    const std::string path = (std::filesystem::path(folder) / (stem + ".tmt")).string();
    setMotion("");
    saved = writeJob(path);
    if (saved) {
      nameJob(path);
      setearTitulo(path);
      setRecentFiles(moveToFront(recentFiles(), path, recentFileCount()));
      // The File menu shows the list: the job saved under its new name is there at once.
      crearMenues();
      jobUnchanged();
      informacion(texto("LEYENDAGRABADO"));
    }
  }
  setMotion("coords");
  finishSave();
}

}  // namespace calvian
