/*
 * Splits and joins paths at '/' and keeps the jobs folder in the DirectorioTrabajos field of the
 * default values. The stored folder is checked again at each request, so one that has since
 * disappeared counts as unset and writeFolder falls back to HOME, then to "/".
 */
#include "viewer3d/document_folder.h"

#include <cstdlib>
#include <filesystem>

#include "state/shell_state.h"

namespace calvian::viewer3d {

FileParts fileparts(const std::string& path) {
  FileParts p;
  const std::size_t slash = path.rfind('/');
  std::string file = path;
  if (slash != std::string::npos) {
    p.folder = slash == 0 ? "/" : path.substr(0, slash);
    file = path.substr(slash + 1);
  }
  // The dot is looked for after the folder is cut off, so "/a.b/c" has no extension.
  const std::size_t dot = file.rfind('.');
  p.name = dot == std::string::npos ? file : file.substr(0, dot);
  if (dot != std::string::npos) p.ext = file.substr(dot);
  return p;
}

std::string fullfile(const std::string& folder, const std::string& file) {
  if (folder.empty()) return file;
  return folder.back() == '/' ? folder + file : folder + "/" + file;
}

std::string documentFolder() {
  const val::Value& prefs = shellState().valoresPorDefecto;
  const val::Value* folder = prefs.isStruct() ? prefs.findField("DirectorioTrabajos") : nullptr;
  // With an error code is_directory does not throw; a folder that cannot be examined counts as
  // none.
  std::error_code ec;
  if (folder && folder->isChar() && !folder->isEmpty() &&
      std::filesystem::is_directory(folder->str(), ec))
    return folder->str();
  return {};
}

std::string writeFolder() {
  const std::string jobs = documentFolder();
  if (!jobs.empty()) return jobs;
  const char* home = std::getenv("HOME");
  return home ? home : "/";
}

void rememberDocumentFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  shellState().valoresPorDefecto.setField("DirectorioTrabajos", val::Value(f));
}

}  // namespace calvian::viewer3d
