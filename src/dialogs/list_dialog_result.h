#pragma once

#include <vector>

namespace calvian::dialogs {

// What a list dialog answers: the numbers (1-based) of the items chosen and whether the user
// confirmed (1) or not (0).
struct ListdlgResult {
  std::vector<int> selection;
  int value = 0;
  bool ok() const { return value == 1; }
};

// The root's application data `ListDialogAppData` (fields `value`, then `selection`), through
// which the OK and Cancel buttons of the list dialogs hand their outcome to the waiting dialog.
void writeListDialogAppData(int value, const std::vector<int>& selection);
// Reads and removes it; without it (the window was closed another way): no selection and 0.
ListdlgResult takeListDialogAppData();

}  // namespace calvian::dialogs
