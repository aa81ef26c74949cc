#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The number display formats of the drawing: a rounding factor (100 rounds to hundredths) and a
// print format per quantity: coordinates X, Y, Z, distances D, angles A, slopes P and errors E.
struct Digitos {
  double X = 100, Y = 100, Z = 100, D = 100, A = 100, P = 100, E = 100;
  std::string formatX = "%5.2f";
  std::string formatY = "%5.2f";
  std::string formatZ = "%5.2f";
  std::string formatD = "%5.2f";
  std::string formatA = "%5.2fº";
  std::string formatP = "%5.2f%%";
  std::string formatE = "%5.2f";
};

// The program-wide variables shared by every part of the program, under the names the program
// has always used. Each subsystem adds the members it owns; nothing else is global.
struct ProgramState {
  // Language texts of the current language (<Idioma>.mat) and the preferences (default.mat).
  val::Value TEXTOS;
  val::Value valoresPorDefecto;

  // The main window (0 until it exists) and the objects in it that many parts reach: the drawing
  // axes, the status text, the coordinate read-out and its frame.
  hg::Handle fig = 0;
  hg::Handle ax = 0;
  hg::Handle infoHandle = 0;
  hg::Handle xbox = 0;
  hg::Handle ybox = 0;
  hg::Handle frameXY = 0;

  // The current interaction mode ("" when idle); it also carries the path of a file to open and
  // "salir" while the exit waits for a save.
  std::string OpEnDibujo;
  // The drawing has changes that no save has stored yet.
  bool DebeGuardar = false;
  // The full path of the job file, or the text SINTITULO while the job has none.
  std::string nombreTrabajo;
  // The converter parameters of the next export (" -acad<release> -dwg" or " -dxf"): empty at
  // start, set by the release actions, kept for the rest of the run.
  std::string DXF2DWGparameters;

  // Undo and redo: parallel lists of entries (records); element 0 is the empty floor, which is
  // never applied nor removed.
  std::vector<val::Value> undoList{val::Value()};
  std::vector<val::Value> redoList{val::Value()};
  hg::Handle BTNUndo = 0;
  hg::Handle BTNRedo = 0;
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

  // The job: selected data points as rows [x y z owner], the objects owning the terrain-model
  // data points, the variogram record, one visibility flag per layer, the extent of the data.
  std::vector<std::array<double, 4>> seleccionados;
  hg::Handles puntosDatoMDT;
  val::Value variograma;
  std::vector<double> layersVisibles{1.0};
  std::array<double, 2> RangoValoresX{-1, 20};
  std::array<double, 2> RangoValoresY{-1, 20};
  // Values that undo entries may restore by name: the spline contour handles and the dams.
  val::Value H_TINspline;
  val::Value Represas;

  // The tool windows (0 while their subsystem has not made them).
  hg::Handle cniv_fig = 0, perf_fig = 0, vol_fig = 0, figuraMDT = 0, mdt_fig = 0, acot_fig = 0,
             redond_fig = 0;

  // Toolbar k (1 to 6).
  hg::Handles& botonera(int k);
};

// The one instance.
ProgramState& programState();

// The language text of a key as one line of text; the key itself when the text is missing, so a
// missing translation shows up without breaking anything.
std::string texto(std::string_view key);
// The language text of a key as stored (a text, a padded block, or a list of texts); an empty
// value when missing.
const val::Value& textoValue(std::string_view key);

// Every action that changes the drawing (editing, drawing, import, calculation results, undo and
// redo) calls this, so that discarding the job asks to save it first.
void drawingChanged();

}  // namespace calvian
