#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/value/value.h"

// Undo and redo of the drawing. Every reversible editing action records two entries at the
// moment it is done: one that reverses it (on undoList) and one that re-applies it (on redoList,
// at the same position). An entry is a record whose fields are applied in order:
//   handles   the objects it acts on (first field)
//   action    "delete" (hide the objects and mark them deleted, userdata -2), "assign" (give the
//             program-wide variable named by `variable` the stored `value`: "H_TINspline",
//             "CS_TINspline" or "Represas"), "copy" (nothing of its own)
//   step      its place (1, 2 ...) in a group recorded by one action; absent for a single entry
//   tip       the language key describing it on the Undo or Redo button
//   undoTask  redo side only: the undo entry to put back when it is redone
//   any other field: the graphics property of that name to set on the objects.
// Element 0 of both lists is the empty floor, never applied nor removed. Undo and redo never
// destroy objects.
namespace calvian {

struct UndoLists {
  std::vector<val::Value> undoList{val::Value()};
  std::vector<val::Value> redoList{val::Value()};
};

// Applies one entry to its objects. Handles of objects that no longer exist are passed over, as
// is a property an object refuses (with a console line). Returns false when the entry names
// objects and none of them exists any more (nothing could be done).
bool applyUndoEntry(const val::Value& entry);

// Reverses the last recorded action (a whole group, from its last entry back to step 1); the
// undone entries go into the undoTask of their redo entries. A group whose objects are all gone is
// passed over and the action before it is undone instead.
UndoLists undo(UndoLists lists);
// Re-applies the next undone action (a whole group from step 1 on), putting its undo entries back.
// A group whose objects are all gone is passed over in the same way.
UndoLists redo(UndoLists lists);

// The Undo and Redo buttons follow the lists: each is enabled exactly when there is something to
// undo (an entry above the floor) or to redo (an entry at the position after the last undo
// entry), and its tag is that entry's tip, else "INFOnadaParaDeshacer" / "INFOnadaParaRehacer".
// Returns the two tags.
struct UndoButtonTags {
  std::string undo, redo;
};
UndoButtonTags followUndoButtons(const UndoLists& lists);

// After a push: cuts redoList to the length of undoList (nothing is left to redo), then brings
// the buttons up to date and shows the new entry's tip in the tooltip.
UndoLists undoListEQUALredoList(UndoLists lists);
// Brings both buttons up to date with the lists and shows the Undo tip in the tooltip.
UndoLists updateBTNundoRedo(UndoLists lists);

// The push protocol of every recording action: appends the pairs (undo entry, redo entry) to the
// program-wide lists, numbering their steps from 1 when there are several, then runs
// undoListEQUALredoList and marks the drawing changed. A failure while recording never disturbs
// the action itself.
void recordUndo(const std::vector<std::pair<val::Value, val::Value>>& pairs);
// The same for pairs the caller gives away: a large group is recorded without copies.
void recordUndo(std::vector<std::pair<val::Value, val::Value>>&& pairs);
// The same with the steps numbered from firstStep (always, also for one pair), so that an action
// spread over several presses continues one group; 0 numbers nothing. Pairs given away are
// recorded without copies.
void recordUndo(std::vector<std::pair<val::Value, val::Value>> pairs, int firstStep);

// The program-wide lists, and storing them back.
UndoLists programUndoLists();
void storeUndoLists(UndoLists lists);

// Both lists back to the floor alone, both buttons disabled with their "nothing to" tags.
void resetUndoLists();

}  // namespace calvian
