#pragma once

#include <string>

#include "platform/value/value.h"

namespace calvian {

// The application shell's variables: texts, preferences, the current mode and the job's name.
struct ShellState {
  // Language texts of the current language (<Idioma>.mat) and the preferences (default.mat).
  val::Value TEXTOS;
  val::Value valoresPorDefecto;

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
};

ShellState& shellState();

// The number a preference holds, or `fallback` while it is missing, empty or not a number.
double preference(const char* field, double fallback);
// Stores a preference; preferences that are not a structure yet become one.
void setPreference(const char* field, val::Value value);

// Whether the plan shows its annotations (dimensions, elevation labels: objects of userdata -1):
// View › Dimensions turns them off and on.
bool annotationsShown();

// Every action that changes the drawing (editing, drawing, import, calculation results, undo and
// redo) calls this, so that discarding the job asks to save it first.
void drawingChanged();

}  // namespace calvian
