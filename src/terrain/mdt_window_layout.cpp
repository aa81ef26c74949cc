/*
 * Builds the hidden terrain window from a table with one row per control. layoutFcn creates the
 * figure, turns each row into a property list, completes that list for the slider and the picture
 * buttons, and creates the control; the child order from listado is applied last. Tags tie the
 * table, the order list and the picture choice together, so a renamed tag has to change in each of
 * them where it occurs.
 */
#include <string>
#include <vector>

#include "dialogs/control_table.h"
#include "platform/value/value.h"
#include "terrain/mdt_window.h"

namespace calvian::terrain {

using val::Value;

namespace {

using dialogs::ControlRow;
using enum dialogs::ControlKind;

// The controls in creation order; p marks a button that shows a picture.
const std::vector<ControlRow>& controlRows() {
  // The four numbers are left, bottom, width and height as fractions of the window: pushbutton6
  // starts at 0.535294 and is 0.117647 wide, so it ends at 0.652941, where pushbutton7 begins.
  // Built on the first call and shared by reference afterwards.
  static const std::vector<ControlRow> rows = {
      {"text3", Text, "Estilo", 0.0647059, 0.85, 0.4, 0.0333333, "l"},
      {"popupmenu2", Popup, "Tipo 1", 0.5, 0.85, 0.411765, 0.0383333, "w"},
      {"frame1", Frame, nullptr, 0.0176471, 0.00666667, 0.941176, 0.983333},
      {"text1", Text, "Datos", 0.0588235, 0.941667, 0.382353, 0.0283333, "l"},
      {"pushbutton1", Push, "Definir", 0.441176, 0.938333, 0.323529, 0.0383333},
      {"text2", Text, "Metodo", 0.0588235, 0.9, 0.235294, 0.0266667, "l"},
      {"popupmenu1", Popup, "Metodo", 0.323529, 0.895, 0.588235, 0.035, "w"},
      {"frame2", Frame, nullptr, 0.0470588, 0.268333, 0.894118, 0.606667},
      {"frame5", Frame, nullptr, 0.0705882, 0.275, 0.847059, 0.238333},
      {"radiobutton1", Radio, "Superficie de referencia", 0.0823529, 0.838333, 0.823529, 0.0283333},
      {"popupmenu3", Popup, "Layers", 0.276471, 0.79, 0.594118, 0.0366667, "w"},
      {"radiobutton2", Radio, "Curvas de nivel", 0.0823529, 0.751667, 0.794118, 0.0333333},
      {"radiobutton3", Radio, "Desmonte/Terraplen", 0.0823529, 0.718333, 0.794118, 0.0333333},
      {"pushbutton3", Push, "X", 0.535294, 0.41, 0.117647, 0.0383333},
      {"pushbutton4", Push, "Y", 0.658824, 0.41, 0.117647, 0.0383333},
      {"radiobutton7", Radio, "Fondo", 0.129412, 0.46, 0.482353, 0.0383333},
      {"pushbutton5", Push, "Z", 0.782353, 0.41, 0.117647, 0.0383333},
      {"pushbutton6", Push, "X", 0.535294, 0.365, 0.117647, 0.0383333},
      {"text4", Text, "Etiquetas", 0.117647, 0.408333, 0.394118, 0.035},
      {"text5", Text, "Exageracion", 0.164706, 0.541667, 0.688235, 0.0383333},
      {"text6", Text, "Rangos", 0.164706, 0.356667, 0.370588, 0.0416667},
      {"pushbutton7", Push, "Y", 0.652941, 0.365, 0.117647, 0.0383333},
      {"pushbutton8", Push, "Z", 0.776471, 0.365, 0.117647, 0.0383333},
      {"radiobutton4", Radio, "", 0.547059, 0.328333, 0.0823529, 0.0316667},
      {"radiobutton5", Radio, "", 0.670588, 0.328333, 0.0823529, 0.0316667},
      {"radiobutton6", Radio, "", 0.788235, 0.328333, 0.0823529, 0.0316667},
      {"pushbutton9", Push, "X", 0.535294, 0.285, 0.117647, 0.0383333},
      {"pushbutton10", Push, "Y", 0.652941, 0.285, 0.117647, 0.0383333},
      {"pushbutton11", Push, "Z", 0.776471, 0.285, 0.117647, 0.0383333},
      {"text7", Text, "Grilla", 0.217647, 0.315, 0.3, 0.0233333},
      {"pushbutton13", Push, "", 0.123529, 0.118333, 0.741176, 0.141667, "p"},
      {"pushbutton14", Push, "Dibujar", 0.1, 0.0666667, 0.388235, 0.0383333},
      {"pushbutton15", Push, "Cerrar ", 0.517647, 0.02, 0.388235, 0.0383333},
      {"togglebutton1", Toggle, "", 0.770588, 0.94, 0.123529, 0.035},
      {"pushbutton12", Push, "Barra de Colores", 0.247059, 0.588333, 0.529412, 0.0383333},
      {"radiobutton16", Radio, "Gota", 0.0823529, 0.685, 0.794118, 0.0333333},
      {"slider1", Slider, nullptr, 0.111765, 0.533333, 0.764706, 0.0166667, "w"},
      {"pushbutton30", Push, "Mas detalle", 0.1, 0.02, 0.388235, 0.0383333},
      {"pushbutton31", Push, "Agregar", 0.511765, 0.0666667, 0.388235, 0.0383333},
      {"pushbutton32", Push, "", 0.78, 0.588333, 0.1, 0.0383333, "p"},
      {"radiobutton17", Radio, "Represa", 0.0823529, 0.651667, 0.788235, 0.035, "e0"},
  };
  return rows;
}

}  // namespace

// Each tag here is also a row of the table; frames and texts are not listed. Since the order is
// applied in reverse, the last tag, pushbutton15, ends up first among the children.
const std::vector<std::string>& MenuMdt::listado() {
  static const std::vector<std::string> tags = {
      "pushbutton1",  "togglebutton1", "popupmenu1",    "radiobutton1",  "popupmenu3",
      "radiobutton2", "radiobutton3",  "radiobutton16", "pushbutton12",  "pushbutton32",
      "slider1",      "radiobutton7",  "pushbutton3",   "pushbutton4",   "pushbutton5",
      "pushbutton6",  "pushbutton7",   "pushbutton8",   "radiobutton17", "radiobutton4",
      "radiobutton5", "radiobutton6",  "pushbutton9",   "pushbutton10",  "pushbutton11",
      "pushbutton13", "pushbutton14",  "pushbutton31",  "pushbutton30",  "pushbutton15"};
  return tags;
}

void MenuMdt::layoutFcn() {
  // Units comes before Position in the list, so the size of 34 by 46.1538 is meant in characters.
  const hg::Handle fig = newWindow({{"Units", "characters"},
                                    {"Color", Value::row({0.7529, 0.7529, 0.7529})},
                                    {"IntegerHandle", "off"},
                                    {"Name", "menumdt"},
                                    {"Position", Value::row({103.8, 17.1538, 34, 46.1538})},
                                    {"Resize", "off"},
                                    {"Visible", "off"},
                                    {"UserData", Value::zeros(1, 0)}});
  // Switched only once the size has been given in characters; under normalized units 34 would mean
  // 34 times the screen width.
  hg::set(fig, "Units", Value("normalized"));
  for (const ControlRow& r : controlRows()) {
    hg::PropList props = dialogs::controlProps(r, true);
    // Only slider1 is of this kind. Its start value of 10 lies (10 - 1) / (100 - 1) = 1/11 of the
    // way along the track.
    if (r.kind == Slider)
      props.insert(props.end(), {{"Min", 1.0}, {"Max", 100.0}, {"Value", 10.0}});
    if (dialogs::hasFlag(r, 'p')) {
      // Building a std::string makes this a comparison of characters, not of pointers. Any flagged
      // row other than pushbutton13 gets iconoColor, so a further picture button needs its own
      // case here.
      const Value picture =
          iconPicture(r.tag == std::string("pushbutton13") ? "MDTTipo1" : "iconoColor");
      // A missing icon does not stop the layout: the button is then created without CData.
      if (!picture.isEmpty()) props.push_back({"CData", picture});
      props.push_back({"UserData", Value::zeros(1, 0)});
    }
    control(r.tag, props);
  }
  // Has to follow the loop, when the listed controls exist. Creation order is different:
  // pushbutton1 leads listado but is the fifth row of the table.
  orderControls(listado());
}

}  // namespace calvian::terrain
