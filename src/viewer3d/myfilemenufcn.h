#pragma once

#include <string>

#include "platform/graphics/handle.h"

// The file commands of a window: "FileSave" writes it to its file name (FileSaveAs when it has
// none); "FileSaveAs" asks for a name in the jobs folder, forces the extension ".fig" and writes
// the window there. Only a successful write gives the window its file name (FileName) and the
// jobs folder the chosen folder; a failure is shown in an error dialog. Other commands do nothing.
namespace calvian::viewer3d {

// Whether the window was written.
bool myfilemenufcn(hg::Handle hfig, const std::string& cmd);

// Writes a window as a document: its tree without the camera tools' scene lights, each axes
// with the record of its light (kSceneLightRecord) instead.
void saveDocument(hg::Handle hfig, const std::string& path);

}  // namespace calvian::viewer3d
