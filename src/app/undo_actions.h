#pragma once

// The actions of the Undo and Redo buttons and menu items: "deshacer" and "rehacer" run undo or
// redo on the program-wide lists and bring both buttons and the tooltip up to date.
namespace calvian {

void deshacer();
void rehacer();

}  // namespace calvian
