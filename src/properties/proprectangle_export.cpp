/*
 * Edits a shape that exists as two objects: a rectangle that holds position and curvature, and a
 * polyline traced from it that the plan shows. While the dialog is open the rectangle is shown;
 * typed centre and size go to it at once, while line style, width, edge colour and curvature are
 * tried on a sample. OK gives the rectangle the sample's style, rebuilds the polyline from its
 * outline and hides the rectangle; Cancel and the close box write the snapshot back. The shape
 * being edited is also published in shapeInDialog(), which has to be emptied whenever an edit
 * ends, and open_ tells whether there is still something to restore.
 */
#include "properties/proprectangle_export.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dialogs/message_dialogs.h"
#include "exchange/rect2poly.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/style_bounds.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/waits.h"
#include "platform/value/safe_format.h"
#include "state/job_changes.h"
#include "state/main_window_state.h"
#include "state/shape_as_cancelled.h"
#include "state/shape_in_dialog.h"
#include "state/shell_state.h"
#include "state/texts.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// Copied from the rectangle to the sample at opening. ok() names the same properties in a list of
// its own, so an addition belongs in both places.
const char* const kSample[] = {"LineWidth", "LineStyle", "FaceColor", "EdgeColor", "Curvature"};
// These three arrays are indexed by the curvature element, 0 for horizontal and 1 for vertical, so
// their entries must keep the same order.
const char* const kCurvEdit[] = {"edit5", "edit6"};
const char* const kCurvDown[] = {"pushbutton20", "pushbutton26"};
const char* const kCurvUp[] = {"pushbutton23", "pushbutton24"};

bool alive(Handle h) {
  return h != 0 && hg::ishandle(h);
}

Value pos(std::initializer_list<double> v) {
  return Value::row(v);
}

// A corner curvature lies from 0 to 1; anything else is refused with that range, waited for.
void refuseCurvature() {
  hg::uiwait(dialogs::warndlgMorvela("WARNElValorEstaEntreCeroYUno"_msg,
                                     {texto("WARNElValorEstaEntreCeroYUno")}, texto("WARN"),
                                     dialogs::CreateMode("modal")));
}

// A field that is present but empty counts as missing, so the fallback serves both cases.
Value prefOr(const char* field, Value fallback) {
  const Value& p = shellState().valoresPorDefecto;
  return p.hasField(field) && !p.field(field).isEmpty() ? p.field(field) : fallback;
}

}  // namespace

PropRectangle::PropRectangle() : PropertyDialog("proprectangle_export", "PROPTituloForma") {
  onCallback("pushbutton15", &PropRectangle::lineType);
  onCallback("pushbutton17", &PropRectangle::thinner);
  onCallback("pushbutton18", &PropRectangle::thicker);
  onCallback("pushbutton19", &PropRectangle::edgeColour);
  onCallback("pushbutton20", &PropRectangle::curvXDown);
  onCallback("pushbutton23", &PropRectangle::curvXUp);
  onCallback("pushbutton26", &PropRectangle::curvYDown);
  onCallback("pushbutton24", &PropRectangle::curvYUp);
  onCallback("edit5", &PropRectangle::editCurvX);
  onCallback("edit6", &PropRectangle::editCurvY);
  onCallback("edit1", &PropRectangle::editX);
  onCallback("edit2", &PropRectangle::editY);
  onCallback("edit3", &PropRectangle::editW);
  onCallback("edit4", &PropRectangle::editH);
  onCallback("pushbutton12", &PropRectangle::ok);
  onCallback("pushbutton2", &PropRectangle::cancel);
  // The window's DeleteFcn in layoutFcn is made from this same name; the close box restores the
  // shape through it.
  onLocal("figure1_DeleteFcn", &PropRectangle::closed);
  keepPlaceIn("POSPropRectangle");
  answersWith("pushbutton12");
}

PropRectangle& proprectangle() {
  static PropRectangle dialog;
  return dialog;
}

void PropRectangle::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"Position", pos({103.8, 29.1538, 30.4, 28.1538})},
             {"Name", "propPuntos"},
             {"Visible", "off"},
             {"DeleteFcn", callbackText("figure1_DeleteFcn")}});
  // The property list is taken by value because the position is appended to it, which leaves the
  // shared edit list unchanged for the next field.
  auto c = [this](const char* tag, hg::PropList props, Value where) {
    props.emplace_back("Position", std::move(where));
    control(tag, props);
  };
  const hg::PropList edit{{"Style", "edit"}, {"String", ""}};
  c("pushbutton15", {{"String", "Line Style"}}, pos({0.0263158, 0.89071, 0.526316, 0.0601093}));
  c("text5", {{"Style", "text"}, {"String", "Width"}},
    pos({0.0268421, 0.836066, 0.522632, 0.0491803}));
  c("pushbutton17", {{"String", "<"}}, pos({0.177632, 0.781421, 0.0986842, 0.0546448}));
  c("pushbutton18", {{"String", ">"}}, pos({0.282895, 0.781421, 0.0986842, 0.0546448}));
  axes("axes5", {{"Position", pos({0.605263, 0.721311, 0.322368, 0.243169})},
                 {"Box", "on"},
                 {"Color", pos({0, 1, 1})}});
  c("pushbutton19", {{"String", "Edge Color"}}, pos({0.0657895, 0.663934, 0.592105, 0.0601093}));
  c("text7", {{"Style", "text"}, {"String", "Curvature"}}, pos({0.21, 0.55, 0.57, 0.046}));
  c("pushbutton20", {{"String", "<"}}, pos({0.111842, 0.480874, 0.0986842, 0.0601093}));
  c("edit5", edit, pos({0.230263, 0.478142, 0.506579, 0.0628415}));
  c("pushbutton23", {{"String", ">"}}, pos({0.756579, 0.480874, 0.0986842, 0.0601093}));
  c("pushbutton26", {{"String", "<"}}, pos({0.105263, 0.401639, 0.0986842, 0.0601093}));
  c("edit6", edit, pos({0.223684, 0.404372, 0.506579, 0.057377}));
  c("pushbutton24", {{"String", ">"}}, pos({0.763158, 0.401639, 0.0986842, 0.0601093}));
  const hg::PropList right{{"Style", "text"}, {"HorizontalAlignment", "right"}};
  auto label = [&](const char* tag, const char* s, Value where) {
    hg::PropList p = right;
    p.emplace_back("String", Value(s));
    c(tag, p, std::move(where));
  };
  label("text1", "X=", pos({0.0131579, 0.306011, 0.328947, 0.0601093}));
  c("edit1", edit, pos({0.355263, 0.325137, 0.592105, 0.0601093}));
  label("text2", "Y=", pos({0.0131579, 0.234973, 0.328947, 0.0601093}));
  c("edit2", edit, pos({0.355263, 0.248634, 0.592105, 0.0601093}));
  label("text4", "Width=", pos({0.0131579, 0.161202, 0.328947, 0.0601093}));
  c("edit3", edit, pos({0.355263, 0.174863, 0.592105, 0.0601093}));
  label("text6", "Height=", pos({0.00657895, 0.0874317, 0.335526, 0.0601093}));
  c("edit4", edit, pos({0.355263, 0.101093, 0.592105, 0.0601093}));
  c("pushbutton12", {{"String", "OK"}}, pos({0.0723684, 0.00819672, 0.394737, 0.0628415}));
  c("pushbutton2", {{"String", "Cancel"}}, pos({0.519737, 0.00819672, 0.381579, 0.0628415}));
  orderControls({"pushbutton15", "pushbutton17", "pushbutton18", "pushbutton19", "pushbutton20",
                 "edit5", "pushbutton23", "pushbutton26", "edit6", "pushbutton24", "edit1", "edit2",
                 "edit3", "edit4", "pushbutton12", "pushbutton2"});
}

// Either handle may be 0, for example when a rectangle was passed without its polyline, and is
// then left out. No test is made here that the objects still exist.
hg::Handles PropRectangle::editedObjects() const {
  hg::Handles edited;
  for (Handle h : {rect_, polyline_})
    if (h != 0) edited.push_back(h);
  return edited;
}

void PropRectangle::openProperties(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  // An unfinished edit is undone first, while rect_, polyline_ and snapshot_ still belong to the
  // old shape; they are overwritten further down.
  if (open_) restore();
  open_ = false;
  if (alive(sample_)) hg::deleteObject(sample_);
  sample_ = 0;
  handles.setField("output", Value(hObject));
  rect_ = optionHandle(args, "rectangleHandle");
  polyline_ = optionHandle(args, "polylineHandle");
  // A missing, deleted or different kind of object ends the opening here: open_ stays false and no
  // sample is made.
  if (!alive(rect_) || hg::typeOf(rect_) != hg::Type::Rectangle) {
    handles.store(hObject);
    return;
  }
  snapshot_.clear();
  // Position is included because typed geometry changes it at once, and UserData because OK stores
  // the polyline's handle there.
  for (const char* p :
       {"Curvature", "FaceColor", "EdgeColor", "LineStyle", "LineWidth", "Position", "UserData"})
    snapshot_.emplace_back(p, hg::get(rect_, p));
  // Kept for ok(), which gives it to a new line if the old one no longer exists.
  layer_ = alive(polyline_) ? hg::get(polyline_, "UserData") : Value();
  open_ = true;
  // Opened again over an open one, the old shape was given back its line above: this one shows
  // its frame all the same. What writes the job sees the frame as found here (Cancel's).
  shapeInDialog() = {rect_, polyline_};
  keepFrameAsOpened(rect_, snapshot_);
  showShapeAsItsDialog();
  const Value p = hg::get(rect_, "Position");
  const Value cv = hg::get(rect_, "Curvature");
  const Digitos& d = mainWindowState().digitos;
  // Position holds the corner, while the fields show the centre: a corner at 10 with width 4 shows
  // 12. geometry() does the reverse.
  hg::set(handles["edit1"], "String",
          Value(val::safeFormat(d.formatX, p.number(0) + p.number(2) / 2)));
  hg::set(handles["edit3"], "String", Value(val::safeFormat(d.formatX, p.number(2))));
  hg::set(handles["edit2"], "String",
          Value(val::safeFormat(d.formatY, p.number(1) + p.number(3) / 2)));
  hg::set(handles["edit4"], "String", Value(val::safeFormat(d.formatY, p.number(3))));
  // Curvature may be one number for both directions: 0.3 fills both fields with 0.3, while [0.2
  // 0.5] fills them with 0.2 and 0.5.
  for (int e = 0; e < 2; ++e)
    hg::set(handles[kCurvEdit[e]], "String",
            Value(val::safeFormat("%g", cv.numel() > 1 ? cv.number(e) : cv.number(0))));
  // The sample has a fixed frame from 0.05 to 0.95 both ways, whatever the real shape measures, so
  // it shows style and curvature but not proportions.
  hg::PropList props{{"Position", pos({0.05, 0.05, 0.9, 0.9})}};
  for (const char* s : kSample) props.emplace_back(s, hg::get(rect_, s));
  sample_ = hg::create(hg::Type::Rectangle, handles["axes5"], props);
  hg::set(handles["axes5"],
          {{"XTickLabel", Value("")}, {"YTickLabel", Value("")}, {"Visible", Value("off")}});
  PropertyDialog::label(handles, "pushbutton15", "PROPTipoLinea", "TTLineStyle");
  PropertyDialog::label(handles, "text5", "PROPAnchoLinea");
  PropertyDialog::label(handles, "pushbutton17", "", "TTMenorEspesor");
  PropertyDialog::label(handles, "pushbutton18", "", "TTMayorEspesor");
  PropertyDialog::label(handles, "pushbutton19", "PROPColorLinea", "TTLineColor");
  PropertyDialog::label(handles, "text7", "PROPCurvatura");
  PropertyDialog::label(handles, "pushbutton20", "", "TTCurvDownX");
  PropertyDialog::label(handles, "edit5", "", "TTCurvX");
  PropertyDialog::label(handles, "pushbutton23", "", "TTCurvUpX");
  PropertyDialog::label(handles, "pushbutton26", "", "TTCurvDownY");
  PropertyDialog::label(handles, "edit6", "", "TTCurvY");
  PropertyDialog::label(handles, "pushbutton24", "", "TTCurvUpY");
  PropertyDialog::label(handles, "edit1", "", "TTCoordCentroX");
  PropertyDialog::label(handles, "edit2", "", "TTCoordCentroY");
  PropertyDialog::label(handles, "text4", "PROPAncho");
  PropertyDialog::label(handles, "edit3", "", "TTAncho");
  PropertyDialog::label(handles, "text6", "PROPAltura");
  PropertyDialog::label(handles, "edit4", "", "TTAlto");
  okCancelLabels(handles, "pushbutton12", "pushbutton2");
  handles.store(hObject);
}

void PropRectangle::lineType(Handle, GuiHandles&) {
  // The next style is worked out from the sample's own, so repeated presses walk on from the style
  // the shape came with.
  hg::set(sample_, "LineStyle", Value(nextLineStyle(hg::get(sample_, "LineStyle").str())));
}

// Above 2 the width drops by 1, so 2.5 becomes 1.5. At 2 or below the press leaves the width alone
// and disables the pressed button, whose handle is h.
void PropRectangle::thinner(Handle h, GuiHandles&) {
  const double w = hg::get(sample_, "LineWidth").number(0);
  if (w > 2)
    hg::set(sample_, "LineWidth", Value(w - 1));
  else
    hg::set(h, "Enable", Value("off"));
}

// The width grows by 1 up to the platform's bound. The "<" button is switched on with each press,
// as thinner() may have disabled it.
void PropRectangle::thicker(Handle, GuiHandles& handles) {
  hg::set(sample_, "LineWidth",
          Value(std::min(hg::kLargestLineWidth, hg::get(sample_, "LineWidth").number(0) + 1)));
  hg::set(handles["pushbutton17"], "Enable", Value("on"));
}

// The edge colour button always opens the colour chooser.
void PropRectangle::edgeColour(Handle, GuiHandles&) {
  const Value c = chooseColour(hg::get(sample_, "EdgeColor"), texto("PROPColorLinea"));
  // Without exactly three numbers in the answer the sample keeps its edge colour.
  if (c.numel() == 3) hg::set(sample_, "EdgeColor", c);
}

// A step starts from the entry and stays within 0 and 1; the bound reached disables its button.
void PropRectangle::step(const GuiHandles& handles, int element, double delta) {
  const double c = typedNumber(hg::get(handles[kCurvEdit[element]], "String").str());
  // An entry that is no number jumps to the end the step points to: "<" gives 0 and ">" gives 1.
  double v = std::isnan(c) ? (delta < 0 ? 0 : 1) : std::clamp(c + delta, 0.0, 1.0);
  // Rounding to tenths brings typed values onto the grid and makes the bound test exact: 0.14
  // stepped down is 0.04, becomes 0 and disables "<".
  v = std::round(v * 10) / 10;
  const bool atBound = delta < 0 ? v <= 0 : v >= 1;
  hg::set(handles[delta < 0 ? kCurvDown[element] : kCurvUp[element]], "Enable",
          Value(atBound ? "off" : "on"));
  // The opposite button is switched on again, since it may have been disabled when its own bound
  // was reached.
  hg::set(handles[delta < 0 ? kCurvUp[element] : kCurvDown[element]], "Enable", Value("on"));
  hg::set(handles[kCurvEdit[element]], "String", Value(val::safeFormat("%g", v)));
  Value cv = hg::get(sample_, "Curvature");
  // A single number is widened to a pair first, so that one direction can change alone: 0.3 with
  // element 1 set to 0.4 becomes [0.3 0.4].
  if (cv.numel() < 2) cv = Value::row({cv.number(0), cv.number(0)});
  cv.numbers()[static_cast<std::size_t>(element)] = v;
  hg::set(sample_, "Curvature", cv);
}

// The four step handlers differ only in the element and in the sign of the 0.1 step, and step()
// picks the buttons from these two.
void PropRectangle::curvXDown(Handle, GuiHandles& handles) {
  step(handles, 0, -0.1);
}
void PropRectangle::curvXUp(Handle, GuiHandles& handles) {
  step(handles, 0, 0.1);
}
void PropRectangle::curvYDown(Handle, GuiHandles& handles) {
  step(handles, 1, -0.1);
}
void PropRectangle::curvYUp(Handle, GuiHandles& handles) {
  step(handles, 1, 0.1);
}

void PropRectangle::typedCurvature(const GuiHandles& handles, int element) {
  const double c = typedNumber(hg::get(handles[kCurvEdit[element]], "String").str());
  // Typed values are not clamped as steps are: 1.2 is refused and the sample keeps its curvature.
  // The bounds 0 and 1 themselves pass, and 0.25 is taken without rounding to tenths.
  if (std::isnan(c) || c < 0 || c > 1) {
    refuseCurvature();
    return;
  }
  Value cv = hg::get(sample_, "Curvature");
  if (cv.numel() < 2) cv = Value::row({cv.number(0), cv.number(0)});
  cv.numbers()[static_cast<std::size_t>(element)] = c;
  hg::set(sample_, "Curvature", cv);
}

void PropRectangle::editCurvX(Handle, GuiHandles& handles) {
  typedCurvature(handles, 0);
}
void PropRectangle::editCurvY(Handle, GuiHandles& handles) {
  typedCurvature(handles, 1);
}

// Index 0 and 1: the centre (the size stays); 2 and 3: width and height (the corner stays),
// which must be above 0.
void PropRectangle::geometry(const GuiHandles& handles, const char* tag, int index) {
  if (!alive(rect_)) return;
  const double v = typedNumber(hg::get(handles[tag], "String").str());
  // The NaN test is needed for itself, as a comparison with NaN is false and would let it through.
  // The centre may be negative or 0.
  if (std::isnan(v) || (index >= 2 && v <= 0)) {
    refuseNumber();
    return;
  }
  Value p = hg::get(rect_, "Position");
  // The writes below go through n into p, a copy of the property; the rectangle changes only when
  // p is set.
  auto n = p.numbers();
  // For the centre, index + 2 picks the size along the same axis: centre 12 with width 4 gives
  // corner 10. A new width of 6 leaves that corner at 10, so the centre moves to 13.
  if (index < 2)
    n[static_cast<std::size_t>(index)] = v - n[static_cast<std::size_t>(index) + 2] / 2;
  else
    n[static_cast<std::size_t>(index)] = v;
  hg::set(rect_, "Position", p);
  drawingChanged();
}

void PropRectangle::editX(Handle, GuiHandles& handles) {
  geometry(handles, "edit1", 0);
}
void PropRectangle::editY(Handle, GuiHandles& handles) {
  geometry(handles, "edit2", 1);
}
void PropRectangle::editW(Handle, GuiHandles& handles) {
  geometry(handles, "edit3", 2);
}
void PropRectangle::editH(Handle, GuiHandles& handles) {
  geometry(handles, "edit4", 3);
}

// The rectangle gets its snapshot back and hides; the line shows again unless it was taken away
// while the dialog was open (which closes the dialog), and then Undo or Redo brings it back. The
// job holds the shape so while the dialog is open: giving it back is no change of the job.
void PropRectangle::restore() {
  // This object has to live to the end of the method, so that each change below falls under it.
  const NotAJobChange asSaved;
  if (alive(rect_)) {
    hg::set(rect_, snapshot_);
    // The snapshot holds no Visible, so hiding the rectangle is a step of its own.
    hg::set(rect_, "Visible", Value("off"));
  }
  if (alive(polyline_) && !shapeLineTakenAway(polyline_))
    hg::set(polyline_, "Visible", Value("on"));
  shapeInDialog() = {};
}

// The line is rebuilt in place from the rectangle, so that the undo entries that name it (its
// drawing, a move) go on acting on the shape. A shape taken away while the dialog is open closes
// the dialog (dialogs_on_plan.h), so OK always acts on a shape of the plan.
void PropRectangle::ok(Handle, GuiHandles&) {
  if (alive(rect_) && alive(sample_)) {
    hg::PropList style;
    for (const char* p : {"Curvature", "LineStyle", "LineWidth", "EdgeColor", "FaceColor"})
      style.emplace_back(p, hg::get(sample_, p));
    // The style goes onto the rectangle before Position and Curvature are read back, so the
    // outline is traced with the curvature tried on the sample and the geometry typed in the
    // fields.
    hg::set(rect_, style);
    const Value p = hg::get(rect_, "Position");
    const Value cv = hg::get(rect_, "Curvature");
    exchange::RectOutline o =
        exchange::rectangleOutline({p.number(0), p.number(1), p.number(2), p.number(3)},
                                   {cv.number(0), cv.numel() > 1 ? cv.number(1) : cv.number(0)});
    // EdgeColor can be a word instead of three numbers. The line then takes the stored default
    // line colour, or black if there is none.
    const Value edge = hg::get(rect_, "EdgeColor");
    const Value colour =
        edge.isNumeric() && edge.numel() == 3 ? edge : prefOr("LineColor", pos({0, 0, 0}));
    // A rectangle has no markers to hand over, so these come from the stored line defaults, while
    // style and width come from the sample.
    const hg::PropList look{{"Marker", prefOr("LineMarker", Value("none"))},
                            {"MarkerSize", prefOr("LineMarkerSize", Value(6.0))},
                            {"MarkerEdgeColor", prefOr("LineMarkerEdgeColor", Value("auto"))},
                            {"MarkerFaceColor", prefOr("LineMarkerFaceColor", Value("none"))},
                            {"LineStyle", hg::get(sample_, "LineStyle")},
                            {"LineWidth", hg::get(sample_, "LineWidth")},
                            {"Color", colour}};
    // Sized before o.x is moved from below; afterwards its length could no longer be relied on.
    // The outline lies at height 0.
    std::vector<double> z(o.x.size(), 0.0);
    if (alive(polyline_)) {
      hg::setData(polyline_, std::move(o.x), std::move(o.y), std::move(z));
      hg::set(polyline_, look);
      // A line marked as taken away stays hidden instead of coming back into view through OK.
      hg::set(polyline_, {{"Selected", Value("off")},
                          {"Visible", Value(shapeLineTakenAway(polyline_) ? "off" : "on")}});
    } else {
      // With no live line, a new one is made under the rectangle's parent, with the UserData kept
      // at opening, which is empty if there was no line then either.
      const Handle parent = static_cast<Handle>(hg::get(rect_, "Parent").number(0));
      hg::PropList props{
          {"XData", Value::row(o.x)}, {"YData", Value::row(o.y)}, {"ZData", Value::row(z)}};
      props.insert(props.end(), look.begin(), look.end());
      props.emplace_back("Visible", Value("on"));
      props.emplace_back("UserData", layer_);
      polyline_ = hg::create(hg::Type::Line, parent, props);
    }
    // The rectangle keeps the handle of its line in UserData, so the link must be written again
    // here in case the line is a new one.
    hg::set(rect_, {{"Visible", Value("off")}, {"UserData", Value(polyline_)}});
    drawingChanged();
  }
  shapeInDialog() = {};
  // This has to precede the close: closed() restores the snapshot while open_ is true and would
  // undo the accepted shape.
  open_ = false;
  closeKeepingPlace();
}

void PropRectangle::cancel(Handle, GuiHandles&) {
  // Restored while the handles are still held; clearing open_ next keeps closed() from doing it a
  // second time.
  restore();
  open_ = false;
  closeKeepingPlace();
}

// The close box acts as Cancel, so the rectangle does not stay shown in place of its polyline.
void PropRectangle::windowGone() {
  // The shared entry is emptied only if it still names this dialog's rectangle, so one set for
  // another shape is left alone.
  if (shapeInDialog().frame == rect_) shapeInDialog() = {};
  // Nothing is restored here. closed() needs the handles, the snapshot and open_ for that, so it
  // must have done its work before they are cleared.
  rect_ = polyline_ = sample_ = 0;
  snapshot_.clear();
  open_ = false;
}

void PropRectangle::closed(Handle, GuiHandles&) {
  // open_ is still true only when neither OK nor Cancel ended the edit, as with the close box. The
  // sample goes with its window, so its handle is just dropped.
  if (open_) restore();
  open_ = false;
  sample_ = 0;
}

}  // namespace calvian::properties
