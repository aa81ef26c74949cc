#pragma once

// Delete, cut, copy and paste of the drawing selection. Nothing is destroyed: deleted and cut
// objects are hidden with UserData -2 so that undo can show them again, and the clipboard is a set
// of hidden copies in the drawing axes with UserData 0 (saved with the job).
namespace calvian {

void registerEditActions();

}  // namespace calvian
