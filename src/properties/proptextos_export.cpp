/*
 * Edits one text of the drawing through a sample text in the dialog's own axes. openProperties
 * takes a snapshot of the text, fills the fields from it and creates the sample. The style
 * callbacks then read and write only the sample, while the position and string callbacks write to
 * the text itself. ok copies the style from the sample to the text; cancel, or a second opening
 * during an edit, writes the snapshot back. open_ marks an edit in progress, and text_ is tested
 * with alive before it is changed because the text can be deleted meanwhile.
 */
#include "properties/proptextos_export.h"

#include <algorithm>
#include <cmath>

#include "dialogs/listdlg.h"
#include "dialogs/listfonts_morvela.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/style_bounds.h"
#include "platform/value/safe_format.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// These properties travel both ways: from the text to the sample on opening, and back to the text
// in ok. Position and String are left out because the sample has its own, the centre of the axes
// and the letter E.
const char* const kStyle[] = {"Color",      "FontAngle",           "FontName", "FontSize",
                              "FontWeight", "HorizontalAlignment", "Rotation", "VerticalAlignment"};
// What restore writes back. Besides the style it holds Position and String, which the fields
// change on the text at once, and Tag, which ok rewrites. A further property edited directly on
// the text has to be listed here, or Cancel would leave it changed.
const char* const kSnapshot[] = {
    "Color",      "FontAngle",           "FontName", "FontSize", "FontUnits",
    "FontWeight", "HorizontalAlignment", "Position", "Rotation", "String",
    "Tag",        "VerticalAlignment"};

// Zero stands for no object in the dialog's handle fields, so it is ruled out before the graphics
// layer is asked.
bool alive(Handle h) {
  return h != 0 && hg::ishandle(h);
}

Value pos(std::initializer_list<double> v) {
  return Value::row(v);
}

// Ten significant digits hide rounding tails: 0.1 + 0.2 shows as 0.3. A field can therefore hold
// less precision than the property it shows.
std::string number(double v) {
  return val::safeFormat("%.10g", v);
}

// The inverse of verticalBand, for placing the slider on opening: each value lies inside the band
// that gives the same alignment, as 0.25 lies between 0.15 and 0.4 and gives "cap". A word not
// listed counts as the middle.
double verticalSnap(const std::string& a) {
  if (a == "bottom") return 1;
  if (a == "baseline") return 0.75;
  if (a == "cap") return 0.25;
  if (a == "top") return 0;
  return 0.5;
}

// The numbers run against the words because right-aligned text lies to the left of its anchor: the
// thumb stands on the side where the sample is seen.
double horizontalSnap(const std::string& a) {
  if (a == "right") return 0;
  if (a == "left") return 1;
  return 0.5;
}

}  // namespace

// A value outside the cycle leads to "normal", so the button gets back into the cycle from
// whatever the text had.
std::string nextSlant(const std::string& v) {
  if (v == "normal") return "italic";
  if (v == "italic") return "oblique";
  return "normal";
}

std::string nextWeight(const std::string& v) {
  if (v == "normal") return "demi";
  if (v == "demi") return "bold";
  if (v == "bold") return "light";
  return "normal";
}

// Slants and weights share this table, since "normal" has the same key in both; an unknown value
// is also named as normal.
std::string styleKey(const std::string& v) {
  if (v == "italic") return "PROPItalica";
  if (v == "oblique") return "PROPOblicua";
  if (v == "demi") return "PROPDemi";
  if (v == "bold") return "PROPNegrita";
  if (v == "light") return "PROPLight";
  return "PROPNormal";
}

std::pair<std::string, double> verticalBand(double v) {
  if (v > 0.85) return {"bottom", 1};
  if (v > 0.6) return {"baseline", 0.75};
  if (v > 0.4) return {"middle", 0.5};
  if (v > 0.15) return {"cap", 0.25};
  return {"top", 0};
}

// Closed bands: exactly 0.25 is "right", exactly 0.75 "left".
std::pair<std::string, double> horizontalBand(double v) {
  if (v <= 0.25) return {"right", 0};
  if (v < 0.75) return {"center", 0.5};
  return {"left", 1};
}

PropTextos::PropTextos() : PropertyDialog("proptextos_export", "PROPTituloTexto") {
  onCallback("pushbutton2", &PropTextos::bodyColour);
  onCallback("pushbutton1", &PropTextos::background);
  onCallback("pushbutton3", &PropTextos::edge);
  onCallback("pushbutton4", &PropTextos::fontName);
  onCallback("pushbutton5", &PropTextos::slant);
  onCallback("pushbutton6", &PropTextos::weight);
  onCallback("pushbutton7", &PropTextos::sizeDown);
  onCallback("pushbutton8", &PropTextos::sizeUp);
  onCallback("slider1", &PropTextos::vertical);
  onCallback("slider2", &PropTextos::horizontal);
  onCallback("edit1", &PropTextos::editX);
  onCallback("edit2", &PropTextos::editY);
  onCallback("edit3", &PropTextos::editZ);
  onCallback("edit4", &PropTextos::editAngle);
  onCallback("edit5", &PropTextos::editString);
  for (const char* tag : {"edit1", "edit2", "edit3", "edit4", "edit5"})
    onCreate(tag, &PropTextos::editCreate);
  onCreate("slider1", &PropTextos::sliderCreate);
  onCreate("slider2", &PropTextos::sliderCreate);
  onCallback("pushbutton9", &PropTextos::ok);
  onCallback("pushbutton10", &PropTextos::cancel);
  // The name has to match the one layoutFcn passes to callbackText for the window's DeleteFcn.
  onLocal("figure1_DeleteFcn", &PropTextos::closed);
  keepPlaceIn("POSPropTextos");
  answersWith("pushbutton9");
}

// There is a single dialog object, built on the first call, so a second opening meets the fields
// of the first; that is why openProperties looks at open_ before anything else.
PropTextos& proptextos() {
  static PropTextos dialog;
  return dialog;
}

// Captions such as "Body" or "Italica" last only until openProperties sets the language texts; X,
// Y and Z keep the ones given here. The tags are the link to the callbacks registered in the
// constructor and to the handles used later, so renaming one means changing all these places.
void PropTextos::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"Position", pos({103.8, 29.5385, 39.6, 31.9231})},
             {"Name", "proptextos"},
             {"Resize", "off"},
             {"Visible", "off"},
             {"DeleteFcn", callbackText("figure1_DeleteFcn")}});
  // The list is taken by value, so appending Position leaves the shared `frame` and `edit` lists
  // as they are for the next control.
  auto c = [this](const char* tag, hg::PropList props, Value where) {
    props.emplace_back("Position", std::move(where));
    control(tag, props);
  };
  const hg::PropList frame{{"Style", "frame"}};
  const hg::PropList edit{{"Style", "edit"}, {"String", ""}};
  c("frame1", frame, pos({0.020202, 0.672289, 0.464646, 0.313253}));
  c("pushbutton2", {{"String", "Body"}}, pos({0.0858586, 0.874699, 0.328283, 0.053012}));
  c("pushbutton3", {{"Style", "radiobutton"}, {"String", "Edge"}},
    pos({0.040404, 0.746988, 0.328283, 0.053012}));
  c("text1", {{"Style", "text"}, {"String", "Color"}},
    pos({0.0909091, 0.927711, 0.30303, 0.0385542}));
  c("frame2", frame, pos({0.510101, 0.672289, 0.464646, 0.313253}));
  axes("axes1", {{"Position", pos({0.247, 0.118072, 0.555556, 0.180723})}});
  c("pushbutton4", {{"String", "Font"}}, pos({0.575758, 0.86988, 0.328283, 0.053012}));
  c("pushbutton5", {{"String", "Italica"}}, pos({0.575758, 0.807229, 0.328283, 0.053012}));
  c("pushbutton6", {{"String", "Bold"}}, pos({0.575758, 0.744578, 0.328283, 0.053012}));
  c("text2", {{"Style", "text"}, {"String", "Font"}},
    pos({0.545455, 0.93012, 0.338384, 0.0361446}));
  c("pushbutton7", {{"String", "<"}}, pos({0.646465, 0.681928, 0.0757576, 0.0457831}));
  c("pushbutton8", {{"String", ">"}}, pos({0.762626, 0.681928, 0.0757576, 0.0457831}));
  // slider1 has the height of axes1 and slider2 its width, so a thumb's place along its slider can
  // be read against the cross in the axes.
  c("slider1", {{"Style", "slider"}}, pos({0.186869, 0.120482, 0.0555556, 0.180723}));
  c("slider2", {{"Style", "slider"}}, pos({0.247475, 0.0915663, 0.555556, 0.026506}));
  c("frame3", frame, pos({0.020202, 0.308434, 0.949495, 0.351807}));
  c("text3", {{"Style", "text"}, {"HorizontalAlignment", "right"}, {"String", "X"}},
    pos({0.156566, 0.585542, 0.20202, 0.0457831}));
  c("text4", {{"Style", "text"}, {"HorizontalAlignment", "right"}, {"String", "Y"}},
    pos({0.156566, 0.53012, 0.20202, 0.0457831}));
  c("edit1", edit, pos({0.373737, 0.587952, 0.454545, 0.0457831}));
  c("edit2", edit, pos({0.373737, 0.53012, 0.454545, 0.0457831}));
  c("edit3", edit, pos({0.373737, 0.474699, 0.454545, 0.0457831}));
  c("edit4", edit, pos({0.373737, 0.421687, 0.454545, 0.0457831}));
  c("text5", {{"Style", "text"}, {"HorizontalAlignment", "right"}, {"String", "Z"}},
    pos({0.156566, 0.472289, 0.20202, 0.0457831}));
  c("text6", {{"Style", "text"}, {"HorizontalAlignment", "right"}, {"String", "Angle"}},
    pos({0.040404, 0.416867, 0.318182, 0.0433735}));
  c("pushbutton9", {{"String", "OK"}}, pos({0.141414, 0.0313253, 0.328283, 0.0506024}));
  c("pushbutton10", {{"String", "Cancel"}}, pos({0.520202, 0.0313253, 0.328283, 0.0506024}));
  c("pushbutton1",
    {{"Style", "radiobutton"}, {"HorizontalAlignment", "left"}, {"String", "Background"}},
    pos({0.0454545, 0.812048, 0.40404, 0.053012}));
  c("text9", {{"Style", "text"}, {"HorizontalAlignment", "right"}, {"String", "Tag"}},
    pos({0.040404, 0.363855, 0.318182, 0.0481928}));
  c("edit5", edit, pos({0.373737, 0.366265, 0.454545, 0.0457831}));
  // The order is given explicitly because it differs from that of creation: pushbutton1 is created
  // near the end but stands second.
  orderControls({"pushbutton2", "pushbutton1", "pushbutton3", "pushbutton4", "pushbutton5",
                 "pushbutton6", "pushbutton7", "pushbutton8", "edit1", "edit2", "edit3", "edit4",
                 "edit5", "slider1", "slider2", "pushbutton9", "pushbutton10"});
}

void PropTextos::editCreate(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void PropTextos::sliderCreate(Handle hObject, GuiHandles&) {
  dialogs::sliderBackground(hObject);
}

// An edit in progress is undone first, while text_ and snapshot_ still belong to the old text;
// both are replaced further down. If "texthandle" names no live text object, the method stops with
// open_ false and no sample, before any field or label is filled.
void PropTextos::openProperties(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  if (open_) restore();
  open_ = false;
  // Without this a second opening in the same window would leave two samples on top of each other
  // in the axes.
  if (alive(sample_)) hg::deleteObject(sample_);
  sample_ = 0;
  handles.setField("output", Value(hObject));
  handles.store(hObject);
  text_ = optionHandle(args, "texthandle");
  if (!alive(text_) || hg::typeOf(text_) != hg::Type::Text) return;
  // Entries left from an earlier edit would otherwise be written to the new text by restore.
  snapshot_.clear();
  for (const char* p : kSnapshot) snapshot_.emplace_back(p, hg::get(text_, p));
  // Set only once the snapshot is complete, so an open edit always has something to restore.
  open_ = true;
  handles.setField("texthandle", Value(text_));
  const Value p = hg::get(text_, "Position");
  hg::set(handles["edit1"], "String", Value(number(p.number(0))));
  hg::set(handles["edit2"], "String", Value(number(p.number(1))));
  // A position of two components shows Z as 0. A Z typed for such a text is refused by position,
  // as index 2 lies past the end.
  hg::set(handles["edit3"], "String", Value(p.numel() > 2 ? number(p.number(2)) : "0"));
  hg::set(handles["edit4"], "String", Value(number(hg::get(text_, "Rotation").number(0))));
  hg::set(handles["edit5"], "String", hg::get(text_, "String"));
  const Handle ax = handles["axes1"];
  // One tick at 0.5 on each axis, with the grid on, draws the cross. Limits of 0 to 1 put it
  // exactly where the sample is anchored, at (0.5, 0.5), so the effect of an alignment shows
  // against it.
  hg::set(ax, {{"XLim", pos({0, 1})},
               {"YLim", pos({0, 1})},
               {"XTick", Value(0.5)},
               {"YTick", Value(0.5)},
               {"XGrid", Value("on")},
               {"YGrid", Value("on")},
               {"XTickLabel", Value("")},
               {"YTickLabel", Value("")},
               {"Visible", Value("on")}});
  hg::PropList props{
      {"Position", pos({0.5, 0.5})}, {"String", Value("   E   ")}, {"Clipping", Value("on")}};
  for (const char* s : kStyle) props.emplace_back(s, hg::get(text_, s));
  sample_ = hg::create(hg::Type::Text, ax, props);
  hg::set(handles["pushbutton1"], "Enable", Value("off"));
  hg::set(handles["pushbutton3"], "Enable", Value("off"));
  hg::set(handles["slider2"], "Value",
          Value(horizontalSnap(hg::get(text_, "HorizontalAlignment").str())));
  hg::set(handles["slider1"], "Value",
          Value(verticalSnap(hg::get(text_, "VerticalAlignment").str())));
  // The slant and weight buttons name the value that the next press will set, not the present one:
  // on a text of normal slant the button reads italic.
  label(handles, "pushbutton5", styleKey(nextSlant(hg::get(text_, "FontAngle").str())),
        "TTTextAngle");
  label(handles, "pushbutton6", styleKey(nextWeight(hg::get(text_, "FontWeight").str())),
        "TTTextWeight");
  label(handles, "text1", "PROPColor");
  label(handles, "text2", "PROPFont");
  label(handles, "text6", "PROPAngulo");
  label(handles, "text9", "PROPEtiqueta");
  label(handles, "pushbutton1", "PROPFondo", "TTTextBackgroundColor");
  label(handles, "pushbutton2", "PROPCuerpo", "TTTextBodyColor");
  label(handles, "pushbutton3", "PROPBorde", "TTTextBorderColor");
  label(handles, "pushbutton4", "PROPNombre", "TTTextName");
  label(handles, "pushbutton7", "", "TTTextSizeDown");
  label(handles, "pushbutton8", "", "TTTextSizeUp");
  okCancelLabels(handles, "pushbutton9", "pushbutton10");
  label(handles, "edit1", "", "TTTextX");
  label(handles, "edit2", "", "TTTextY");
  label(handles, "edit3", "", "TTTextZ");
  label(handles, "edit4", "", "TTTextLineAngle");
  label(handles, "edit5", "", "TTTextText");
  label(handles, "slider1", "", "TTTextValign");
  label(handles, "slider2", "", "TTTextHalign");
  handles.store(hObject);
}

// Only an answer of three components is taken as a colour; with any other the sample keeps the one
// it has.
void PropTextos::bodyColour(Handle, GuiHandles&) {
  const Value c = chooseColour(hg::get(sample_, "Color"), texto("SetearColorDeTexto"));
  if (c.numel() == 3) hg::set(sample_, "Color", c);
}

void PropTextos::radioColour(Handle button, const char* prop) {
  if (hg::get(button, "Value").number(0) != 0) {
    const Value c = chooseColour(Value::empty(), texto("SetearColorDeTexto"));
    if (c.numel() == 3) hg::set(sample_, prop, c);
  } else {
    hg::set(sample_, prop, Value("none"));
  }
}

void PropTextos::background(Handle h, GuiHandles&) {
  radioColour(h, "BackgroundColor");
}
void PropTextos::edge(Handle h, GuiHandles&) {
  radioColour(h, "EdgeColor");
}

void PropTextos::fontName(Handle, GuiHandles&) {
  const std::vector<std::string> fonts = dialogs::listfontsMORVELA();
  if (fonts.empty()) return;
  const std::string current = hg::get(sample_, "FontName").str();
  std::vector<double> initial;
  // List positions count from 1, so the font at index 4 is preselected as 5, and the selection is
  // reduced by 1 again below. A font missing from the list leaves nothing preselected.
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == current) initial.push_back(static_cast<double>(i + 1));
  // The handle is kept across the list dialog: should sample_ be replaced or deleted meanwhile,
  // the choice goes to the sample it was made for or is dropped.
  const Handle sample = sample_;
  const auto r = dialogs::listdlg({.dialog = "text_font"_dialog,
                                   .listString = fonts,
                                   .selectionMode = "single",
                                   .initialValue = initial,
                                   .okString = texto("MENUAPROBAR"),
                                   .cancelString = texto("MENUCANCELAR")});
  if (r.ok() && !r.selection.empty() && alive(sample))
    hg::set(sample, "FontName", Value(fonts[static_cast<std::size_t>(r.selection.front()) - 1]));
}

// Two steps of the cycle are used: from "normal" the sample turns "italic", and the button then
// offers "oblique".
void PropTextos::slant(Handle h, GuiHandles&) {
  const std::string v = nextSlant(hg::get(sample_, "FontAngle").str());
  hg::set(sample_, "FontAngle", Value(v));
  hg::set(h, "String", Value(texto(styleKey(nextSlant(v)))));
}

// Works as slant does: from "demi" the sample turns "bold", and the button then offers light.
void PropTextos::weight(Handle h, GuiHandles&) {
  const std::string v = nextWeight(hg::get(sample_, "FontWeight").str());
  hg::set(sample_, "FontWeight", Value(v));
  hg::set(h, "String", Value(texto(styleKey(nextWeight(v)))));
}

void PropTextos::sizeDown(Handle, GuiHandles&) {
  const double s = hg::get(sample_, "FontSize").number(0);
  // Whole sizes stop at 2; a size of 2.5 can still step down to 1.5 and stays there.
  if (s > 2) hg::set(sample_, "FontSize", Value(s - 1));
}

void PropTextos::sizeUp(Handle, GuiHandles&) {
  // The cap is applied after the step, so a size less than one below the limit lands on the limit
  // itself.
  hg::set(sample_, "FontSize",
          Value(std::min(hg::kLargestFontSize, hg::get(sample_, "FontSize").number(0) + 1)));
}

// The thumb jumps to the value that stands for its band: dragged to 0.7, it gives "baseline" and
// moves to 0.75.
void PropTextos::vertical(Handle h, GuiHandles&) {
  const auto [a, snap] = verticalBand(hg::get(h, "Value").number(0));
  hg::set(sample_, "VerticalAlignment", Value(a));
  hg::set(h, "Value", Value(snap));
}

void PropTextos::horizontal(Handle h, GuiHandles&) {
  const auto [a, snap] = horizontalBand(hg::get(h, "Value").number(0));
  hg::set(sample_, "HorizontalAlignment", Value(a));
  hg::set(h, "Value", Value(snap));
}

// A typed position component goes to the text at once; text that is no number is refused and
// the field shows the component again.
void PropTextos::position(const GuiHandles& handles, const char* tag, std::size_t index) {
  if (!alive(text_)) return;
  Value p = hg::get(text_, "Position");
  const double v = typedNumber(hg::get(handles[tag], "String").str());
  // The index is tested as well as the number, because a position may have only two components.
  if (std::isnan(v) || index >= p.numel()) {
    refuseNumber();
    if (index < p.numel()) hg::set(handles[tag], "String", Value(number(p.number(index))));
    return;
  }
  // The other components come from the text and not from their fields, which show rounded values;
  // typing X thus leaves Y and Z exactly as they were.
  p.numbers()[index] = v;
  hg::set(text_, "Position", p);
  drawingChanged();
}

void PropTextos::editX(Handle, GuiHandles& handles) {
  position(handles, "edit1", 0);
}
void PropTextos::editY(Handle, GuiHandles& handles) {
  position(handles, "edit2", 1);
}
void PropTextos::editZ(Handle, GuiHandles& handles) {
  position(handles, "edit3", 2);
}

// The angle is tried on the sample and reaches the text only through ok. After a refusal the field
// shows the sample's angle, which is the last one accepted.
void PropTextos::editAngle(Handle, GuiHandles& handles) {
  const double v = typedNumber(hg::get(handles["edit4"], "String").str());
  if (std::isnan(v)) {
    refuseNumber();
    hg::set(handles["edit4"], "String", Value(number(hg::get(sample_, "Rotation").number(0))));
    return;
  }
  hg::set(sample_, "Rotation", Value(v));
}

// Any string is accepted and goes straight to the text; only the String entry of the snapshot can
// bring the old one back.
void PropTextos::editString(Handle, GuiHandles& handles) {
  if (!alive(text_)) return;
  hg::set(text_, "String", hg::get(handles["edit5"], "String"));
  drawingChanged();
}

// Does nothing for a deleted text. open_ and sample_ are left alone, so the callers reset what
// they need.
void PropTextos::restore() {
  if (alive(text_)) hg::set(text_, snapshot_);
}

// The position is already on the text: the fields were applied, or refused, as they were typed.
void PropTextos::ok(Handle, GuiHandles&) {
  // If either object has gone there is nothing to copy from or to, and the dialog only closes.
  if (alive(text_) && alive(sample_)) {
    hg::PropList style;
    for (const char* p : kStyle) style.emplace_back(p, hg::get(sample_, p));
    const double size = hg::get(sample_, "FontSize").number(0);
    // The size is divided by the present scale: 12 displayed at a scale of 1.5 is kept as "8".
    style.emplace_back("Tag", Value(val::safeFormat("%.15g", size / mainWindowState().escala)));
    hg::set(text_, style);
    drawingChanged();
  }
  // Cleared so that the next opening does not write the old snapshot over the style just accepted.
  open_ = false;
  closeKeepingPlace();
}

void PropTextos::cancel(Handle, GuiHandles&) {
  // Has to come while text_ and snapshot_ are still set, since windowGone clears both.
  restore();
  open_ = false;
  closeKeepingPlace();
}

// The dialog object outlives its window, so the edit's state is dropped here and the next opening
// starts with nothing to restore.
void PropTextos::windowGone() {
  text_ = sample_ = 0;
  snapshot_.clear();
  open_ = false;
}

void PropTextos::closed(Handle, GuiHandles&) {
  open_ = false;
  // The sample lives in the window's axes and goes with them, so its handle must not be used
  // again.
  sample_ = 0;
}

}  // namespace calvian::properties
