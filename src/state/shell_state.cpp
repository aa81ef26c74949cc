#include "state/shell_state.h"

namespace calvian {

using val::Value;

double preference(const char* field, double fallback) {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* v = prefs.isStruct() ? prefs.findField(field) : nullptr;
  return v && v->isNumeric() && !v->isEmpty() ? v->number(0) : fallback;
}

void setPreference(const char* field, Value value) {
  Value& prefs = shellState().valoresPorDefecto;
  if (!prefs.isStruct()) prefs = Value::structure();
  prefs.setField(field, std::move(value));
}

bool annotationsShown() {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* v = prefs.isStruct() ? prefs.findField("acotaciones") : nullptr;
  // Shown unless the preference says otherwise: a missing one is the shipped default.
  return !v || !v->isText("ocultar");
}

}  // namespace calvian
