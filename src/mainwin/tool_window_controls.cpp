/*
 * Lets callers work on windows, controls and layer preferences that may not exist yet: lookups
 * fall back to an empty record or a default, and setters pass over absent tags.
 */
#include "mainwin/tool_window_controls.h"

#include "platform/graphics/object_api.h"
#include "state/shell_state.h"

namespace calvian {

dialogs::GuiHandles toolWindowHandles(hg::Handle window) {
  if (window == hg::kRoot || !hg::ishandle(window)) return dialogs::GuiHandles();
  return dialogs::GuiHandles::of(window);
}

double roleLayer(const char* field) {
  // This refers to the shared preferences themselves, so a read can add the missing field, or
  // replace a value that is not a structure.
  val::Value& prefs = shellState().valoresPorDefecto;
  if (!prefs.isStruct()) prefs = val::Value::structure();
  if (!prefs.findField(field)) {
    const val::Value* layer = prefs.findField("layer");
    prefs.setField(field, layer ? *layer : val::Value(1.0));
  }
  const val::Value& v = prefs.field(field);
  // A field that is empty or not numeric reads as 1 and stays stored as it is.
  return v.isNumeric() && !v.isEmpty() ? v.number(0) : 1.0;
}

void setIf(const dialogs::GuiHandles& handles, const char* tag, const hg::PropList& props) {
  if (handles.has(tag)) hg::set(handles[tag], props);
}

void setIf(const dialogs::GuiHandles& handles, const char* tag, const char* property,
           const val::Value& value) {
  if (handles.has(tag)) hg::set(handles[tag], property, value);
}

void setAll(const dialogs::GuiHandles& handles, std::initializer_list<const char*> tags,
            const char* property, const val::Value& value) {
  for (const char* tag : tags) setIf(handles, tag, property, value);
}

}  // namespace calvian
