/*
 * Builds the contour window from a table: layoutFcn() makes the hidden window, creates one control
 * for each row in table order, and then passes the tags from listado() to orderControls(). The
 * table and the tag list are separate and must be kept in step by hand: a new control that the
 * user operates needs a row in the first and a place in the second. Both are static, built at
 * first use and shared by later calls.
 */
#include <string>
#include <vector>

#include "contours/menucnivel_export.h"
#include "dialogs/control_table.h"
#include "platform/value/value.h"

namespace calvian::contours {

using val::Value;

namespace {

using dialogs::ControlRow;
using enum dialogs::ControlKind;

// The controls in creation order.
const std::vector<ControlRow>& controlRows() {
  // A row holds tag, kind, text (null for frames), then left, bottom, width and height as
  // fractions of the window; some add a string of letters for controlProps(). For example, edit1
  // has its bottom at 0.765487 and a height of 0.0339233, so its top is at 0.79941, exactly where
  // its caption text1 begins. Moving one means moving the other. Some rows share a rectangle, such
  // as frame5, frame9 and frame2, or pushbutton6, pushbutton3 and pushbutton4, and cover each
  // other if shown together. Tags do not tell the kind: radiobutton1 and radiobutton4 are pop-ups.
  static const std::vector<ControlRow> rows = {
      {"frame5", Frame, nullptr, 0.0238095, 0.128319, 0.952381, 0.442478, "v"},
      {"checkbox4", Check, "Usar Splines", 0.0892857, 0.522124, 0.702381, 0.0221239, "v"},
      {"frame7", Frame, nullptr, 0.0535714, 0.137168, 0.886905, 0.371681},
      {"frame8", Frame, nullptr, 0.0952381, 0.237463, 0.803571, 0.252212},
      {"popupmenu6", Popup, "Popup Menu", 0.136905, 0.343658, 0.684524, 0.0368732, "w"},
      {"text14", Text, "1) Seleccionar nivel", 0.202381, 0.39233, 0.571429, 0.0250737, "l"},
      {"text15", Text, "2) Generar spline", 0.202381, 0.29351, 0.60119, 0.0309735, "l"},
      {"pushbutton7", Push, "Picar", 0.220238, 0.253687, 0.255952, 0.0309735},
      {"text16", Text, "Agregue las cotas", 0.136905, 0.19174, 0.630952, 0.0339233, "v"},
      {"pushbutton9", Push, "Acotar", 0.285714, 0.147493, 0.345238, 0.0339233, "v"},
      {"text17", Text, "Repita para cada nivel", 0.142857, 0.435103, 0.666667, 0.0353982},
      {"pushbutton11", Push, "Borrar", 0.511905, 0.255162, 0.255952, 0.0309735},
      {"frame9", Frame, nullptr, 0.0238095, 0.128319, 0.952381, 0.442478, "v"},
      {"pushbutton6", Push, "Mejorar curvas", 0.14881, 0.0840708, 0.345238, 0.0339233, "v"},
      {"frame2", Frame, nullptr, 0.0238095, 0.128319, 0.952381, 0.442478},
      {"text6", Text, "Que desea ver?", 0.0833333, 0.210914, 0.889286, 0.020649, "l"},
      {"radiobutton4", Popup, "Elevaciones", 0.077381, 0.175516, 0.791667, 0.0309735, "w"},
      {"text7", Text, "Variograma", 0.178571, 0.539823, 0.565476, 0.020649},
      {"radiobutton7", Radio, "Estimado por MORVELA", 0.047619, 0.50885, 0.797619, 0.0235988},
      {"radiobutton8", Radio, "Especificar", 0.047619, 0.476401, 0.642857, 0.0221239, "e"},
      {"frame4", Frame, nullptr, 0.047619, 0.241888, 0.89881, 0.216814},
      {"text9", Text, "Modelo:", 0.0833333, 0.424779, 0.297619, 0.020649, "l"},
      {"popupmenu2", Popup, "Modelo", 0.244048, 0.393805, 0.589286, 0.0280236, "ew"},
      {"text10", Text, "Alcance (m)", 0.0833333, 0.358407, 0.642857, 0.020649, "l"},
      {"edit4", Edit, "Valor de Alcance", 0.244048, 0.325959, 0.589286, 0.0280236, "lew"},
      {"text11", Text, "Meseta (m2)", 0.107143, 0.294985, 0.642857, 0.020649, "l"},
      {"edit5", Edit, "Valor de Meseta", 0.244048, 0.258112, 0.589286, 0.0280236, "lew"},
      {"pushbutton3", Push, "Mas Detalle", 0.14881, 0.0840708, 0.345238, 0.0339233},
      {"pushbutton19", Push, "Gota", 0.05, 0.132743, 0.29, 0.0339233},
      {"pushbutton26", Push, "Burbujas", 0.355, 0.132743, 0.29, 0.0339233},
      {"pushbutton25", Push, "Animar Gota", 0.655, 0.132743, 0.29, 0.0339233},
      {"frame11", Frame, nullptr, 0.0238095, 0.753687, 0.952381, 0.240413},
      {"frame1", Frame, nullptr, 0.0238095, 0.575221, 0.952381, 0.10767},
      {"frame3", Frame, nullptr, 0.0238095, 0.00294985, 0.952381, 0.122419},
      {"pushbutton1", Push, "Cerrar", 0.279762, 0.0103245, 0.428571, 0.0339233},
      {"pushbutton2", Push, "Acotar", 0.5, 0.0471976, 0.428571, 0.0339233},
      {"pushbutton4", Push, "Calcular", 0.14881, 0.0840708, 0.345238, 0.0339233},
      {"edit1", Edit, "", 0.0952381, 0.765487, 0.232143, 0.0339233, "w"},
      {"edit2", Edit, "", 0.369048, 0.765487, 0.232143, 0.0339233, "w"},
      {"edit3", Edit, "", 0.630952, 0.765487, 0.232143, 0.0339233, "w"},
      {"text1", Text, "Desde", 0.0952381, 0.79941, 0.232143, 0.0280236},
      {"text2", Text, "Incr", 0.357143, 0.79941, 0.232143, 0.0280236},
      {"text3", Text, "Hasta", 0.625, 0.800885, 0.232143, 0.0280236},
      {"popupmenu1", Popup, "Metodo1", 0.327381, 0.910029, 0.589286, 0.0309735, "w"},
      {"text4", Text, "Metodo", 0.047619, 0.914454, 0.25, 0.0221239, "l"},
      {"text5", Text, "Donde?", 0.047619, 0.853982, 0.696429, 0.020649, "l"},
      {"radiobutton1", Popup, "Capa por Defecto", 0.327381, 0.851032, 0.589286, 0.0309735, "w"},
      {"text13", Text, "Tipo de lineas", 0.0535714, 0.659292, 0.696429, 0.020649, "l"},
      {"text18", Text, "text18", 0.047619, 0.955752, 0.452381, 0.0235988, "l"},
      {"pushbutton10", Push, "Redefinir", 0.44, 0.9475, 0.37, 0.04},
      {"togglebutton1", Toggle, "", 0.82, 0.95, 0.123, 0.0382},
      {"pushbutton12", Push, "", 0.0535714, 0.6195, 0.107143, 0.0339233},
      {"pushbutton13", Push, "", 0.0535714, 0.582596, 0.244048, 0.0339233},
      {"pushbutton14", Push, "", 0.386905, 0.619469, 0.107143, 0.0339233, "h"},
      {"pushbutton15", Push, "", 0.52381, 0.581121, 0.410714, 0.0722714},
      {"pushbutton16", Push, "<", 0.168, 0.6195, 0.0595238, 0.0339233},
      {"pushbutton17", Push, ">", 0.238095, 0.6195, 0.0595238, 0.0339233},
      {"pushbutton18", Push, "", 0.386905, 0.581121, 0.107143, 0.0339233, "h"},
      {"pushbutton20", Push, "Exportar", 0.0654762, 0.0471976, 0.428571, 0.0339233},
      {"frame12", Frame, nullptr, 0.0238095, 0.685841, 0.952381, 0.0619469},
      {"text19", Text, "Huecos", 0.0416667, 0.70649, 0.410714, 0.0221239, "l"},
      {"pushbutton21", Push, "Agregar", 0.27381, 0.70059, 0.297619, 0.0339233},
      {"pushbutton22", Push, "Borrar", 0.696429, 0.70059, 0.238095, 0.0339233},
      {"pushbutton23", Push, "+", 0.583333, 0.70059, 0.107143, 0.0339233},
      {"pushbutton24", Push, "Agregar", 0.5, 0.0840708, 0.345238, 0.0339233},
  };
  return rows;
}

}  // namespace

// The 38 controls a user can operate, without the frames and texts. The order follows the window
// roughly from top to bottom and not the numbers in the tags: pushbutton10 at the top comes first
// and pushbutton1, "Cerrar", at the bottom comes last. Within a row it runs from left to right, as
// with pushbutton19, pushbutton26 and pushbutton25, whose left edges are at 0.05, 0.355 and 0.655.
const std::vector<std::string>& MenuCnivel::listado() {
  static const std::vector<std::string> tags = {
      "pushbutton10", "togglebutton1", "popupmenu1",   "radiobutton1", "edit1",
      "edit2",        "edit3",         "pushbutton21", "pushbutton23", "pushbutton22",
      "pushbutton12", "pushbutton16",  "pushbutton17", "pushbutton13", "pushbutton14",
      "pushbutton18", "pushbutton15",  "radiobutton7", "radiobutton8", "popupmenu2",
      "edit4",        "edit5",         "radiobutton4", "pushbutton3",  "pushbutton19",
      "pushbutton26", "pushbutton25",  "pushbutton6",  "checkbox4",    "popupmenu6",
      "pushbutton7",  "pushbutton11",  "pushbutton9",  "pushbutton4",  "pushbutton24",
      "pushbutton20", "pushbutton2",   "pushbutton1"};
  return tags;
}

void MenuCnivel::layoutFcn() {
  // Position is in characters, as Units says. The width of 33.6 fits the table's fractions: a
  // frame 0.952381 wide takes 32 characters and leaves 0.8 on each side. A change of size
  // therefore scales every control.
  newWindow({{"Units", "characters"},
             {"Color", Value::row({0.7529, 0.7529, 0.7529})},
             {"IntegerHandle", "off"},
             {"Name", "menuCNivel"},
             {"Position", Value::row({103.8, 5.23077, 33.6, 52.1538})},
             {"Resize", "off"},
             {"Visible", "off"},
             {"UserData", Value::zeros(1, 0)}});
  // Controls are told apart by tag, since captions repeat: "Acotar", "Borrar" and "Agregar" each
  // stand on two buttons.
  for (const ControlRow& r : controlRows()) control(r.tag, dialogs::controlProps(r, true));
  // Comes last because the tags it names must already belong to controls.
  orderControls(listado());
}

}  // namespace calvian::contours
