/*
 * Runs a small window in which buttons restyle a preview line before the result is stored.
 * openingFcn copies the stored line fields onto the preview, the button handlers read and change
 * that preview, and aceptar copies it back through the same table, kLineFields. The preview is the
 * working copy: the class holds no edited values of its own. The marker button alone touches the
 * preferences midway, because the point-style dialog returns its answer there, and it puts them
 * back before it ends.
 */
#include "settings/uisetlineprops_export.h"

#include <algorithm>
#include <array>
#include <string>

#include "dialogs/gui_dialog.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/style_bounds.h"
#include "settings/marker_style.h"
#include "settings/uisetpointprops_export.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::settings {
namespace {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

// The style cycle of the line-type button.
constexpr std::array<const char*, 5> kValidos = {"-", "none", "--", ":", "-."};

// Preview property and the preference field it is stored in.
constexpr std::array<std::array<const char*, 2>, 7> kLineFields = {
    {{"LineWidth", "LineWidth"},
     {"LineStyle", "LineStyle"},
     {"Color", "LineColor"},
     {"Marker", "LineMarker"},
     {"MarkerSize", "LineMarkerSize"},
     {"MarkerEdgeColor", "LineMarkerEdgeColor"},
     {"MarkerFaceColor", "LineMarkerFaceColor"}}};

// One instance serves every opening. The handlers find the preview through the axes in the handles
// they are given, so nothing here has to be reset between two uses except the state of the
// controls themselves.
class LineStyleDialog : public dialogs::GuiDialog {
 public:
  LineStyleDialog() : GuiDialog("uisetlineprops_export") {
    onCallback("pushbutton1", &LineStyleDialog::nextStyle);
    onCallback("pushbutton2", &LineStyleDialog::thinner);
    onCallback("pushbutton3", &LineStyleDialog::thicker);
    onCallback("pushbutton4", &LineStyleDialog::lineColor);
    onCallback("pushbutton5", &LineStyleDialog::aceptar);
    onCallback("pushbutton6", &LineStyleDialog::cancelar);
    onCallback("pushbutton7", &LineStyleDialog::marker);
    onCallback("pushbutton8", &LineStyleDialog::edgeColor);
    onCallback("pushbutton9", &LineStyleDialog::faceColor);
    onCallback("pushbutton10", &LineStyleDialog::smaller);
    onCallback("pushbutton11", &LineStyleDialog::bigger);
  }

 protected:
  void layoutFcn() override;
  void openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList& args) override;

 private:
  static Handle preview(const GuiHandles& h) { return previewLine(h["axes1"]); }
  void nextStyle(Handle, GuiHandles& h);
  void thinner(Handle, GuiHandles& h);
  void thicker(Handle, GuiHandles& h);
  void lineColor(Handle, GuiHandles& h);
  void aceptar(Handle, GuiHandles& h);
  void cancelar(Handle, GuiHandles&) { hg::deleteObject(window()); }
  void marker(Handle, GuiHandles& h);
  void edgeColor(Handle, GuiHandles& h);
  void faceColor(Handle, GuiHandles& h);
  void smaller(Handle, GuiHandles& h);
  void bigger(Handle, GuiHandles& h);
};

// Positions are fractions of the window. Most of the English captions are replaced by openingFcn
// with the texts of the program; the "<" and ">" of the step buttons stay as given here.
void LineStyleDialog::layoutFcn() {
  newWindow({{"Name", "uisetlineprops"},
             {"Units", "normalized"},
             {"Position", Value::row({0.35, 0.35, 0.3, 0.3})}});
  const auto at = [](double x, double y, double w, double h) { return Value::row({x, y, w, h}); };
  control("frame1", {{"Style", "frame"}, {"Position", at(0.01, 0.02, 0.72, 0.39)}});
  control("frame2", {{"Style", "frame"}, {"Position", at(0.01, 0.44, 0.39, 0.5)}});
  control("frame3", {{"Style", "frame"}, {"Position", at(0.7, 0.44, 0.03, 0.5)}});
  control("pushbutton1",
          {{"String", "Line type"}, {"Position", at(0.0434783, 0.804348, 0.311037, 0.1)}});
  control("pushbutton2", {{"String", "<"}, {"Position", at(0.284281, 0.656522, 0.0501672, 0.1)}});
  control("pushbutton3", {{"String", ">"}, {"Position", at(0.331104, 0.656522, 0.0501672, 0.1)}});
  axes("axes1", {{"Position", at(0.4, 0.44, 0.3, 0.5)}, {"Box", "on"}});
  control("pushbutton4",
          {{"String", "Line Color"}, {"Position", at(0.0468227, 0.5, 0.307692, 0.1)}});
  control("pushbutton5",
          {{"String", "Aceptar"}, {"Position", at(0.759197, 0.821739, 0.217391, 0.0956522)}});
  control("pushbutton6",
          {{"String", "Cancelar"}, {"Position", at(0.759197, 0.717391, 0.217391, 0.0956522)}});
  control("pushbutton7",
          {{"String", "Marker"}, {"Position", at(0.498328, 0.282609, 0.217391, 0.0956522)}});
  control("pushbutton8",
          {{"String", "Border"}, {"Position", at(0.498328, 0.165217, 0.217391, 0.0956522)}});
  control("pushbutton9",
          {{"String", "Face"}, {"Position", at(0.498328, 0.0521739, 0.217391, 0.0956522)}});
  control("pushbutton10", {{"String", "<"}, {"Position", at(0.284281, 0.156522, 0.0501672, 0.1)}});
  control("pushbutton11", {{"String", ">"}, {"Position", at(0.331104, 0.156522, 0.0501672, 0.1)}});
  control("text1", {{"Style", "text"},
                    {"HorizontalAlignment", "right"},
                    {"String", "Width"},
                    {"Position", at(0.0635452, 0.656522, 0.200669, 0.0869565)}});
  control("text2", {{"Style", "text"},
                    {"HorizontalAlignment", "right"},
                    {"String", "Size"},
                    {"Position", at(0.090301, 0.156522, 0.173913, 0.0869565)}});
  // The order follows the groups on screen, not the numbers in the tags: line type, width and
  // colour, then marker size, marker, border and face, and the two closing buttons last.
  orderControls({"pushbutton1", "pushbutton2", "pushbutton3", "pushbutton4", "pushbutton10",
                 "pushbutton11", "pushbutton7", "pushbutton8", "pushbutton9", "pushbutton5",
                 "pushbutton6"});
}

// A reopening while the window is open starts again from the preferences, with one preview.
void LineStyleDialog::openingFcn(Handle hObject, GuiHandles& h, const hg::PropList&) {
  hg::deleteObjects(hg::children(h["axes1"]));
  const Handle line = hg::create(hg::Type::Line, h["axes1"],
                                 {{"XData", Value::row({0, 0.25, 0.5, 0.75, 1})},
                                  {"YData", Value::row({0.25, 0.75, 0.25, 0.75, 0.25})}});
  const Value& prefs = shellState().valoresPorDefecto;
  hg::PropList style;
  // A preference that is missing is left out of the list, so the new line keeps its own default
  // for that property.
  for (const auto& [property, field] : kLineFields)
    if (const Value* v = prefs.findField(field)) style.emplace_back(property, *v);
  hg::set(line, style);
  hg::set(h["axes1"], {{"XTickLabel", Value("")},
                       {"YTickLabel", Value("")},
                       {"XLim", Value::row({0, 1})},
                       {"YLim", Value::row({0, 1})}});
  // A null key keeps the caption from the layout, as for the step buttons; a null tip leaves the
  // tooltip untouched, as for the two plain texts.
  const auto label = [&](const char* tag, const char* key, const char* tip) {
    hg::PropList props;
    if (key) props.emplace_back("String", Value(texto(key)));
    if (tip) props.emplace_back("TooltipString", Value(texto(tip)));
    hg::set(h[tag], props);
  };
  label("text1", "PROPAncho", nullptr);
  label("text2", "PROPTamano", nullptr);
  label("pushbutton1", "PROPTipoLinea", "TTLineStyle");
  label("pushbutton4", "PROPColorLinea", "TTLineColor");
  label("pushbutton5", "MENUAPROBAR", "TTAprobar");
  label("pushbutton6", "Cancelar", "TTCancelar");
  label("pushbutton9", "PROPCara", "TTFaceColorMarker");
  label("pushbutton8", "PROPBorde", "TTColorMarker");
  label("pushbutton7", "PROPMarcador", "TTMarkerStyle");
  label("pushbutton2", nullptr, "TTMenorEspesor");
  label("pushbutton3", nullptr, "TTMayorEspesor");
  label("pushbutton10", nullptr, "TTMenorMarker");
  label("pushbutton11", nullptr, "TTMayorMarker");
  // A window that is reused may still have buttons switched off from the earlier editing: thinner
  // does it to pushbutton2 and marker to pushbutton9. The fresh preview starts with them on again.
  for (const char* tag : {"pushbutton2", "pushbutton9", "pushbutton10"})
    hg::set(h[tag], "Enable", Value("on"));
  h.store(hObject);
}

// Finds the current style in kValidos and takes the one after it, wrapping at the end: "-." is at
// index 4, and (4 + 1) % 5 = 0 gives "-". A style outside the list leaves i at 5, and (5 + 1) % 5
// = 1 gives "none".
void LineStyleDialog::nextStyle(Handle, GuiHandles& h) {
  const Handle line = preview(h);
  const std::string style = hg::get(line, "LineStyle").str();
  std::size_t i = 0;
  while (i < kValidos.size() && style != kValidos[i]) ++i;
  hg::set(line, "LineStyle", Value(kValidos[(i + 1) % kValidos.size()]));
}

// Steps down by 0.5 while the width is above 0.5, which keeps it positive. The button goes off one
// press after the smallest width is reached: 1 becomes 0.5 with the button still on, and the next
// press leaves 0.5 alone and disables it.
void LineStyleDialog::thinner(Handle, GuiHandles& h) {
  const Handle line = preview(h);
  const double w = hg::get(line, "LineWidth").number(0);
  if (w > 0.5)
    hg::set(line, "LineWidth", Value(w - 0.5));
  else
    hg::set(h["pushbutton2"], "Enable", Value("off"));
}

void LineStyleDialog::thicker(Handle, GuiHandles& h) {
  const Handle line = preview(h);
  // The cap holds the width at kLargestLineWidth however often the button is pressed.
  hg::set(line, "LineWidth",
          Value(std::min(hg::kLargestLineWidth, hg::get(line, "LineWidth").number(0) + 0.5)));
  // Switches the "<" button on again, since thinner may have disabled it at the lower end.
  hg::set(h["pushbutton2"], "Enable", Value("on"));
}

// An empty result of the chooser changes nothing, so the preview keeps its colour.
void LineStyleDialog::lineColor(Handle, GuiHandles& h) {
  if (const auto rgb = chooseColorRow(texto("SetearColorDeTexto")))
    hg::set(preview(h), "Color", *rgb);
}

void LineStyleDialog::aceptar(Handle, GuiHandles& h) {
  const Handle line = preview(h);
  Value& prefs = shellState().valoresPorDefecto;
  // The properties are read while the window still exists, because the preview is deleted with it.
  // All seven fields are written, including those the user did not touch.
  for (const auto& [property, field] : kLineFields) prefs.setField(field, hg::get(line, property));
  hg::deleteObject(window());
}

// The point-style dialog answers through the point defaults, which are put back afterwards;
// an accepted answer goes to the preview only, so Cancelar still throws it away.
void LineStyleDialog::marker(Handle, GuiHandles& h) {
  const Handle line = preview(h);
  Value& prefs = shellState().valoresPorDefecto;
  // A copy by value, not a reference: the dialog below writes into prefs itself, and the old
  // values must outlive that.
  const Value oldMarker = prefs;
  const bool accepted = uisetpointpropsForLine(line);
  hg::PropList answer;
  // The answer has to be collected before the next loop, which overwrites the same fields with the
  // old point defaults.
  for (const char* p : kMarkerProperties)
    if (const Value* v = prefs.findField(p)) answer.emplace_back(p, *v);
  for (const char* p : kMarkerProperties) {
    // A field that did not exist before is removed again rather than left with the line's marker,
    // so a missing point default stays missing.
    if (const Value* v = oldMarker.findField(p))
      prefs.setField(p, *v);
    else if (prefs.findField(p))
      prefs.removeField(p);
  }
  // This test comes after the restoring, so a cancelled dialog also leaves the point defaults as
  // they were. The line is checked because the wait above gives this window time to be closed, and
  // its preview with it.
  if (!accepted || !hg::ishandle(line)) return;
  hg::set(line, answer);
  // The face colour button is on only for a marker that has a face to fill.
  hg::set(h["pushbutton9"], "Enable",
          Value(markerHasFace(hg::get(line, "Marker").str()) ? "on" : "off"));
}

void LineStyleDialog::edgeColor(Handle, GuiHandles& h) {
  if (const auto rgb = chooseColorRow()) hg::set(preview(h), "MarkerEdgeColor", *rgb);
}

void LineStyleDialog::faceColor(Handle, GuiHandles& h) {
  if (const auto rgb = chooseColorRow()) hg::set(preview(h), "MarkerFaceColor", *rgb);
}

// Both size steps hand over the same button, "<", as it is the one tied to the lower limit;
// compare thinner and thicker, which both switch pushbutton2.
void LineStyleDialog::smaller(Handle, GuiHandles& h) {
  stepMarkerSize(preview(h), h["pushbutton10"], false);
}

void LineStyleDialog::bigger(Handle, GuiHandles& h) {
  stepMarkerSize(preview(h), h["pushbutton10"], true);
}

// The dialog is constructed on the first call, and its constructor binds the callbacks. That is
// why registerLineStyleDialog needs to do no more than call this function.
LineStyleDialog& dialog() {
  static LineStyleDialog d;
  return d;
}

}  // namespace

hg::Handle uisetlineprops_export(const hg::PropList& pairs) {
  return dialog().open(pairs);
}

void registerLineStyleDialog() {
  dialog();
}

}  // namespace calvian::settings
