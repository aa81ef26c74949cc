#pragma once

#include "platform/graphics/handle.h"
#include "platform/value/value.h"
#include "state/digitos.h"

namespace calvian {

// The main window's variables: the window (0 until it exists) and the objects in it that many
// parts reach, its toolbars and menus, and how the drawing is shown.
struct MainWindowState {
  // The window, the drawing axes, the status text, the coordinate read-out and its frame.
  hg::Handle fig = 0;
  hg::Handle ax = 0;
  hg::Handle infoHandle = 0;
  hg::Handle xbox = 0;
  hg::Handle ybox = 0;
  hg::Handle frameXY = 0;

  // The toolbar tooltip pair in the drawing axes: the text, then its box (empty when missing).
  hg::Handles letrerito;

  // Zoom factor of the texts of the drawing, the number formats and the frame capture of the
  // coordinate read-out.
  double escala = 1;
  Digitos digitos;
  bool filmar = false;

  // The toolbar button size and the lamp pictures (fields size, encendida, apagada).
  val::Value IMAGENES;
  // The six toolbars: rows of button handles (1 top row, 2 left column, 3 corner buttons, 4 to 6
  // the floating palettes).
  hg::Handles sax_botonera1, sax_botonera2, sax_botonera3, sax_botonera4, sax_botonera5,
      sax_botonera6;

  // Handles of the items of the menus, one per definition row (NaN for a separator row).
  hg::Handles file_menu, edit_menu, ver_menu, dibu_menu, calc_menu, layers_menu, ayuda_menu;

  // Toolbar k (1 to 6).
  hg::Handles& botonera(int k);
};

MainWindowState& mainWindowState();

}  // namespace calvian
