#pragma once

#include <string>

#include "platform/graphics/handle.h"

// The file commands of a window: "FileSave" writes it to its file name (FileSaveAs when it has
// none); "FileSaveAs" asks for a name in the jobs folder, forces the extension ".fig" and writes
// the window there. Only a successful write gives the window its file name (FileName) and the
// jobs folder the chosen folder; a failure is shown in an error dialog. "FilePost" hides the
// "Pre&ferences..." rows of the window's "&File" menus; "FileOpen" asks for a saved view and
// opens it as the viewer's Open does; "FileExport" runs the file menu's export dialog on the
// window. Commands are compared exactly; other commands do nothing.
namespace calvian::viewer3d {

// Whether the window was written.
bool myfilemenufcn(hg::Handle hfig, const std::string& cmd);

// Writes a window as a document: its tree without the camera tools' scene lights, each axes
// with the record of its light (kSceneLightRecord) instead.
void saveDocument(hg::Handle hfig, const std::string& path);

}  // namespace calvian::viewer3d
