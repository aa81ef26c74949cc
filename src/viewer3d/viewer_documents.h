#pragma once

// The document actions of the viewer window: open a saved 3-D view, save the view as a
// document (with the terrain model and hidden copies of the drop paths, cut areas and contour
// lines), export it as a picture, copy it to the clipboard.
namespace calvian::viewer3d {

// Asks for a ".fig" file in the jobs folder and hands it to the shell's 'reabrirFig'.
void opendoc();
// Gathers the results into the viewer axes and runs Save As on the viewer window. Results are
// the objects of the drawing, or, when the drawing has none, the copies the axes already hold:
// old copies are replaced only by new ones.
void savedoc();
void fileexport();
// A picture of the window on the clipboard, then the information dialog.
void copyclipboard();

}  // namespace calvian::viewer3d
