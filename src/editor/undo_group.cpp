#include "editor/undo_group.h"

#include <string>

#include "mainwin/undo_redo.h"

namespace calvian::editor {

using val::Value;

void UndoGroup::push(const std::vector<Pair>& pairs) {
  if (pairs.empty()) return;
  recordUndo(pairs, next_);
  next_ += static_cast<int>(pairs.size());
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
  return {u, r};
}

}  // namespace calvian::editor
