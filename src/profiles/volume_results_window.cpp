/*
 * Shows the figures of a finished volume calculation and offers to export or draw them. The caller
 * passes the results as name and value pairs; openingFcn stores them in volumesState(), resets
 * every line to an empty heading and then lets fillValues write the figures that exist. The export
 * and drawing buttons work from that same shared state, not from the texts on screen. Layout,
 * opening and callbacks find the controls by tag, so a tag has to be the same in all of them.
 */
#include "profiles/volume_results_window.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "dialogs/message_dialogs.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/object_api.h"
#include "profiles/volume_results_output.h"
#include "state/shell_state.h"
#include "state/texts.h"
#include "state/volumes_state.h"

namespace calvian::profiles {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// One control of the fixed layout: the tag the other methods find it by, its style and initial
// text, its position and size, and a text alignment where it has one.
struct ControlRow {
  const char* tag;
  const char* style;
  const char* text;
  double x, y, w, h;
  const char* align;
};

// Pixels in a window of 336 by 195; switched to normalized units once built.
const std::vector<ControlRow>& controlRows() {
  // Built on first use and kept. pushbutton5 spans x 165 to 240, across pushbutton3 at 172 to 247,
  // and layoutFcn creates it hidden, so the two do not show on top of each other.
  static const std::vector<ControlRow> rows = {
      {"frame2", "frame", "", 4, 3, 328, 189, ""},
      {"text1", "text", "Volumen = ", 7, 169, 316, 15, "left"},
      {"text5", "text", "mas algo comprendido entre [", 10, 154, 319, 15, "right"},
      {"text9", "text", "StdVolumen = ", 7, 136, 315, 15, "left"},
      {"text10", "text", "mas algo comprendido entre [", 11, 119, 318, 17, "right"},
      {"text3", "text", "Volumen de Desmonte = ", 7, 105, 301, 15, "left"},
      {"text6", "text", "mas algo comprendido", 8, 89, 321, 15, "right"},
      {"text12", "text", "StdVolumen de Desmonte = ", 8, 72, 300, 15, "left"},
      {"text14", "text", "mas algo comprendido", 10, 54, 319, 15, "right"},
      {"pushbutton1", "pushbutton", "Exportar WK1", 17, 13, 75, 23, ""},
      {"pushbutton2", "pushbutton", "Exportar CSV", 95, 13, 75, 23, ""},
      {"pushbutton3", "pushbutton", "Dibujar", 172, 13, 75, 23, ""},
      {"pushbutton4", "pushbutton", "Aceptar", 250, 13, 75, 23, ""},
      {"pushbutton5", "pushbutton", "Portapapeles", 165, 13, 75, 23, ""},
  };
  return rows;
}

std::string lower(std::string s) {
  // The characters go through unsigned char because std::tolower has undefined behaviour for
  // negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The result variables named by the pairs; the others keep their values.
void storePairs(const hg::PropList& args) {
  // Names match in any letter case. A tipo that is not text becomes empty, which is then handled
  // as an advanced result, and a quiereDesmontes without a number becomes 0, meaning no cut.
  VolumesState& v = volumesState();
  for (const auto& [name, value] : args) {
    const std::string n = lower(name);
    if (n == "tipo")
      v.tipo = value.isChar() ? value.str() : std::string();
    else if (n == "singlevolestimate")
      v.SingleVolEstimate = value;
    else if (n == "volestimate")
      v.VolEstimate = value;
    else if (n == "stdvolestimate")
      v.stdVolEstimate = value;
    else if (n == "quieredesmontes")
      v.quiereDesmontes = value.isNumeric() && value.numel() >= 1 ? value.number(0) : 0;
  }
}

bool has(const Value& m, std::size_t r, std::size_t c) {
  return m.isNumeric() && r < m.rows() && c < m.cols();
}

// With enable false the control keeps its present state. openingFcn disables the headings of
// optional figures, so passing true here is what marks such a line as filled.
void setLine(const GuiHandles& h, const char* tag, const std::string& text, bool enable) {
  setIf(h, tag, "String", Value(text));
  if (enable) setIf(h, tag, "Enable", Value("on"));
}

void fillValues(const GuiHandles& h) {
  const VolumesState& v = volumesState();
  const bool cut = v.quiereDesmontes != 0;
  if (v.tipo == "estandar") {
    // The standard result is a plain list: element 0 is the volume, element 1 the cut. A missing
    // element leaves the heading as openingFcn wrote it.
    if (v.SingleVolEstimate.isNumeric() && v.SingleVolEstimate.numel() >= 1)
      setLine(h, "text1", valueLine("Volumen", v.SingleVolEstimate.number(0)), false);
    if (cut && v.SingleVolEstimate.isNumeric() && v.SingleVolEstimate.numel() >= 2)
      setLine(h, "text3", valueLine("Desmonte", v.SingleVolEstimate.number(1)), true);
    return;
  }
  // Each entry pairs a value line with its interval line and names the matrix and row that feed
  // both. Row 0 holds the volume and row 1 the cut; m is a reference into volumesState(), so no
  // matrix is copied.
  const struct {
    const char *value, *interval, *key;
    const Value& m;
    std::size_t row;
    bool enable;
  } lines[] = {{"text1", "text5", "Volumen", v.VolEstimate, 0, false},
               {"text9", "text10", "StdVolumen", v.stdVolEstimate, 0, true},
               {"text3", "text6", "Desmonte", v.VolEstimate, 1, true},
               {"text12", "text14", "StdDesmonte", v.stdVolEstimate, 1, true}};
  for (const auto& l : lines) {
    // Column 2 is the last one read, so its presence means that lower bound, estimate and upper
    // bound are all there. Rows that fail the test keep their bare heading.
    if ((l.row == 1 && !cut) || !has(l.m, l.row, 2)) continue;
    setLine(h, l.value, valueLine(l.key, l.m.number(l.row, 1)), l.enable);
    setLine(h, l.interval, intervalLine(l.m, l.row), false);
  }
}

}  // namespace

OutputMenuVol::OutputMenuVol() : GuiDialog("outputmenuvol_export") {
  onCallback("pushbutton1", &OutputMenuVol::pushbutton1_Callback);
  onCallback("pushbutton2", &OutputMenuVol::pushbutton2_Callback);
  onCallback("pushbutton3", &OutputMenuVol::pushbutton3_Callback);
  onCallback("pushbutton4", &OutputMenuVol::pushbutton4_Callback);
  onCallback("pushbutton5", &OutputMenuVol::pushbutton5_Callback);
  // The same field name is read in openingFcn to restore the position, so the two must stay equal.
  keepPlaceIn("POSOutputMenuVol");
  // A modal window the user answers: it opens as every dialog does, centred on the volume
  // window until the user has left it elsewhere; Return is Aceptar and Escape closes it.
  answersWith("pushbutton4");
}

OutputMenuVol& outputmenuvol() {
  static OutputMenuVol dialog;
  return dialog;
}

void OutputMenuVol::layoutFcn() {
  const Handle w = newWindow({{"Units", "characters"},
                              {"IntegerHandle", "off"},
                              {"Name", "outputmenuvol"},
                              {"Position", Value::row({103.8, 42.3846153846154, 67.2, 15})},
                              {"Resize", "on"},
                              {"Visible", "off"}});
  hg::Handles made;
  for (const ControlRow& r : controlRows()) {
    hg::PropList props = {{"Style", r.style},
                          {"Units", "pixels"},
                          {"Position", Value::row({r.x, r.y, r.w, r.h})},
                          {"String", Value(r.text)}};
    if (*r.align) props.push_back({"HorizontalAlignment", r.align});
    if (std::string(r.tag) == "pushbutton5") props.push_back({"Visible", "off"});
    made.push_back(control(r.tag, props));
  }
  // The positions were given in pixels; changing the units after all controls are made lets them
  // follow the size of the window, which is resizable.
  for (Handle c : made) hg::set(c, "Units", Value("normalized"));
  (void)w;
}

void OutputMenuVol::openingFcn(Handle hObject, GuiHandles& h, const hg::PropList& args) {
  volumesState().outputmenuvol_fig = hObject;
  // The pairs have to be stored before fillValues runs, since it reads volumesState() and not the
  // arguments.
  storePairs(args);
  const std::pair<const char*, std::pair<const char*, const char*>> buttons[] = {
      {"pushbutton1", {"VolExportarWK1", "TTVolExportarWK1"}},
      {"pushbutton2", {"VolExportarCSV", "TTVolExportarCSV"}},
      {"pushbutton3", {"Dibujar", "TTVolDibujar"}},
      {"pushbutton4", {"Aceptar", "TTCerrar"}},
      {"pushbutton5", {"VolPortapapeles", "TTVolCopiarClipboard"}}};
  for (const auto& [tag, keys] : buttons)
    setIf(h, tag,
          {{"String", Value(texto(keys.first))}, {"TooltipString", Value(texto(keys.second))}});
  // The lines start as bare headings with the optional ones disabled, which clears figures of an
  // earlier opening before fillValues writes the new ones.
  setIf(h, "text1", "String", Value(texto("Volumen") + " = "));
  for (const auto& [tag, key] : {std::pair{"text3", "Desmonte"}, std::pair{"text9", "StdVolumen"},
                                 std::pair{"text12", "StdDesmonte"}})
    setIf(h, tag, {{"String", Value(texto(key) + " = ")}, {"Enable", Value("off")}});
  setAll(h, {"text5", "text10", "text6", "text14"}, "String", Value(""));
  fillValues(h);
  hg::set(hObject, "Name", Value(texto("BTNmenuVol")));
  // Position is read in the current units, so the units are set before the stored place is
  // applied. A stored value that is not four numbers is ignored.
  hg::set(hObject, "Units", Value("normalized"));
  if (const Value* pos = shellState().valoresPorDefecto.findField("POSOutputMenuVol");
      pos && pos->isNumeric() && pos->numel() == 4)
    hg::set(hObject, "Position", *pos);
  hg::set(hObject, "WindowStyle", Value("modal"));
}

void OutputMenuVol::pushbutton1_Callback(Handle, GuiHandles&) {
  exportarResultado(true);
}

void OutputMenuVol::pushbutton2_Callback(Handle, GuiHandles&) {
  exportarResultado(false);
}

void OutputMenuVol::pushbutton3_Callback(Handle, GuiHandles&) {
  dibujarResultado();
}

void OutputMenuVol::pushbutton4_Callback(Handle, GuiHandles&) {
  closeKeepingPlace();
}

void OutputMenuVol::pushbutton5_Callback(Handle, GuiHandles&) {
  dialogs::infodlgMorvela("INFODatosExportados"_msg, texto("INFODatosExportados"), texto("INFO"));
}

}  // namespace calvian::profiles
