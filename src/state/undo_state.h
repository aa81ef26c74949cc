#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// Undo and redo: parallel lists of entries (records); element 0 is the empty floor, which is
// never applied nor removed. The two toolbar buttons follow the lists.
struct UndoState {
  std::vector<val::Value> undoList{val::Value()};
  std::vector<val::Value> redoList{val::Value()};
  hg::Handle BTNUndo = 0;
  hg::Handle BTNRedo = 0;
};

UndoState& undoState();

}  // namespace calvian
