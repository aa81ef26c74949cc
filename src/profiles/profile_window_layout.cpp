#include <string>
#include <vector>

#include "dialogs/control_table.h"
#include "platform/value/value.h"
#include "profiles/menuperfiles_export.h"

namespace calvian::profiles {

using val::Value;

namespace {

using dialogs::ControlRow;
using enum dialogs::ControlKind;

// The 41 controls in creation order, placed top to bottom: the data, the method, the result
// layer, the frame and trace rows, the profile settings in their frame, and the buttons below.
const std::vector<ControlRow>& controlRows() {
  static const std::vector<ControlRow> rows = {
      {"frame1", Frame, nullptr, 0.01, 0.005, 0.98, 0.99},
      {"frame3", Frame, nullptr, 0.03, 0.125, 0.94, 0.585},
      {"text8", Text, "Datos", 0.05, 0.945, 0.4, 0.03, "l"},
      {"frame4", Frame, nullptr, 0.05, 0.135, 0.9, 0.115},
      {"pushbutton1", Push, "Definir", 0.45, 0.94, 0.33, 0.04},
      {"pushbutton2", Push, "Definir", 0.55, 0.78, 0.4, 0.04},
      {"radiobutton1", Radio, "", 0.3, 0.37, 0.08, 0.03, "0"},
      {"radiobutton2", Radio, "", 0.3, 0.335, 0.08, 0.03, "0"},
      {"pushbutton3", Push, "Dibujar", 0.05, 0.065, 0.43, 0.045},
      {"pushbutton4", Push, "Cerrar", 0.28, 0.012, 0.44, 0.045},
      {"pushbutton5", Push, "Seleccionar", 0.55, 0.73, 0.4, 0.04},
      {"popupmenu1", Popup, "Popup Menu", 0.4, 0.885, 0.55, 0.04, "w"},
      {"text2", Text, "Metodo", 0.05, 0.89, 0.35, 0.03, "l"},
      {"pushbutton6", Push, "Z", 0.4, 0.335, 0.12, 0.03},
      {"pushbutton7", Push, "s", 0.4, 0.37, 0.12, 0.03},
      {"pushbutton8", Push, "+", 0.56, 0.205, 0.12, 0.035},
      {"pushbutton9", Push, "Borrar", 0.08, 0.145, 0.4, 0.04},
      {"text3", Text, "Seleccionar", 0.08, 0.21, 0.45, 0.03, "c"},
      {"pushbutton10", Push, "s", 0.56, 0.41, 0.12, 0.03},
      {"pushbutton11", Push, "Z", 0.72, 0.41, 0.12, 0.03},
      {"text4", Text, "Rangos", 0.05, 0.41, 0.45, 0.03, "l"},
      {"text5", Text, "Grilla", 0.05, 0.355, 0.24, 0.03, "l"},
      {"pushbutton12", Push, "Cambiar letras", 0.05, 0.54, 0.9, 0.04},
      {"text7", Text, "Exageracion", 0.05, 0.45, 0.45, 0.03, "l"},
      {"listbox1", List, nullptr, 0.56, 0.445, 0.28, 0.045, "w"},
      {"togglebutton1", Toggle, "", 0.82, 0.94, 0.13, 0.045, "0"},
      {"text9", Text, "Etiqueta", 0.05, 0.495, 0.45, 0.03, "l"},
      {"pushbutton14", Push, "s", 0.56, 0.495, 0.12, 0.03},
      {"pushbutton15", Push, "Z", 0.72, 0.495, 0.12, 0.03},
      {"popupmenu2", Popup, "layers...", 0.05, 0.63, 0.9, 0.04, "ew"},
      {"radiobutton4", Radio, "Superficie de referencia", 0.05, 0.67, 0.9, 0.03, "0"},
      {"radiobutton5", Radio, "Invertir sentido ", 0.05, 0.26, 0.9, 0.03, "0"},
      {"popupmenu3", Popup, "PopupMenu3", 0.4, 0.835, 0.55, 0.04, "w"},
      {"text12", Text, "Donde?", 0.05, 0.84, 0.35, 0.03, "l"},
      {"text13", Text, "Seccion", 0.05, 0.735, 0.48, 0.03, "l"},
      {"text14", Text, "Area de dibujo", 0.05, 0.785, 0.48, 0.03, "l"},
      {"pushbutton16", Push, "Exportar", 0.52, 0.145, 0.4, 0.04},
      {"pushbutton17", Push, "", 0.72, 0.2, 0.2, 0.045},
      {"pushbutton18", Push, "Agregar", 0.52, 0.065, 0.43, 0.045},
      {"text15", Text, "Paso", 0.05, 0.59, 0.4, 0.03, "le"},
      {"edit1", Edit, "", 0.5, 0.585, 0.45, 0.04, "lew"},
  };
  return rows;
}

}  // namespace

const std::vector<std::string>& MenuPerfiles::listado() {
  static const std::vector<std::string> tags = {
      "pushbutton1",  "togglebutton1", "popupmenu1",   "popupmenu3",   "pushbutton2",
      "pushbutton5",  "radiobutton4",  "popupmenu2",   "edit1",        "pushbutton12",
      "pushbutton14", "pushbutton15",  "listbox1",     "pushbutton10", "pushbutton11",
      "radiobutton1", "pushbutton7",   "radiobutton2", "pushbutton6",  "radiobutton5",
      "pushbutton8",  "pushbutton17",  "pushbutton9",  "pushbutton16", "pushbutton3",
      "pushbutton17", "pushbutton4"};
  return tags;
}

void MenuPerfiles::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"IntegerHandle", "off"},
             {"Name", "menuperfiles"},
             {"Position", Value::row({103.8, 176.0 / 13, 33.6, 570.0 / 13})},
             {"Resize", "off"},
             {"Visible", "off"}});
  for (const ControlRow& r : controlRows()) {
    hg::PropList props = dialogs::controlProps(r, false);
    if (r.kind == List)
      props.insert(props.end(), {{"String", Value::cellOfTexts({"10", "2", "1"})}, {"Value", 1.0}});
    control(r.tag, props);
  }
  orderControls(listado());
}

}  // namespace calvian::profiles
