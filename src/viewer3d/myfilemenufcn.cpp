#include "viewer3d/myfilemenufcn.h"

#include <exception>
#include <optional>

#include "dialogs/message_dialogs.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/console.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/waits.h"
#include "state/texts.h"
#include "viewer3d/document_folder.h"
#include "viewer3d/export_dialog.h"
#include "viewer3d/scene_light.h"
#include "viewer3d/viewer_documents.h"

namespace calvian::viewer3d {
namespace {

using val::Value;

// Writes the window; a failure is shown and waited for. Whether it was written.
bool writeOrReport(hg::Handle hfig, const std::string& path) {
  try {
    saveDocument(hfig, path);
    return true;
  } catch (const std::exception& e) {
    hg::uiwait(dialogs::errordlgMorvela("ERRORGuardandoFigura"_msg, e.what(),
                                        texto("ERRORGuardandoFigura"), "modal"));
    return false;
  }
}

// The folder and name of the file to write, the name with ".fig"; nothing when cancelled. A name
// without a name part (".fig") asks again.
std::optional<std::string> askFileName(const std::string& proposed) {
  for (;;) {
    hg::FileRequest request;
    request.title = texto("INFOSaveAsFig");
    request.folder = documentFolder();
    request.defaultName = proposed;
    request.filters = {{"*.fig;*.FIG", ""}};
    const auto choice = hg::standardDialogs().saveFile(request);
    if (!choice || choice->names.empty()) return std::nullopt;
    const std::string name = fileparts(choice->names[0]).name;
    if (name.empty()) continue;
    const std::string path = fullfile(choice->folder, name + ".fig");
    hg::consoleLine(path);
    return path;
  }
}

bool fileSaveAs(hg::Handle hfig) {
  const std::string current = hg::get(hfig, "FileName").str();
  const FileParts old = fileparts(current.empty() ? "*.fig" : current);
  const auto path = askFileName(old.name + old.ext);
  if (!path) return false;
  if (!writeOrReport(hfig, *path)) return false;
  rememberDocumentFolder(fileparts(*path).folder);
  hg::set(hfig, "FileName", Value(*path));
  return true;
}

// Hides the Preferences row of a standard File menu the window may carry.
void filePost(hg::Handle hfig) {
  const auto labelled = [](const char* label) {
    return hg::Query().type(hg::Type::Uimenu).where("Label", Value(label));
  };
  for (hg::Handle file : hg::findall(hfig, labelled("&File")))
    for (hg::Handle row : hg::findall(file, labelled("Pre&ferences...")))
      hg::set(row, "Visible", Value("off"));
  hg::drawnow();
}

}  // namespace

void saveDocument(hg::Handle hfig, const std::string& path) {
  for (hg::Handle light : hg::findall(hfig, hg::Query().tag("mycameratoolbarScenelight")))
    hg::set(light, "Serializable", Value("off"));
  // The file keeps how each axes was lit, in place of the light the camera tools own.
  hg::Handles lit;
  for (hg::Handle axes : hg::findall(hfig, hg::Query().type(hg::Type::Axes)))
    if (const Value record = sceneLightRecord(axes); !record.isEmpty()) {
      hg::setappdata(axes, kSceneLightRecord, record);
      lit.push_back(axes);
    }
  const auto forget = [&lit] {
    for (hg::Handle axes : lit)
      if (hg::ishandle(axes)) hg::rmappdata(axes, kSceneLightRecord);
  };
  try {
    hg::hgsave(hfig, path);
  } catch (...) {
    forget();
    throw;
  }
  forget();
}

bool myfilemenufcn(hg::Handle hfig, const std::string& cmd) {
  if (cmd == "FileSaveAs") return fileSaveAs(hfig);
  if (cmd == "FilePost") filePost(hfig);
  // A figure file opens as the program opens its saved views.
  if (cmd == "FileOpen") opendoc();
  if (cmd == "FileExport") localExportDialog(hfig);
  if (cmd != "FileSave") return false;
  const std::string current = hg::get(hfig, "FileName").str();
  if (current.empty()) return fileSaveAs(hfig);
  return writeOrReport(hfig, current);
}

}  // namespace calvian::viewer3d
