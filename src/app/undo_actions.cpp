#include "app/undo_actions.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/profile_placement.h"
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

// The lists are handed to undo and redo and taken back without copies: a large group is
// undone as quickly as it was recorded.
void deshacer() {
  ProgramState& s = programState();
  const std::size_t before = s.undoList.size();
  UndoLists l = undo(UndoLists{std::move(s.undoList), std::move(s.redoList)});
  const bool changed = l.undoList.size() != before;
  // A profile's frame brought back or taken away again: each profile shows by the one rule.
  editor::placeProfileAxes();
  unpress(s.BTNUndo);
  followUndoButtons(l);
  storeUndoLists(std::move(l));
  if (changed) drawingChanged();
  followTooltipUnderPointer();
}

void rehacer() {
  ProgramState& s = programState();
  const std::size_t before = s.undoList.size();
  UndoLists l = redo(UndoLists{std::move(s.undoList), std::move(s.redoList)});
  const bool changed = l.undoList.size() != before;
  // A profile's frame brought back or taken away again: each profile shows by the one rule.
  editor::placeProfileAxes();
  unpress(s.BTNRedo);
  followUndoButtons(l);
  storeUndoLists(std::move(l));
  if (changed) drawingChanged();
  followTooltipUnderPointer();
}

}  // namespace calvian
