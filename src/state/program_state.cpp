/*
 * Holds the program's shared state in one function-local static, built on the first call. The
 * group accessors return base parts of that same record, so a change made through shellState() is
 * seen through programState() as well. The text lookups and the unsaved-changes flag work on its
 * shell part.
 */
#include "state/program_state.h"

#include "platform/value/error.h"

namespace calvian {

ProgramState& programState() {
  static ProgramState state;
  return state;
}

ShellState& shellState() {
  return programState();
}
MainWindowState& mainWindowState() {
  return programState();
}
UndoState& undoState() {
  return programState();
}
DrawingState& drawingState() {
  return programState();
}
TerrainState& terrainState() {
  return programState();
}
ContourState& contourState() {
  return programState();
}
ToolWindowsState& toolWindows() {
  return programState();
}
VolumesState& volumesState() {
  return programState();
}

// Toolbars count from 1 to 6; any other number throws, as there is no handle list to refer to.
hg::Handles& MainWindowState::botonera(int k) {
  switch (k) {
    case 1:
      return sax_botonera1;
    case 2:
      return sax_botonera2;
    case 3:
      return sax_botonera3;
    case 4:
      return sax_botonera4;
    case 5:
      return sax_botonera5;
    case 6:
      return sax_botonera6;
  }
  throw Error("there is no toolbar " + std::to_string(k));
}

val::Value builtInLineType() {
  val::Value type = val::Value::structure();
  type.setField("LineWidth", val::Value(0.5));
  type.setField("LineStyle", val::Value::cellOfTexts({"-"}));
  type.setField("Color", val::Value::row({0, 0, 0}));
  return type;
}

const val::Value& textoValue(std::string_view key) {
  // Static because the caller gets a reference, which must outlive this call.
  static const val::Value missing;
  const val::Value* v = shellState().TEXTOS.findField(key);
  return v ? *v : missing;
}

std::string texto(std::string_view key) {
  const val::Value& v = textoValue(key);
  // A stored value that is not plain text, such as a list, also gives the key; textoValue returns
  // it whole.
  if (v.isChar()) return v.str();
  return std::string(key);
}

void drawingChanged() {
  shellState().DebeGuardar = true;
}

}  // namespace calvian
