/*
 * Supplies the start folder of the job dialogs from the preference DirectorioTrabajos, stores the
 * one a dialog returned, and puts the main window's pointer handlers back to idle.
 */
#include "app/job_folder.h"

#include <filesystem>

#include "platform/graphics/object_api.h"
#include "state/program_state.h"

namespace calvian {

std::string jobFolder() {
  val::Value& prefs = programState().valoresPorDefecto;
  const val::Value* folder = prefs.findField("DirectorioTrabajos");
  // With ec, a path that cannot be examined counts as no folder instead of throwing.
  std::error_code ec;
  if (folder && folder->isChar() && !folder->isEmpty() &&
      std::filesystem::is_directory(folder->str(), ec))
    return folder->str();
  const std::string current = std::filesystem::current_path(ec).string();
  prefs.setField("DirectorioTrabajos", val::Value(current));
  return current;
}

void rememberJobFolder(const std::string& folder) {
  // "/data/jobs//" becomes "/data/jobs", while "/" alone stays as it is.
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  programState().valoresPorDefecto.setField("DirectorioTrabajos", val::Value(f));
}

void idleHandlers() {
  const hg::Handle fig = programState().fig;
  if (fig == hg::kRoot || !hg::ishandle(fig)) return;
  hg::set(fig, {{"WindowButtonMotionFcn", "coords"}, {"WindowButtonUpFcn", ""}});
}

}  // namespace calvian
