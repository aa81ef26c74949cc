/*
 * Edits a north arrow through a copy of it placed in the window's own axes. Size, rotation, colour
 * and style changes all act on that copy, and ok puts a copy of the result in the drawing and
 * deletes the original. Style number and angle travel in the sample's Tag, which rotate and
 * nextStyle both read and rewrite, so the two must agree on its form. The figures of the styles
 * come from a function that setNorthArrowStyles has to install beforehand.
 */
#include "properties/propnorte_export.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/graphics/copy_object.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"

namespace calvian::properties {

using dialogs::GuiHandles;
using hg::Handle;
using val::Value;

namespace {

// Being local to the function, the slot is built on first use, so installing the styles does not
// depend on the order in which files initialise their statics.
NorthArrowStyles& stylesSlot() {
  static NorthArrowStyles styles;
  return styles;
}

bool alive(Handle h) {
  return h != 0 && hg::ishandle(h);
}

Value pos(std::initializer_list<double> v) {
  return Value::row(v);
}

struct Vertices {
  std::vector<double> x, y;
};

// Copies the coordinates into vectors, so the callers can change them freely; the object itself
// changes only through setVertices.
Vertices verticesOf(Handle h) {
  const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
  return {{x.begin(), x.end()}, {y.begin(), y.end()}};
}

// Both arrays go in one call, because a new style may have a different number of vertices.
void setVertices(Handle h, const Vertices& v) {
  hg::set(h, {{"XData", Value::row(v.x)}, {"YData", Value::row(v.y)}});
}

// The mean of the vertices that are not pen lifts.
std::pair<double, double> centreOf(const Vertices& v) {
  double sx = 0, sy = 0;
  int n = 0;
  for (std::size_t i = 0; i < v.x.size(); ++i)
    if (!std::isnan(v.x[i])) {
      sx += v.x[i];
      sy += v.y[i];
      ++n;
    }
  // Without any drawn vertex the centre is the origin, which avoids dividing by 0. For x values 0,
  // 2, NaN, 4 the mean is 6 / 3 = 2.
  return n ? std::pair{sx / n, sy / n} : std::pair{0.0, 0.0};
}

// Style number and angle after "NorteNorteNorte:"; the angle is the text after the last colon.
struct TagParts {
  int estilo = 1;
  double angle = 0;
};

// "NorteNorteNorte:3:45" gives style 3 and angle 45. With fewer than two colons the defaults 1 and
// 0 stand, and a part that is no number keeps its own default without affecting the other.
TagParts tagParts(const std::string& tag) {
  TagParts t;
  const auto first = tag.find(':');
  const auto last = tag.rfind(':');
  if (first == std::string::npos || last == first) return t;
  const double e = typedNumber(tag.substr(first + 1, last - first - 1));
  const double a = typedNumber(tag.substr(last + 1));
  if (!std::isnan(e)) t.estilo = static_cast<int>(e);
  if (!std::isnan(a)) t.angle = a;
  return t;
}

// Replaces only what follows the last colon: "NorteNorteNorte:3:45" with angle 15 becomes
// "NorteNorteNorte:3:15".
std::string tagWithAngle(const std::string& tag, double angle) {
  const auto last = tag.rfind(':');
  return (last == std::string::npos ? tag + ":" : tag.substr(0, last + 1)) + val::num2str(angle);
}

}  // namespace

void setNorthArrowStyles(NorthArrowStyles styles) {
  stylesSlot() = std::move(styles);
}

// The tags must match those in layoutFcn. rotate belongs to the edit field, so the handle it
// receives is the field it reads.
PropNorte::PropNorte() : PropertyDialog("propnorte_export", "PROPTituloNorte") {
  onCallback("pushbutton1", &PropNorte::ok);
  onCallback("pushbutton2", &PropNorte::cancel);
  onCallback("pushbutton3", &PropNorte::smaller);
  onCallback("pushbutton4", &PropNorte::larger);
  onCallback("edit1", &PropNorte::rotate);
  onCallback("pushbutton5", &PropNorte::colour);
  onCallback("pushbutton6", &PropNorte::nextStyle);
  onCreate("edit1", &PropNorte::editBackground);
  answersWith("pushbutton1");
  onLocal("figure1_DeleteFcn", &PropNorte::closed);
}

PropNorte& propnorte() {
  static PropNorte dialog;
  return dialog;
}

void PropNorte::layoutFcn() {
  newWindow({{"Units", "characters"},
             {"Position", pos({103.8, 40.3077, 28.4, 21.1538})},
             {"Color", pos({0.752941, 0.752941, 0.752941})},
             {"Name", "Untitled"},
             {"Resize", "off"},
             {"Visible", "off"},
             {"DeleteFcn", callbackText("figure1_DeleteFcn")}});
  // The list is taken by value so that the position can be added to it before the control is made.
  auto c = [this](const char* tag, hg::PropList props, Value where) {
    props.emplace_back("Position", std::move(where));
    control(tag, props);
  };
  c("frame1", {{"Style", "frame"}}, pos({0.0140845, 0.0218182, 0.964789, 0.578182}));
  c("pushbutton1", {{"String", "OK"}}, pos({0.0704225, 0.0472727, 0.422535, 0.0836364}));
  axes("axes1", {{"Position", pos({0.190141, 0.629091, 0.640845, 0.349091})}});
  c("pushbutton2", {{"String", "Cancel"}}, pos({0.521127, 0.0472727, 0.422535, 0.0836364}));
  c("pushbutton3", {{"String", "<"}}, pos({0.605634, 0.334545, 0.140845, 0.0727273}));
  c("pushbutton4", {{"String", ">"}}, pos({0.767606, 0.334545, 0.140845, 0.0727273}));
  c("text1", {{"Style", "text"}, {"HorizontalAlignment", "right"}, {"String", "Size"}},
    pos({0.0915493, 0.338182, 0.429577, 0.0545455}));
  c("edit1", {{"Style", "edit"}, {"BackgroundColor", pos({1, 1, 1})}, {"String", "Edit Text"}},
    pos({0.577465, 0.210909, 0.323944, 0.0836364}));
  c("text2", {{"Style", "text"}, {"HorizontalAlignment", "right"}, {"String", "Rotate"}},
    pos({0.15493, 0.229091, 0.359155, 0.0545455}));
  c("pushbutton5", {{"String", "Color"}}, pos({0.521127, 0.429091, 0.387324, 0.0836364}));
  c("pushbutton6", {{"String", "Style"}}, pos({0.0915493, 0.429091, 0.387324, 0.0836364}));
  orderControls({"pushbutton6", "pushbutton5", "pushbutton3", "pushbutton4", "edit1", "pushbutton1",
                 "pushbutton2"});
}

// A second opening while the window is open drops the first sample: the first arrow was never
// touched, so there is nothing to give back.
void PropNorte::openProperties(Handle hObject, GuiHandles& handles, const hg::PropList& args) {
  if (alive(sample_)) hg::deleteObject(sample_);
  sample_ = 0;
  handles.setField("output", Value(hObject));
  arrow_ = optionHandle(args, "pointhandle");
  if (alive(arrow_)) {
    hg::set(arrow_, "Selected", Value("off"));
    const Handle ax = handles["axes1"];
    // Equal units in x and y keep the arrow's shape; otherwise it would look distorted as it
    // turns.
    hg::set(ax, "DataAspectRatio", pos({1, 1, 1}));
    sample_ = hg::copyobj(arrow_, ax);
    hg::set(ax, {{"XTickLabel", Value("")}, {"YTickLabel", Value("")}, {"Visible", Value("off")}});
  }
  PropertyDialog::label(handles, "text1", "PROPTamano");
  PropertyDialog::label(handles, "text2", "PROPRotar");
  // The field holds a turn relative to the sample's present position, not the arrow's azimuth, so
  // it starts at 0.
  hg::set(handles["edit1"], "String", Value("0.0"));
  PropertyDialog::label(handles, "edit1", "", "TTNorteRotar");
  okCancelLabels(handles, "pushbutton1", "pushbutton2");
  PropertyDialog::label(handles, "pushbutton3", "", "TTNorteSizeDown");
  PropertyDialog::label(handles, "pushbutton4", "", "TTNorteSizeUp");
  PropertyDialog::label(handles, "pushbutton5", "PROPColor", "TTLineColor");
  PropertyDialog::label(handles, "pushbutton6", "PROPEstilo", "TTNorteStyle");
  handles.store(hObject);
}

// The axes keep their present limits from the first size change on, so the change shows.
void PropNorte::scale(const GuiHandles& handles, double factor) {
  if (!alive(sample_)) return;
  hg::set(handles["axes1"], {{"XLimMode", Value("manual")}, {"YLimMode", Value("manual")}});
  Vertices v = verticesOf(sample_);
  // Growing about the mean leaves the mean where it is, so repeated presses do not shift the
  // arrow.
  const auto [cx, cy] = centreOf(v);
  for (std::size_t i = 0; i < v.x.size(); ++i)
    if (!std::isnan(v.x[i])) {
      // With the centre at 10 and a factor of 1.1, a vertex at 12 moves to 12.2. Pen lifts stay
      // NaN, so the strokes remain separate.
      v.x[i] = cx + (v.x[i] - cx) * factor;
      v.y[i] = cy + (v.y[i] - cy) * factor;
    }
  setVertices(sample_, v);
}

void PropNorte::smaller(Handle, GuiHandles& handles) {
  // The reciprocal of the factor in larger, so one press of each brings back the former size,
  // apart from rounding.
  scale(handles, 1 / 1.1);
}

void PropNorte::larger(Handle, GuiHandles& handles) {
  scale(handles, 1.1);
}

// The sample turns counterclockwise by the typed degrees about the mean of its vertices; the
// Tag's angle is a clockwise azimuth, so it loses those degrees and a later style change keeps
// the rotation. Text that is no number is refused.
void PropNorte::rotate(Handle hObject, GuiHandles&) {
  if (!alive(sample_)) return;
  const double a = typedNumber(hg::get(hObject, "String").str());
  if (std::isnan(a)) {
    refuseNumber();
    return;
  }
  // The cosine and sine functions take radians, so the typed degrees are converted first.
  const double c = std::cos(a * std::numbers::pi / 180), s = std::sin(a * std::numbers::pi / 180);
  Vertices v = verticesOf(sample_);
  const auto [cx, cy] = centreOf(v);
  for (std::size_t i = 0; i < v.x.size(); ++i)
    if (!std::isnan(v.x[i])) {
      const double u = v.x[i] - cx, w = v.y[i] - cy;
      // For 90 degrees c is 0 and s is 1, so an offset of (1, 0) from the centre becomes (0, 1).
      // Turns add up: entering 30 and then 30 again gives 60.
      v.x[i] = cx + u * c - w * s;
      v.y[i] = cy + u * s + w * c;
    }
  setVertices(sample_, v);
  const std::string tag = hg::tagOf(sample_);
  // A Tag angle of 30 with 90 typed becomes -60; the value is not brought back into 0 to 360.
  hg::set(sample_, "Tag", Value(tagWithAngle(tag, tagParts(tag).angle - a)));
}

void PropNorte::colour(Handle, GuiHandles&) {
  if (!alive(sample_)) return;
  const Value c = chooseColour(hg::get(sample_, "Color"));
  if (c.numel() == 3) hg::set(sample_, "Color", c);
}

// The next style's figure takes the anchor and the larger side of the present figure, both
// measured in the figure's own unturned frame, and the Tag's angle.
void PropNorte::nextStyle(Handle, GuiHandles&) {
  // Does nothing unless a style function has been installed, since an empty one cannot be called.
  if (!alive(sample_) || !stylesSlot()) return;
  const std::string tag = hg::tagOf(sample_);
  const TagParts t = tagParts(tag);
  const double c = std::cos(t.angle * std::numbers::pi / 180);
  const double s = std::sin(t.angle * std::numbers::pi / 180);
  const Vertices v = verticesOf(sample_);
  // The bounds start inverted, so the first drawn vertex replaces all four. If none is drawn, lox
  // stays above hix and the method returns below.
  double lox = INFINITY, hix = -INFINITY, loy = INFINITY, hiy = -INFINITY;
  for (std::size_t i = 0; i < v.x.size(); ++i)
    if (!std::isnan(v.x[i])) {
      // Turning counterclockwise by the Tag's angle undoes its clockwise azimuth: at 90 degrees a
      // tip at (1, 0) goes back to (0, 1).
      const double ux = v.x[i] * c - v.y[i] * s, uy = v.x[i] * s + v.y[i] * c;
      lox = std::min(lox, ux), hix = std::max(hix, ux);
      loy = std::min(loy, uy), hiy = std::max(hiy, uy);
    }
  if (lox > hix) return;
  const double ucx = (lox + hix) / 2, ucy = (loy + hiy) / 2;
  // The centre of the unturned box is turned clockwise again, which gives its place in the
  // drawing.
  const double cx = ucx * c + ucy * s, cy = -ucx * s + ucy * c;
  const double size = std::max(hix - lox, hiy - loy);
  NorthArrowFigure n = stylesSlot()(t.estilo + 1);
  double nlx = INFINITY, nhx = -INFINITY, nly = INFINITY, nhy = -INFINITY;
  for (std::size_t i = 0; i < n.x.size(); ++i)
    if (!std::isnan(n.x[i])) {
      nlx = std::min(nlx, n.x[i]), nhx = std::max(nhx, n.x[i]);
      nly = std::min(nly, n.y[i]), nhy = std::max(nhy, n.y[i]);
    }
  const double ss = std::max(nhx - nlx, nhy - nly);
  // Written as a negation so that it also catches NaN. A figure without drawn vertices leaves
  // minus infinity here and is turned away as well.
  if (!(ss > 0)) return;
  Vertices out{n.x, n.y};
  for (std::size_t i = 0; i < out.x.size(); ++i) {
    if (std::isnan(out.x[i])) {
      out.y[i] = out.y[i] / ss;
      continue;
    }
    const double x = n.x[i] / ss, y = n.y[i] / ss;
    // Dividing by ss makes the figure's larger side 1, and size then gives it the old one. With
    // size 50 and a figure 2 by 4, a point at y = 2 becomes 0.5 and then 25. The figure's own
    // origin lands on the old centre.
    out.x[i] = size * (x * c + y * s) + cx;
    out.y[i] = size * (-x * s + y * c) + cy;
  }
  setVertices(sample_, out);
  // The number stored is the one the figure reports, not estilo + 1, so the style function decides
  // what follows the last style.
  hg::set(sample_, "Tag",
          Value("NorteNorteNorte:" + std::to_string(n.estilo) + ":" + val::num2str(t.angle)));
}

// The picked arrow goes only after its replacement is in the drawing.
void PropNorte::ok(Handle, GuiHandles&) {
  // If the sample is gone there is no replacement, so the original arrow is left in the drawing.
  if (alive(sample_)) {
    hg::copyobj(sample_, mainWindowState().ax);
    if (alive(arrow_)) hg::deleteObject(arrow_);
    drawingChanged();
  }
  arrow_ = 0;
  closeKeepingPlace();
}

// The edits were made on the sample alone, so forgetting the arrow's handle is enough and no shape
// has to be restored.
void PropNorte::cancel(Handle, GuiHandles&) {
  arrow_ = 0;
  closeKeepingPlace();
}

void PropNorte::editBackground(Handle hObject, GuiHandles&) {
  dialogs::editFieldBackground(hObject);
}

// Only forgets the handles: the arrow belongs to the drawing and the sample to the window's axes.
void PropNorte::windowGone() {
  arrow_ = 0;
  sample_ = 0;
}

// Clears the same two handles when the figure's DeleteFcn runs, so a later opening does not try to
// delete a sample that went with the window.
void PropNorte::closed(Handle, GuiHandles&) {
  arrow_ = 0;
  sample_ = 0;
}

}  // namespace calvian::properties
