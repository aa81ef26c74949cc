#include "app/exit_program.h"

#include "app/preferences.h"
#include "app/save_changes_question.h"
#include "app/tool_windows.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/external_program.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/armed_mode.h"
#include "state/program_state.h"

namespace calvian {
namespace {

bool& exiting() {
  static bool flag = false;
  return flag;
}

void deleteGuarded(hg::Handle h) {
  try {
    if (h != hg::kRoot && hg::ishandle(h)) hg::deleteObject(h);
  } catch (const std::exception&) {
  }
}

// A window's place in parts of the screen, kept in the preferences' field when all four numbers
// are below 1 (a window that reaches or passes the screen's width or height keeps the place
// stored before).
void rememberPlace(hg::Handle window, const std::string& field) {
  ProgramState& s = programState();
  const val::Value units = hg::get(window, "Units");
  hg::set(window, "Units", val::Value("normalized"));
  const val::Value pos = hg::get(window, hg::prop::Position);
  hg::set(window, "Units", units);
  for (std::size_t i = 0; i < 4; ++i)
    if (!(pos.number(i) < 1)) return;
  s.valoresPorDefecto.setField(field, pos);
}

// The main window's place while it is shown, and every tool window's place, shown or hidden, so
// that a tool window closed by its close box comes back where it was left too.
void rememberWindowPositions() {
  const ProgramState& s = programState();
  if (s.fig != hg::kRoot && hg::ishandle(s.fig) && hg::isVisible(s.fig))
    rememberPlace(s.fig, "POSfig");
  for (const ToolWindow& tool : registeredToolWindows()) {
    const hg::Handle window = tool.slot ? s.*tool.slot : hg::kRoot;
    if (window != hg::kRoot && hg::ishandle(window) && !tool.positionField.empty())
      rememberPlace(window, tool.positionField);
  }
}

}  // namespace

void resetExit() {
  exiting() = false;
}

void salir() {
  // Deleting the main window runs this action once more; the exit under way does the work.
  if (exiting()) return;
  // The tool in progress ends first: its work is part of what the question asks about.
  endArmedMode();
  switch (saveChangesQuestion(true)) {
    case SaveChanges::Proceed:
      break;
    case SaveChanges::Saved:
    case SaveChanges::Cancelled:
      return;
  }
  exiting() = true;
  // A converter or helper still at work is not waited for: nothing it started outlives the exit.
  hg::stopAllPrograms();
  try {
    rememberWindowPositions();
  } catch (const std::exception&) {
  }
  try {
    savePreferences(programState().valoresPorDefecto);
  } catch (const std::exception&) {
  }
  const ProgramState& s = programState();
  for (hg::Handle w :
       {s.acot_fig, s.cniv_fig, s.perf_fig, s.vol_fig, s.mdt_fig, s.redond_fig, s.figuraMDT, s.fig})
    deleteGuarded(w);
  try {
    hg::deleteObjects(hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)));
  } catch (const std::exception&) {
  }
}

}  // namespace calvian
