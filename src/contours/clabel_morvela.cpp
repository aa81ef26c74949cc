/*
 * Labels contour lines by one of two routes: cut into the lines when the second argument starts
 * with the handle of a live line or patch, as '+' marks otherwise. The view of the current axes is
 * then reset unless they are held. The overload for windows makes the lines' own axes current
 * first, because the general one works from gca().
 */
#include "contours/clabel_morvela.h"

#include "contours/inline_labels.h"
#include "contours/plus_labels.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"

namespace calvian::contours {

using hg::Handle;
using val::Value;

namespace {

// Both the axes and their figure must say "add"; either one alone counts as not held.
bool ishold(Handle axes) {
  return hg::get(axes, "NextPlot").str() == "add" &&
         hg::get(hg::figureOf(axes), "NextPlot").str() == "add";
}

// Only the first number is tested: {100, 200} is a level list unless 100 is the handle of a line
// or patch.
bool drawsContours(const Value& second) {
  if (second.isEmpty()) throw Error("Index exceeds matrix dimensions.");
  if (!second.isNumeric()) return false;
  const Handle h = second.number(0);
  if (!hg::ishandle(h) || h == hg::kRoot) return false;
  const hg::Type t = hg::typeOf(h);
  return t == hg::Type::Line || t == hg::Type::Patch;
}

}  // namespace

bool IsThreeD(Handle axes) {
  if (!hg::ishandle(axes)) return false;
  hg::Handles found = hg::findobj(axes, hg::Query().type(hg::Type::Patch));
  if (found.empty()) found = hg::findobj(axes, hg::Query().type(hg::Type::Line));
  return !found.empty() && !hg::zdataOf(found.front()).empty();
}

hg::Handles clabelMorvela(const std::vector<Value>& args) {
  if (args.empty()) throw Error("Not enough input arguments.");
  const Value& cs = args.front();
  if (cs.rows() > 2 && cs.cols() > 2)
    throw Error("First input must be a valid contour description matrix.");
  const Handle axes = hg::gca();
  // Asked before labelling, which may add objects that IsThreeD would find.
  const bool threeD = IsThreeD(axes);
  hg::Handles made;
  if (args.size() > 1 && drawsContours(args[1])) {
    made = inline_labels(cs, hg::handlesOf(args[1]),
                         inlineLabelOptions({args.begin() + 2, args.end()}));
  } else {
    made = plus_labels(threeD, cs, plusLabelOptions({args.begin() + 1, args.end()}));
  }
  if (hg::ishandle(axes) && !ishold(axes))
    hg::set(axes, "View", threeD ? Value::row({-37.5, 30}) : Value::row({0, 90}));
  return made;
}

hg::Handles clabelMorvela(const Value& cs, const hg::Handles& lines) {
  // A model whose view crosses no level draws no line: there is nothing to label.
  if (lines.empty()) return {};
  if (hg::ishandle(lines.front())) hg::makeCurrentAxes(hg::axesOf(lines.front()));
  return clabelMorvela({cs, hg::handlesValue(lines)});
}

}  // namespace calvian::contours
