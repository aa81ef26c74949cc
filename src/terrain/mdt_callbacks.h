#pragma once

#include <string>

#include "dialogs/gui_handles.h"
#include "platform/value/value.h"

// The callbacks of the terrain-model window, each given the window's handles record.
namespace calvian::terrain {

// Draw: the display controls, the overlay switches, the grid (recomputed when the record is out
// of date) and the drawing in the 3-D window.
void dibujar(const dialogs::GuiHandles& h);
// The record in the 3-D window in the chosen style, with the exaggeration, the reference mesh
// and the view the more-detail button saved.
void desplegarZI(const dialogs::GuiHandles& h);
// More detail: 10 more cells and a recomputation in the same view, up to 70; then disabled.
void masDetalle(const dialogs::GuiHandles& h);
// The next colormap of the cycle for the 3-D window.
void siguienteColormap(const dialogs::GuiHandles& h);
std::string nextColormap(const std::string& current);

// The reference choice, its switch and Agregar.
void elegirReferencia(const dialogs::GuiHandles& h);
void verReferencia(const dialogs::GuiHandles& h);
void agregarReferencia(const dialogs::GuiHandles& h);

// The axes decoration: axis is 0, 1, 2 for X, Y, Z.
void verGrilla(const dialogs::GuiHandles& h, int axis);
void marcasGrilla(const dialogs::GuiHandles& h, int axis);
void rangoEje(const dialogs::GuiHandles& h, int axis);
void etiquetaEje(const dialogs::GuiHandles& h, int axis);
void barraDeColores(const dialogs::GuiHandles& h);
void exageracion(const dialogs::GuiHandles& h);
void verFondo(const dialogs::GuiHandles& h);

// The data, method and style controls and the overlay switches.
void definirDatos(const dialogs::GuiHandles& h);
void elegirMetodo(const dialogs::GuiHandles& h);
void elegirEstilo(const dialogs::GuiHandles& h);
void siguienteEstilo(const dialogs::GuiHandles& h);
void verCurvas(const dialogs::GuiHandles& h);
void verDesmontes(const dialogs::GuiHandles& h);
void animarGotas(const dialogs::GuiHandles& h);
void verRepresas(const dialogs::GuiHandles& h);

}  // namespace calvian::terrain
