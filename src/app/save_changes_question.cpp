/*
 * Decides whether the drawing holds unsaved work, asks the user if so, and turns the answer into a
 * result for the caller. Yes runs a save action through k72 before returning.
 */
#include "app/save_changes_question.h"

#include "app/job_name.h"
#include "dialogs/questdlg_morvela.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/job_changes.h"
#include "state/k72.h"
#include "state/program_state.h"

namespace calvian {

bool drawingNeedsSaving() {
  const ProgramState& s = programState();
  if (!jobChanged() || s.ax == hg::kRoot || !hg::ishandle(s.ax)) return false;
  for (hg::Handle h : hg::allChildren(s.ax)) {
    const std::string& tag = hg::tagOf(h);
    // One child with another tag, or with none, is enough. These two tags are also the ones
    // emptyPlan leaves in the axes when it clears the plan.
    if (tag != "ejesPorDefault" && tag != "letrerito") return true;
  }
  return false;
}

SaveChanges saveChangesQuestion(bool exiting) {
  if (!drawingNeedsSaving()) return SaveChanges::Proceed;
  const std::string si = texto("Si"), no = texto("No");
  const std::string answer =
      dialogs::questdlgMorvela("NoGuardoCambios"_msg, texto("NoGuardoCambios"),
                               texto("AntesDeIrse"), {si, no, texto("Cancelar")}, si);
  if (answer == no) return SaveChanges::Proceed;
  if (answer != si) return SaveChanges::Cancelled;
  ProgramState& s = programState();
  // Must precede the save: finishSave reads this mark to run the exit again.
  if (exiting) s.OpEnDibujo = "salir";
  k72(jobIsUntitled() ? "salvarComo" : "salvar");
  return SaveChanges::Saved;
}

}  // namespace calvian
