/*
 * Draws an arrow as a single line object in the current axes. It reads the axes limits and, unless
 * the box is taken as square, the aspect, lets arrowShape compute the vertices, and appends the
 * properties parsed from the style text. The line is created last, so a bad head size or style
 * text throws before anything is drawn.
 */
#include "editor/arrow_morvela.h"

#include <string_view>

#include "editor/arrow_shape.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian::editor {

namespace {

// The properties a line style text such as "k-", "r--o" or "b." stands for. A marker
// without a line style draws no line.
hg::PropList lineSpecProperties(const std::string& lineSpec) {
  constexpr std::string_view kColors = "ymcrgbwk";
  constexpr std::string_view kMarkers = "+o*.xsdv^<>ph";
  std::string color, lineStyle, marker;
  for (std::size_t i = 0; i < lineSpec.size(); ++i) {
    const char ch = lineSpec[i];
    const std::string_view rest(lineSpec.data() + i, lineSpec.size() - i);
    // Two-character styles are tried first, otherwise "-." would be read as a solid line with a
    // point marker. "r--o" gives colour r, style "--" and marker o.
    if (rest.starts_with("--") || rest.starts_with("-.")) {
      lineStyle = std::string(rest.substr(0, 2));
      ++i;
    } else if (ch == '-' || ch == ':') {
      // A later line style replaces an earlier one, whereas a second colour or marker ends in the
      // error below.
      lineStyle = std::string(1, ch);
    } else if (kColors.find(ch) != std::string_view::npos && color.empty()) {
      color = std::string(1, ch);
    } else if (kMarkers.find(ch) != std::string_view::npos && marker.empty()) {
      marker = std::string(1, ch);
    } else {
      throw Error("arrowMorvela: invalid line style text \"" + lineSpec + "\"");
    }
  }
  hg::PropList props;
  if (!color.empty()) props.emplace_back("Color", val::Value(color));
  if (!marker.empty()) props.emplace_back("Marker", val::Value(marker));
  // "b." yields LineStyle none, while "r" alone sets no LineStyle and leaves the line's default.
  if (!lineStyle.empty())
    props.emplace_back("LineStyle", val::Value(lineStyle));
  else if (!marker.empty())
    props.emplace_back("LineStyle", val::Value("none"));
  return props;
}

}  // namespace

hg::Handle arrowMorvela(const std::array<double, 2>& tail, const std::array<double, 2>& head,
                        bool issquare, std::optional<double> headsize, const std::string& style) {
  const hg::Handle axes = hg::gca();
  const val::Value xlim = hg::get(axes, "XLim");
  const val::Value ylim = hg::get(axes, "YLim");
  const AxesLimits limits{xlim.number(0), xlim.number(1), ylim.number(0), ylim.number(1)};
  double aspect = 1;
  if (!issquare) {
    const val::Value p = hg::get(axes, "Position");
    aspect = arrowAspect({p.number(0), p.number(1), p.number(2), p.number(3)});
  }
  const XYData shape = arrowShape(tail, head, limits, aspect, headsize);
  hg::PropList props = {{"XData", val::Value::row(shape.x)}, {"YData", val::Value::row(shape.y)}};
  for (auto& p : lineSpecProperties(style)) props.push_back(std::move(p));
  return hg::create(hg::Type::Line, axes, props);
}

}  // namespace calvian::editor
