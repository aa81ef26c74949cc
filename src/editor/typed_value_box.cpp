/*
 * Places an edit box in the main window at a point given in axes data units, and reads one number
 * back from it. Opening takes the box size from the request or measures a hidden sample text,
 * turns the data point into window-normalized units, shifts the box to fit the window and then
 * creates the controls. Reading is a separate step that works from the box handle alone and yields
 * nothing when the text is not a single finite number.
 */
#include "editor/typed_value_box.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "editor/editor_idioms.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/value/text_number.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"
#include "state/texts.h"

namespace calvian::editor {

using val::Value;

namespace {

// The size, in window-normalized units, of a hidden sample text placed at the point.
std::array<double, 2> sampleSize(hg::Handle axes, double x, double y, const std::string& sample,
                                 const hg::PropList& font) {
  const std::array<double, 4> e = sampleExtent(axes, x, y, sample, font);
  return {e[2], e[3]};
}

// The cast to unsigned char is needed because toupper is undefined for negative char values, which
// non-ASCII letters can have.
std::string withCapital(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

// Position is expressed in the current Units, so the axes are switched to normalized just for the
// read. The old Units must be saved before the switch and put back after it.
std::array<double, 4> normalizedAxesPosition(hg::Handle axes) {
  const Value units = hg::get(axes, "Units");
  hg::set(axes, "Units", Value("normalized"));
  const Value pos = hg::get(axes, "Position");
  hg::set(axes, "Units", units);
  return {pos.number(0), pos.number(1), pos.number(2), pos.number(3)};
}

std::array<double, 4> sampleExtent(hg::Handle axes, double x, double y, const std::string& sample,
                                   const hg::PropList& font) {
  hg::PropList props = {
      {"Position", Value::row({x, y, 0})}, {"String", Value(sample)}, {"Visible", "off"}};
  props.insert(props.end(), font.begin(), font.end());
  // The probe exists only to be measured: it is created invisible and deleted as soon as its
  // extent is read.
  const hg::Handle probe = hg::create(hg::Type::Text, axes, props);
  const std::array<double, 4> e = hg::extentOf(probe);
  hg::deleteObject(probe);
  const std::array<double, 4> pos = normalizedAxesPosition(axes);
  const Value xl = hg::get(axes, "XLim"), yl = hg::get(axes, "YLim");
  // Normalized units per data unit: axes 0.8 wide showing XLim 0 to 200 give 0.004, so a text 25
  // data units wide measures 0.1.
  const double sx = pos[2] / (xl.number(1) - xl.number(0)),
               sy = pos[3] / (yl.number(1) - yl.number(0));
  // The corner comes from the requested point, and only the width and height come from the
  // measured extent.
  return {pos[0] + (x - xl.number(0)) * sx, pos[1] + (y - yl.number(0)) * sy, e[2] * sx, e[3] * sy};
}

std::array<double, 4> typedBoxPosition(hg::Handle axes, double x, double y,
                                       std::array<double, 2> size) {
  const std::array<double, 4> pos = normalizedAxesPosition(axes);
  const Value xl = hg::get(axes, "XLim"), yl = hg::get(axes, "YLim");
  // The point's fraction of the axis limits is scaled to the axes' width. With axes starting at
  // 0.1, 0.8 wide, and limits 0 to 200, x = 190 gives 0.86; a box 0.2 wide is then moved back to
  // 0.8.
  double bx = pos[0] + (x - xl.number(0)) / (xl.number(1) - xl.number(0)) * pos[2];
  double by = pos[1] + (y - yl.number(0)) / (yl.number(1) - yl.number(0)) * pos[3];
  // A box at the right or top edge would be cut by the window: keep it whole.
  bx = std::max(0.0, std::min(bx, 1 - size[0]));
  by = std::max(0.0, std::min(by, 1 - size[1]));
  return {bx, by, size[0], size[1]};
}

TypedBox openTypedValueBox(const TypedBoxSpec& boxSpec, const PointRows& at) {
  const double x = at.at(0)[0], y = at.at(0)[1];
  // A size given in the request is used as it is, and no sample text is created.
  const std::array<double, 2> size =
      boxSpec.size ? *boxSpec.size
                   : sampleSize(mainWindowState().ax, x, y, boxSpec.sample, boxSpec.sampleFont);
  const std::array<double, 4> p = typedBoxPosition(mainWindowState().ax, x, y, size);
  TypedBox out;
  out.box = hg::create(hg::Type::Uicontrol, mainWindowState().fig,
                       {{"Style", "edit"},
                        {"Units", "normalized"},
                        {"Position", Value::row({p[0], p[1], p[2], p[3]})},
                        {"HorizontalAlignment", "left"},
                        {"BackgroundColor", "w"},
                        {"Enable", "on"},
                        {"String", Value(boxSpec.initialText)},
                        {"ButtonDownFcn", "k72down"},
                        {"Tag", Value(boxSpec.tag)}});
  if (!boxSpec.tooltipKey.empty())
    hg::set(out.box, "TooltipString", Value(texto(boxSpec.tooltipKey)));
  if (!boxSpec.labelKey.empty()) {
    // The label is as wide as the box and ends where the box begins. Near the left edge it shrinks
    // instead of leaving the window: a box at 0.05 with width 0.1 gets a label from 0 to 0.05.
    const double lx = std::max(0.0, p[0] - p[2]);
    out.label = hg::create(hg::Type::Uicontrol, mainWindowState().fig,
                           {{"Style", "text"},
                            {"Units", "normalized"},
                            {"Position", Value::row({lx, p[1], p[0] - lx, p[3]})},
                            {"HorizontalAlignment", "right"},
                            {"String", Value(texto(boxSpec.labelKey))},
                            {"Tag", Value("Texto" + withCapital(boxSpec.tag))}});
  }
  return out;
}

std::optional<double> readTypedNumber(hg::Handle box, bool absolute) {
  // The box may have been deleted before it is read, so its handle is checked before its String is
  // fetched.
  if (!alive(box)) return std::nullopt;
  const std::optional<Value> v = val::str2num(hg::get(box, "String").str());
  if (!v || !v->isNumeric() || v->numel() != 1) return std::nullopt;
  const double n = v->number(0);
  if (!std::isfinite(n)) return std::nullopt;
  // With absolute set the sign is dropped, so "-3.5" reads as 3.5; zero is accepted either way.
  return absolute ? std::fabs(n) : n;
}

}  // namespace calvian::editor
