#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "state/program_lived.h"

// The drawing editor's program-wide variables: what the press, motion and release handlers leave
// for one another and what the tool windows read and write.
namespace calvian {

// A picked point as the drawing axes report it: rows [x y z] (a raw pick has two rows, the front
// and back of the pick line; a snapped point two equal rows). Every reader takes row 1. Empty
// means "no point".
using PointRows = std::vector<std::array<double, 3>>;

// The record of a move of the selection, written at the press and read by the motion and release
// handlers. The start data is a snapshot taken at the press: every motion places the objects at
// their start plus the pointer's displacement since `pressPoint`.
struct MoveRecord {
  hg::Handles linea;       // lines and patches
  hg::Handles texto;       // texts
  hg::Handles rectangulo;  // rectangles
  hg::Handles punto;       // one-vertex lines (the rectangle selection only)
  hg::Handle handle = 0;   // the reference object, one of the moved ones
  std::array<double, 2> oldPos{0, 0};
  std::array<double, 2> pressPoint{0, 0};
  // Start data in the order linea, texto, rectangulo: x and y data for a line, the position for
  // a text or rectangle (in the first vector).
  std::vector<std::array<std::vector<double>, 2>> start;
};

// One profile placed in the plan: the profile axes laid over the frame, the frame line in the
// drawing axes and the trace line (NaN until it is picked).
struct ProfileRow {
  hg::Handle axes = 0;
  hg::Handle frame = 0;
  double trace = std::numeric_limits<double>::quiet_NaN();
};

// A drawing mode interrupted by a view mode: its name and what it had picked, given back when the
// view modes over it end.
struct SuspendedMode {
  std::string mode;
  PointRows origenSegmento;
  hg::Handles objPersistente;
};

struct EditorState {
  // What a tool asked the armed mode for: the purpose of the closed polygon ("seleccionarDatos",
  // "agregarAgujero", "definirRegionIntegracion", "seleccionarRegion") or the contour window's
  // spline ("TINlinealSpline"). Empty for the plain drawing tools; it goes when the mode ends.
  std::string pedidoDelModo;
  // The tool window that armed a region mode.
  std::string venimosDeMenu;
  // The right press that select-all hands on to the pick selection keeps the handlers it set.
  bool pulsacionCedida = false;
  // Preview objects and typed-value boxes of the pending operation.
  hg::Handles objPersistente, objPersistente2, objPersistente3;
  // Anchor of a two-press or drag operation, and the press point as the modes need it (the pan
  // stacks its pending presses here).
  PointRows origenSegmento;
  PointRows ptdown;
  // Last vertex, first vertex and line object of the polyline being built.
  PointRows ultimoPunto;
  PointRows origenPoligonal;
  hg::Handles patchPoligonal;
  // The move of the selection in progress.
  std::optional<MoveRecord> objetos;
  // Profiles placed in the plan and the current row (1-based, 0 for none).
  std::vector<ProfileRow> p_handle;
  int contador = 0;
  // The drawing mode the zoom and pan modes interrupted (none while no view mode is armed over
  // one), and the view mode the armed one was chosen over, to which its right press returns
  // (empty: the right press returns to the drawing mode).
  std::optional<SuspendedMode> suspendido;
  std::string vistaDebajo;
  // The edit box of the text being typed (0 for none).
  hg::Handle handleUItexto = 0;
  // The terrain explorer's tooltip pair in the drawing axes: the text, then its box.
  hg::Handles xplorador;
};

// Made afresh at every start of the program.
inline EditorState& editorState() {
  return programLived<EditorState>();
}

}  // namespace calvian
