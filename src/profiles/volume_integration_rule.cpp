/*
 * Keeps the chosen integration rule and order in valoresPorDefecto and makes the volume window's
 * controls follow them. A control's callback stores its change first and then calls
 * applyRuleGroup, which rebuilds texts, pop-up value and enabling from the stored fields. The
 * default-values switch works both ways: ruleGroupFromChoice derives it from the stored pair, and
 * applyRuleGroup reads it back to decide whether the rest is usable.
 */
#include "profiles/volume_integration_rule.h"

#include <algorithm>
#include <iterator>

#include "mainwin/tool_window_controls.h"
#include "platform/graphics/function_registry.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::profiles {

using val::Value;

namespace {

// A missing, non-numeric or empty field counts as 1, so with neither field stored the rule and
// order are both 1 and the switch comes up on.
double stored(const char* field) {
  const Value* v = shellState().valoresPorDefecto.findField(field);
  return v && v->isNumeric() && v->numel() >= 1 ? v->number(0) : 1;
}

void store(const char* field, double value) {
  shellState().valoresPorDefecto.setField(field, Value(value));
}

bool switchOn(const dialogs::GuiHandles& h) {
  if (!h.has("radiobutton4")) return false;
  const Value v = hg::get(h["radiobutton4"], "Value");
  return v.numel() == 1 && v.number(0) != 0;
}

Value onOff(bool on) {
  return Value(on ? "on" : "off");
}

}  // namespace

double higherOrder(double order) {
  for (double o : kIntegrationOrders)
    if (o > order) return o;
  return kIntegrationOrders[std::size(kIntegrationOrders) - 1];
}

// The table ascends, so the last entry under the order wins: 6 gives 5, and 5 gives 2. Nothing
// lies under 1, which returns the starting entry, 1.
double lowerOrder(double order) {
  double below = kIntegrationOrders[0];
  for (double o : kIntegrationOrders)
    if (o < order) below = o;
  return below;
}

void applyRuleGroup(const dialogs::GuiHandles& h) {
  const bool usable = !switchOn(h) && !drawingState().puntosDatoMDT.empty();
  const double order = stored("OrdenIntegracion");
  setIf(h, "popupmenu5", "Value", Value(stored("ReglaIntegracion")));
  setIf(h, "text11", "String", Value(texto("OrdenIntegracion") + val::num2str(order)));
  setAll(h, {"text10", "popupmenu5", "text11"}, "Enable", onOff(usable));
  setIf(h, "pushbutton4", "Enable", onOff(usable && order < 7));
  setIf(h, "pushbutton8", "Enable", onOff(usable && order > 1));
}

void ruleGroupFromChoice(const dialogs::GuiHandles& h) {
  const bool defaults = stored("ReglaIntegracion") == 1 && stored("OrdenIntegracion") == 1;
  // Set before applyRuleGroup, which reads the switch to decide what to enable.
  setIf(h, "radiobutton4", "Value", Value(defaults ? 1.0 : 0.0));
  applyRuleGroup(h);
}

void registerRuleGroupFunction() {
  hg::registerFunction(kRuleGroupFunction, [](const std::vector<Value>&, const hg::CallContext&) {
    const dialogs::GuiHandles h = toolWindowHandles(toolWindows().vol_fig);
    if (!h.empty()) ruleGroupFromChoice(h);
  });
}

void ruleChosen(const dialogs::GuiHandles& h) {
  if (h.has("popupmenu5")) store("ReglaIntegracion", hg::get(h["popupmenu5"], "Value").number(0));
  if (stored("OrdenIntegracion") > 7) store("OrdenIntegracion", 7);
  applyRuleGroup(h);
}

void orderUp(const dialogs::GuiHandles& h) {
  store("OrdenIntegracion", higherOrder(stored("OrdenIntegracion")));
  applyRuleGroup(h);
}

void orderDown(const dialogs::GuiHandles& h) {
  store("OrdenIntegracion", lowerOrder(stored("OrdenIntegracion")));
  applyRuleGroup(h);
}

void defaultRuleSwitched(const dialogs::GuiHandles& h) {
  // Switching on overwrites the stored choice with 1 and 1. Switching off stores nothing and just
  // makes the controls usable again.
  if (switchOn(h)) {
    store("ReglaIntegracion", 1);
    store("OrdenIntegracion", 1);
  }
  applyRuleGroup(h);
}

}  // namespace calvian::profiles
