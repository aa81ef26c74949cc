#pragma once

// 'reabrirFig': brings back a saved 3-D view, whose path is in OpEnDibujo. The file is read and
// checked first: a missing or bad file, or one without the 3-D axes, is reported in an error
// dialog and changes nothing. Then the save-changes question; its No, or a completed save, go
// on. The plan is emptied, the saved axes replace the viewer's, their terrain model becomes the
// current one, their hidden drop paths, cut areas and contour lines become the current results,
// and the terrain-model window is set so that only the display of the model can be changed. The
// job stays untitled; the title names the 3-D file.
namespace calvian {

void reabrirFig();

}  // namespace calvian
