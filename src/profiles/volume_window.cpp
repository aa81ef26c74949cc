/*
 * Runs the volume window: its controls choose the method, data points, integration region, layer
 * and reference, and then start a calculation. The choices are kept in shared state
 * (valoresPorDefecto, volumesState(), drawingState() and editorState()), so other routines can
 * read them without going through the window. Buttons that need drawing input only arm a mode on
 * the main figure and return. activoBotones opens the calculation controls once method, region and
 * data are all present, and it has to run again after a choice that may complete the set. The rule
 * and order group is handed over to the functions of volume_integration_rule.
 */
#include "profiles/volume_window.h"

#include "mainwin/informacion.h"
#include "mainwin/layer_donde.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "profiles/pickers.h"
#include "profiles/volume_buttons.h"
#include "profiles/volume_cut_areas.h"
#include "profiles/volume_integration_rule.h"
#include "profiles/volume_results_window.h"
#include "state/armed_mode.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"
#include "terrain/method_switch.h"

namespace calvian::profiles {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// Returns a reference to the shared store, so a setField through it is seen at once by the other
// readers of valoresPorDefecto.
Value& prefs() {
  return shellState().valoresPorDefecto;
}

// The mode a button of the window arms; the button has ended the mode in progress first, before
// it touched the editor's picks.
void armMode(const char* mode, const char* hint) {
  ::calvian::armMode(mode);
  // The user goes on to work in the drawing, so the main figure becomes current and takes the
  // mouse callbacks, while the hint tells what to do there.
  hg::makeCurrentFigure(mainWindowState().fig);
  informacion(texto(hint));
  hg::set(mainWindowState().fig,
          {{"WindowButtonMotionFcn", Value("coords")}, {"WindowButtonDownFcn", Value("k72down")}});
}

void deleteUnfinishedPolygon() {
  // Must run before patchPoligonal is cleared, because that list holds the handles needed to
  // delete the pieces. Handles already gone are skipped.
  for (Handle p : editorState().patchPoligonal)
    if (hg::ishandle(p)) hg::deleteObject(p);
}

// The old border is no longer shown as chosen, and there is no region until a new one is taken.
void forgetBorder() {
  // A reference to the shared field, so the assignment at the end clears the region for the whole
  // program. The border object is only deselected and stays in the drawing.
  Value& border = volumesState().regionIntegrationBorder;
  if (border.isNumeric() && border.numel() == 1 && hg::ishandle(border.number(0)))
    hg::set(border.number(0), "Selected", Value("off"));
  border = Value();
}

// Each label step on its own: a missing text or control leaves the layout's text.
void labels(const GuiHandles& h) {
  const std::pair<const char*, const char*> texts[] = {{"text1", "DatosAUsar"},
                                                       {"text2", "Interpolante"},
                                                       {"text3", "Donde"},
                                                       {"radiobutton2", "Regiones"},
                                                       {"text5", "RegionDeIntegracion"},
                                                       {"radiobutton3", "SuperficieDeReferencia1"},
                                                       {"text9", "CalculoVolumen"},
                                                       {"radiobutton4", "ValoresPorDefecto"},
                                                       {"text10", "ReglaIntegracion"},
                                                       {"pushbutton1", "Definir"},
                                                       {"pushbutton2", "Definir"},
                                                       {"pushbutton3", "Seleccionar"},
                                                       {"pushbutton5", "Estandar"},
                                                       {"pushbutton6", "Avanzado"},
                                                       {"pushbutton7", "Cerrar"},
                                                       {"radiobutton1", "DesmonteTerraplen"},
                                                       {"pushbutton9", "VolExportarCSV"}};
  for (const auto& [tag, key] : texts) setIf(h, tag, "String", Value(texto(key)));
  setIf(h, "popupmenu5", "String", textoValue("ListaReglasIntegracion"));
  setIf(h, "popupmenu1", "String", textoValue("Metodos"));
  // List and selected entry are set together, so the pop-up starts at the first entry of its new
  // list.
  setIf(h, "popupmenu3", {{"String", textoValue("LAYERDonde")}, {"Value", Value(1.0)}});
  setIf(h, "popupmenu4", {{"String", textoValue("NivelReferencia")}, {"Value", Value(1.0)}});
}

}  // namespace

MenuVol2::MenuVol2() : GuiDialog("menuvol2_export") {
  onCallback("pushbutton1", &MenuVol2::pushbutton1_Callback);
  onCallback("pushbutton2", &MenuVol2::pushbutton2_Callback);
  onCallback("pushbutton3", &MenuVol2::pushbutton3_Callback);
  onCallback("popupmenu1", &MenuVol2::popupmenu1_Callback);
  onCallback("popupmenu2", &MenuVol2::popupmenu2_Callback);
  onCallback("popupmenu4", &MenuVol2::popupmenu4_Callback);
  onCallback("radiobutton3", &MenuVol2::radiobutton3_Callback);
  onCallback("togglebutton1", &MenuVol2::togglebutton1_Callback);
  onCallback("pushbutton5", &MenuVol2::pushbutton5_Callback);
  onCallback("pushbutton6", &MenuVol2::pushbutton6_Callback);
  onCallback("pushbutton7", &MenuVol2::pushbutton7_Callback);
  onCallback("pushbutton9", &MenuVol2::pushbutton9_Callback);
  onCallback("popupmenu5", &MenuVol2::popupmenu5_Callback);
  onCallback("pushbutton4", &MenuVol2::pushbutton4_Callback);
  onCallback("pushbutton8", &MenuVol2::pushbutton8_Callback);
  onCallback("radiobutton4", &MenuVol2::radiobutton4_Callback);
  onCallback("radiobutton1", &MenuVol2::radiobutton1_Callback);
  for (const char* tag : {"popupmenu1", "popupmenu2", "popupmenu3", "popupmenu4", "popupmenu5"})
    onCreate(tag, &MenuVol2::createWhite);
  keepPlaceIn("POSmenuvol");
}

MenuVol2& menuvol2() {
  static MenuVol2 dialog;
  return dialog;
}

void activoBotones(const GuiHandles& h) {
  // Any missing condition ends the function early and leaves the controls as they are. For
  // example, a method and data points without a border enable nothing.
  const Value* tipo = prefs().findField("CNtipo");
  if (!tipo || tipo->isEmpty() || volumesState().regionIntegrationBorder.isEmpty() ||
      drawingState().puntosDatoMDT.empty())
    return;
  setAll(h, {"text9", "radiobutton1"}, "Enable", Value("on"));
  // While a calculation waits, the label and the cut-area switch are still enabled, but the two
  // buttons that would start another one are left alone.
  if (!volumeCalculationWaiting()) setAll(h, {"pushbutton5", "pushbutton6"}, "Enable", Value("on"));
}

void MenuVol2::createWhite(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void MenuVol2::openingFcn(Handle hObject, GuiHandles& h, const hg::PropList&) {
  // Recorded first, because code outside this class, such as the registered rule group function,
  // reaches the window through this handle.
  toolWindows().vol_fig = hObject;
  labels(h);
  const Value* tipo = prefs().findField("CNtipo");
  setIf(h, "popupmenu1", "Value", tipo && !tipo->isEmpty() ? *tipo : Value(1.0));
  setIf(h, "radiobutton3", "Value", Value(0.0));
  // The calculation controls start disabled whatever an earlier state was; activoBotones at the
  // end opens them again if the conditions already hold.
  setAll(h,
         {"text9", "pushbutton5", "pushbutton6", "radiobutton1", "pushbutton9", "radiobutton3",
          "popupmenu4"},
         "Enable", Value("off"));
  setIf(h, "radiobutton1", "Value", Value(0.0));
  ruleGroupFromChoice(h);
  refillLayerDonde(hObject, "popupmenu2", roleLayer("layerDesmonte"));
  setAll(h, {"popupmenu3", "radiobutton2"}, "Enable", Value("off"));
  setAll(h, {"popupmenu3", "radiobutton2", "pushbutton3"}, "Visible", Value("off"));
  // Both reference fields are created only when absent, so a value stored earlier survives the
  // opening.
  if (!prefs().findField("NivelDeReferencia")) prefs().setField("NivelDeReferencia", Value(0.0));
  if (!prefs().findField("superficieDeReferencia"))
    prefs().setField("superficieDeReferencia", Value::empty());
  // Comes last because it only enables: run before the disabling above, its effect would be
  // undone.
  activoBotones(h);
}

// Starts a closed polygon for choosing data points. pushbutton2 arms the same drawing mode with
// the same hint, and pedidoDelModo is what tells the two requests apart.
void MenuVol2::pushbutton1_Callback(Handle, GuiHandles&) {
  endArmedMode();
  deleteUnfinishedPolygon();
  EditorState& e = editorState();
  e.venimosDeMenu = "menuvol";
  e.origenPoligonal.clear();
  e.patchPoligonal.clear();
  armMode("dibujarPoligonoCerrado", "LEYENDADIBUJARPOLIGONOCERRADO");
  e.pedidoDelModo = "seleccionarDatos";
}

void MenuVol2::pushbutton2_Callback(Handle, GuiHandles&) {
  endArmedMode();
  EditorState& e = editorState();
  // The pieces are deleted before the lists are cleared below, and the old border is dropped
  // before drawing starts, so activoBotones finds no region until a new one is stored.
  deleteUnfinishedPolygon();
  forgetBorder();
  e.origenPoligonal.clear();
  e.patchPoligonal.clear();
  armMode("dibujarPoligonoCerrado", "LEYENDADIBUJARPOLIGONOCERRADO");
  e.pedidoDelModo = "definirRegionIntegracion";
}

void MenuVol2::pushbutton3_Callback(Handle, GuiHandles&) {
  forgetBorder();
  armMode("seleccionRegionIntegracionPorPicado", "LEYENDASELECCIONPOLIGONALPICANDO");
}

void MenuVol2::popupmenu1_Callback(Handle hObject, GuiHandles& h) {
  const int metodo = static_cast<int>(hg::get(hObject, "Value").number(0));
  // Stored before activoBotones is called, because that function reads CNtipo: on the first choice
  // of a method this store is what lets its test pass.
  prefs().setField("CNtipo", Value(static_cast<double>(metodo)));
  activoBotones(h);
  terrain::actualizarMetodo(metodo);
  terrain::habilitoMDT();
}

void MenuVol2::popupmenu2_Callback(Handle, GuiHandles& h) {
  runPicker(kVolumeLayerPicker, h);
}

void MenuVol2::popupmenu4_Callback(Handle, GuiHandles& h) {
  runPicker(kVolumeReferencePicker, h);
}

void MenuVol2::radiobutton3_Callback(Handle, GuiHandles& h) {
  radioEnablesPicker(h, "radiobutton3", "popupmenu4");
}

void MenuVol2::togglebutton1_Callback(Handle, GuiHandles& h) {
  terrain::prendoApago(h);
}

void MenuVol2::pushbutton5_Callback(Handle, GuiHandles& h) {
  calcularVolumen(h, VolumeKind::Standard);
}

void MenuVol2::pushbutton6_Callback(Handle, GuiHandles& h) {
  calcularVolumen(h, VolumeKind::Advanced);
}

// Closing hides the window and keeps its figure, so the next showing finds the same controls.
void MenuVol2::pushbutton7_Callback(Handle, GuiHandles&) {
  // The data points' highlight ends; the chosen data stay, the other tool windows' data too.
  for (hg::Handle p : drawingState().puntosDatoMDT.owners())
    if (hg::ishandle(p)) hg::set(p, "Selected", Value("off"));
  volumesState().regionIntegrationBorder = Value();
  storePlace();
  // The results window is deleted, not hidden. The handle is tested first since the user may have
  // closed that window already, and then set to 0 so that no stale handle remains.
  if (const Handle results = volumesState().outputmenuvol_fig; results && hg::ishandle(results))
    hg::deleteObject(results);
  volumesState().outputmenuvol_fig = 0;
  hg::makeCurrentFigure(mainWindowState().fig);
  // Both editor fields are emptied so that a request made from this window does not outlive it.
  editorState().pedidoDelModo.clear();
  editorState().venimosDeMenu.clear();
  hg::set(toolWindows().vol_fig, "Visible", Value("off"));
}

void MenuVol2::pushbutton9_Callback(Handle, GuiHandles&) {
  exportarDesmontes();
}

void MenuVol2::popupmenu5_Callback(Handle, GuiHandles& h) {
  ruleChosen(h);
}

// The up button of the order; pushbutton8 is the down button. Both store the new order and refresh
// the group, which disables the button that has reached its end of the table.
void MenuVol2::pushbutton4_Callback(Handle, GuiHandles& h) {
  orderUp(h);
}

void MenuVol2::pushbutton8_Callback(Handle, GuiHandles& h) {
  orderDown(h);
}

void MenuVol2::radiobutton4_Callback(Handle, GuiHandles& h) {
  defaultRuleSwitched(h);
}

// The cut-area switch is read when a calculation starts.
void MenuVol2::radiobutton1_Callback(Handle, GuiHandles&) {}

void registerVolumeFunctions() {
  // Calling the two accessors builds the dialogs now, so their callbacks are registered before
  // either window is opened.
  menuvol2();
  outputmenuvol();
  // Makes activoBotones available by name as a picker follow-up, the route by which a picker can
  // have the calculation controls checked again.
  registerPickerFollowUp("activoBotones", activoBotones);
  registerRuleGroupFunction();
}

}  // namespace calvian::profiles
