/*
 * Runs the contour window from opening to closing. The constructor ties the controls to member
 * callbacks or to functions of the neighbouring modules, and openingFcn fills the texts and turns
 * most controls off. The calculate button checks the levels and any typed variogram, stores the
 * levels and detail as preferences and calls dibujarcnivel; the detail buttons repeat the
 * calculation at a higher detail. The method in use is read from the preference CNtipo, not from
 * the menu. Results gather in contourState().results until keepContourResults leaves their objects
 * to the drawing, and closing hides the window.
 */
#include "contours/menucnivel_export.h"

#include <algorithm>
#include <optional>

#include "contours/contour_levels.h"
#include "contours/contour_window_state.h"
#include "contours/dibujarcnivel.h"
#include "contours/grid_export.h"
#include "contours/kriging_sets.h"
#include "contours/label_button.h"
#include "contours/line_types.h"
#include "contours/region_arming.h"
#include "contours/spline_block.h"
#include "contours/target_layer.h"
#include "contours/variogram_controls.h"
#include "dialogs/message_dialogs.h"
#include "mainwin/layer_donde.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "state/contour_state.h"
#include "state/drawing_state.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/terrain_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"
#include "terrain/method_switch.h"
#include "terrain/variogram_fields.h"

namespace calvian::contours {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

const Value kOn("on"), kOff("off");

std::string text(const GuiHandles& h, const char* tag) {
  return hg::get(h[tag], "String").str();
}

void warnAndWait(dialogs::MessageId id) {
  dialogs::warnAndWait(id);
}

// While a calculation waits for the helper, the controls that start or change one are off;
// each gets back its own state on every way out.
class CalculationGuard {
 public:
  // Controls the window doesn't have are skipped, so saved_ holds just those that were changed.
  explicit CalculationGuard(const GuiHandles& h) {
    for (const char* tag :
         {"pushbutton4", "pushbutton3", "pushbutton6", "pushbutton10", "pushbutton21",
          "pushbutton22", "pushbutton24", "popupmenu1", "edit1", "edit2", "edit3", "pushbutton1"})
      if (h.has(tag)) {
        // The state is read before the control is turned off; the other way round "off" would be
        // what gets restored.
        saved_.push_back({h[tag], hg::get(h[tag], "Enable")});
        hg::set(h[tag], "Enable", kOff);
      }
  }
  // A control may be deleted while the calculation waits, so each handle is tested before its
  // state goes back.
  ~CalculationGuard() {
    for (const auto& [control, state] : saved_)
      if (hg::ishandle(control)) hg::set(control, "Enable", state);
  }
  // A copy would restore the same controls a second time when destroyed, perhaps over newer
  // states.
  CalculationGuard(const CalculationGuard&) = delete;
  CalculationGuard& operator=(const CalculationGuard&) = delete;

 private:
  std::vector<std::pair<Handle, Value>> saved_;
};

// Returns the status of dibujarcnivel, where callers take 0 as success. The guard restores the
// controls on return, so callers must set the result controls afterwards; set inside, they would
// be overwritten by the saved states.
int calculate(const GuiHandles& h) {
  CalculationGuard guard(h);
  const Handle window = h.output();
  hg::set(window, "Pointer", Value("watch"));
  const int status = dibujarcnivel();
  // The window is tested again because it may have gone during the calculation. Without a stored
  // default the pointer goes back to "arrow".
  if (hg::ishandle(window))
    hg::set(window, "Pointer",
            Value(shellState().valoresPorDefecto.findField("pointer")
                      ? shellState().valoresPorDefecto.findField("pointer")->str()
                      : std::string("arrow")));
  return status;
}

// Holds an empty function until setSplineCloseStep fills it, so the caller must test it before
// calling.
std::function<void()>& splineCloseStep() {
  static std::function<void()> step;
  return step;
}

// Only the handles are dropped; the objects stay in the drawing and can be found by their tag from
// then on.
void tagAndEmpty(hg::Handles& hs, const char* tag) {
  for (Handle h : hs)
    if (hg::ishandle(h)) hg::set(h, "Tag", Value(tag));
  hs.clear();
}

// The variogram choice by the lineage of the program's variogram: estimated by the program
// ("calculated") or typed ("supplied", "specified"); neither for any other lineage.
void showVariogramChoice(const GuiHandles& h) {
  const Value& v = terrainState().variograma;
  const Value* linaje = v.isStruct() ? v.findField("linaje") : nullptr;
  // Without a lineage the buttons and fields stay as they are, unlike an unknown lineage, which
  // clears both buttons.
  if (!linaje) return;
  const std::string l = linaje->str();
  const std::initializer_list<const char*> typed = {"popupmenu2", "edit4",  "edit5",
                                                    "text9",      "text10", "text11"};
  if (l == "calculated") {
    setIf(h, "radiobutton7", "Value", Value(1.0));
    setIf(h, "radiobutton8", "Value", Value(0.0));
    setAll(h, typed, "Enable", kOff);
  } else if (l == "supplied" || l == "specified") {
    setIf(h, "radiobutton7", "Value", Value(0.0));
    setIf(h, "radiobutton8", "Value", Value(1.0));
    setAll(h, typed, "Enable", kOn);
  } else {
    setAll(h, {"radiobutton7", "radiobutton8"}, "Value", Value(0.0));
  }
}

}  // namespace

// Control names go to onCallback for member functions; functions outside the class go to addLocal
// under the full name, such as "pushbutton2_Callback". The order of calls puts the spline close
// step in place before the window can be closed.
MenuCnivel::MenuCnivel() : GuiDialog("menucnivel_export") {
  onCallback("pushbutton1", &MenuCnivel::pushbutton1_Callback);
  onCallback("pushbutton3", &MenuCnivel::pushbutton3_Callback);
  onCallback("pushbutton4", &MenuCnivel::pushbutton4_Callback);
  onCallback("pushbutton6", &MenuCnivel::pushbutton6_Callback);
  onCallback("pushbutton10", &MenuCnivel::pushbutton10_Callback);
  onCallback("pushbutton21", &MenuCnivel::pushbutton21_Callback);
  onCallback("pushbutton22", &MenuCnivel::pushbutton22_Callback);
  onCallback("pushbutton23", &MenuCnivel::pushbutton23_Callback);
  onCallback("pushbutton24", &MenuCnivel::pushbutton24_Callback);
  onCallback("pushbutton19", &MenuCnivel::pushbutton19_Callback);
  onCallback("pushbutton26", &MenuCnivel::pushbutton26_Callback);
  onCallback("pushbutton25", &MenuCnivel::pushbutton25_Callback);
  for (const char* tag : {"pushbutton19", "pushbutton26", "pushbutton25"})
    terrain::registerContourControl(tag);
  onCallback("popupmenu1", &MenuCnivel::popupmenu1_Callback);
  onCallback("togglebutton1", &MenuCnivel::togglebutton1_Callback);
  onCallback("radiobutton1", &MenuCnivel::radiobutton1_Callback);
  for (const char* tag : {"edit1", "edit2", "edit3"}) {
    onCallback(tag, &MenuCnivel::levelEdit);
    onCreate(tag, &MenuCnivel::editCreate);
  }
  onCreate("popupmenu1", &MenuCnivel::editCreate);
  // Labels and the hand-drawn contours of the linear model.
  addLocal("pushbutton2_Callback", [](Handle, GuiHandles& h) { labelShownContours(h); });
  addLocal("checkbox4_Callback", [](Handle, GuiHandles& h) { splineSwitch(h); });
  addLocal("popupmenu6_Callback", [](Handle, GuiHandles& h) { chooseSplineLevel(h); });
  onCreate("popupmenu6", &MenuCnivel::editCreate);
  addLocal("pushbutton7_Callback", [](Handle, GuiHandles& h) { drawSplineContour(h); });
  addLocal("pushbutton11_Callback", [](Handle, GuiHandles& h) { deleteLastSplinePiece(h); });
  setSplineCloseStep(closeSplineBlock);
  for (const char* tag : {"popupmenu2", "edit4", "edit5"}) onCreate(tag, &MenuCnivel::editCreate);
  terrain::registerContourControl("radiobutton4");
  terrain::registerContourControl("pushbutton20");
  addLocal("pushbutton20_Callback", [](Handle, GuiHandles& h) { exportGrid(h); });
  addLocal("radiobutton4_Callback", [](Handle, GuiHandles& h) { showKrigingSet(h); });
  addLineTypeCallbacks(
      [this](std::string name, BandCallback fn) { addLocal(std::move(name), std::move(fn)); });
  addVariogramCallbacks(
      [this](std::string name, ControlCallback fn) { addLocal(std::move(name), std::move(fn)); });
  terrain::registerContourControl("pushbutton2");
  terrain::registerContourControl("checkbox4");
  keepPlaceIn("POSmenucnivel");
}

// Built at the first call and kept for the rest of the program, so every caller gets the same
// dialog.
MenuCnivel& menucnivel() {
  static MenuCnivel dialog;
  return dialog;
}

void MenuCnivel::editCreate(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void MenuCnivel::openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList&) {
  toolWindows().cniv_fig = hObject;
  hg::set(hObject, "Visible", kOff);
  const GuiHandles& h = handles;
  setIf(h, "text18", "String", Value(texto("DatosAUsar")));
  setIf(h, "text4", "String", Value(texto("Interpolante")));
  setIf(h, "popupmenu1", {{"String", textoValue("Metodos")}, {"Value", preference("CNtipo", 1)}});
  setIf(h, "text5", "String", Value(texto("Donde")));
  // A layer list that cannot be filled doesn't stop the window from opening.
  try {
    refillLayerDonde(hObject, "radiobutton1", roleLayer("layerCNivel"));
  } catch (const std::exception&) {
  }
  // Everything that needs data or a result starts disabled. The steps below that turn controls on
  // must come after this one.
  setAll(h, {"pushbutton22", "pushbutton23", "pushbutton24", "pushbutton6",  "pushbutton11",
             "radiobutton7", "popupmenu2",   "edit4",        "edit5",        "text9",
             "radiobutton8", "text10",       "text11",       "text6",        "radiobutton4",
             "pushbutton3",  "pushbutton19", "pushbutton26", "pushbutton25", "pushbutton4",
             "pushbutton2",  "pushbutton20", "checkbox4",    "pushbutton12", "pushbutton13",
             "pushbutton14", "pushbutton15", "pushbutton16", "pushbutton17", "pushbutton18",
             "pushbutton7",  "pushbutton9"},
         "Enable", kOff);
  setIf(h, "radiobutton4", {{"String", textoValue("SalidasKrigeado")}, {"Value", 1.0}});
  // The model list starts on the spherical model, the default of a typed variogram.
  setIf(h, "popupmenu2", {{"String", textoValue("ModelosVariograma")}, {"Value", 4.0}});
  setIf(h, "edit4", "String", Value(texto("ValorDeAlcance")));
  setIf(h, "edit5", "String", Value(texto("ValorDeMeseta")));
  // The edited type and the list start from the same built-in type. Only the list is flagged as
  // default, so the first type the user appends replaces it.
  contourState().ejemploTipoLineas = builtInLineType();
  contourState().TipoLineas = builtInLineType();
  contourState().TipoLineas.setField("default", Value(1.0));
  putBandIcons(h);
  // Runs after the general switch-off because a "supplied" or "specified" variogram turns its
  // typed fields on again.
  showVariogramChoice(h);
  // Stores what the menu really holds, since method() reads the preference and must agree with the
  // menu on screen.
  setPreference("CNtipo", hg::get(h["popupmenu1"], "Value"));
  terrain::habilitoMDT();
}

// An emptied field doesn't start the check of which controls to enable.
void MenuCnivel::levelEdit(Handle hObject, GuiHandles& handles) {
  if (!hg::get(hObject, "String").str().empty()) terrain::verSiHabilito(handles);
}

namespace {

// The explorer's tooltip goes after every calculate press.
void deleteExplorer() {
  for (Handle x : editorState().xplorador)
    if (hg::ishandle(x)) hg::deleteObject(x);
  editorState().xplorador.clear();
}

// Without a stored preference the method is 1. Method 2 is kriging, the one that can use a typed
// variogram.
int method() {
  return static_cast<int>(preference("CNtipo", 1));
}

bool specifiedVariogram(const GuiHandles& h) {
  return method() == 2 && h.has("radiobutton8") &&
         hg::get(h["radiobutton8"], "Value").number(0) == 1;
}

// Kriging with a typed variogram checks it first; false when it is refused.
bool variogramReady(const GuiHandles& h, bool store) {
  // Other methods, and kriging without the typed choice, pass without a check. With `store` false
  // the typed values are checked but the program's variogram and matrixA stay, as moreDetail wants
  // for a repeat.
  if (!specifiedVariogram(h)) return true;
  std::optional<Value> typed = terrain::checkedTypedVariogram(h);
  if (!typed) return false;
  if (store) {
    terrainState().variograma = std::move(*typed);
    // Emptied together with the change of variogram, so no matrix from the earlier one stays
    // beside the new one.
    terrainState().matrixA = Value();
  }
  return true;
}

// After a successful calculation the result controls follow the method.
void calculated(const GuiHandles& h) {
  resultControlState().calculatedMethod = method();
  applyResultControls(h);
}

}  // namespace

// Starts again at detail 10, before any input is checked. Incomplete levels end the press before
// CNniveles is written; too many or incorrect ones are stored first and then refused with their
// own message. A refused variogram ends it before the calculation.
void MenuCnivel::pushbutton4_Callback(Handle, GuiHandles& h) {
  setPreference("CNdetalle", Value(10.0));
  const Levels levels = contourLevels(text(h, "edit1"), text(h, "edit2"), text(h, "edit3"));
  if (levels.outcome == LevelsOutcome::Incomplete) {
    warnAndWait("CNdatosIncompletos");
    return deleteExplorer();
  }
  setPreference("CNniveles", Value::row(levels.list));
  if (levels.outcome != LevelsOutcome::Ok) {
    dialogs::warnAndWait(levels.outcome == LevelsOutcome::TooMany ? "CNdemasiadosNiveles"_msg
                                                                  : "CNdatosIncorrectos"_msg);
    return deleteExplorer();
  }
  if (!variogramReady(h, true)) return;
  const int status = calculate(h);
  deleteExplorer();
  // A failed calculation leaves the result controls and the buttons as they were.
  if (status != 0) return;
  calculated(h);
  // After success, methods 1 and 2 swap the calculate button for their own detail button,
  // pushbutton6 or pushbutton3. Other methods keep the calculate button.
  if (method() == 1) {
    setIf(h, "pushbutton6", {{"Visible", "on"}, {"Enable", "on"}});
    setIf(h, "pushbutton4", "Visible", kOff);
  } else if (method() == 2) {
    setIf(h, "pushbutton3", {{"Visible", "on"}, {"Enable", "on"}});
    setIf(h, "pushbutton4", "Visible", kOff);
  }
}

// Each press adds 10 to the detail, up to 80. After a calculation at 10, seven presses calculate
// at 20, 30 and so on to 80; the eighth finds 80 and turns the button off without calculating. A
// missing preference counts as 20.
void MenuCnivel::moreDetail(const char* button, GuiHandles& h) {
  const double detail = preference("CNdetalle", 20);
  if (detail >= 80) {
    setIf(h, button, "Enable", kOff);
    return;
  }
  setPreference("CNdetalle", Value(detail + 10));
  if (!variogramReady(h, false)) return;
  if (calculate(h) == 0) calculated(h);
}

void MenuCnivel::pushbutton3_Callback(Handle, GuiHandles& h) {
  moreDetail("pushbutton3", h);
}

void MenuCnivel::pushbutton6_Callback(Handle, GuiHandles& h) {
  moreDetail("pushbutton6", h);
}

void MenuCnivel::popupmenu1_Callback(Handle hObject, GuiHandles& h) {
  // Nothing to do while the window has no handles yet.
  if (h.empty()) return;
  const Value method = hg::get(hObject, "Value");
  // Stored before the calls below, so code that reads CNtipo already finds the new method. The
  // detail goes back to 10 because the new method starts its own series.
  setPreference("CNtipo", method);
  terrain::habilitoMDT();
  terrain::actualizarMetodo(static_cast<int>(method.number(0)));
  setPreference("CNdetalle", Value(10.0));
  terrain::verSiHabilito(h);
}

void MenuCnivel::togglebutton1_Callback(Handle, GuiHandles& h) {
  terrain::prendoApago(h);
}

void MenuCnivel::radiobutton1_Callback(Handle, GuiHandles& h) {
  chooseTargetLayer(h);
}

void MenuCnivel::pushbutton10_Callback(Handle, GuiHandles& h) {
  armRegionPolygon("seleccionarDatos");
  terrain::verSiHabilito(h);
}

void MenuCnivel::pushbutton21_Callback(Handle, GuiHandles&) {
  purgeHoles();
  armRegionPolygon("agregarAgujero");
}

void MenuCnivel::pushbutton22_Callback(Handle, GuiHandles& h) {
  deleteCurrentHole(h);
}

void MenuCnivel::pushbutton23_Callback(Handle, GuiHandles& h) {
  showNextHole(h);
}

void MenuCnivel::pushbutton24_Callback(Handle, GuiHandles& h) {
  keepContourResults(h);
}

// Replaces any step set before; an empty function takes the step away.
void setSplineCloseStep(std::function<void()> step) {
  splineCloseStep() = std::move(step);
}

void MenuCnivel::pushbutton1_Callback(Handle, GuiHandles& h) {
  // Calling an empty std::function throws, hence the test. The spline mode is closed before the
  // results are handed over.
  if (splineCloseStep()) splineCloseStep()();
  applyLayerVisibility();
  keepContourResults(h);
  storePlace();
  EditorState& e = editorState();
  e.pedidoDelModo.clear();
  e.venimosDeMenu.clear();
  // The window is hidden, not deleted, so its controls keep their contents for the next showing.
  hg::set(h.output(), "Visible", kOff);
}

// For the cubic, kriging and TIN results the contour data is emptied, and lines and labels are
// tagged before their handles go. A second call finds empty lists and has nothing left to tag.
void keepContourResults(const GuiHandles& h) {
  ContourResults& r = contourState().results;
  r.cubico.CS = Value();
  r.cubico.cnivel = Value();
  tagAndEmpty(r.cubico.clabel, "clabelCubico");
  tagAndEmpty(r.cubico.H, "Hcubico");
  r.krigeado.CS = Value();
  r.krigeado.cnivel = Value();
  tagAndEmpty(r.krigeado.H, "Hkrigeado");
  tagAndEmpty(r.krigeado.clabel, "clabelKrigeado");
  r.Csigma = Value();
  r.errlevel = Value();
  // The handles of the error results are dropped without a tag; their objects are not changed
  // here.
  r.Hsigma.clear();
  r.Hflechas.clear();
  r.clabelError.clear();
  // Must come before the lists below are emptied, because it needs both the TIN lines and
  // cnivelTIN.
  rememberKeptLinearContours(r.TIN.H, contourState().cnivelTIN);
  r.TIN.CS = Value();
  r.TIN.cnivel = Value();
  contourState().cnivelTIN.clear();
  tagAndEmpty(r.TIN.H, "H_TIN");
  tagAndEmpty(r.TIN.clabel, "clabelTIN");
  setIf(h, "pushbutton2", "Enable", kOff);
}

void applyLayerVisibility() {
  const DrawingState& d = drawingState();
  const Handle ax = mainWindowState().ax;
  if (!hg::ishandle(ax)) return;
  // A sorted copy, which the binary search below needs; the order in the drawing state is left
  // alone.
  hg::Handles labels = d.verDatosPuntos;
  std::sort(labels.begin(), labels.end());
  for (Handle h : hg::children(ax)) {
    const Value u = hg::get(h, "UserData");
    // Objects whose UserData isn't a single number belong to no layer and keep their visibility.
    if (!u.isNumeric() || u.numel() != 1) continue;
    const double layer = u.number(0);
    // Accepts whole numbers from 1 to the number of layers: with three layers 2 passes, while 0,
    // 2.5 and 4 are skipped. The test against 1 comes first because converting a negative double
    // to std::size_t is undefined.
    if (layer < 1 || layer != static_cast<double>(static_cast<std::size_t>(layer)) ||
        layer > static_cast<double>(d.layersVisibles.size()))
      continue;
    if (std::binary_search(labels.begin(), labels.end(), h)) continue;
    // Layers count from 1 and the vector from 0, so layer 1 reads element 0. A value other than 1
    // hides the object.
    const bool visible = d.layersVisibles[static_cast<std::size_t>(layer) - 1] == 1;
    hg::set(h, "Visible", visible ? kOn : kOff);
  }
}

}  // namespace calvian::contours
