#pragma once

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"

// The 3-D viewer's program functions, which callback texts name, and the window as the shell's
// start-up makes it.
namespace calvian::viewer3d {

// mymenubar, crearMenuDEM, mycameratoolbar (function and command forms), setearTitulo and the
// help page of the camera hint.
void registerViewerFunctions();

// Makes the hidden viewer window with the start-up's pairs and returns it.
hg::Handle createViewerWindow(const hg::PropList& pairs);
// Once the start-up has finished the window (its key handler, its close request), the camera
// tools take over from there.
void viewerWindowFinished(hg::Handle window);

// A new job holds no terrain model: the viewer forgets its record, is hidden and its axes are
// emptied, so that the terrain-model window shows it again only once a model is drawn.
void viewerNewJob();

}  // namespace calvian::viewer3d
