#pragma once

#include <filesystem>

#include "platform/value/mat_file.h"

namespace calvian::mkdata {

// The variables of <code>menu<n>.mat from data/menus/<code>menu<n>.txt. Each section is one
// menu variable, a cell array with one row per entry: label | callback | tag. The file with
// n = 1 holds the seven standard menus (file_menu, edit_menu, ver_menu, dibu_menu, calc_menu,
// layers_menu, ayuda_menu) and optionally opc_menu; a further file (n >= 2) holds newmenu
// alone, with at least one row. Labels begin with their nesting level in '>' characters
// (none for the menu title) and need a character other than '>'.
val::MatVariables menuFile(const std::filesystem::path& source);

}  // namespace calvian::mkdata
