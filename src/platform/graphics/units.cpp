/*
 * Converts positions and sizes between pixels and the units of figures, axes, controls and texts.
 * Rectangles pass through rectToPixels or rectFromPixels together with the size of their reference
 * box, which referenceSize finds from the object's type. Texts go through the axes view instead,
 * because they are placed against the plot box or in data coordinates. Resolution, screen size and
 * character size are read anew at each call, so a result holds only until one of them changes.
 */
#include "platform/graphics/units.h"

#include "platform/graphics/model.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_metrics.h"
#include "platform/graphics/value_check.h"
#include "platform/value/error.h"

namespace calvian::hg {

using detail::number;
using detail::storedOrDefault;
using detail::word;
using val::Value;

namespace {

Rect4 rect4(const Value& v) {
  return {v.number(0), v.number(1), v.number(2), v.number(3)};
}

// The plot box of the axes a text is in, with its view (texts outside axes use the figure).
struct TextFrame {
  PixelRect box;
  const AxesView* view = nullptr;
};

}  // namespace

Unit unitFromWord(std::string_view w) {
  if (w == "pixels") return Unit::Pixels;
  if (w == "points") return Unit::Points;
  if (w == "inches") return Unit::Inches;
  if (w == "centimeters") return Unit::Centimeters;
  if (w == "normalized") return Unit::Normalized;
  if (w == "characters") return Unit::Characters;
  if (w == "data") return Unit::Data;
  throw Error("Unknown units '" + std::string(w) + "'");
}

double pixelsPer(Unit unit) {
  // At 96 pixels per inch, 12 points are 16 pixels and 2.54 centimeters are 96. The remaining
  // units get a factor of 1, so callers must handle normalized and character sizes themselves, as
  // fontOf does for normalized ones.
  const double ppi = number(world().root(), prop::ScreenPixelsPerInch);
  switch (unit) {
    case Unit::Points:
      return ppi / 72.0;
    case Unit::Inches:
      return ppi;
    case Unit::Centimeters:
      return ppi / 2.54;
    default:
      return 1.0;
  }
}

Rect4 rectToPixels(const Rect4& r, Unit unit, double refWidth, double refHeight) {
  switch (unit) {
    case Unit::Normalized:
      // Left and width scale with the reference width, bottom and height with its height: [0.1 0.2
      // 0.5 0.5] in 800 by 600 becomes [80 120 400 300].
      return {r[0] * refWidth, r[1] * refHeight, r[2] * refWidth, r[3] * refHeight};
    case Unit::Characters: {
      const TextSize c = textMetrics().characterUnit();
      return {r[0] * c.width, r[1] * c.height, r[2] * c.width, r[3] * c.height};
    }
    case Unit::Points:
    case Unit::Inches:
    case Unit::Centimeters: {
      const double k = pixelsPer(unit);
      return {r[0] * k, r[1] * k, r[2] * k, r[3] * k};
    }
    default:
      return r;
  }
}

Rect4 rectFromPixels(const Rect4& px, Unit unit, double refWidth, double refHeight) {
  switch (unit) {
    case Unit::Normalized: {
      // A reference side that is not positive counts as 1, which avoids dividing by zero and
      // returns the pixels along that side unchanged.
      const double w = refWidth > 0 ? refWidth : 1, h = refHeight > 0 ? refHeight : 1;
      return {px[0] / w, px[1] / h, px[2] / w, px[3] / h};
    }
    case Unit::Characters: {
      const TextSize c = textMetrics().characterUnit();
      return {px[0] / c.width, px[1] / c.height, px[2] / c.width, px[3] / c.height};
    }
    case Unit::Points:
    case Unit::Inches:
    case Unit::Centimeters: {
      const double k = pixelsPer(unit);
      return {px[0] / k, px[1] / k, px[2] / k, px[3] / k};
    }
    default:
      return px;
  }
}

std::array<double, 2> referenceSize(Handle h) {
  Object& o = world().require(h);
  // This branch ends the mutual calls with pixelPosition: axes ask for their figure's pixel size,
  // the figure asks for its reference, and that is read from the root without another lookup.
  if (o.type == Type::Figure || o.type == Type::Root) {
    const StoredValue s = storedOrDefault(world().root(), prop::ScreenSize);
    return {s->number(2), s->number(3)};
  }
  Object* fig = detail::figureObject(o);
  // Outside a figure, a 1 by 1 box makes normalized values pass through as they are.
  if (!fig) return {1, 1};
  const PixelRect r = pixelPosition(fig->handle);
  return {r.w, r.h};
}

PixelRect pixelPosition(Handle h) {
  const Object& o = world().require(h);
  if (o.type != Type::Figure && o.type != Type::Axes && o.type != Type::Uicontrol)
    throw Error(std::string(typeName(o.type)) + " objects have no position box");
  const auto ref = referenceSize(h);
  const Rect4 px = rectToPixels(rect4(*storedOrDefault(o, prop::Position)),
                                unitFromWord(word(o, prop::Units)), ref[0], ref[1]);
  return {px[0], px[1], px[2], px[3]};
}

void setPixelPosition(Handle h, const PixelRect& r) {
  const Object& o = world().require(h);
  const auto ref = referenceSize(h);
  // Uses the same units and reference as pixelPosition, so reading the position back gives the
  // same pixels up to rounding.
  const Rect4 v =
      rectFromPixels({r.x, r.y, r.w, r.h}, unitFromWord(word(o, prop::Units)), ref[0], ref[1]);
  set(h, prop::Position, Value::row({v[0], v[1], v[2], v[3]}));
}

std::array<double, 2> figurePointInUnits(Handle figure, double px, double py) {
  const Object& f = world().require(figure);
  const PixelRect box = pixelPosition(figure);
  // The point lies inside the figure, so normalized units divide by the figure's own size and not
  // the screen's: (400, 150) in 800 by 600 gives (0.5, 0.25).
  const Rect4 r = rectFromPixels({px, py, 0, 0}, unitFromWord(word(f, prop::Units)), box.w, box.h);
  return {r[0], r[1]};
}

std::array<double, 2> textAnchorPixels(Handle text) {
  Object& t = world().require(text);
  const StoredValue p = storedOrDefault(t, prop::Position);
  const Unit unit = unitFromWord(word(t, prop::Units));
  Object* ax = detail::axesObject(t);
  if (!ax) return {p->number(0), p->number(1)};
  const AxesView view(ax->handle);
  if (unit == Unit::Data) {
    return view.toPixelXY(p->number(0), p->number(1), p->number(2));
  }
  const PixelRect box = view.plotBox();
  // Only the point matters, so width and height are zero. The plot box origin is added afterwards:
  // normalized (0.5, 1) in a 400 by 300 box at (100, 50) lands on (300, 350).
  const Rect4 r = rectToPixels({p->number(0), p->number(1), 0, 0}, unit, box.w, box.h);
  return {box.x + r[0], box.y + r[1]};
}

Point3 textPointFromPixels(Handle text, double px, double py, double z, Unit unit) {
  Object& t = world().require(text);
  Object* ax = detail::axesObject(t);
  // Without axes, this and textAnchorPixels both pass coordinates through unconverted, so they
  // stay inverse to each other.
  if (!ax) return {px, py, z};
  const AxesView view(ax->handle);
  if (unit == Unit::Data) {
    const auto d = view.toData(px, py);
    return {d[0], d[1], z};
  }
  const PixelRect box = view.plotBox();
  // The origin comes off before the division, mirroring textAnchorPixels. The caller's z is handed
  // back untouched.
  const Rect4 r = rectFromPixels({px - box.x, py - box.y, 0, 0}, unit, box.w, box.h);
  return {r[0], r[1], z};
}

}  // namespace calvian::hg
