/*
 * Runs the profile tool window: the constructor ties control tags to methods, openingFcn fills the
 * controls, and the callbacks pass the work on to the terrain, editor and profile functions. The
 * shared state is the row list p_handle with contador, the number of the current row counted from
 * 1 and 0 for none, together with the window flags. applyEnableStates brings the controls into
 * line with that state, so it comes after rows, contador and flags are settled. The free functions
 * at the end rebuild or empty the same state from outside the window's callbacks.
 */
#include "profiles/menuperfiles_export.h"

#include "dialogs/message_dialogs.h"
#include "editor/profile_placement.h"
#include "mainwin/informacion.h"
#include "mainwin/layer_donde.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "profiles/axes_settings.h"
#include "profiles/pickers.h"
#include "profiles/profile_drawing.h"
#include "profiles/profile_export.h"
#include "profiles/profile_list.h"
#include "profiles/profile_transfer.h"
#include "profiles/vertex_letters.h"
#include "profiles/window_states.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/method_switch.h"

namespace calvian::profiles {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// A stored preference counts only if it is a single number; a missing field, a text or an array
// gives the fallback.
double preference(const char* field, double fallback) {
  const Value* v = shellState().valoresPorDefecto.findField(field);
  return v && v->isNumeric() && v->numel() == 1 ? v->number(0) : fallback;
}

// The mode a button of the window arms; the button has ended the mode in progress first, before
// it touched the editor's picks.
void armMode(const char* mode, const char* hint) {
  ::calvian::armMode(mode);
  informacion(texto(hint));
  // Mouse movement and clicks in the main window now go to these two callbacks, which is how the
  // armed mode gets its input. The main figure is made current because the button that led here is
  // in another window.
  hg::set(mainWindowState().fig,
          {{"WindowButtonMotionFcn", Value("coords")}, {"WindowButtonDownFcn", Value("k72down")}});
  hg::makeCurrentFigure(mainWindowState().fig);
}

// The actions that need a drawn profile say so on a row without profile lines.
bool currentRowDrawn() {
  // The error box is shown here, so callers only have to skip their action on false.
  if (currentState() == RowState::Drawn) return true;
  dialogs::errorAndWait("ERRORPerfilNoDibujado"_msg);
  return false;
}

}  // namespace

// A callback is found by the tag of its control, so a tag renamed in the window layout has to be
// renamed here as well, and in the setIf calls that use it.
MenuPerfiles::MenuPerfiles() : GuiDialog("menuperfiles_export") {
  onCallback("pushbutton1", &MenuPerfiles::pushbutton1_Callback);
  onCallback("pushbutton2", &MenuPerfiles::pushbutton2_Callback);
  onCallback("pushbutton5", &MenuPerfiles::pushbutton5_Callback);
  onCallback("popupmenu1", &MenuPerfiles::popupmenu1_Callback);
  onCallback("pushbutton3", &MenuPerfiles::pushbutton3_Callback);
  onCallback("pushbutton18", &MenuPerfiles::pushbutton18_Callback);
  onCallback("pushbutton12", &MenuPerfiles::pushbutton12_Callback);
  onCallback("pushbutton9", &MenuPerfiles::pushbutton9_Callback);
  onCallback("pushbutton4", &MenuPerfiles::pushbutton4_Callback);
  onCallback("pushbutton8", &MenuPerfiles::pushbutton8_Callback);
  onCallback("pushbutton16", &MenuPerfiles::pushbutton16_Callback);
  onCallback("pushbutton17", &MenuPerfiles::pushbutton17_Callback);
  onCallback("listbox1", &MenuPerfiles::listbox1_Callback);
  onCallback("togglebutton1", &MenuPerfiles::togglebutton1_Callback);
  onCallback("popupmenu2", &MenuPerfiles::popupmenu2_Callback);
  onCallback("popupmenu3", &MenuPerfiles::popupmenu3_Callback);
  onCallback("radiobutton4", &MenuPerfiles::radiobutton4_Callback);
  onCallback("radiobutton1", &MenuPerfiles::radiobutton1_Callback);
  onCallback("radiobutton2", &MenuPerfiles::radiobutton2_Callback);
  onCallback("radiobutton5", &MenuPerfiles::radiobutton5_Callback);
  onCallback("pushbutton6", &MenuPerfiles::pushbutton6_Callback);
  onCallback("pushbutton7", &MenuPerfiles::pushbutton7_Callback);
  onCallback("pushbutton10", &MenuPerfiles::pushbutton10_Callback);
  onCallback("pushbutton11", &MenuPerfiles::pushbutton11_Callback);
  onCallback("pushbutton14", &MenuPerfiles::pushbutton14_Callback);
  onCallback("pushbutton15", &MenuPerfiles::pushbutton15_Callback);
  for (const char* tag : {"popupmenu1", "popupmenu2", "popupmenu3", "listbox1"})
    onCreate(tag, &MenuPerfiles::createWhite);
  keepPlaceIn("POSmenuperfiles");
}

MenuPerfiles& menuperfiles() {
  // Built on the first call and kept until the program ends; later calls return the same dialog,
  // so its bindings are made once.
  static MenuPerfiles dialog;
  return dialog;
}

void MenuPerfiles::createWhite(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void MenuPerfiles::openingFcn(Handle hObject, GuiHandles& h, const hg::PropList&) {
  // Recorded before anything else because showGrids, called further down, finds the window's
  // buttons through perf_fig.
  toolWindows().perf_fig = hObject;
  // Drops dead rows before the list is examined below.
  recuperarP_handle();
  // The popup opens on the method last stored by popupmenu1_Callback, or on its first entry when
  // none is stored.
  setIf(h, "popupmenu1",
        {{"String", textoValue("Metodos")}, {"Value", Value(preference("CNtipo", 1))}});
  setIf(h, "popupmenu2", {{"String", textoValue("NivelReferencia")}, {"Value", Value(1.0)}});
  // The reference does not survive reopening: the level returns to 0 and the surface to empty,
  // along with popupmenu2 being put on its first entry.
  Value& prefs = shellState().valoresPorDefecto;
  prefs.setField("NivelDeReferencia", Value(0.0));
  prefs.setField("superficieDeReferencia", Value::empty());
  EditorState& e = editorState();
  // Opening makes the first row current. If that row has no live axes the whole list is emptied,
  // and the next test then sets contador to 0, so it never points into an empty list.
  if (!e.p_handle.empty()) {
    e.contador = 1;
    if (!hg::ishandle(e.p_handle.front().axes)) e.p_handle.clear();
  }
  if (e.p_handle.empty()) e.contador = 0;
  if (!e.p_handle.empty()) showGrids();
  refillLayerDonde(hObject, "popupmenu3", roleLayer("layerPerfiles"));
  // Pairs of control tag and text key. The captions themselves come from texto, so a new control
  // needs a pair here and a text under its key.
  const std::pair<const char*, const char*> texts[] = {{"text2", "Interpolante"},
                                                       {"text3", "Seleccionar"},
                                                       {"text4", "Rangos"},
                                                       {"text5", "Grilla"},
                                                       {"text7", "Exageracion"},
                                                       {"text8", "DatosAUsar"},
                                                       {"text9", "Etiquetas"},
                                                       {"text12", "Donde"},
                                                       {"text13", "PERFILESNombreFigura"},
                                                       {"text14", "AreaDeDibujo"},
                                                       {"text15", "PERFILESPaso"},
                                                       {"pushbutton2", "Definir"},
                                                       {"pushbutton3", "Dibujar"},
                                                       {"pushbutton4", "Cerrar"},
                                                       {"pushbutton5", "Seleccionar"},
                                                       {"pushbutton9", "Borrar"},
                                                       {"pushbutton12", "CambiarLetras"},
                                                       {"pushbutton16", "Exportar"},
                                                       {"pushbutton18", "Agregar"},
                                                       {"radiobutton4", "SuperficieDeReferencia1"},
                                                       {"radiobutton5", "InvertirSentido"}};
  for (const auto& [tag, key] : texts) setIf(h, tag, "String", Value(texto(key)));
  // recuperarP_handle may already have set the controls using the flags of the previous opening,
  // so the flags are reset first and the states applied once more.
  windowFlags() = WindowFlags{};
  applyEnableStates();
}

void MenuPerfiles::pushbutton1_Callback(Handle, GuiHandles&) {
  // The mode in progress ends before the patches are deleted, so it does not go on with picks that
  // are no longer there.
  endArmedMode();
  EditorState& e = editorState();
  // Some patches may already be gone, hence the test on each one. The list is cleared further down
  // so that no deleted handle stays in it.
  for (Handle p : e.patchPoligonal)
    if (hg::ishandle(p)) hg::deleteObject(p);
  // Objects left selected in the main window are deselected, so the new selection starts from
  // nothing.
  for (Handle s : hg::findobj(mainWindowState().fig, hg::Query().where("Selected", Value("on"))))
    hg::set(s, "Selected", Value("off"));
  e.venimosDeMenu = "menuperfiles";
  e.origenPoligonal.clear();
  e.patchPoligonal.clear();
  armMode("dibujarPoligonoCerrado", "LEYENDADIBUJARPOLIGONOCERRADO");
  // Marks what the polygon is wanted for; pushbutton4_Callback clears this mark and venimosDeMenu
  // when the window closes.
  e.pedidoDelModo = "seleccionarDatos";
}

void MenuPerfiles::pushbutton2_Callback(Handle, GuiHandles&) {
  // As in pushbutton1_Callback, the running mode ends before the segment picks it may be using are
  // cleared.
  endArmedMode();
  editorState().venimosDeMenu = "menuperfiles";
  editorState().origenSegmento.clear();
  armMode("dibujarRectangulo2", "LEYENDADIBUJARRECTANGULO");
}

void MenuPerfiles::pushbutton5_Callback(Handle, GuiHandles&) {
  armMode("seleccionPerfilPorPicado", "LEYENDASELECCIONPICADO");
}

void MenuPerfiles::popupmenu1_Callback(Handle hObject, GuiHandles&) {
  const int metodo = static_cast<int>(hg::get(hObject, "Value").number(0));
  // Stored as the popup's index, counted from 1, which openingFcn later uses unchanged to
  // preselect the entry.
  shellState().valoresPorDefecto.setField("CNtipo", Value(static_cast<double>(metodo)));
  terrain::actualizarMetodo(metodo);
  terrain::habilitoMDT();
}

// Goes without the currentRowDrawn check that adding, lettering, exporting and copying use,
// because this is the action that draws a row.
void MenuPerfiles::pushbutton3_Callback(Handle, GuiHandles& h) {
  dibujar(h);
}

void MenuPerfiles::pushbutton18_Callback(Handle, GuiHandles& h) {
  if (currentRowDrawn()) agregar(h);
}

void MenuPerfiles::pushbutton12_Callback(Handle, GuiHandles&) {
  if (currentRowDrawn()) cambiarLetras();
}

void MenuPerfiles::pushbutton9_Callback(Handle, GuiHandles&) {
  EditorState& e = editorState();
  // Without a current row there is nothing to remove, and a contador of 0 would wrap round to a
  // huge index in the subtraction below.
  if (!currentRow()) return;
  // contador counts from 1 and the list from 0: a contador of 3 removes the element at index 2.
  removeRow(static_cast<std::size_t>(e.contador) - 1);
  drawingChanged();
  // The first remaining row becomes current, not the neighbour of the removed one. The old number
  // could lie past the end of the shortened list.
  e.contador = e.p_handle.empty() ? 0 : 1;
  if (e.p_handle.empty()) windowFlags().profileControls = false;
  applyEnableStates();
}

void MenuPerfiles::pushbutton4_Callback(Handle, GuiHandles&) {
  // The window is hidden at the end, not deleted, so perf_fig stays a valid handle. Its place is
  // stored while it is still on screen.
  cerrar();
  storePlace();
  EditorState& e = editorState();
  e.pedidoDelModo.clear();
  e.venimosDeMenu.clear();
  hg::makeCurrentFigure(mainWindowState().fig);
  hg::set(toolWindows().perf_fig, "Visible", Value("off"));
}

// "+": the next row becomes the current one, after the last the first.
void MenuPerfiles::pushbutton8_Callback(Handle, GuiHandles&) {
  EditorState& e = editorState();
  // An empty list has to stop here, since the remainder below would divide by zero. With three
  // rows contador goes 1, 2, 3 and back to 1, because 3 % 3 + 1 is 1.
  if (e.p_handle.empty()) return;
  // What the plan shows of each row stays as the rows are: a frame hidden here would leave a
  // placed profile unseen, and shown here would stand beside its drawn profile.
  e.contador = e.contador % static_cast<int>(e.p_handle.size()) + 1;
  const ProfileRow& row = e.p_handle[static_cast<std::size_t>(e.contador) - 1];
  if (hg::ishandle(row.axes)) showGrids();
  applyEnableStates();
}

void MenuPerfiles::pushbutton16_Callback(Handle, GuiHandles&) {
  if (currentRowDrawn()) exportar();
}

void MenuPerfiles::pushbutton17_Callback(Handle, GuiHandles&) {
  if (currentRowDrawn()) copyToClipboard();
}

void MenuPerfiles::listbox1_Callback(Handle, GuiHandles& h) {
  applyExaggeration(h);
  drawingChanged();
}

void MenuPerfiles::togglebutton1_Callback(Handle, GuiHandles& h) {
  terrain::prendoApago(h);
}

void MenuPerfiles::popupmenu2_Callback(Handle, GuiHandles& h) {
  runPicker(kProfileReferencePicker, h);
}

void MenuPerfiles::popupmenu3_Callback(Handle, GuiHandles& h) {
  runPicker(kProfileLayerPicker, h);
}

void MenuPerfiles::radiobutton4_Callback(Handle, GuiHandles& h) {
  radioEnablesPicker(h, "radiobutton4", "popupmenu2");
}

// The button already holds its new value when this runs, and 1 means on. showGrids writes the same
// button from the axes when the current row changes.
void MenuPerfiles::radiobutton1_Callback(Handle hObject, GuiHandles&) {
  setGrid(Axis::S, hg::get(hObject, "Value").number(0) == 1);
}

void MenuPerfiles::radiobutton2_Callback(Handle hObject, GuiHandles&) {
  setGrid(Axis::Z, hg::get(hObject, "Value").number(0) == 1);
}

void MenuPerfiles::radiobutton5_Callback(Handle hObject, GuiHandles&) {
  setReversed(hg::get(hObject, "Value").number(0) == 1);
}

// The numbers of the tick buttons run against the axis order: 7 asks for S and 6 for Z, while the
// pairs 10, 11 and 14, 15 put S first.
void MenuPerfiles::pushbutton7_Callback(Handle, GuiHandles&) {
  askTicks(Axis::S);
}
void MenuPerfiles::pushbutton6_Callback(Handle, GuiHandles&) {
  askTicks(Axis::Z);
}
void MenuPerfiles::pushbutton10_Callback(Handle, GuiHandles&) {
  askLimits(Axis::S);
}
void MenuPerfiles::pushbutton11_Callback(Handle, GuiHandles&) {
  askLimits(Axis::Z);
}
void MenuPerfiles::pushbutton14_Callback(Handle, GuiHandles&) {
  askLabel(Axis::S);
}
void MenuPerfiles::pushbutton15_Callback(Handle, GuiHandles&) {
  askLabel(Axis::Z);
}

void recuperarP_handle() {
  dropDeadRows();
  const ProfileRow* row = currentRow();
  // Only the current row is tested. Without one, or with one in state None, no copy is deleted and
  // no axes are placed.
  if (!row || stateOf(*row) == RowState::None) return;
  // The plan copies go first: the live profiles then show over their frames.
  const Handle fig = mainWindowState().fig;
  // Row tags count from 1, as contador does, so the loop runs from 1 up to and including the size.
  for (std::size_t i = 1; i <= editorState().p_handle.size(); ++i)
    hg::deleteObjects(hg::findall(fig, hg::Query().tag(rowTag("DibujoPerfil:", i))));
  tagRows();
  editor::placeProfileAxes({.letterSize = true});
  applyEnableStates();
}

void profilesNewJob() {
  // The profiles laid over the plan belong to the job that goes.
  for (const ProfileRow& row : editorState().p_handle) hg::deleteObjects(hg::Handles{row.axes});
  // Cleared only after the axes are deleted, because the loop above takes their handles from these
  // rows.
  editorState().p_handle.clear();
  editorState().contador = 0;
  windowFlags() = WindowFlags{};
  applyEnableStates();
}

void resetProfileWindowRecords() {
  // Only the flag changes; the controls keep their present state until applyEnableStates next
  // runs.
  windowFlags().profileControls = false;
}

void profilesReopened() {
  // The rows have to exist first: showGrids reads the axes of the current row, and without the
  // rebuilt list it would switch both grid buttons off.
  rebuildRowsFromTags();
  showGrids();
  applyEnableStates();
}

}  // namespace calvian::profiles
