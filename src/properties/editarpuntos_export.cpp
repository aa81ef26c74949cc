/*
 * Adds one typed number to the heights of a set of graphics objects. editarAlturas opens the
 * window with the objects as an option and waits; openProperties keeps them in the window's
 * handles, where pushbutton1_Callback and editedObjects find them again. OK checks the number,
 * lets addToHeights change the objects, reports the change and closes, while Cancel just closes.
 */
#include "properties/editarpuntos_export.h"

#include <cmath>

#include "dialogs/message_dialogs.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/waits.h"
#include "platform/value/text_number.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

EditarPuntos::EditarPuntos() : PropertyDialog("editarpuntos_export", {}) {
  onCallback("edit1", &EditarPuntos::edit1_Callback);
  onCreate("edit1", &EditarPuntos::edit1_CreateFcn);
  onCallback("pushbutton1", &EditarPuntos::pushbutton1_Callback);
  onCallback("pushbutton2", &EditarPuntos::pushbutton2_Callback);
  // Both buttons end in closeKeepingPlace, which relies on this name for where the place is kept.
  keepPlaceIn("POSeditarpuntos");
  answersWith("pushbutton1");
}

EditarPuntos& editarpuntos() {
  static EditarPuntos dialog;
  return dialog;
}

void EditarPuntos::layoutFcn() {
  newWindow({{"Units", "normalized"},
             {"Position", Value::row({0.506836, 0.910156, 0.271484, 0.130208})},
             {"Name", "Untitled"},
             {"Tag", "editarpuntos"},
             {"Resize", "off"},
             {"Visible", "off"}});
  control("frame1", {{"Style", "frame"}, {"Position", Value::row({0, 0, 1, 1})}});
  // The three controls read as one line: text1 ends at 0.36, the field runs from 0.38 to 0.62 and
  // text2 starts at 0.64. Their strings are placeholders that openProperties replaces.
  control("edit1", {{"Style", "edit"},
                    {"String", "Edit Text"},
                    {"Position", Value::row({0.38, 0.55, 0.24, 0.25})}});
  control("text1", {{"Style", "text"},
                    {"String", "Add"},
                    {"HorizontalAlignment", "right"},
                    {"Position", Value::row({0.02, 0.57, 0.34, 0.18})}});
  control("text2", {{"Style", "text"},
                    {"String", "to all Z values"},
                    {"HorizontalAlignment", "left"},
                    {"Position", Value::row({0.64, 0.57, 0.34, 0.18})}});
  control("pushbutton1", {{"String", "Aceptar"}, {"Position", Value::row({0.1, 0.1, 0.35, 0.3})}});
  control("pushbutton2",
          {{"String", "Cancelar"}, {"Position", Value::row({0.55, 0.1, 0.35, 0.3})}});
}

void EditarPuntos::openProperties(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  hg::set(handles["text1"], "String", Value(texto("Agregar")));
  hg::set(handles["text2"], "String", Value(texto("TodosLosValores")));
  hg::set(handles["edit1"], "String", Value("0.0"));
  hg::set(handles["pushbutton1"],
          {{"String", Value(texto("Aceptar"))}, {"TooltipString", Value(texto("TTAprobar"))}});
  hg::set(handles["pushbutton2"],
          {{"String", Value(texto("Cancelar"))}, {"TooltipString", Value(texto("TTCancelar"))}});
  // Picks the one option this window reads, in any letter case. The store below must come after
  // it, or editedObjects would not find the list on the window.
  for (const hg::PropPair& p : args)
    if (hg::equalsNoCase(p.first, "pointhandle")) handles.setField("pointhandle", p.second);
  handles.store(hObject);
}

hg::Handles EditarPuntos::editedObjects() const {
  const Handle w = window();
  // kRoot here means that no window is open. That gives an empty list, as does a missing or
  // non-numeric option.
  if (w == hg::kRoot) return {};
  const GuiHandles handles = GuiHandles::of(w);
  const Value* objetos = handles.field("pointhandle");
  return objetos && objetos->isNumeric() ? hg::Handles(objetos->toVector()) : hg::Handles{};
}

void EditarPuntos::edit1_CreateFcn(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void addToHeights(const hg::Handles& objetos, double c) {
  for (Handle h : objetos) {
    // An object may have been deleted since the list was made, so dead handles are skipped before
    // their type is asked.
    if (!hg::ishandle(h)) continue;
    const hg::Type type = hg::typeOf(h);
    if (type != hg::Type::Line && type != hg::Type::Patch) continue;
    Value z = hg::get(h, "ZData");
    // Missing heights become zeros in the shape of XData before c is added: three vertices and c =
    // 2.5 give 2.5 three times. Existing heights 10 and 12 would become 12.5 and 14.5.
    if (z.isEmpty()) {
      const Value x = hg::get(h, "XData");
      z = Value::array(x.dims(), std::vector<double>(x.numel(), 0.0));
    }
    for (double& v : z.numbers()) v += c;
    hg::set(h, "ZData", z);
  }
}

void EditarPuntos::pushbutton1_Callback(Handle, GuiHandles& handles) {
  std::string text = hg::get(handles["edit1"], "String").str();
  // An emptied field counts as 0 and so passes the check below.
  if (text.empty()) text = "0.0";
  const double c = val::str2double(text);
  if (!std::isfinite(c)) {
    // A value that is not a number (or is infinite) would spoil every height: refused, nothing
    // changes and the window stays for a correction.
    hg::uiwait(dialogs::errordlgMorvela("ERRORAlturaNoNumerica"_msg,
                                        {texto("ERRORAlturaNoNumerica")}, texto("ERROR"),
                                        dialogs::CreateMode("modal")));
    return;
  }
  // From here on c is finite. The change is reported after the heights are written, and not for an
  // empty list; the window closes either way.
  const Value* objetos = handles.field("pointhandle");
  if (objetos && objetos->isNumeric()) {
    addToHeights(objetos->toVector(), c);
    if (!objetos->isEmpty()) drawingChanged();
  }
  closeKeepingPlace();
}

void EditarPuntos::pushbutton2_Callback(Handle, GuiHandles&) {
  closeKeepingPlace();
}

void editarAlturas(const hg::Handles& objetos) {
  const Handle fig = editarpuntos().openAtStoredPlace({{"name", ""},
                                                       {"units", "normalized"},
                                                       {"tag", "proplineas"},
                                                       {"resize", "on"},
                                                       {"pointhandle", Value::row(objetos)}});
  // Blocks until the window closes, so on return the change has been applied or given up.
  hg::uiwait(fig);
}

}  // namespace calvian::properties
