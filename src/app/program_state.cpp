/*
 * Holds the one ProgramState, built on the first call, and looks language texts up in it.
 */
#include "app/program_state.h"

namespace calvian {

ProgramState& programState() {
  static ProgramState state;
  return state;
}

const val::Value& textoValue(std::string_view key) {
  // Static, so the reference returned for a missing key stays valid.
  static const val::Value missing;
  const val::Value* v = programState().TEXTOS.findField(key);
  return v ? *v : missing;
}

std::string texto(std::string_view key) {
  const val::Value& v = textoValue(key);
  if (v.isChar()) return v.str();
  return std::string(key);
}

}  // namespace calvian
