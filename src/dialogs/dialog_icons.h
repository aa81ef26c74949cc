#pragma once

#include <string_view>

#include "platform/value/value.h"

namespace calvian::dialogs {

// A dialog icon: an indexed image (indices into the table, 1-based) and its 256-row colour
// table of red, green and blue in 0..1.
struct DialogIcon {
  val::Value data;
  val::Value map;
};

// The program's own pictures of the standard dialog icons "error", "warn", "help", "info" and
// "quest". Their background pixels use the one table row that the dialogs replace by the window
// colour: row 146 for "error" and "info", row 256 for the others. Throws Error for another kind.
DialogIcon standardDialogIcon(std::string_view kind);

// The table row that stands for the background of a kind's picture.
int backgroundRow(std::string_view kind);

}  // namespace calvian::dialogs
