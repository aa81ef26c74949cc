/*
 * Puts the five tool windows back to their starting state, with no data points defined: define
 * buttons read "Definir" again, lamps are hidden, lists are refilled and the controls that depend
 * on data are disabled. Each function fetches its window's handles through toolWindowHandles and
 * returns at once when there are none. haySeleccionados is the counterpart that enables many of
 * the same controls, so a control added to one usually needs a look at the other. The layer lists
 * come from roleLayer, which inicializoBotones also calls directly.
 */
#include "mainwin/cargo_imagenes.h"
#include "mainwin/layer_donde.h"
#include "mainwin/tool_window_controls.h"
#include "mainwin/tool_window_state.h"
#include "platform/graphics/function_registry.h"
#include "platform/graphics/object_api.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian {
namespace {

using dialogs::GuiHandles;
using val::Value;

const Value kOff("off");

Value textOf(const char* key) {
  return Value(texto(key));
}

// Builds the entries of a layer popup from the layer that the given field assigns to a role.
Value layerList(const char* field) {
  return Value::cellOfTexts(layerDondeEntries(roleLayer(field)));
}

void contourWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().cniv_fig);
  if (h.empty()) return;
  setIf(h, "pushbutton10", "String", textOf("Definir"));
  setIf(h, "togglebutton1", "Visible", kOff);
  setIf(h, "radiobutton1", {{"String", layerList("layerCNivel")}, {"Enable", "off"}});
  setAll(h, {"radiobutton7", "radiobutton8"}, "Value", Value(0.0));
  setAll(h, {"radiobutton7", "radiobutton8"}, "Enable", kOff);
  // The model list starts on the spherical model, the default of a typed variogram.
  setIf(h, "popupmenu2",
        {{"String", textoValue("ModelosVariograma")}, {"Value", 4.0}, {"Enable", "off"}});
  // These two fields show a prompt text while disabled, unlike edit1 to edit3, which are emptied.
  setIf(h, "edit4", {{"String", textOf("ValorDeAlcance")}, {"Enable", "off"}});
  setIf(h, "edit5", {{"String", textOf("ValorDeMeseta")}, {"Enable", "off"}});
  setAll(h, {"edit1", "edit2", "edit3"}, "String", Value(""));
  // haySeleccionados enables the entries up to pushbutton18 again; those from text6 onwards are
  // not touched there.
  setAll(h, {"edit1",        "edit2",        "edit3",        "text1",        "text2",
             "text3",        "text4",        "popupmenu1",   "text5",        "text13",
             "text19",       "pushbutton21", "pushbutton12", "pushbutton13", "pushbutton14",
             "pushbutton15", "pushbutton16", "pushbutton17", "pushbutton18", "text6",
             "text9",        "text10",       "text11",       "pushbutton2",  "pushbutton3",
             "pushbutton6",  "pushbutton4",  "pushbutton19", "pushbutton20", "pushbutton24"},
         "Enable", kOff);
  setIf(h, "radiobutton4", {{"Value", 1.0}, {"Enable", "off"}});
  // The line types the user built stay for the whole run, whatever job comes.
  setAll(h, {"text14", "text15", "text17", "frame7", "frame8", "pushbutton7", "pushbutton11"},
         "Visible", kOff);
  // Hidden and disabled separately, so showing these buttons again does not by itself make them
  // usable.
  setAll(h, {"pushbutton7", "pushbutton11"}, "Enable", kOff);
  // The list shrinks to one entry, so the selection is set to 1 in the same step to stay inside
  // it.
  setIf(h, "popupmenu6",
        {{"Visible", "off"}, {"String", Value::cellOfTexts({"0.0"})}, {"Value", 1.0}});
  setIf(h, "checkbox4", {{"Value", 0.0}, {"Enable", "off"}});
}

void volumeWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().vol_fig);
  if (h.empty()) return;
  // Back to the first entry, since the refilled layer list may be shorter than the old selection
  // index.
  setIf(h, "popupmenu2", {{"String", layerList("layerDesmonte")}, {"Value", 1.0}});
  setIf(h, "pushbutton1", "String", textOf("Definir"));
  setIf(h, "togglebutton1", "Visible", kOff);
  setIf(h, "popupmenu4", "String", textoValue("NivelReferencia"));
  setAll(h, {"radiobutton1", "radiobutton3"}, "Value", Value(0.0));
  setIf(h, "popupmenu5", "Value", Value(1.0));
  setIf(h, "popupmenu4", "Value", Value(1.0));
  // haySeleccionados enables radiobutton3 whenever the window exists, but most of the others only
  // when something is selected.
  setAll(h, {"popupmenu1",  "text2",       "text3",        "pushbutton2",  "text5",
             "text9",       "pushbutton5", "pushbutton6",  "radiobutton1", "radiobutton3",
             "popupmenu5",  "text10",      "text11",       "pushbutton4",  "pushbutton8",
             "pushbutton9", "popupmenu3",  "radiobutton4", "popupmenu2",   "popupmenu4"},
         "Enable", kOff);
  // The integration group shows the stored rule and order, the ones a calculation will use.
  if (const auto* group = hg::findFunction("volumeRuleGroupFromChoice")) (*group)({}, {});
}

// The copy button's picture while there is no profile to copy; kept as it is when the icon
// file lacks it.
void copyButtonOff(hg::Handle button) {
  // A failure to load the icons must not stop the reset, so it is swallowed and the button is
  // still disabled below.
  try {
    // The loaded images are held in a local object because icon points into them until the picture
    // is set.
    const auto images = cargo_imagenes();
    const Value* icon = images.IMAGENES.findField("copyclipboardOFF");
    if (icon) hg::set(button, "CData", *icon);
  } catch (const std::exception&) {
  }
  hg::set(button, "Enable", kOff);
}

void profileWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().perf_fig);
  if (h.empty()) return;
  setIf(h, "popupmenu3", "String", layerList("layerPerfiles"));
  setIf(h, "pushbutton1", "String", textOf("Definir"));
  setIf(h, "togglebutton1", "Visible", kOff);
  setIf(h, "text8", "String", textOf("DatosAUsar"));
  setIf(h, "popupmenu2", "String", textoValue("NivelReferencia"));
  setIf(h, "edit1", {{"Enable", "off"}, {"String", ""}});
  // The button is looked up only after has() confirms it, as h[...] is used directly here and not
  // through setIf.
  if (h.has("pushbutton17")) copyButtonOff(h["pushbutton17"]);
  setAll(h, {"radiobutton4", "popupmenu1",   "text2",        "text12",       "text14",
             "text13",       "pushbutton2",  "pushbutton5",  "text3",        "text4",
             "text5",        "text7",        "text9",        "text15",       "pushbutton3",
             "pushbutton6",  "pushbutton7",  "pushbutton8",  "pushbutton9",  "pushbutton10",
             "pushbutton11", "pushbutton12", "pushbutton14", "pushbutton15", "pushbutton16",
             "pushbutton18", "radiobutton1", "radiobutton2", "radiobutton5", "listbox1",
             "popupmenu3",   "popupmenu2"},
         "Enable", kOff);
}

void terrainWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().mdt_fig);
  if (h.empty()) return;
  // The define button is switched on explicitly while nearly all the rest goes off, as it is the
  // way into this window without data.
  setIf(h, "pushbutton1", {{"String", textOf("Definir")}, {"Enable", "on"}});
  setIf(h, "togglebutton1", "Visible", kOff);
  setIf(h, "popupmenu3",
        {{"String", textoValue("NivelReferencia")}, {"Value", 1.0}, {"Enable", "off"}});
  setIf(h, "text1", "Enable", Value("on"));
  // Cleared as well as disabled, so no choice from the previous job shows when the buttons are
  // enabled again.
  setAll(h,
         {"radiobutton1", "radiobutton2", "radiobutton3", "radiobutton16", "radiobutton7",
          "radiobutton17"},
         "Value", Value(0.0));
  setAll(h, {"popupmenu1",   "text2",        "pushbutton14",  "pushbutton13", "radiobutton1",
             "radiobutton2", "radiobutton3", "radiobutton16", "radiobutton7", "radiobutton17",
             "pushbutton12", "pushbutton30", "pushbutton31",  "pushbutton32", "slider1",
             "text3",        "text4",        "text5",         "text6",        "text7"},
         "Enable", kOff);
}

void dimensionWindow() {
  const GuiHandles h = toolWindowHandles(toolWindows().acot_fig);
  if (h.empty()) return;
  // haySeleccionados later changes only Enable on these two boxes, so the values set here,
  // checkbox3 ticked and checkbox4 clear, are what the user first finds.
  setIf(h, "checkbox3", {{"Value", 1.0}, {"Enable", "off"}});
  setIf(h, "checkbox4", {{"Value", 0.0}, {"Enable", "off"}});
}

}  // namespace

// The contour and volume resets each have their own try block, so a failure in one does not keep
// the others from running. The last three windows have none: an exception there leaves this
// function and skips the windows after it.
void inicializoBotones() {
  try {
    contourWindow();
  } catch (const std::exception&) {
  }
  // The result is dropped. Calling it here resolves the role's layer even when the volume window
  // is not open, a case in which volumeWindow returns before reaching layerList.
  roleLayer("layerDesmonte");
  try {
    volumeWindow();
  } catch (const std::exception&) {
  }
  // Called for the same reason, ahead of the profile window.
  roleLayer("layerPerfiles");
  profileWindow();
  terrainWindow();
  dimensionWindow();
}

}  // namespace calvian
