/*
 * Turns outline objects into one hatch line object in the current axes. The arguments are settled
 * first, then the vertex lists are copied out of the objects, and hatchStrokes computes the
 * segments from those lists and the view that viewOf reads. That view must be read while
 * UnitsGuard holds the axes in points, because the step is measured in points.
 */
#include "editor/hatch_morvela.h"

#include <vector>

#include "editor/hatch_strokes.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"

namespace calvian::editor {

namespace {

// Sets an axes' Units for the lifetime of the guard and puts the old value back however the
// scope ends, so that a failed hatch never leaves the drawing axes in points.
class UnitsGuard {
 public:
  UnitsGuard(hg::Handle axes, const char* units) : axes_(axes), old_(hg::get(axes, "Units")) {
    hg::set(axes_, "Units", units);
  }
  // Destructors are noexcept by default, so an exception leaving this one would end the program;
  // hence the catch-all.
  ~UnitsGuard() {
    try {
      if (hg::ishandle(axes_)) hg::set(axes_, "Units", old_);
    } catch (...) {
      // The axes were deleted or changed meanwhile; there is nothing left to restore.
    }
  }
  UnitsGuard(const UnitsGuard&) = delete;
  UnitsGuard& operator=(const UnitsGuard&) = delete;

 private:
  hg::Handle axes_;
  val::Value old_;
};

// Position is [left bottom width height], so entries 2 and 3 are the size, in whatever Units the
// axes hold at the call.
HatchView viewOf(hg::Handle axes) {
  const val::Value pos = hg::get(axes, "Position");
  const val::Value xlim = hg::get(axes, "XLim");
  const val::Value ylim = hg::get(axes, "YLim");
  return {pos.number(2),
          pos.number(3),
          {xlim.number(0), xlim.number(1)},
          {ylim.number(0), ylim.number(1)},
          hg::get(axes, "XScale").str() == "log",
          hg::get(axes, "YScale").str() == "log"};
}

}  // namespace

std::optional<hg::Handle> hatchMorvela(const hg::Handles& obj, const val::Value& angle,
                                       const val::Value& color, std::string style, double step,
                                       double width) {
  if (angle.isEmpty() || !angle.isNumeric())
    throw Error("hatchMorvela: the angle must be a number");
  const std::vector<double> a = angle.toVector();
  // Entries in the angle vector win over the arguments: [30 5] hatches at 30 degrees with step 5
  // and leaves width as passed.
  if (a.size() > 1) step = a[1];
  if (a.size() > 2) width = a[2];

  val::Value lineColor = color;
  if (color.isChar()) {
    // With style "-", "r--" gives colour "r" and style "--", while "red" gives "r" and keeps "-".
    const ColorText split = splitColorText(color.str(), style);
    lineColor = val::Value(split.color);
    style = split.style;
  }

  if (obj.empty()) throw Error("hatchMorvela: no outline object");
  const hg::Type type = hg::typeOf(obj.front());
  if (type != hg::Type::Line && type != hg::Type::Patch) {
    hg::consoleLine("");
    hg::consoleLine("  Error: object must be either line or patch ");
    return std::nullopt;
  }

  std::vector<XYData> outlines;
  for (hg::Handle h : obj) {
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    outlines.push_back({{x.begin(), x.end()}, {y.begin(), y.end()}});
  }

  const hg::Handle axes = hg::gca();
  UnitsGuard points(axes, "points");
  // HatchTooDense leaves from here, before any line object exists; an outline without usable
  // vertices instead yields a line with empty data.
  const XYData strokes = hatchStrokes(outlines, a[0], step, viewOf(axes));
  const hg::Handle lh =
      hg::create(hg::Type::Line, axes,
                 {{"XData", val::Value::row(strokes.x)}, {"YData", val::Value::row(strokes.y)}});
  hg::set(lh, "LineWidth", width);
  hg::set(lh, "Color", lineColor);
  hg::set(lh, "LineStyle", val::Value(style));
  return lh;
}

}  // namespace calvian::editor
