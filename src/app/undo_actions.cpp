#include "app/undo_actions.h"

#include <optional>
#include <string>
#include <vector>

#include "mainwin/coords.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/object_api.h"
#include "state/program_state.h"

namespace calvian {
namespace {

void unpress(hg::Handle button) {
  if (button != hg::kRoot && hg::ishandle(button)) hg::set(button, {{"Selected", "off"}});
}

}  // namespace

void deshacer() {
  const UndoLists before = programUndoLists();
  storeUndoLists(undo(before));
  const ProgramState& s = programState();
  if (s.undoList.size() != before.undoList.size()) drawingChanged();
  unpress(s.BTNUndo);
  setLetreritoText(texto(followUndoButtons(programUndoLists()).undo));
}

void rehacer() {
  const UndoLists before = programUndoLists();
  storeUndoLists(redo(before));
  const ProgramState& s = programState();
  if (s.undoList.size() != before.undoList.size()) drawingChanged();
  unpress(s.BTNRedo);
  setLetreritoText(texto(followUndoButtons(programUndoLists()).redo));
}

}  // namespace calvian
