#pragma once

#include <utility>
#include <vector>

#include "platform/value/value.h"

// The undo pairs of one edit, pushed as they come (an edit may push at several presses): their
// steps are numbered 1, 2, ... across all pushes, so that one undo takes the whole edit back.
//   UndoGroup group;          // at the edit's first press
//   group.push({{u1, r1}});   // step 1
//   group.push({{u2, r2}});   // step 2, at a later press
namespace calvian::editor {

class UndoGroup {
 public:
  using Pair = std::pair<val::Value, val::Value>;
  // Records the pairs (the redo list is cut, the buttons updated); a failure while recording
  // leaves the edit done and is reported on the console only.
  void push(std::vector<Pair> pairs);
  int nextStep() const { return next_; }
  void restart() { next_ = 1; }

 private:
  int next_ = 1;
};

// An undo entry for new objects (undo hides them, redo shows them again on the layer).
UndoGroup::Pair newObjectPair(double handle, const char* op, double layer);

}  // namespace calvian::editor
