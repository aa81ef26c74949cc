#pragma once

#include <string>

// The Select menu's actions: the selection modes with the promotion of their palette button,
// select all and select nothing, and the arming of the move.
namespace calvian {

// A selection tool chosen by its callback text "k72('<action>')" changes places with the
// toolbar-2 button hosting the selection tools; the selection palette closes.
void promoteSelectionTool(const std::string& action);

void registerSelectionActions();

}  // namespace calvian
