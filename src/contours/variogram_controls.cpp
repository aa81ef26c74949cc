#include "contours/variogram_controls.h"

#include <cmath>
#include <limits>
#include <optional>

#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "platform/value/text_number.h"
#include "state/terrain_state.h"
#include "state/tool_windows_state.h"
#include "terrain/calcular_variograma.h"
#include "terrain/method_switch.h"
#include "terrain/variogram_fields.h"

namespace calvian::contours {

using dialogs::GuiHandles;
using val::Value;

namespace {

const std::initializer_list<const char*> kTyped = {"popupmenu2", "edit4",  "edit5",
                                                   "text9",      "text10", "text11"};

// The record the block edits, with the model the pop-up shows (the one every window then
// uses); a new typed one (Sill 1, Range 1) when there is none.
Value& variogramRecord(const GuiHandles& h) {
  Value& v = terrainState().variograma;
  const double model = terrain::selectedModel(h);
  if (!v.isStruct()) v = terrain::typedVariogram(1, 1, model);
  terrain::applyShownModel(v, model, true);
  return v;
}

// The number of a typed text, NaN when it is not one number.
double typedNumber(const std::string& text) {
  const std::optional<Value> v = val::str2num(text);
  if (!v || v->isChar() || v->numel() != 1) return std::numeric_limits<double>::quiet_NaN();
  return v->number(0);
}

void estimated(hg::Handle, GuiHandles& h) {
  // The choice as the press found it, put back when no estimate comes of it (the question
  // answered Cancel, the fit failed or its user cancelled it), so the estimate can be asked again.
  const Value specifiedBefore = hg::get(h["radiobutton8"], "Value");
  const Value typedBefore = hg::get(h["edit4"], "Enable");
  const bool asked = hg::get(h["radiobutton7"], "Value").number(0) == 1;
  setIf(h, "radiobutton8", "Value", Value(0.0));
  setAll(h, kTyped, "Enable", Value("off"));
  if (!terrain::calcularVariograma(h) && asked) {
    setIf(h, "radiobutton7", "Value", Value(0.0));
    setIf(h, "radiobutton8", "Value", specifiedBefore);
    setAll(h, kTyped, "Enable", typedBefore);
  }
  const Value& v = terrainState().variograma;
  const bool range = v.isStruct() && v.findField("Range");
  setIf(h, "pushbutton4", "Enable", Value(range ? "on" : "off"));
  terrain::verSiHabilito(h);
}

void specified(hg::Handle hObject, GuiHandles& h) {
  const bool on = hg::get(hObject, "Value").number(0) == 1;
  if (on) setIf(h, "radiobutton7", "Value", Value(0.0));
  setAll(h, kTyped, "Enable", Value(on ? "on" : "off"));
}

void model(hg::Handle, GuiHandles& h) {
  variogramRecord(h);
  terrainState().matrixA = Value();
}

void typedField(hg::Handle hObject, GuiHandles& h, const char* field) {
  variogramRecord(h).setField(field, Value(typedNumber(hg::get(hObject, "String").str())));
  terrainState().matrixA = Value();
  terrain::verSiHabilito(h);
}

// A field of a variogram record holding one finite number.
const Value* numberField(const Value& v, const char* field) {
  const Value* f = v.isStruct() ? v.findField(field) : nullptr;
  return f && f->isNumeric() && f->numel() == 1 && std::isfinite(f->number(0)) ? f : nullptr;
}

}  // namespace

void showSavedVariogram() {
  GuiHandles h = toolWindowHandles(toolWindows().cniv_fig);
  if (h.empty()) return;
  const Value& v = terrainState().variograma;
  const Value* range = numberField(v, "Range");
  const Value* sill = numberField(v, "Sill");
  if (range && sill) {
    setIf(h, "edit4", "String", Value(val::num2str(range->number(0), 15)));
    setIf(h, "edit5", "String", Value(val::num2str(sill->number(0), 15)));
    // The model list shows the saved model, which a calculation from the typed fields uses.
    if (const Value* model = numberField(v, "model")) {
      const double n = model->number(0);
      const std::size_t count = terrain::shownModelNames(h).size();
      if (n >= 1 && n <= static_cast<double>(count) && n == std::floor(n))
        setIf(h, "popupmenu2", "Value", Value(n));
    }
    setIf(h, "radiobutton8", "Value", Value(1.0));
    setIf(h, "radiobutton7", "Value", Value(0.0));
    setAll(h, kTyped, "Enable", Value("on"));
  }
  // The dimension window keeps the elevation choice the reopen's data gave it.
  const GuiHandles acot = toolWindowHandles(toolWindows().acot_fig);
  hg::PropList elevation;
  if (acot.has("checkbox4"))
    elevation = {{"Enable", hg::get(acot["checkbox4"], "Enable")},
                 {"Value", hg::get(acot["checkbox4"], "Value")}};
  terrain::verSiHabilito(h);
  if (!elevation.empty()) setIf(acot, "checkbox4", elevation);
}

void addVariogramCallbacks(const std::function<void(std::string, ControlCallback)>& add) {
  for (const char* tag : {"radiobutton7", "radiobutton8", "popupmenu2", "edit4", "edit5"})
    terrain::registerContourControl(tag);
  add("radiobutton7_Callback", estimated);
  add("radiobutton8_Callback", specified);
  add("popupmenu2_Callback", model);
  add("edit4_Callback", [](hg::Handle hObject, GuiHandles& h) { typedField(hObject, h, "Range"); });
  add("edit5_Callback", [](hg::Handle hObject, GuiHandles& h) { typedField(hObject, h, "Sill"); });
}

}  // namespace calvian::contours
