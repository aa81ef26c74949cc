#pragma once

#include <string>
#include <vector>

#include "mainwin/make_menu.h"

// The menu bar of the main window, built anew from the menu files of the current language.
namespace calvian {

// The rows appended to the File menu for the recent-file list of the preferences: each distinct
// path once (at the place of its last occurrence), numbered n from 1 in that reduced list;
// entries whose file name is empty, "1" (an empty slot) or ".tmt" are skipped; a separator comes
// before the first listed file. A row's label is ">" and the file name with its extension (shown
// as written), its callback "k72('ReabrirTrabajo<n>')" and its tag the full path.
std::vector<MenuRow> recentFileRows(const std::vector<std::string>& ultimosArchivos);

// The message of a further menu file's row whose label has nothing but ">" (row from 1).
std::string emptyLabelMessage(std::size_t row, const std::string& label);

// crearMenues: builds the menus from <Idioma>menu1.mat (and <Idioma>menu2.mat, 3, ... while they
// exist) of the share folder, adds the recent files to the File menu, sets the grid and
// dimension item labels from the preferences, disables the items that need the DXF/DWG converter
// when it cannot be found, then deletes the menus the window had before. When the first menu file
// cannot be read an error dialog is shown and the old menus stay.
void crearMenues();

}  // namespace calvian
