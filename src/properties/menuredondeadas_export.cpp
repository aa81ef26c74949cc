/*
 * Lets the user set the two corner curvatures of a rounded shape and shows them on a preview.
 * Arming sets the drawing mode first, then opens the window under the shape's name; opening picks
 * the preview from that name and starts both curvatures at 0.1. A typed number and a slider move
 * each go through one routine that updates the preview and the partner control, so box, slider and
 * preview stay in step. The slider holds the value in use, and a refused entry is put back from
 * it. Closing ends the mode before the window goes.
 */
#include "properties/menuredondeadas_export.h"

#include <algorithm>
#include <cmath>

#include "dialogs/message_dialogs.h"
#include "mainwin/informacion.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "properties/mode_hooks.h"
#include "state/armed_mode.h"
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

// Menu labels carry "&" as a shortcut mark, which has no place in a window title: "&Curvo" becomes
// "Curvo". Every "&" goes, so a doubled one leaves nothing either.
std::string withoutAmpersands(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  return s;
}

// Index 1 is the horizontal curvature and 2 the vertical, here and in sliderOf; the two must
// agree, or a box would drive the wrong slider.
const char* editOf(int index) {
  return index == 1 ? "edit1" : "edit2";
}
const char* sliderOf(int index) {
  return index == 1 ? "slider1" : "slider2";
}

// Finds the preview by its tag at each call, so no handle has to be kept between openings. The
// root handle means there is none, and callers must test for it before they set anything.
Handle preview(const GuiHandles& handles) {
  const hg::Handles found = hg::findall(handles["axes1"], hg::Query().tag("redondeado"));
  return found.empty() ? hg::kRoot : found.front();
}

// Replaces one element of the preview's curvature pair.
void setPreviewCurvature(const GuiHandles& handles, int index, double value) {
  const Handle r = preview(handles);
  if (r == hg::kRoot) return;
  // The pair is read, changed in one element and written back, so the other direction keeps its
  // value. Index counts from 1 and the elements from 0: index 2 with 0.5 turns [0.1 0.1] into [0.1
  // 0.5].
  Value c = hg::get(r, "Curvature");
  c.setNumber(static_cast<std::size_t>(index - 1), value);
  hg::set(r, "Curvature", c);
}

}  // namespace

// The tags bound here must match those layoutFcn gives its controls.
MenuRedondeadas::MenuRedondeadas() : GuiDialog("menuredondeadas_export") {
  onCallback("edit1", &MenuRedondeadas::edit1_Callback);
  onCallback("edit2", &MenuRedondeadas::edit2_Callback);
  onCallback("slider1", &MenuRedondeadas::slider1_Callback);
  onCallback("slider2", &MenuRedondeadas::slider2_Callback);
  onCallback("pushbutton1", &MenuRedondeadas::pushbutton1_Callback);
  onCreate("edit1", &MenuRedondeadas::editCreate);
  onCreate("edit2", &MenuRedondeadas::editCreate);
  onCreate("slider1", &MenuRedondeadas::sliderCreate);
  onCreate("slider2", &MenuRedondeadas::sliderCreate);
  keepPlaceIn("POSredondeadas");
}

// The object is made at the first call and reused for both shapes, so the callbacks are bound
// once.
MenuRedondeadas& menuredondeadas() {
  static MenuRedondeadas dialog;
  return dialog;
}

// The window is made hidden, and armarFiguraRedondeada shows it once it is ready. The label texts
// and the contents of the edit boxes are placeholders that openingFcn replaces.
void MenuRedondeadas::layoutFcn() {
  // The close box does what Cerrar does, so the mode never outlives the window.
  newWindow({{"Units", "characters"},
             {"Position", box(40, 30, 77.4, 12.7692)},
             {"Name", "menuredondeadas"},
             {"Visible", "off"},
             {"CloseRequestFcn", callbackText("pushbutton1_Callback")}});
  control("text1", {{"Style", "text"},
                    {"String", "Curvatura horizontal"},
                    {"HorizontalAlignment", "right"},
                    {"Position", box(0.02, 0.8, 0.38, 0.12)}});
  control("edit1",
          {{"Style", "edit"}, {"String", "Edit Text"}, {"Position", box(0.42, 0.78, 0.2, 0.15)}});
  control("slider1",
          {{"Style", "slider"}, {"Value", 0.1}, {"Position", box(0.02, 0.62, 0.6, 0.12)}});
  control("text2", {{"Style", "text"},
                    {"String", "Curvatura vertical"},
                    {"HorizontalAlignment", "right"},
                    {"Position", box(0.02, 0.43, 0.38, 0.12)}});
  control("edit2",
          {{"Style", "edit"}, {"String", "Edit Text"}, {"Position", box(0.42, 0.41, 0.2, 0.15)}});
  control("slider2",
          {{"Style", "slider"}, {"Value", 0.1}, {"Position", box(0.02, 0.25, 0.6, 0.12)}});
  control("pushbutton1", {{"String", "Cerrar"}, {"Position", box(0.2, 0.04, 0.3, 0.15)}});
  axes("axes1", {{"Position", box(0.66, 0.1, 0.32, 0.8)}});
}

void MenuRedondeadas::openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList&) {
  toolWindows().redond_fig = hObject;
  const Handle ax = handles["axes1"];
  // Equal data units on both axes keep a 0.8 by 0.8 preview looking square.
  hg::set(ax, {{"Visible", "off"},
               {"XLim", Value::row({0, 1})},
               {"YLim", Value::row({0, 1})},
               {"DataAspectRatio", Value::row({1, 1, 1})}});
  // A preview from an earlier opening must go first, since preview() takes the first object with
  // this tag.
  hg::deleteObjects(hg::findall(ax, hg::Query().tag("redondeado")));
  // The title tells which shape was armed. It has to equal the label that armarFiguraRedondeada
  // passed as the name, stripped in the same way; any other title gives the square preview.
  const bool rectangle =
      hg::get(hObject, "Name").str() == withoutAmpersands(texto("MENUDIBUJARRECTANGULOCURVO"));
  hg::create(hg::Type::Rectangle, ax,
             {{"Position", rectangle ? box(0.1, 0.2, 0.8, 0.6) : box(0.1, 0.1, 0.8, 0.8)},
              {"Curvature", Value::row({0.1, 0.1})},
              {"Tag", "redondeado"}});
  // These values repeat the curvature the preview was just made with. Change one and the other
  // must follow, or the window opens with controls that disagree with the picture.
  for (int i : {1, 2}) {
    hg::set(handles[sliderOf(i)], "Value", Value(0.1));
    hg::set(handles[editOf(i)], "String", Value("0.1"));
  }
  hg::set(handles["text1"], "String", Value(texto("CurvaturaHorizontal")));
  hg::set(handles["text2"], "String", Value(texto("CurvaturaVertical")));
  for (const char* tag : {"slider1", "edit1"})
    hg::set(handles[tag], "TooltipString", Value(texto("TTRedondHoriz")));
  for (const char* tag : {"slider2", "edit2"})
    hg::set(handles[tag], "TooltipString", Value(texto("TTRedondVert")));
  hg::set(handles["pushbutton1"],
          {{"String", Value(texto("Cerrar"))}, {"TooltipString", Value(texto("TTCerrar"))}});
  handles.store(hObject);
}

void MenuRedondeadas::editCreate(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void MenuRedondeadas::sliderCreate(Handle hObject, GuiHandles&) {
  dialogs::sliderBackground(hObject);
}

void MenuRedondeadas::edit1_Callback(Handle, GuiHandles& handles) {
  editChanged(1, handles);
}
void MenuRedondeadas::edit2_Callback(Handle, GuiHandles& handles) {
  editChanged(2, handles);
}
void MenuRedondeadas::slider1_Callback(Handle, GuiHandles& handles) {
  sliderMoved(1, handles);
}
void MenuRedondeadas::slider2_Callback(Handle, GuiHandles& handles) {
  sliderMoved(2, handles);
}

// Takes a typed curvature from 0 to 1, both ends included. 0.25 goes to the preview and the
// slider; 1.5 brings up the error box, after which the edit box shows the slider's value again.
void MenuRedondeadas::editChanged(int index, const GuiHandles& handles) {
  const Handle edit = handles[editOf(index)];
  const Handle slider = handles[sliderOf(index)];
  try {
    const double value = val::str2double(hg::get(edit, "String").str());
    // NaN fails both range comparisons, so text that is not a number needs its own test.
    if (std::isnan(value) || value < 0 || value > 1) {
      // Refused: the box shows the curvature in use again.
      hg::uiwait(dialogs::errordlgMorvela("ERRORCurvatura"_msg, {texto("ERRORCurvatura")},
                                          texto("ERROR"), dialogs::CreateMode("modal")));
      // The window can be closed while the error box waits, so the edit box is checked before it
      // is written.
      if (hg::ishandle(edit))
        hg::set(edit, "String", Value(val::num2str(hg::get(slider, "Value").scalarValue())));
      return;
    }
    setPreviewCurvature(handles, index, value);
    hg::set(slider, "Value", Value(value));
  } catch (const hg::WaitNotScripted&) {
    // Passed on before the general handler below can take it for a closed window.
    throw;
  } catch (const std::exception&) {
    // The window went while the error box was up: nothing left to set.
  }
}

// The slider's value is used as it is, with no range test, and the box is rewritten from it.
void MenuRedondeadas::sliderMoved(int index, const GuiHandles& handles) {
  const double value = hg::get(handles[sliderOf(index)], "Value").scalarValue();
  setPreviewCurvature(handles, index, value);
  hg::set(handles[editOf(index)], "String", Value(val::num2str(value)));
}

// The mode ends first because the editor reads this window's sliders for as long as the mode
// lasts.
void MenuRedondeadas::pushbutton1_Callback(Handle, GuiHandles&) {
  endDrawingMode();
  closeKeepingPlace();
}

void armarFiguraRedondeada(const std::string& mode) {
  armMode(mode);
  informacion(texto("LEYENDADIBUJARRECTANGULOCURVO"));
  // Any mode other than "dibujarRectanguloc" gets the square's label, and through it the square
  // preview.
  const std::string key =
      mode == "dibujarRectanguloc" ? "MENUDIBUJARRECTANGULOCURVO" : "MENUDIBUJARCUADRADOCURVO";
  const Handle w = menuredondeadas().open({{"name", withoutAmpersands(texto(key))}});
  hg::PropList place = {
      {"visible", "on"}, {"KeyPressFcn", "k72('teclazo')"}, {"units", "normalized"}};
  // The stored place comes after the units in the list; keep that order, since a position is read
  // in the units in force when it is set.
  for (const hg::PropPair& p : menuredondeadas().storedPlace()) place.push_back(p);
  hg::set(w, place);
}

}  // namespace calvian::properties
