/*
 * Turns the String and font properties of texts and controls into pixel boxes, then into the
 * object's own units. extentOf drives the work: for a text it takes the rotated bounding box from
 * textPixelBox and converts two opposite corners, for a control it measures the lines and converts
 * the size alone. Both paths split the value with textLinesOf, resolve the font with fontOf and
 * measure through textMetrics, so results follow the metric in use.
 */
#include "platform/graphics/text_extent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "platform/graphics/model.h"
#include "platform/graphics/units.h"
#include "platform/value/error.h"

namespace calvian::hg {

using detail::number;
using detail::storedOrDefault;
using detail::word;
using val::Value;

namespace {

std::string shortText(double x) {
  char buf[32];
  // Five significant digits: 0.123456 gives "0.12346" and 1234567 gives "1.2346e+06", well within
  // the buffer.
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 5);
  return std::string(buf, r.ptr);
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The height a normalized font size is a fraction of.
double normalizedFontBase(Object& o) {
  // A control or axes scales by its own height, a text by the plot box of its axes; with neither,
  // the fraction itself is taken as pixels.
  if (o.type == Type::Uicontrol || o.type == Type::Axes) return pixelPosition(o.handle).h;
  if (Object* ax = detail::axesObject(o)) return AxesView(ax->handle).plotBox().h;
  return 1.0;
}

}  // namespace

std::vector<std::string> textLinesOf(const Value& s) {
  std::vector<std::string> lines;
  if (s.isChar()) {
    if (s.isEmpty()) return lines;
    for (std::string& l : s.textLines()) lines.push_back(trimRight(std::move(l)));
  } else if (s.isCell()) {
    for (const Value& c : s.cells()) {
      const auto sub = textLinesOf(c);
      lines.insert(lines.end(), sub.begin(), sub.end());
      // An empty entry keeps its place as a blank line, so {'a','','b'} is three lines high.
      // Nested cells are flattened in order.
      if (sub.empty()) lines.emplace_back();
    }
  } else if (s.isNumeric()) {
    for (double x : s.numbers()) lines.push_back(shortText(x));
  }
  return lines;
}

Font fontOf(Handle h) {
  Object& o = world().require(h);
  Font f;
  f.name = word(o, prop::FontName);
  const double size = number(o, prop::FontSize);
  const Unit unit = unitFromWord(word(o, prop::FontUnits));
  // A normalized size of 0.05 in a plot box 400 pixels high gives 20 pixels.
  f.sizePixels = unit == Unit::Normalized ? size * normalizedFontBase(o) : size * pixelsPer(unit);
  const std::string weight = word(o, prop::FontWeight);
  f.bold = weight == "bold" || weight == "demi";
  f.italic = word(o, prop::FontAngle) != "normal";
  return f;
}

PixelRect textPixelBox(Handle text) {
  Object& t = world().require(text);
  if (t.type != Type::Text) throw Error("textPixelBox: not a text object");
  const Font font = fontOf(text);
  const TextSize size = textMetrics().measure(textLinesOf(*storedOrDefault(t, prop::String)), font);
  const auto anchor = textAnchorPixels(text);
  const std::string h = word(t, prop::HorizontalAlignment);
  const std::string v = word(t, prop::VerticalAlignment);
  // Offsets from the anchor to the unrotated box's lower left corner, y pointing up. For a width
  // of 60 they are 0, -30 and, for any other word, -60.
  const double x0 = h == "left" ? 0.0 : h == "center" ? -size.width / 2 : -size.width;
  // The depth below the baseline is taken as a fifth of the font size. An alignment not tested
  // below leaves the box standing on the anchor.
  const double descent = 0.2 * font.sizePixels;
  double y0 = 0;
  if (v == "top") {
    y0 = -size.height;
  } else if (v == "cap") {
    y0 = -size.height + descent;
  } else if (v == "middle") {
    y0 = -size.height / 2;
  } else if (v == "baseline") {
    y0 = -descent;
  }
  const double angle = number(t, prop::Rotation) * std::numbers::pi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
  // Bit 0 of i picks the right side and bit 1 the top, giving all four corners. A 60 by 20 box
  // with zero offsets, turned by 90 degrees, spans x from -20 to 0 and y from 0 to 60 around the
  // anchor.
  for (int i = 0; i < 4; ++i) {
    const double dx = x0 + ((i & 1) ? size.width : 0), dy = y0 + ((i & 2) ? size.height : 0);
    const double rx = anchor[0] + dx * c - dy * s, ry = anchor[1] + dx * s + dy * c;
    minX = std::min(minX, rx);
    maxX = std::max(maxX, rx);
    minY = std::min(minY, ry);
    maxY = std::max(maxY, ry);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

std::array<double, 4> extentOf(Handle h) {
  Object& o = world().require(h);
  if (o.type == Type::Text) {
    const PixelRect box = textPixelBox(h);
    const Unit unit = unitFromWord(word(o, prop::Units));
    const Point3 a = textPointFromPixels(h, box.x, box.y, 0, unit);
    const Point3 b = textPointFromPixels(h, box.x + box.w, box.y + box.h, 0, unit);
    // The corners can swap order in data units when an axis runs backwards, hence the minimum and
    // the absolute difference.
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::fabs(b[0] - a[0]),
            std::fabs(b[1] - a[1])};
  }
  if (o.type == Type::Uicontrol) {
    std::vector<std::string> lines = textLinesOf(*storedOrDefault(o, prop::String));
    const std::string style = word(o, prop::Style);
    if (style == "popupmenu") {
      // A closed pop-up shows one entry ("a|b|c" lists entries too).
      std::vector<std::string> entries;
      for (const std::string& l : lines) {
        std::size_t start = 0;
        // The text after the last bar is added below the loop, and empty entries are kept: "a||b"
        // gives "a", "" and "b".
        for (std::size_t bar; (bar = l.find('|', start)) != std::string::npos; start = bar + 1)
          entries.push_back(l.substr(start, bar - start));
        entries.push_back(l.substr(start));
      }
      std::string widest;
      for (const std::string& e : entries)
        if (e.size() > widest.size()) widest = e;
      // Without entries this is one empty line, so the control still gets a line's height.
      lines = {widest};
    }
    const TextSize size = textMetrics().measure(lines, fontOf(h));
    const auto ref = referenceSize(h);
    const Rect4 r = rectFromPixels({0, 0, size.width, size.height},
                                   unitFromWord(word(o, prop::Units)), ref[0], ref[1]);
    return {0, 0, r[2], r[3]};
  }
  throw Error(std::string(typeName(o.type)) + " objects have no Extent");
}

}  // namespace calvian::hg
