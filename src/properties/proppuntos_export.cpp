/*
 * Edits one point of the drawing by two routes: typed coordinates, label and identifier are
 * written to the point as they are entered, while marker, size and colours change a sample line in
 * the dialog's axes. openProperties takes a snapshot of the point and fills the fields and the
 * sample from it. OK then copies the sample's style to the point, and Cancel writes the snapshot
 * back. Snapshot and sample handle live in the single dialog object, and the snapshot's open flag
 * tells the next opening whether an unfinished edit must be undone first.
 */
#include "properties/proppuntos_export.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/style_bounds.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/safe_format.h"
#include "properties/marker_export.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// These properties travel together: into the snapshot and onto the sample at opening, and from the
// sample to the point at OK. A name added here takes part in all three.
const char* const kStyle[] = {"Marker", "Color", "MarkerSize", "MarkerEdgeColor",
                              "MarkerFaceColor"};

// Zero stands for no object, and a handle that is not zero may name one deleted since, so both are
// tested before use.
bool alive(Handle h) {
  return h != 0 && hg::ishandle(h);
}

Value pos(std::initializer_list<double> v) {
  return Value::row(v);
}

}  // namespace

// Only the first colon divides, so a label may hold colons itself: "P1:a:b" gives "P1" and "a:b".
std::pair<std::string, std::string> splitTag(const std::string& tag) {
  const auto colon = tag.find(':');
  if (colon == std::string::npos) return {"", ""};
  return {tag.substr(0, colon), tag.substr(colon + 1)};
}

// Everything up to and including the first colon is kept, so "P1:old" with label "new" gives
// "P1:new". A tag without a colon is replaced whole: "P1" gives ":new", in line with the empty
// identifier splitTag reports for it.
std::string withLabel(const std::string& tag, const std::string& label) {
  const auto colon = tag.find(':');
  if (colon == std::string::npos) return ":" + label;
  return tag.substr(0, colon + 1) + label;
}

// The label comes from splitTag, so "P1:a" with identifier "Q" gives "Q:a", and a tag without a
// colon gives "Q:" with an empty label.
std::string withIdentifier(const std::string& tag, const std::string& id) {
  return id + ":" + splitTag(tag).second;
}

// With a last size of 0.3 by 0.3, a dialog at (0.2, 0.3) puts the chooser at (0.23, 0.33). A
// dialog at (0.8, 0.3) would end at 1.13 across, so the place becomes (0.7, 0.65): both
// coordinates move even when only one runs over.
Value markerChooserPlace(const Value& dialog, const Value& last) {
  const double w = last.number(2), h = last.number(3);
  double x = dialog.number(0) + 0.1 * w, y = dialog.number(1) + 0.1 * h;
  if (x + w > 1 || y + h > 1) {
    x = 1 - w;
    y = 0.95 - h;
  }
  return Value::row({x, y, w, h});
}

PropPuntos::PropPuntos() : PropertyDialog("proppuntos_export", "LEYENDAPROPIEDADESPUNTOS") {
  onCallback("pushbutton1", &PropPuntos::edgeColour);
  onCallback("pushbutton13", &PropPuntos::faceColour);
  onCallback("pushbutton4", &PropPuntos::pointColour);
  onCallback("pushbutton5", &PropPuntos::marker);
  onCallback("pushbutton14", &PropPuntos::sizeDown);
  onCallback("pushbutton6", &PropPuntos::sizeUp);
  onCallback("edit1", &PropPuntos::editX);
  onCallback("edit2", &PropPuntos::editY);
  onCallback("edit3", &PropPuntos::editZ);
  onCallback("edit4", &PropPuntos::editLabel);
  onCallback("edit5", &PropPuntos::editId);
  for (const char* tag : {"edit1", "edit2", "edit3", "edit4", "edit5"})
    onCreate(tag, &PropPuntos::editCreate);
  onCallback("pushbutton12", &PropPuntos::ok);
  onCallback("pushbutton2", &PropPuntos::cancel);
  // layoutFcn builds the window's DeleteFcn from this same name, so the two strings must stay
  // equal.
  onLocal("figure1_DeleteFcn", &PropPuntos::closed);
  keepPlaceIn("POSPropPuntos");
  answersWith("pushbutton12");
}

// One object serves every opening, which is why openProperties has to clear what the previous one
// left behind.
PropPuntos& proppuntos() {
  static PropPuntos dialog;
  return dialog;
}

// The window is created hidden and with placeholder strings; openProperties fills in the point's
// values and the labels afterwards.
void PropPuntos::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"Position", pos({103.8, 34.8462, 30.2, 26.6154})},
             {"Name", "propPuntos"},
             {"Visible", "off"},
             {"DeleteFcn", callbackText("figure1_DeleteFcn")}});
  auto button = [this](const char* tag, const char* text, Value where) {
    control(tag, {{"String", text}, {"Position", std::move(where)}});
  };
  auto text = [this](const char* tag, const char* s, Value where) {
    control(tag, {{"Style", "text"},
                  {"String", s},
                  {"HorizontalAlignment", "right"},
                  {"Position", std::move(where)}});
  };
  auto edit = [this](const char* tag, Value where) {
    control(tag, {{"Style", "edit"}, {"String", "Edit Text"}, {"Position", std::move(where)}});
  };
  control("pushbutton4", {{"String", "Color"},
                          {"Visible", "off"},
                          {"Position", pos({0.0662252, 0.913295, 0.384106, 0.066474})}});
  button("pushbutton13", "Face", pos({0.0662252, 0.83526, 0.377483, 0.066474}));
  button("pushbutton1", "Border", pos({0.0662252, 0.763006, 0.377483, 0.066474}));
  axes("axes5", {{"Position", pos({0.576159, 0.748555, 0.317881, 0.193642})},
                 {"Box", "on"},
                 {"Color", pos({0, 1, 1})}});
  button("pushbutton5", "Marker", pos({0.0662252, 0.687861, 0.377483, 0.066474}));
  text("text3", "Size", pos({0.152318, 0.624277, 0.490066, 0.0404624}));
  button("pushbutton14", "<", pos({0.675497, 0.615607, 0.0860927, 0.066474}));
  button("pushbutton6", ">", pos({0.801325, 0.615607, 0.0860927, 0.066474}));
  control("frame3", {{"Style", "frame"},
                     {"Visible", "off"},
                     {"Position", pos({0.0198675, 0.00578035, 0.92053, 0.592486})}});
  text("text6", "ID", pos({0.0794702, 0.49711, 0.192053, 0.0491329}));
  edit("edit5", pos({0.298013, 0.49422, 0.569536, 0.066474}));
  text("text1", "X", pos({0.0860927, 0.398844, 0.18543, 0.0606936}));
  edit("edit1", pos({0.304636, 0.398844, 0.569536, 0.066474}));
  text("text2", "Y", pos({0.0860927, 0.306358, 0.18543, 0.0606936}));
  edit("edit2", pos({0.304636, 0.309249, 0.569536, 0.066474}));
  text("text4", "Z", pos({0.0860927, 0.213873, 0.18543, 0.0606936}));
  edit("edit3", pos({0.304636, 0.216763, 0.569536, 0.066474}));
  text("text5", "Text5", pos({0.0331126, 0.121387, 0.264901, 0.0578035}));
  edit("edit4", pos({0.304636, 0.127168, 0.569536, 0.066474}));
  button("pushbutton12", "OK", pos({0.0794702, 0.0231214, 0.370861, 0.0635838}));
  button("pushbutton2", "Cancel", pos({0.516556, 0.0231214, 0.370861, 0.0635838}));
  orderControls({"pushbutton13", "pushbutton1", "pushbutton5", "pushbutton14", "pushbutton6",
                 "edit5", "edit1", "edit2", "edit3", "edit4", "pushbutton12", "pushbutton2"});
}

void PropPuntos::editCreate(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void PropPuntos::openProperties(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  // This must come before the snapshot is reset, because restore writes the old snapshot to the
  // old point.
  if (snap_.open) restore();
  snap_ = Snapshot();
  if (alive(sample_)) hg::deleteObject(sample_);
  sample_ = 0;
  handles.setField("output", Value(hObject));
  // Stored ahead of the early return below, so the output field is kept even when no live point
  // was passed.
  handles.store(hObject);
  const Handle point = optionHandle(args, "pointhandle");
  if (!alive(point)) return;
  snap_.point = point;
  // Cancel can put back only what is listed here and in the next loop. A handler that changes
  // another property of the point needs that property added.
  for (const char* p : kStyle) snap_.props.emplace_back(p, hg::get(point, p));
  for (const char* p : {"XData", "YData", "ZData", "Tag"})
    snap_.props.emplace_back(p, hg::get(point, p));
  // Set once the snapshot is complete, since the next opening takes a true flag as the order to
  // write it back.
  snap_.open = true;
  const Digitos& d = mainWindowState().digitos;
  // Only the first vertex is shown; empty data becomes NaN instead of being read at index 0.
  const auto coord = [&](std::span<const double> v) { return v.empty() ? std::nan("") : v[0]; };
  hg::set(handles["edit1"], "String", Value(val::safeFormat(d.formatX, coord(hg::xdataOf(point)))));
  hg::set(handles["edit2"], "String", Value(val::safeFormat(d.formatY, coord(hg::ydataOf(point)))));
  // A point may have no ZData at all. Its field is then left empty, where the other two would
  // format a NaN.
  hg::set(handles["edit3"], "String",
          Value(hg::zdataOf(point).empty() ? std::string()
                                           : val::safeFormat(d.formatZ, hg::zdataOf(point)[0])));
  const auto [id, tagLabel] = splitTag(hg::tagOf(point));
  hg::set(handles["edit4"], "String", Value(tagLabel));
  hg::set(handles["edit5"], "String", Value(id));
  const Handle ax = handles["axes5"];
  const Value p = hg::get(ax, "Position");
  // A line with one vertex shows just its marker. The height is the middle of the axes' Position,
  // with the layout's numbers 0.748555 + 0.193642 / 2 = 0.845376.
  hg::PropList props{{"XData", Value(0.0)}, {"YData", Value(p.number(1) + p.number(3) / 2)}};
  for (const char* s : kStyle) props.emplace_back(s, hg::get(point, s));
  sample_ = hg::create(hg::Type::Line, ax, props);
  hg::set(ax, {{"Visible", Value("off")}, {"XTickLabel", Value("")}, {"YTickLabel", Value("")}});
  label(handles, "pushbutton13", "PROPCara", "TTFaceColorMarker");
  label(handles, "pushbutton1", "PROPBorde", "TTColorMarker");
  label(handles, "pushbutton5", "PROPMarcador", "TTMarkerStyle");
  label(handles, "text3", "PROPTamano");
  label(handles, "pushbutton14", "", "TTMenorMarker");
  label(handles, "pushbutton6", "", "TTMayorMarker");
  label(handles, "edit5", "", "TTPuntosID");
  label(handles, "edit1", "", "TTPuntosX");
  label(handles, "edit2", "", "TTPuntosY");
  label(handles, "edit3", "", "TTPuntosZ");
  label(handles, "text5", "PROPEtiqueta");
  label(handles, "edit4", "", "TTPuntosTag");
  okCancelLabels(handles, "pushbutton12", "pushbutton2");
  // A marker without a face takes no face colour, so its button is disabled; marker() repeats this
  // test after each choice.
  hg::set(handles["pushbutton13"], "Enable",
          Value(facelessMarker(hg::get(point, "Marker").str()) ? "off" : "on"));
  handles.store(hObject);
}

// A typed coordinate goes to the point at once; text that is no number is refused and the
// field shows the coordinate again.
void PropPuntos::coordinate(const GuiHandles& handles, const char* tag, const char* prop,
                            const char* format) {
  if (!alive(snap_.point)) return;
  const double v = typedNumber(hg::get(handles[tag], "String").str());
  if (std::isnan(v)) {
    refuseNumber();
    // The value is read from the point, not the snapshot, so the field returns to the last
    // accepted entry and not to the one found at opening.
    const Value old = hg::get(snap_.point, prop);
    hg::set(handles[tag], "String",
            Value(old.isEmpty() ? std::string() : val::safeFormat(format, old.number(0))));
    return;
  }
  // The single number replaces the whole data vector. A refused entry has returned above and does
  // not mark the drawing as changed.
  hg::set(snap_.point, prop, Value(v));
  drawingChanged();
}

void PropPuntos::editX(Handle, GuiHandles& handles) {
  coordinate(handles, "edit1", "XData", mainWindowState().digitos.formatX.c_str());
}
void PropPuntos::editY(Handle, GuiHandles& handles) {
  coordinate(handles, "edit2", "YData", mainWindowState().digitos.formatY.c_str());
}
void PropPuntos::editZ(Handle, GuiHandles& handles) {
  coordinate(handles, "edit3", "ZData", mainWindowState().digitos.formatZ.c_str());
}

void PropPuntos::editLabel(Handle, GuiHandles& handles) {
  if (!alive(snap_.point)) return;
  // The tag is read afresh from the point, so an identifier typed just before is kept.
  hg::set(snap_.point, "Tag",
          Value(withLabel(hg::tagOf(snap_.point), hg::get(handles["edit4"], "String").str())));
  drawingChanged();
}

void PropPuntos::editId(Handle, GuiHandles& handles) {
  if (!alive(snap_.point)) return;
  hg::set(snap_.point, "Tag",
          Value(withIdentifier(hg::tagOf(snap_.point), hg::get(handles["edit5"], "String").str())));
  drawingChanged();
}

void PropPuntos::pickColour(const char* prop) {
  // An answer without exactly three elements counts as no choice. Only the sample is coloured
  // here; the point follows at OK.
  const Value c = chooseColour(hg::get(sample_, prop));
  if (c.numel() == 3) hg::set(sample_, prop, c);
}

void PropPuntos::edgeColour(Handle, GuiHandles&) {
  pickColour("MarkerEdgeColor");
}
void PropPuntos::faceColour(Handle, GuiHandles&) {
  pickColour("MarkerFaceColor");
}
void PropPuntos::pointColour(Handle, GuiHandles&) {
  pickColour("Color");
}

// The chooser starts from the sample's marker; a cancelled chooser leaves the sample as it was,
// and the stored default marker is never changed here.
void PropPuntos::marker(Handle, GuiHandles& handles) {
  const Handle fig = window();
  Value& prefs = shellState().valoresPorDefecto;
  // Kept before the chooser runs and written back after it, whichever way it ends.
  const Value m0 = prefs.hasField("Marker") ? prefs.field("Marker") : Value();
  // The layout measures the window in characters, but markerChooserPlace works in fractions of the
  // screen, so the units must change before Position is read.
  hg::set(fig, "Units", Value("normalized"));
  const Value last =
      prefs.hasField("POSMarker") ? prefs.field("POSMarker") : Value::row({0.3, 0.3, 0.3, 0.3});
  const Value place = markerChooserPlace(hg::get(fig, "Position"), last);
  // If the dialog's window goes while the chooser is open, sample_ is set to 0. The copy still
  // names the old object, and the alive test below catches its deletion.
  const Handle sample = sample_;
  const std::string chosen = markerChooser().choose(
      hg::get(sample, "Marker").str(), {{"name", Value(texto("PROPMarcador"))},
                                        {"units", Value("normalized")},
                                        {"position", place},
                                        {"OKstring", Value(texto("MENUAPROBAR"))},
                                        {"CancelString", Value(texto("MENUCANCELAR"))}});
  shellState().valoresPorDefecto.setField("Marker", m0);
  if (chosen == "cancelled" || !alive(sample)) return;
  hg::set(sample, "Marker", Value(chosen));
  if (handles.has("pushbutton13"))
    hg::set(handles["pushbutton13"], "Enable", Value(facelessMarker(chosen) ? "off" : "on"));
}

// Steps of 2 stop at 1, so 6 goes to 4, 2 and 1. Stepping up from there gives 3, not 2.
void PropPuntos::sizeDown(Handle, GuiHandles&) {
  hg::set(sample_, "MarkerSize",
          Value(std::max(1.0, hg::get(sample_, "MarkerSize").number(0) - 2)));
}

// The upper bound is cut the same way: a step that would pass it lands on it.
void PropPuntos::sizeUp(Handle, GuiHandles&) {
  hg::set(sample_, "MarkerSize",
          Value(std::min(hg::kLargestMarkerSize, hg::get(sample_, "MarkerSize").number(0) + 2)));
}

// The open flag is left as it is; each caller clears it or replaces the snapshot.
void PropPuntos::restore() {
  if (alive(snap_.point)) hg::set(snap_.point, snap_.props);
}

void PropPuntos::ok(Handle, GuiHandles&) {
  // Coordinates and tag are on the point already, so only the style is copied. If either object is
  // gone nothing is written, yet the window still closes.
  if (alive(snap_.point) && alive(sample_)) {
    hg::PropList style;
    for (const char* p : kStyle) style.emplace_back(p, hg::get(sample_, p));
    hg::set(snap_.point, style);
    drawingChanged();
  }
  // Left true, this flag would make the next opening undo the accepted edit.
  snap_.open = false;
  closeKeepingPlace();
}

void PropPuntos::cancel(Handle, GuiHandles&) {
  // Restoring comes before the close, since windowGone empties the snapshot.
  restore();
  snap_.open = false;
  closeKeepingPlace();
}

void PropPuntos::windowGone() {
  // Nothing is written to the point here: entries already applied stay, and a style tried on the
  // sample is lost with it.
  snap_ = Snapshot();
  sample_ = 0;
}

void PropPuntos::closed(Handle, GuiHandles&) {
  snap_.open = false;
  // The sample is a child of the dialog's axes and goes with the window, so its handle is
  // forgotten, not deleted.
  sample_ = 0;
}

}  // namespace calvian::properties
