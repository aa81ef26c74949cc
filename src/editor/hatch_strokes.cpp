#include "editor/hatch_strokes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "editor/plane_constants.h"

namespace calvian::editor {

namespace {

// The outline as one vertex sequence: each object's vertices followed by the anchor (the first
// usable vertex of the first object), with the NaN vertices then removed.
XYData gatherOutline(const std::vector<XYData>& outlines) {
  XYData all;
  double anchorX = 0, anchorY = 0;
  for (std::size_t o = 0; o < outlines.size(); ++o) {
    const XYData& obj = outlines[o];
    const std::size_t n = std::min(obj.x.size(), obj.y.size());
    all.x.insert(all.x.end(), obj.x.begin(), obj.x.begin() + static_cast<std::ptrdiff_t>(n));
    all.y.insert(all.y.end(), obj.y.begin(), obj.y.begin() + static_cast<std::ptrdiff_t>(n));
    if (o == 0) {
      for (std::size_t i = 0; i < all.x.size(); ++i) {
        if (!std::isnan(all.x[i]) && !std::isnan(all.y[i])) {
          anchorX = all.x[i];
          anchorY = all.y[i];
          break;
        }
      }
    }
    all.x.push_back(anchorX);
    all.y.push_back(anchorY);
  }
  XYData usable;
  for (std::size_t i = 0; i < all.x.size(); ++i) {
    if (std::isnan(all.x[i]) || std::isnan(all.y[i])) continue;
    usable.x.push_back(all.x[i]);
    usable.y.push_back(all.y[i]);
  }
  return usable;
}

struct Crossing {
  double line;   // hatch line number j (an integer)
  double along;  // abscissa p along the line, in points
};

}  // namespace

XYData hatchStrokes(const std::vector<XYData>& outlines, double angleDegrees, double step,
                    const HatchView& view) {
  XYData outline = gatherOutline(outlines);
  std::array<double, 2> xlim = view.xlim, ylim = view.ylim;
  if (view.xlog) {
    for (double& v : xlim) v = std::log10(v);
    for (double& v : outline.x) v = std::log10(v);
  }
  if (view.ylog) {
    for (double& v : ylim) v = std::log10(v);
    for (double& v : outline.y) v = std::log10(v);
  }
  const std::size_t n = outline.size();
  if (n == 0) return {};

  const double xsc = view.widthPoints / (xlim[1] - xlim[0] + kEps);
  const double ysc = view.heightPoints / (ylim[1] - ylim[0] + kEps);
  double x0 = 0, y0 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    x0 += outline.x[i];
    y0 += outline.y[i];
  }
  x0 /= static_cast<double>(n);
  y0 /= static_cast<double>(n);

  // Working frame: screen points about (x0, y0), turned so that the hatch lines are horizontal,
  // the vertical counted in steps: hatch line j is q = j.
  const double angle = angleDegrees * kPi / 180;
  const double ca = std::cos(angle), sa = std::sin(angle);
  std::vector<double> p(n), q(n), r(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double u = (outline.x[i] - x0) * xsc, v = (outline.y[i] - y0) * ysc;
    p[i] = u * ca + v * sa;
    q[i] = (-u * sa + v * ca) / step;
    r[i] = std::ceil(q[i]);
  }

  // Every crossing pairs with another into a segment: counted before any is made.
  double count = 0;
  for (std::size_t k = 0; k + 1 < n; ++k)
    if (std::isfinite(r[k]) && std::isfinite(r[k + 1])) count += std::abs(r[k + 1] - r[k]);
  if (count / 2 > static_cast<double>(kMostHatchStrokes)) throw HatchTooDense(count / 2);

  // Edge k crosses line j when min(q) <= j < max(q): a vertex on a line counts for the edge of
  // which it is the lower end only.
  std::vector<Crossing> crossings;
  crossings.reserve(static_cast<std::size_t>(count) + 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (!std::isfinite(r[k]) || !std::isfinite(r[k + 1])) continue;
    const double slope = (p[k + 1] - p[k]) / (q[k + 1] - q[k]);
    if (r[k + 1] > r[k]) {
      for (double j = r[k]; j < r[k + 1]; ++j) crossings.push_back({j, p[k] + (j - q[k]) * slope});
    } else if (r[k + 1] < r[k]) {
      for (double j = r[k] - 1; j >= r[k + 1]; --j)
        crossings.push_back({j, p[k] + (j - q[k]) * slope});
    }
  }
  std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
    return a.line != b.line ? a.line < b.line : a.along < b.along;
  });
  if (crossings.size() % 2 == 1) crossings.push_back(crossings.back());

  // Back to data coordinates, one segment per pair of crossings, each followed by a break.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  XYData strokes;
  strokes.x.reserve(crossings.size() * 3 / 2);
  strokes.y.reserve(crossings.size() * 3 / 2);
  for (std::size_t c = 0; c < crossings.size(); ++c) {
    const double v = crossings[c].line * step, pc = crossings[c].along;
    double x = (pc * ca - v * sa) / xsc + x0;
    double y = (pc * sa + v * ca) / ysc + y0;
    if (view.xlog) x = std::pow(10.0, x);
    if (view.ylog) y = std::pow(10.0, y);
    strokes.x.push_back(x);
    strokes.y.push_back(y);
    if (c % 2 == 1) {
      strokes.x.push_back(nan);
      strokes.y.push_back(nan);
    }
  }
  return strokes;
}

ColorText splitColorText(const std::string& text, const std::string& style) {
  constexpr std::string_view kColorLetters = "wyrgbcmk";
  std::string letters, others;
  for (char ch : text) (kColorLetters.find(ch) != std::string_view::npos ? letters : others) += ch;
  ColorText out{letters.empty() ? text : letters, style};
  if (!others.empty() && (others == "-." || others == "--" || others == "-" || others == ":"))
    out.style = others;
  return out;
}

}  // namespace calvian::editor
