/*
 * Numbers the undo pairs of one edit in a running sequence and builds the pair for new objects,
 * whose undo and redo halves name the same handle.
 */
#include "editor/undo_group.h"

#include <string>

#include "mainwin/undo_redo.h"

namespace calvian::editor {

using val::Value;

void UndoGroup::push(std::vector<Pair> pairs) {
  if (pairs.empty()) return;
  // The size is read before the move below, which may leave pairs empty.
  const int count = static_cast<int>(pairs.size());
  recordUndo(std::move(pairs), next_);
  // Pushes of 2 pairs and then 1 start at steps 1 and 3.
  next_ += count;
}

UndoGroup::Pair newObjectPair(double handle, const char* op, double layer) {
  Value u = Value::structure();
  u.setField("handles", Value(handle));
  u.setField("action", Value("delete"));
  u.setField("tip", Value(std::string("UNDO") + op));
  Value r = Value::structure();
  r.setField("handles", Value(handle));
  r.setField("visible", Value("on"));
  r.setField("userdata", Value(layer));
  r.setField("tip", Value(std::string("REDO") + op));
  return {std::move(u), std::move(r)};
}

}  // namespace calvian::editor
