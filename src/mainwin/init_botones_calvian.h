#pragma once

#include <string>
#include <vector>

#include "mainwin/cargo_imagenes.h"
#include "platform/graphics/handle.h"

// The six toolbars of the main window. A toolbar is no container: it is a row or column of
// separate push buttons placed by pixel position, known to the rest of the program as the
// program-wide rows of handles sax_botonera1 ... sax_botonera6. A button's picture is its only
// face; its tag is the language key of its tooltip, which pointer tracking shows.
namespace calvian {

// One row of a toolbar definition.
struct ToolbarButtonDef {
  std::string nombreBoton;    // field of IMAGENES holding the picture
  std::string accion;         // callback text
  std::string help;           // tooltip key, the button's tag
  std::string BotonAsociado;  // toolbar 3 only: tag of its toolbar-2 button
};

// The rows of botonera<k> (k 1 to 6). Throws Error unless the definition is a cell array of 3
// columns (4 for toolbar 3) of texts.
std::vector<ToolbarButtonDef> toolbarRows(const val::Value& botonera, int k);

// Builds the six toolbars in the main window from botones.mat (the given file contents), sets
// sax_botonera1 ... sax_botonera6 and the Undo and Redo buttons BTNUndo and BTNRedo (the
// toolbar-1 buttons tagged INFOnadaParaDeshacer and INFOnadaParaRehacer). A toolbar-3 row that
// names no toolbar-2 button makes no button and leaves no gap in sax_botonera3.
void initBotonesCalvian(const ImagenesFile& file);
// The same, reading botones.mat.
void initBotonesCalvian();

}  // namespace calvian
