/*
 * Builds the MenuVol2 window from a table: layoutFcn makes the window, then walks the rows and
 * creates one control from each. listado is a second, shorter list of tags that gives the order
 * handed to orderControls. The two lists are joined by tag alone, so a tag renamed in one must be
 * renamed in the other. Both are built on first use and shared by reference afterwards.
 */
#include <string>
#include <vector>

#include "dialogs/control_table.h"
#include "platform/value/value.h"
#include "profiles/volume_window.h"

namespace calvian::profiles {

using val::Value;

namespace {

using dialogs::ControlRow;
using enum dialogs::ControlKind;

// The 28 controls in creation order. Top to bottom: the data row with the lamp, the method, the
// layer, the region; the frame of the optional settings (reference, cut areas and their export,
// rule and order); the calculation buttons under their label; Cerrar at the bottom.
const std::vector<ControlRow>& controlRows() {
  // The numbers are left, bottom, width and height, from 0 to 1 with 0 at the bottom. Many rows
  // end at 0.94 on the right: popupmenu1 at 0.45 + 0.49, pushbutton2 at 0.62 + 0.32. pushbutton2
  // and pushbutton3 take almost the same rectangle, so moving one calls for moving the other.
  static const std::vector<ControlRow> rows = {
      {"frame1", Frame, nullptr, 0.02, 0.005, 0.96, 0.99},
      {"text1", Text, "Datos a usar", 0.06, 0.935, 0.38, 0.035, "l"},
      {"pushbutton1", Push, "Definir", 0.45, 0.93, 0.33, 0.045},
      {"togglebutton1", Toggle, "", 0.8, 0.93, 0.14, 0.045},
      {"text2", Text, "Metodo", 0.06, 0.88, 0.38, 0.035, "l"},
      {"popupmenu1", Popup, "cubico, krigeado", 0.45, 0.875, 0.49, 0.045, "w"},
      {"text3", Text, "Donde", 0.06, 0.825, 0.38, 0.035, "l"},
      {"popupmenu2", Popup, "layer existente", 0.45, 0.82, 0.49, 0.045, "w"},
      {"popupmenu3", Popup, "layer existente...", 0.45, 0.77, 0.49, 0.045, "w"},
      {"text5", Text, "Region de integracion", 0.06, 0.765, 0.55, 0.035, "l"},
      {"pushbutton2", Push, "Definir", 0.62, 0.76, 0.32, 0.045},
      {"pushbutton3", Push, "Seleccionar", 0.62, 0.758, 0.32, 0.045, "v"},
      {"frame2", Frame, nullptr, 0.04, 0.2, 0.92, 0.545},
      {"popupmenu4", Popup, "layers...", 0.07, 0.63, 0.86, 0.045, "w"},
      {"pushbutton4", Push, ">", 0.8, 0.335, 0.13, 0.045},
      {"text9", Text, "Calculo de volumen", 0.06, 0.15, 0.88, 0.035, "c"},
      {"pushbutton5", Push, "Estandar", 0.06, 0.09, 0.43, 0.05},
      {"pushbutton6", Push, "Avanzado", 0.51, 0.09, 0.43, 0.05},
      {"pushbutton7", Push, "Cerrar", 0.28, 0.02, 0.44, 0.05},
      {"radiobutton1", Radio, "Desmonte/Terraplen", 0.07, 0.575, 0.86, 0.035},
      {"radiobutton2", Radio, "Considerar regiones", 0.06, 0.72, 0.88, 0.035},
      {"radiobutton3", Radio, "RadioButton3", 0.07, 0.68, 0.86, 0.035},
      {"text11", Text, "Order=", 0.07, 0.34, 0.56, 0.035, "l"},
      {"pushbutton8", Push, "<", 0.65, 0.335, 0.13, 0.045},
      {"radiobutton4", Radio, "Default values", 0.07, 0.46, 0.86, 0.035},
      {"text10", Text, "Rule", 0.07, 0.405, 0.3, 0.035, "l"},
      {"popupmenu5", Popup, "Popup Menu", 0.38, 0.4, 0.55, 0.045, "w"},
      {"pushbutton9", Push, "Exportar", 0.07, 0.52, 0.86, 0.045},
  };
  return rows;
}

}  // namespace

const std::vector<std::string>& MenuVol2::listado() {
  // Each tag here has a row in controlRows. Frames and texts are left out, and the order differs
  // from creation: radiobutton3 follows pushbutton3 here, though its row comes much later.
  static const std::vector<std::string> tags = {
      "pushbutton1", "togglebutton1", "popupmenu1",  "popupmenu2",   "popupmenu3",  "pushbutton2",
      "pushbutton3", "radiobutton3",  "popupmenu4",  "radiobutton1", "pushbutton9", "radiobutton4",
      "popupmenu5",  "pushbutton8",   "pushbutton4", "pushbutton5",  "pushbutton6", "pushbutton7"};
  return tags;
}

void MenuVol2::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"IntegerHandle", "off"},
             {"Name", "menuvol2"},
             {"Position", Value::row({103.8, 24.4615, 33.4, 37})},
             {"PaperSize", Value::row({20.984, 29.6774})},
             {"Resize", "off"},
             {"Visible", "off"}});
  for (const ControlRow& r : controlRows()) control(r.tag, dialogs::controlProps(r, false));
  // Follows the loop because the tags it names must already have their controls.
  orderControls(listado());
}

}  // namespace calvian::profiles
