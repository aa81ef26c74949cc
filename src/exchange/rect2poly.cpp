/*
 * Computes the outline of a rectangle, with square or rounded corners, and draws it as a line
 * object. rectangleOutline is plain arithmetic on position and curvature; rect2poly checks the
 * handle, reads both properties from the object and passes the vertices on to the new line.
 */
#include "exchange/rect2poly.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/copy_object.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"

namespace calvian::exchange {

RectOutline rectangleOutline(const std::array<double, 4>& position,
                             const std::array<double, 2>& curvature) {
  const auto [x0, y0, w, h] = position;
  const auto [ch, cv] = curvature;
  // Position {1, 2, 4, 3} gives (1,5), (5,5), (5,2), (1,2), (1,5). One zero curvature alone still
  // takes the arc path below.
  if (ch == 0 && cv == 0) return {{x0, x0 + w, x0 + w, x0, x0}, {y0 + h, y0 + h, y0, y0, y0 + h}};

  // Quarter arc of the upper-right corner relative to the centre, t = 0 ... pi/2 in pi/200 steps.
  constexpr int kDelta = 200;
  // 101 samples, k = 0 to 100, so that both ends of the quarter are included: pi / 200 * 100 is pi
  // / 2.
  constexpr int kQuarter = kDelta / 2 + 1;
  const double cx = x0 + w / 2, cy = y0 + h / 2;
  const double rx = ch * w / 2, ry = cv * h / 2;
  // Centre of the corner's ellipse: with w = 10 and ch = 0.4, ox = 3 and rx = 2, which together
  // reach the side at 5.
  const double ox = (1 - ch) * w / 2, oy = (1 - cv) * h / 2;
  std::array<double, kQuarter> xq{}, yq{};
  for (int k = 0; k < kQuarter; ++k) {
    const double t = std::numbers::pi / kDelta * k;
    xq[k] = ox + rx * std::cos(t);
    yq[k] = oy + ry * std::sin(t);
  }

  RectOutline out;
  out.x.reserve(4 * kQuarter + 1);
  out.y.reserve(4 * kQuarter + 1);
  const auto add = [&](double x, double y) {
    out.x.push_back(cx + x);
    out.y.push_back(cy + y);
  };
  add(xq[0], -yq[0]);  // the last vertex, put in front to close the ring
  for (int k = 0; k < kQuarter; ++k) add(xq[k], yq[k]);
  // Mirroring a quarter reverses its direction, so every second one runs backwards to go on where
  // the one before ended.
  for (int k = kQuarter - 1; k >= 0; --k) add(-xq[k], yq[k]);
  for (int k = 0; k < kQuarter; ++k) add(-xq[k], -yq[k]);
  for (int k = kQuarter - 1; k >= 0; --k) add(xq[k], -yq[k]);
  return out;
}

std::optional<hg::Handle> rect2poly(hg::Handle obj, const Rect2polyErrorDialog& showError) {
  // The root is refused here too, before its parent is asked for.
  if (!hg::ishandle(obj) || obj == hg::kRoot) {
    showError("Input should be a valid object", "Error");
    return std::nullopt;
  }
  const hg::Handle parent = hg::parentOf(obj);
  if (hg::typeOf(obj) != hg::Type::Rectangle) {
    showError("Input should be a rectangle", "Error");
    return hg::copyobj(obj, parent);
  }
  const auto position = hg::numbersOf(obj, hg::prop::Position);
  const auto curvature = hg::numbersOf(obj, hg::prop::Curvature);
  const RectOutline outline = rectangleOutline({position[0], position[1], position[2], position[3]},
                                               {curvature[0], curvature[1]});
  const hg::Handle poly =
      hg::create(hg::Type::Line, parent,
                 {{"XData", val::Value::row(outline.x)}, {"YData", val::Value::row(outline.y)}});
  hg::set(poly, {{"Parent", val::Value(parent)}, {"Color", hg::get(obj, "EdgeColor")}});
  return poly;
}

}  // namespace calvian::exchange
