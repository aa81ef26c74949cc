/*
 * Lets the user pick a marker code from a grid of picture buttons. Opening draws each code in
 * black through a helper axes, repaints the starting one in red and waits in outputFcn. A press
 * moves the red picture and the code held in propertiesState; OK copies that code to the
 * preferences and to result_, which choose returns. Codes, tags and button handles are matched by
 * position, so their orders must stay in step.
 */
#include "properties/marker_export.h"

#include <algorithm>

#include "platform/graphics/axes_picture.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_compare.h"
#include "platform/graphics/waits.h"
#include "state/properties_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// Fractions of the 179 by 142 pixel window, which make a button about 24 by 25 pixels. Seven fit
// in a row: the last ends at 0.011173 + 6 * 0.1396 + 0.134078, about 0.983.
constexpr double kButtonWidth = 0.134078, kButtonHeight = 0.176056;
constexpr double kMargin = 0.011173, kStep = 0.1396;
constexpr double kUpperRow = 0.78, kLowerRow = 0.57;

Value black() {
  return Value::row({0, 0, 0});
}
Value red() {
  return Value::row({1, 0, 0});
}

// The position of a code in chooser order, or -1.
int indexOf(const std::string& code) {
  const auto& codes = markerCodes();
  const auto it = std::find(codes.begin(), codes.end(), code);
  return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

// Falls back to "+" when the preferences are not a struct, have no Marker or hold something other
// than text.
std::string storedMarker() {
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* m = prefs.isStruct() ? prefs.findField("Marker") : nullptr;
  return m && m->isChar() ? m->str() : "+";
}

}  // namespace

const std::vector<std::string>& markerCodes() {
  static const std::vector<std::string> codes = {"+",      "o",         "*",        ".",   "x",
                                                 "square", "diamond",   "v",        "^",   ">",
                                                 "<",      "pentagram", "hexagram", "none"};
  return codes;
}

const std::vector<std::string>& markerButtonTags() {
  // The numbering jumps from 8 to 11 because pushbutton9 and pushbutton10 are OK and Cancel.
  // pushbutton11 is therefore at index 8 and stands for "^".
  static const std::vector<std::string> tags = {
      "pushbutton1",  "pushbutton2",  "pushbutton3",  "pushbutton4",  "pushbutton5",
      "pushbutton6",  "pushbutton7",  "pushbutton8",  "pushbutton11", "pushbutton12",
      "pushbutton13", "pushbutton14", "pushbutton15", "pushbutton16"};
  return tags;
}

// Draws a temporary line of one point and takes the picture. The point lies in the middle because
// openingFcn sets both axis limits to 0 and 1.
Value markerPicture(Handle axes, const std::string& code, const Value& color) {
  const Handle line = hg::create(
      hg::Type::Line, axes,
      {{"XData", Value(0.5)}, {"YData", Value(0.5)}, {"Marker", Value(code)}, {"Color", color}});
  Value picture;
  // The line is deleted on failure too; left behind, it could appear in later pictures from the
  // same axes.
  try {
    picture = hg::axesPicture(axes);
  } catch (...) {
    hg::deleteObject(line);
    throw;
  }
  hg::deleteObject(line);
  return picture;
}

MarkerChooser::MarkerChooser() : GuiDialog("marker_export") {
  for (const std::string& tag : markerButtonTags()) onCallback(tag, &MarkerChooser::markerPressed);
  onCallback("pushbutton9", &MarkerChooser::pushbutton9_Callback);
  onCallback("pushbutton10", &MarkerChooser::pushbutton10_Callback);
  keepPlaceIn("POSMarker");
  // Waited on as every dialog is: Return accepts, Escape cancels; it stays where choose() puts it.
  answersWith("pushbutton9");
}

MarkerChooser& markerChooser() {
  static MarkerChooser dialog;
  return dialog;
}

void MarkerChooser::layoutFcn() {
  newWindow({{"Units", "pixels"},
             {"Position", Value::row({520, 380, 179, 142})},
             {"Name", "marker"},
             {"WindowStyle", "modal"},
             {"Visible", "off"}});
  const auto& tags = markerButtonTags();
  for (std::size_t i = 0; i < tags.size(); ++i) {
    // Index 8 falls in column 8 % 7 = 1, so x is 0.011173 + 0.1396 = 0.150773, in the lower row.
    const double x = kMargin + static_cast<double>(i % 7) * kStep;
    const double y = i < 7 ? kUpperRow : kLowerRow;
    control(tags[i],
            {{"String", ""}, {"Position", Value::row({x, y, kButtonWidth, kButtonHeight})}});
  }
  control("pushbutton9",
          {{"String", "Aceptar"}, {"Position", Value::row({0.05, 0.12, 0.413408, 0.161972})}});
  control("pushbutton10",
          {{"String", "Cancelar"}, {"Position", Value::row({0.53, 0.12, 0.413408, 0.161972})}});
  // kMargin cancels out, leaving x = 0.8376. The axes has a button's size because its pictures go
  // on the buttons.
  axes("axes1", {{"Position", Value::row({kMargin + 6 * kStep - kMargin, kLowerRow, kButtonWidth,
                                          kButtonHeight})}});
  std::vector<std::string> focus = tags;
  focus.push_back("pushbutton9");
  focus.push_back("pushbutton10");
  orderControls(focus);
}

void MarkerChooser::openingFcn(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  for (const hg::PropPair& p : args) {
    const std::string value = p.second.isChar() ? p.second.str() : "";
    if (hg::equalsNoCase(p.first, "okstring"))
      hg::set(handles["pushbutton9"],
              {{"String", Value(value)}, {"TooltipString", Value(texto("TTAprobar"))}});
    else if (hg::equalsNoCase(p.first, "cancelstring"))
      hg::set(handles["pushbutton10"],
              {{"String", Value(value)}, {"TooltipString", Value(texto("TTCancelar"))}});
  }
  PropertiesState& s = propertiesState();
  s.opciones = markerCodes();
  // This state outlives the window, so handles from an earlier opening must go before the new ones
  // are added.
  s.botones.clear();
  for (const std::string& tag : markerButtonTags()) s.botones.push_back(handles[tag]);

  const Handle ax = handles["axes1"];
  hg::set(ax, {{"Visible", "off"},
               {"XLim", Value::row({0, 1})},
               {"YLim", Value::row({0, 1})},
               {"DataAspectRatio", Value::row({1, 1, 1})}});
  for (std::size_t i = 0; i < s.opciones.size(); ++i)
    hg::set(s.botones[i], "CData", markerPicture(ax, s.opciones[i], black()));
  // start_ is set during choose; otherwise the stored marker counts. A code outside the list has
  // index -1 and leaves all buttons black.
  s.Marker = start_ ? *start_ : storedMarker();
  if (const int k = indexOf(s.Marker); k >= 0)
    hg::set(s.botones[k], "CData", markerPicture(ax, s.Marker, red()));
  result_ = "cancelled";
  handles.store(hObject);
}

void MarkerChooser::outputFcn(Handle hObject, GuiHandles&) {
  // If the window is already gone after opening, there is nothing to wait for.
  if (window() == hObject) hg::uiwait(hObject);
}

void MarkerChooser::markerPressed(Handle hObject, GuiHandles& handles) {
  const auto& tags = markerButtonTags();
  const auto it = std::find(tags.begin(), tags.end(), hg::get(hObject, "Tag").str());
  if (it == tags.end()) return;
  selecciono(hObject, handles, markerCodes()[it - tags.begin()]);
}

void MarkerChooser::selecciono(Handle hObject, const GuiHandles& handles,
                               const std::string& currentMarker) {
  PropertiesState& s = propertiesState();
  const Handle ax = handles["axes1"];
  // The old button is repainted before s.Marker changes, since its index comes from the old code.
  // Pressing the red button again paints it black, then red.
  if (const int k = indexOf(s.Marker); k >= 0)
    hg::set(s.botones[k], "CData", markerPicture(ax, s.Marker, black()));
  s.Marker = currentMarker;
  hg::set(hObject, "CData", markerPicture(ax, s.Marker, red()));
}

void MarkerChooser::pushbutton9_Callback(Handle, GuiHandles&) {
  shellState().valoresPorDefecto.setField("Marker", Value(propertiesState().Marker));
  // Set before closing, because closing ends the wait and lets choose return.
  result_ = propertiesState().Marker;
  closeKeepingPlace();
}

void MarkerChooser::pushbutton10_Callback(Handle, GuiHandles&) {
  closeKeepingPlace();
}

std::string MarkerChooser::choose(const std::string& start, const hg::PropList& pairs) {
  // Clears start_ on every way out, exceptions included, so a later plain opening goes back to the
  // stored marker.
  struct Reset {
    std::optional<std::string>& start;
    ~Reset() { start.reset(); }
  } reset{start_};
  start_ = start;
  result_ = "cancelled";
  open(pairs);
  return result_;
}

}  // namespace calvian::properties
