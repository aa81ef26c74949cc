/*
 * Lets the user edit one polyline along two separate paths. Style changes go to a sample line
 * inside the window and reach the polyline only when ok copies them, while typed coordinates and
 * generated points enter the drawing at once. For that reason openProperties takes a snapshot
 * first, and cancel, or a second opening, writes it back through restore and deletes the generated
 * points. The handlers share that snapshot, the vertex counter inside it and the sample's handle.
 */
#include "properties/proplineas_export.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogs/inputdlg_morvela.h"
#include "dialogs/message_dialogs.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/style_bounds.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/safe_format.h"
#include "platform/value/text_number.h"
#include "properties/polyline_points.h"
#include "state/main_window_state.h"
#include "state/program_state.h"
#include "state/shape_as_cancelled.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// This one list decides what the snapshot stores, what the sample shows, what ok copies and what
// restore puts back. A property missing here would be skipped by all four.
const char* const kStyleProps[] = {"LineStyle",  "LineWidth",       "Marker",         "Color",
                                   "MarkerSize", "MarkerEdgeColor", "MarkerFaceColor"};

hg::PropList styleOf(Handle h) {
  hg::PropList style;
  for (const char* p : kStyleProps) style.emplace_back(p, hg::get(h, p));
  return style;
}

// 0 stands for no object. The second test catches a handle whose object has been deleted since it
// was stored.
bool alive(Handle h) {
  return h != 0 && hg::ishandle(h);
}

Value pos(std::initializer_list<double> v) {
  return Value::row(v);
}

}  // namespace

// Stops at the shorter of the two spans, and fewer than two vertices give 0. For (0,0), (3,4),
// (3,10) the segments are 5 and 6, so the result is 11.
double planLength(std::span<const double> x, std::span<const double> y) {
  double total = 0;
  for (std::size_t i = 1; i < x.size() && i < y.size(); ++i)
    total += std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
  return total;
}

// Handlers are bound by tag, so each tag here must be the one that layoutFcn gives to the control.
PropLineas::PropLineas() : PropertyDialog("proplineas_export", "PROPTituloLinea") {
  onCallback("pushbutton1", &PropLineas::lineType);
  onCallback("pushbutton2", &PropLineas::widthDown);
  onCallback("pushbutton3", &PropLineas::widthUp);
  onCallback("pushbutton14", &PropLineas::lineColour);
  onCallback("pushbutton4", &PropLineas::marker);
  onCallback("pushbutton5", &PropLineas::edgeColour);
  onCallback("pushbutton6", &PropLineas::faceColour);
  onCallback("pushbutton8", &PropLineas::markerDown);
  onCallback("pushbutton9", &PropLineas::markerUp);
  onCallback("edit1", &PropLineas::editX);
  onCallback("edit2", &PropLineas::editY);
  onCallback("edit3", &PropLineas::editZ);
  for (const char* tag : {"edit1", "edit2", "edit3"}) onCreate(tag, &PropLineas::editCreate);
  onCallback("pushbutton10", &PropLineas::previous);
  onCallback("pushbutton11", &PropLineas::next);
  onCallback("pushbutton15", &PropLineas::linePoints);
  onCallback("pushbutton16", &PropLineas::splitSegment);
  onCallback("pushbutton12", &PropLineas::ok);
  onCallback("pushbutton13", &PropLineas::cancel);
  onLocal("figure1_DeleteFcn", &PropLineas::closed);
  keepPlaceIn("POSPropLineas");
  answersWith("pushbutton12");
}

// Built on the first call and then kept for the life of the program, so the snapshot outlives a
// window and has to be reset between openings.
PropLineas& proplineas() {
  static PropLineas dialog;
  return dialog;
}

void PropLineas::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"Position", pos({103.8, 24, 31.4, 37.4615})},
             {"Name", "proplineas"},
             {"Resize", "on"},
             {"Visible", "off"},
             {"DeleteFcn", callbackText("figure1_DeleteFcn")}});
  // The position is taken by value and moved into the property list, since each control uses its
  // own rectangle once.
  auto button = [this](const char* tag, const char* text, Value where) {
    control(tag, {{"String", text}, {"Position", std::move(where)}});
  };
  auto text = [this](const char* tag, const char* s, const char* align, Value where) {
    control(tag, {{"Style", "text"},
                  {"String", s},
                  {"HorizontalAlignment", align},
                  {"Position", std::move(where)}});
  };
  auto frame = [this](const char* tag, Value where) {
    control(tag, {{"Style", "frame"}, {"Position", std::move(where)}});
  };
  auto edit = [this](const char* tag, Value where) {
    control(tag, {{"Style", "edit"}, {"String", ""}, {"Position", std::move(where)}});
  };
  button("pushbutton1", "Line type", pos({0.0636943, 0.926078, 0.471338, 0.0472279}));
  text("text1", "Width", "center", pos({0.152866, 0.889117, 0.318471, 0.0308008}));
  button("pushbutton2", "<", pos({0.165605, 0.841889, 0.0955414, 0.0390144}));
  button("pushbutton3", ">", pos({0.33121, 0.837782, 0.0955414, 0.0390144}));
  axes("axes1", {{"Position", pos({0.56051, 0.800821, 0.388535, 0.162218})},
                 {"XTick", pos({0, 0.5, 1})},
                 {"YTick", pos({0, 0.5, 1})},
                 {"ZTick", pos({0, 0.5, 1})}});
  // Each frame is created before the controls that lie inside its rectangle; this one spans
  // heights 0.561 to 0.764 and surrounds the marker buttons.
  frame("frame1", pos({0.0509554, 0.560575, 0.898089, 0.203285}));
  button("pushbutton4", "Marker", pos({0.305732, 0.704312, 0.414013, 0.0451745}));
  button("pushbutton5", "Border", pos({0.178344, 0.644764, 0.280255, 0.0472279}));
  button("pushbutton6", "Face", pos({0.522293, 0.644764, 0.280255, 0.0472279}));
  text("text2", "Size", "right", pos({0.235669, 0.589322, 0.305732, 0.0328542}));
  button("pushbutton8", "<", pos({0.573248, 0.589322, 0.0955414, 0.0390144}));
  button("pushbutton9", ">", pos({0.700637, 0.589322, 0.0955414, 0.0390144}));
  frame("frame2", pos({0.0509554, 0.205339, 0.898089, 0.338809}));
  text("text3", "X", "center", pos({0.101911, 0.427105, 0.318471, 0.0451745}));
  edit("edit1", pos({0.484076, 0.429158, 0.414013, 0.0431211}));
  text("text4", "Y", "center", pos({0.101911, 0.37577, 0.318471, 0.0390144}));
  edit("edit2", pos({0.484076, 0.371663, 0.414013, 0.0472279}));
  text("text5", "Z", "center", pos({0.101911, 0.320329, 0.318471, 0.0431211}));
  edit("edit3", pos({0.484076, 0.316222, 0.414013, 0.0451745}));
  button("pushbutton10", "Previous", pos({0.0700637, 0.227926, 0.420382, 0.0472279}));
  button("pushbutton11", "Next", pos({0.515924, 0.227926, 0.420382, 0.0472279}));
  button("pushbutton12", "OK", pos({0.133758, 0.0102669, 0.343949, 0.0451745}));
  button("pushbutton13", "Cancel", pos({0.509554, 0.0102669, 0.343949, 0.0451745}));
  button("pushbutton14", "Line color", pos({0.0573248, 0.774127, 0.471338, 0.0472279}));
  frame("frame3", pos({0.0509554, 0.0718686, 0.904459, 0.123203}));
  button("pushbutton15", "Line==>Points", pos({0.191083, 0.137577, 0.611465, 0.0472279}));
  text("text6", "Length=", "left", pos({0.121019, 0.488706, 0.33758, 0.0308008}));
  button("pushbutton16", "Split segment", pos({0.191083, 0.079, 0.611465, 0.0472279}));
  // This order differs from the order of creation: pushbutton14 is made late but stands right
  // after the width buttons.
  orderControls({"pushbutton1", "pushbutton2", "pushbutton3", "pushbutton14", "pushbutton4",
                 "pushbutton5", "pushbutton6", "pushbutton8", "pushbutton9", "edit1", "edit2",
                 "edit3", "pushbutton10", "pushbutton11", "pushbutton15", "pushbutton16",
                 "pushbutton12", "pushbutton13"});
}

void PropLineas::editCreate(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

void PropLineas::openProperties(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  // A second opening while the window is open ends the first edit as Cancel would.
  if (snap_.open) {
    restore();
    dropVertexMarker();
    dropNewPoints();
  }
  // The sample of an earlier opening must go first, or two zig-zags would lie in the same axes and
  // sample_ would name only the newer one.
  if (alive(sample_)) hg::deleteObject(sample_);
  sample_ = 0;
  handles.setField("output", Value(hObject));
  handles.store(hObject);
  const Handle line = optionHandle(args, "pointhandle");
  // Without a live line the snapshot is emptied, so open stays false and the next opening has
  // nothing to restore.
  if (!alive(line)) {
    snap_ = Snapshot();
    return;
  }
  // Selected is not among the style properties, so cancelling does not select the line again.
  hg::set(line, "Selected", Value("off"));
  snap_ = Snapshot();
  snap_.polyline = line;
  snap_.style = styleOf(line);
  // The coordinates are stored as they come, so an empty ZData stays empty in the snapshot and
  // restore can take away heights that were typed on a line without them.
  snap_.x = hg::get(line, "XData");
  snap_.y = hg::get(line, "YData");
  snap_.z = hg::get(line, "ZData");
  snap_.open = true;
  // The red marker on the current vertex is the dialog's, not the job's: a job saved while the
  // dialog is open leaves it out.
  try {
    snap_.currentPoint = hg::create(hg::Type::Line, programState().ax,
                                    {{"XData", Value(hg::xdataOf(line)[0])},
                                     {"YData", Value(hg::ydataOf(line)[0])},
                                     {"Marker", Value("o")},
                                     {"MarkerSize", Value(10.0)},
                                     {"MarkerEdgeColor", Value::row({1, 0, 0})},
                                     {"Tag", Value(kDialogMarkTag)},
                                     {"Serializable", Value("off")}});
  } catch (const std::exception&) {
    // Failing to draw the marker does not stop the dialog: 0 means no marker, and the later code
    // tests for it before moving or deleting one.
    snap_.currentPoint = 0;
  }
  showVertex(handles);
  // Only x and y are counted, so a segment that differs in height alone adds nothing to the length
  // shown.
  hg::set(handles["text6"], "String",
          Value(texto("LEYENDAINGRESELARGO") +
                val::num2str(planLength(hg::xdataOf(line), hg::ydataOf(line)))));
  hg::PropList props{{"XData", Value::row({0, 0.25, 0.5, 0.75, 1})},
                     {"YData", Value::row({0.25, 0.75, 0.25, 0.75, 0.25})}};
  // The line's own style is appended to the zig-zag's coordinates, so the sample starts out
  // looking like the polyline.
  for (const auto& p : snap_.style) props.push_back(p);
  sample_ = hg::create(hg::Type::Line, handles["axes1"], props);
  hg::set(handles["axes1"], {{"XTickLabel", Value("")}, {"YTickLabel", Value("")}});
  // A marker without a face has no face colour to choose. The marker handler repeats this test
  // after the marker has changed.
  hg::set(handles["pushbutton6"], "Enable",
          Value(facelessMarker(hg::get(line, "Marker").str()) ? "off" : "on"));
  label(handles, "pushbutton1", "PROPTipoLinea", "TTLineStyle");
  label(handles, "text1", "PROPAncho");
  label(handles, "pushbutton2", "", "TTMenorEspesor");
  label(handles, "pushbutton3", "", "TTMayorEspesor");
  label(handles, "pushbutton4", "PROPMarcador", "TTMarkerStyle");
  label(handles, "pushbutton5", "PROPBorde", "TTColorMarker");
  label(handles, "pushbutton6", "PROPCara", "TTFaceColorMarker");
  label(handles, "text2", "PROPTamano");
  label(handles, "pushbutton8", "", "TTMenorMarker");
  label(handles, "pushbutton9", "", "TTMayorMarker");
  label(handles, "edit1", "", "TTVerticeX");
  label(handles, "edit2", "", "TTVerticeY");
  label(handles, "edit3", "", "TTVerticeZ");
  label(handles, "pushbutton10", "PROPAnterior", "TTPuntoAnterior");
  label(handles, "pushbutton11", "PROPSiguiente", "TTPuntoSiguiente");
  label(handles, "pushbutton14", "PROPColorLinea", "TTLineColor");
  label(handles, "pushbutton15", "PROPLineaVertices", "TTVerticesAPuntos");
  label(handles, "pushbutton16", "PROPSubdividir", "TTSubdividirPuntos");
  okCancelLabels(handles, "pushbutton12", "pushbutton13");
  handles.store(hObject);
}

// The fields, labels and buttons of the current vertex, and the red marker on it.
void PropLineas::showVertex(const GuiHandles& handles) {
  const Handle line = snap_.polyline;
  if (!alive(line)) return;
  const auto x = hg::xdataOf(line);
  const auto y = hg::ydataOf(line);
  const auto z = hg::zdataOf(line);
  // cont counts from 1 and the arrays from 0, so cont 1 reads element 0. A cont of 0 would wrap to
  // a huge index, which the next test turns away.
  const std::size_t i = static_cast<std::size_t>(snap_.cont - 1);
  if (i >= x.size()) return;
  const Digitos& d = mainWindowState().digitos;
  const std::string n = std::to_string(snap_.cont);
  hg::set(handles["edit1"], "String", Value(val::safeFormat(d.formatX, x[i])));
  hg::set(handles["text3"], "String", Value("X(" + n + ")="));
  hg::set(handles["edit2"], "String", Value(val::safeFormat(d.formatY, y[i])));
  hg::set(handles["text4"], "String", Value("Y(" + n + ")="));
  // A line may have no heights, or fewer than its vertices; the Z field is then emptied instead of
  // reading past the end.
  if (i < z.size()) {
    hg::set(handles["edit3"], "String", Value(val::safeFormat(d.formatZ, z[i])));
    hg::set(handles["text5"], "String", Value("Z(" + n + ")="));
  } else {
    hg::set(handles["edit3"], "String", Value(""));
  }
  // With three vertices, cont 1 leaves only Next enabled, cont 2 enables both and cont 3 leaves
  // only Previous.
  hg::set(handles["pushbutton10"], "Enable", Value(snap_.cont > 1 ? "on" : "off"));
  hg::set(handles["pushbutton11"], "Enable",
          Value(static_cast<std::size_t>(snap_.cont) < x.size() ? "on" : "off"));
  if (alive(snap_.currentPoint))
    hg::set(snap_.currentPoint, {{"XData", Value(x[i])}, {"YData", Value(y[i])}});
}

void PropLineas::previous(Handle, GuiHandles& handles) {
  // The limit is tested here as well as through the button's Enable state, so the counter cannot
  // fall below 1.
  if (snap_.cont > 1) --snap_.cont;
  showVertex(handles);
}

void PropLineas::next(Handle, GuiHandles& handles) {
  // The vertex count is read from the line at each press, not from the snapshot, so the limit
  // follows the line as it is now.
  if (alive(snap_.polyline) &&
      static_cast<std::size_t>(snap_.cont) < hg::xdataOf(snap_.polyline).size())
    ++snap_.cont;
  showVertex(handles);
}

// A typed coordinate of the current vertex goes to the polyline at once; text that is no
// number is refused and the field shows the vertex again. A height typed on a line without
// heights gives every vertex that height.
void PropLineas::editCoordinate(const GuiHandles& handles, const char* tag, const char* prop) {
  const Handle line = snap_.polyline;
  if (!alive(line)) return;
  // typedNumber reports unreadable text as NaN, so the refusal comes before anything has been
  // written to the line.
  const double v = typedNumber(hg::get(handles[tag], "String").str());
  if (std::isnan(v)) {
    refuseNumber();
    showVertex(handles);
    return;
  }
  Value data = hg::get(line, prop);
  if (data.isEmpty()) {
    const Value x = hg::get(line, "XData");
    // The new heights take the dimensions of XData, so row or column shape agrees. With four
    // vertices and 12.5 typed, ZData becomes four times 12.5.
    data = Value::array(x.dims(), std::vector<double>(x.numel(), v));
  }
  data.numbers()[static_cast<std::size_t>(snap_.cont - 1)] = v;
  hg::set(line, prop, data);
  // The edit is already in the drawing at this point, without waiting for ok; only restore takes
  // it back.
  drawingChanged();
  // Rewrites the field in its display format and moves the red marker to the new place.
  showVertex(handles);
}

void PropLineas::editX(Handle, GuiHandles& handles) {
  editCoordinate(handles, "edit1", "XData");
}
void PropLineas::editY(Handle, GuiHandles& handles) {
  editCoordinate(handles, "edit2", "YData");
}
void PropLineas::editZ(Handle, GuiHandles& handles) {
  editCoordinate(handles, "edit3", "ZData");
}

// Moves the sample on to the style that follows its present one; the polyline keeps its own until
// ok.
void PropLineas::lineType(Handle, GuiHandles&) {
  hg::set(sample_, "LineStyle", Value(nextLineStyle(hg::get(sample_, "LineStyle").str())));
}

// Steps down by 1 and never sets 0 or less. From 2 the width becomes 1 with the button still
// enabled; the next press finds 0, sets 1 and disables the button.
void PropLineas::widthDown(Handle, GuiHandles& handles) {
  const double w = hg::get(sample_, "LineWidth").number(0) - 1;
  if (w > 0) {
    hg::set(sample_, "LineWidth", Value(w));
  } else {
    hg::set(sample_, "LineWidth", Value(1.0));
    hg::set(handles["pushbutton2"], "Enable", Value("off"));
  }
}

// The width stops at the largest allowed value. Any press re-enables the button that widthDown may
// have disabled.
void PropLineas::widthUp(Handle, GuiHandles& handles) {
  hg::set(sample_, "LineWidth",
          Value(std::min(hg::kLargestLineWidth, hg::get(sample_, "LineWidth").number(0) + 1)));
  hg::set(handles["pushbutton2"], "Enable", Value("on"));
}

// Only an answer of three numbers, a red-green-blue triple, is applied; any other answer leaves
// the sample's colour as it was.
void PropLineas::pickColour(const char* prop) {
  const Value c = chooseColour(hg::get(sample_, prop));
  if (c.numel() == 3) hg::set(sample_, prop, c);
}

void PropLineas::lineColour(Handle, GuiHandles&) {
  pickColour("Color");
}
void PropLineas::edgeColour(Handle, GuiHandles&) {
  pickColour("MarkerEdgeColor");
}
void PropLineas::faceColour(Handle, GuiHandles&) {
  pickColour("MarkerFaceColor");
}

// Steps down by 2 with a floor of 1. From 6 the sizes run 4, 2, 1, and the button goes off on the
// press that would have given 0.
void PropLineas::markerDown(Handle, GuiHandles& handles) {
  double s = hg::get(sample_, "MarkerSize").number(0) - 2;
  if (s < 1) {
    s = 1;
    hg::set(handles["pushbutton8"], "Enable", Value("off"));
  }
  hg::set(sample_, "MarkerSize", Value(s));
}

// Goes up by 2 to the largest allowed size and turns the smaller-size button back on.
void PropLineas::markerUp(Handle, GuiHandles& handles) {
  hg::set(sample_, "MarkerSize",
          Value(std::min(hg::kLargestMarkerSize, hg::get(sample_, "MarkerSize").number(0) + 2)));
  hg::set(handles["pushbutton8"], "Enable", Value("on"));
}

// The point-style window answers through the four point-default fields; they are put back
// afterwards, and a cancelled window leaves the sample as it was.
void PropLineas::marker(Handle, GuiHandles& handles) {
  const PointStyleEntry& entry = pointStyleEntry();
  if (!entry) return;
  static const char* const fields[] = {"Marker", "MarkerSize", "MarkerEdgeColor",
                                       "MarkerFaceColor"};
  Value& prefs = shellState().valoresPorDefecto;
  std::vector<Value> saved;
  // A field that does not exist is saved as an empty Value, so the four saved entries stay in step
  // with the four names.
  for (const char* f : fields) saved.push_back(prefs.hasField(f) ? prefs.field(f) : Value());
  // A local copy of the handle is used because this dialog could be closed while the other window
  // is up, which sets sample_ to 0. The tests after the call serve the same case.
  const Handle sample = sample_;
  const bool accepted = entry(sample);
  Value& after = shellState().valoresPorDefecto;
  if (accepted && alive(sample))
    for (const char* f : fields)
      if (after.hasField(f) && !after.field(f).isEmpty()) hg::set(sample, f, after.field(f));
  // This runs whether or not the window was accepted, and only after the answers have been read,
  // since it overwrites them.
  for (std::size_t i = 0; i < saved.size(); ++i) after.setField(fields[i], saved[i]);
  if (alive(sample) && handles.has("pushbutton6"))
    hg::set(handles["pushbutton6"], "Enable",
            Value(facelessMarker(hg::get(sample, "Marker").str()) ? "off" : "on"));
}

// Only ok writes a new style to the polyline, so before that it is the coordinates that this
// really brings back. Nothing happens if the line has been deleted.
void PropLineas::restore() {
  const Handle line = snap_.polyline;
  if (!alive(line)) return;
  hg::set(line, snap_.style);
  hg::set(line, {{"XData", snap_.x}, {"YData", snap_.y}, {"ZData", snap_.z}});
}

// Zeroing the handle makes a repeated call harmless, which matters because ok, cancel and the
// window's deletion can follow one another.
void PropLineas::dropVertexMarker() {
  if (alive(snap_.currentPoint)) hg::deleteObject(snap_.currentPoint);
  snap_.currentPoint = 0;
}

// Within one opening only the batch of the last point-making press stays.
void PropLineas::replacePoints(hg::Handles made) {
  // The new batch already exists here, as the caller's makePoints ran first. If that call throws,
  // the earlier batch is still in place.
  dropNewPoints();
  snap_.newPoints = std::move(made);
  drawingChanged();
}

void PropLineas::dropNewPoints() {
  // Newest first: each point then leaves the end of the axes' children.
  hg::Handles live;
  for (auto it = snap_.newPoints.rbegin(); it != snap_.newPoints.rend(); ++it)
    if (alive(*it)) live.push_back(*it);
  hg::deleteObjects(live);
  // Points deleted by other means were skipped above, and emptying the list keeps their old
  // handles from being tried again.
  snap_.newPoints.clear();
}

// Makes one batch from the vertices as they are now, typed edits included, and hands the line's
// user data to makePoints along with them.
void PropLineas::linePoints(Handle, GuiHandles&) {
  const Handle line = snap_.polyline;
  if (!alive(line)) return;
  replacePoints(makePoints(vertexStations(hg::xdataOf(line), hg::ydataOf(line), hg::zdataOf(line)),
                           hg::userDataOf(line)));
}

// Asks for the step until it reads as a number above 0; an empty answer ends the action.
void PropLineas::splitSegment(Handle, GuiHandles&) {
  // The text is made into a single line: a carriage return becomes a space and a line feed is
  // dropped, so "a\r\nb" reads "a b".
  std::string prompt;
  for (char c : texto("TTPerfPaso"))
    if (c != '\n') prompt += c == '\r' ? ' ' : c;
  double step = 0;
  for (;;) {
    const std::vector<std::string> answer =
        dialogs::inputdlgMorvela("PERFILESPaso"_msg, prompt, texto("PERFILESPaso"));
    if (answer.empty()) return;
    step = typedNumber(answer[0]);
    // A comparison with NaN is false, so unreadable text goes to the same error message as 0 or a
    // negative step.
    if (step > 0) break;
    // Waits for the message to be closed before asking again; otherwise the next prompt would open
    // over it.
    hg::uiwait(dialogs::errordlgMorvela("ERRORparametroObligatorio"_msg,
                                        {texto("ERRORparametroObligatorio")}, texto("ERROR"),
                                        dialogs::CreateMode("modal")));
  }
  // The line is looked up only after the prompts, because it may have been deleted while they were
  // open.
  const Handle line = snap_.polyline;
  if (!alive(line)) return;
  replacePoints(
      makePoints(subdivisionStations(hg::xdataOf(line), hg::ydataOf(line), hg::zdataOf(line), step),
                 hg::userDataOf(line)));
}

void PropLineas::ok(Handle, GuiHandles&) {
  // Only the style has to be copied here, since typed coordinates and generated points are in the
  // drawing already.
  if (alive(snap_.polyline) && alive(sample_)) {
    hg::set(snap_.polyline, styleOf(sample_));
    drawingChanged();
  }
  dropVertexMarker();
  // If open stayed true, the next opening would restore the old style over the accepted one and
  // delete the points that were kept.
  snap_.open = false;
  closeKeepingPlace();
}

// Everything is undone while the snapshot still holds its handles, and the window closes last.
void PropLineas::cancel(Handle, GuiHandles&) {
  restore();
  dropVertexMarker();
  dropNewPoints();
  snap_.open = false;
  closeKeepingPlace();
}

// The close box keeps the vertex edits and drops the style edits, as the window simply goes;
// the red vertex marker goes with it.
void PropLineas::windowGone() {
  // No object is deleted here. The default snapshot also sets cont back to 1 and open to false, so
  // the next opening begins afresh.
  snap_ = Snapshot();
  sample_ = 0;
}

// Bound as the figure's DeleteFcn, so it can also run after ok or cancel has dropped the marker.
// The sample lies in the window's own axes and goes with them, so its handle is only forgotten.
void PropLineas::closed(Handle, GuiHandles&) {
  dropVertexMarker();
  snap_.open = false;
  sample_ = 0;
}

}  // namespace calvian::properties
