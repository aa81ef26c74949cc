/*
 * Runs a tool window with two modes that exclude each other, text annotation and elevation
 * exploring. The two mode checkboxes lead into switchAcotMode, which arms the mode, swaps the main
 * window's handlers and pointer, shows a hint and enables the controls of that mode. The picture
 * button steps through three explorer styles: the preferences hold the chosen one, and the
 * button's UserData the one shown, so that a mode switch can redraw it. Closing ends the mode and
 * hides the window.
 */
#include "properties/menuacotaciones_export.h"

#include <cmath>

#include "mainwin/informacion.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/units.h"
#include "properties/mode_hooks.h"
#include "properties/style_pictures.h"
#include "state/armed_mode.h"
#include "state/editor_state.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/tool_windows_state.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

Value box(double x, double y, double w, double h) {
  return Value::row({x, y, w, h});
}

bool ticked(Handle control) {
  // Compares with Max and not with 1, so the test holds whatever Max the control has.
  return hg::get(control, "Value").scalarValue() == hg::get(control, "Max").scalarValue();
}

void enable(const GuiHandles& handles, std::initializer_list<const char*> tags, bool on) {
  for (const char* tag : tags) hg::set(handles[tag], "Enable", Value(on ? "on" : "off"));
}

// The explorer style of the preferences; 1 when it is missing.
double storedStyle() {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* s = prefs.isStruct() ? prefs.findField("XplorerStyle") : nullptr;
  return s && s->isNumeric() && !s->isEmpty() ? s->number(0) : 1;
}

// The style whose picture the style button shows (kept in its UserData).
int shownStyle(Handle button) {
  const Value v = hg::get(button, "UserData");
  return v.isNumeric() && !v.isEmpty() ? static_cast<int>(v.number(0)) : 1;
}

}  // namespace

MenuAcotaciones::MenuAcotaciones() : GuiDialog("menuacotaciones_export") {
  onCallback("textoingresado", &MenuAcotaciones::nothing);
  onCallback("acotdistcheckbox", &MenuAcotaciones::nothing);
  onCallback("textosecuencial", &MenuAcotaciones::nothing);
  onCallback("cerrar", &MenuAcotaciones::cerrar_Callback);
  onCallback("checkbox1", &MenuAcotaciones::checkbox1_Callback);
  onCallback("checkbox3", &MenuAcotaciones::checkbox3_Callback);
  onCallback("checkbox4", &MenuAcotaciones::checkbox4_Callback);
  onCallback("pushbutton3", &MenuAcotaciones::pushbutton3_Callback);
  onCreate("textoingresado", &MenuAcotaciones::editCreate);
  onCreate("textosecuencial", &MenuAcotaciones::editCreate);
  keepPlaceIn("POSmenuacotaciones");
}

MenuAcotaciones& menuacotaciones() {
  static MenuAcotaciones dialog;
  return dialog;
}

void MenuAcotaciones::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"Position", box(103.8, 49.1538, 111.6, 12.3077)},
             {"Name", "menuacotaciones"},
             {"Resize", "off"},
             {"Visible", "off"}});
  control("frame1", {{"Style", "frame"}, {"Position", box(0, 0, 1, 1)}, {"Visible", "off"}});
  // Two panels side by side: frame3 with the text settings from 0.32 to 0.98, frame2 with the
  // elevation settings from 0.02 to 0.31. The close button ends at 0.03 + 0.15 = 0.18, below their
  // bottom edge at 0.22.
  control("frame3", {{"Style", "frame"}, {"Position", box(0.32, 0.22, 0.66, 0.74)}});
  control("frame2", {{"Style", "frame"}, {"Position", box(0.02, 0.22, 0.29, 0.74)}});
  control("text1",
          {{"Style", "text"}, {"String", "Texto"}, {"Position", box(0.34, 0.66, 0.11, 0.1)}});
  control("textoingresado", {{"Style", "edit"},
                             {"String", ""},
                             {"HorizontalAlignment", "left"},
                             {"Position", box(0.46, 0.64, 0.5, 0.14)}});
  control("acotdistcheckbox", {{"Style", "checkbox"},
                               {"String", "Insertar distancia"},
                               {"Position", box(0.34, 0.3, 0.24, 0.12)}});
  control("cerrar", {{"String", "cerrar"}, {"Position", box(0.8, 0.03, 0.18, 0.15)}});
  control(
      "checkbox1",
      {{"Style", "checkbox"}, {"String", "Secuenciar"}, {"Position", box(0.59, 0.3, 0.18, 0.12)}});
  control("textosecuencial", {{"Style", "edit"},
                              {"String", "1"},
                              {"Enable", "off"},
                              {"Position", box(0.88, 0.29, 0.08, 0.14)}});
  control("text2", {{"Style", "text"},
                    {"String", "Desde"},
                    {"Enable", "off"},
                    {"Position", box(0.77, 0.3, 0.1, 0.1)}});
  // This box and checkbox4 start as opposites, 1 and 0, and their callbacks keep them so.
  control("checkbox3", {{"Style", "checkbox"},
                        {"String", "Insertar un texto"},
                        {"Value", 1.0},
                        {"Enable", "off"},
                        {"Position", box(0.34, 0.83, 0.4, 0.1)}});
  control("checkbox4", {{"Style", "checkbox"},
                        {"String", "Insertar Elevacion"},
                        {"Value", 0.0},
                        {"Enable", "off"},
                        {"Position", box(0.03, 0.83, 0.27, 0.1)}});
  control("pushbutton3",
          {{"String", "Push Button"}, {"Enable", "off"}, {"Position", box(0.08, 0.3, 0.15, 0.4)}});
  orderControls({"checkbox4", "pushbutton3", "checkbox3", "textoingresado", "acotdistcheckbox",
                 "checkbox1", "textosecuencial", "cerrar"});
}

void MenuAcotaciones::openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList&) {
  toolWindows().acot_fig = hObject;
  hg::set(handles["text1"], "String", Value(texto("Textos")));
  hg::set(handles["text2"], {{"String", Value(texto("Desde"))}, {"Enable", "off"}});
  hg::set(handles["textosecuencial"], "Enable", Value("off"));
  hg::set(handles["checkbox1"], "String", Value(texto("Secuenciar")));
  hg::set(handles["cerrar"], "String", Value(texto("Cerrar")));
  hg::set(handles["acotdistcheckbox"], "String", Value(texto("InsertarDistancia")));

  // The style button shows the first style, dimmed, whatever style is stored; it takes the
  // picture's size: width from its columns, height from its rows.
  const Handle button = handles["pushbutton3"];
  showStylePicture(handles, 1, true);
  hg::set(button, "String", Value(""));
  const Value picture = hg::get(button, "CData");
  // Three dimensions mean rows, columns and colour planes. Units become pixels before Position is
  // read, so that place and picture size share one measure: a picture of 40 rows and 60 columns
  // gives a button 60 wide and 40 high.
  if (picture.dims().size() == 3) {
    hg::set(button, "Units", Value("pixels"));
    const Value p = hg::get(button, "Position");
    hg::set(button, "Position",
            Value::row({p.number(0), p.number(1), static_cast<double>(picture.dims()[1]),
                        static_cast<double>(picture.dims()[0])}));
    hg::set(button, "Units", Value("normalized"));
  }
  handles.store(hObject);
}

void MenuAcotaciones::editCreate(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

// Writes UserData together with the picture, so that shownStyle agrees with what is seen. The
// picture is prepared with the window's colour before any dimming.
void showStylePicture(const GuiHandles& handles, int style, bool dimmed) {
  const Handle button = handles["pushbutton3"];
  const Value prepared = preparedPicture(xplorerPicture(style), hg::get(handles.output(), "Color"));
  hg::set(button, "CData", dimmed ? dimmedPicture(prepared) : prepared);
  hg::set(button, "UserData", Value(static_cast<double>(style)));
}

// Leaves the two mode checkboxes alone; the callbacks set them before calling.
void switchAcotMode(AcotMode mode, const GuiHandles& handles) {
  const bool text = mode == AcotMode::Text;
  armMode(text ? "dibujarAcotaciones" : "xplorar");
  setMainWindowHandlers({"k72down", text ? "k72motion" : "xplore", nullptr},
                        text ? defaultPointer() : "fullcrosshair");
  informacion(texto(text ? "LEYENDADIBUJARACOTACIONES" : "xplorador"));
  enable(handles, {"checkbox1", "acotdistcheckbox", "textoingresado", "text1"}, text);
  // The sequence field needs both text mode and the tick of checkbox1. Elevation mode disables it
  // without touching that tick, so a return to text mode can enable it again.
  if (!text)
    enable(handles, {"text2", "textosecuencial"}, false);
  else if (ticked(handles["checkbox1"]))
    enable(handles, {"text2", "textosecuencial"}, true);
  const Handle button = handles["pushbutton3"];
  hg::set(button, "Enable", Value(text ? "off" : "on"));
  // Redraws the style already shown and changes just the dimming: dimmed in text mode, clear in
  // elevation mode.
  showStylePicture(handles, shownStyle(button), text);
}

void MenuAcotaciones::checkbox3_Callback(Handle hObject, GuiHandles& handles) {
  hideExplorerTooltip();
  if (ticked(hObject)) {
    hg::set(handles["checkbox4"], "Value", Value(0.0));
    switchAcotMode(AcotMode::Text, handles);
  } else {
    // Unticking this box means ticking the other. checkbox4 gets its tick before its callback
    // runs, so the callback takes its ticked branch and switches to elevation; without the tick it
    // would lead straight back to text mode.
    hg::set(handles["checkbox4"], "Value", Value(1.0));
    checkbox4_Callback(handles["checkbox4"], handles);
  }
}

void MenuAcotaciones::checkbox4_Callback(Handle hObject, GuiHandles& handles) {
  hideExplorerTooltip();
  if (ticked(hObject)) {
    hg::set(handles["checkbox3"], "Value", Value(0.0));
    switchAcotMode(AcotMode::Elevation, handles);
  } else {
    // The mirror case. Each click on either box thus ends in one call of switchAcotMode, with one
    // box ticked.
    hg::set(handles["checkbox3"], "Value", Value(1.0));
    checkbox3_Callback(handles["checkbox3"], handles);
  }
}

void MenuAcotaciones::checkbox1_Callback(Handle hObject, GuiHandles& handles) {
  enable(handles, {"text2", "textosecuencial"}, ticked(hObject));
}

void MenuAcotaciones::pushbutton3_Callback(Handle hObject, GuiHandles& handles) {
  const long old = std::lround(storedStyle());
  // Steps 1 to 2, 2 to 3 and 3 to 1: for 3 the remainder is 0, and 0 + 1 gives 1. Adding 3 keeps
  // the remainder from being negative, so a stored -1 gives 2 and then 3. The step starts from the
  // stored style, not the one shown.
  const int style = static_cast<int>(((old % 3) + 3) % 3) + 1;
  shellState().valoresPorDefecto.setField("XplorerStyle", Value(static_cast<double>(style)));
  showStylePicture(handles, style, false);
  const hg::Handles& tooltip = editorState().xplorador;
  // A tooltip that already exists is adjusted at once. The list may be short or its second object
  // deleted, hence both tests. Style 3 gets rounded corners, the others square ones.
  if (tooltip.size() >= 2 && hg::ishandle(tooltip[1])) {
    const double c = style == 3 ? 0.25 : 0;
    hg::set(tooltip[1], "Curvature", Value::row({c, c}));
  }
  hg::set(hObject, "Units", Value("normalized"));
}

void MenuAcotaciones::cerrar_Callback(Handle, GuiHandles& handles) {
  storePlace();
  endArmedMode();
  setMainWindowHandlers({"k72down", "coords", ""}, defaultPointer());
  hideExplorerTooltip();
  // The window is hidden and not destroyed, so its controls keep their settings, and acot_fig
  // still holds its handle.
  hg::set(handles.output(), "Visible", Value("off"));
  informacion(texto("LEYENDAtareaCulminada"));
}

}  // namespace calvian::properties
