/*
 * Runs the start-up, then sends the argument either to the reopening of a job, by way of
 * OpEnDibujo, or to the action of that name.
 */
#include "app/command_line.h"

#include <filesystem>

#include "platform/graphics/console.h"
#include "platform/graphics/object_api.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {

void startWithArgument(const std::string& argument) {
  k72("start");
  if (argument.empty() || argument == "start") return;
  ProgramState& s = programState();
  if (s.fig == hg::kRoot || !hg::ishandle(s.fig)) return;
  std::error_code ec;
  // The file test comes first, so a name that is both opens the file.
  if (std::filesystem::is_regular_file(argument, ec)) {
    s.OpEnDibujo = std::filesystem::absolute(argument, ec).lexically_normal().string();
    k72("ReabrirTrabajo");
  } else if (isAction(argument)) {
    k72(argument);
  } else {
    hg::consoleLine("Calvian: \"" + argument + "\" is neither a file nor an action; ignored");
  }
}

}  // namespace calvian
