/*
 * Turns a contour matrix into line objects and gives them their look by level. drawContour walks
 * the matrix block by block, creates one line per piece, then sorts the lines by level and sets
 * colour, style and width from a LineTypes, which lineTypesOf reads from a record. The styling has
 * to follow the sort, because the type moves on only where the level rises from one line to the
 * next.
 */
#include "contours/draw_contour.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/graphics/backend.h"

namespace calvian::contours {

using val::Value;

LineTypes lineTypesOf(const Value& record) {
  if (!record.isStruct()) return {};
  const Value* color = record.findField("Color");
  const Value* style = record.findField("LineStyle");
  const Value* width = record.findField("LineWidth");
  if (!color || !style || !width || color->cols() != 3 || color->rows() == 0) return {};
  LineTypes types;
  types.color.clear();
  types.style.clear();
  types.width.clear();
  const std::size_t n = color->rows();
  for (std::size_t i = 0; i < n; ++i)
    types.color.push_back({color->number(i, 0), color->number(i, 1), color->number(i, 2)});
  std::vector<std::string> styles =
      style->isCell() ? style->cellTexts() : std::vector<std::string>{style->str()};
  // Short lists are filled up, so all three end with n entries and drawContour can index them with
  // one position. A single text style with three colours gives that style to the first type and
  // "-" to the other two.
  for (std::size_t i = 0; i < n; ++i) {
    types.style.push_back(i < styles.size() ? styles[i] : "-");
    types.width.push_back(i < width->numel() ? width->number(i) : 0.5);
  }
  return types;
}

namespace {

struct DrawnLine {
  hg::Handle h;
  double level;
};

// Axes that are not held turn to the default 3-D view with the grid on.
void prepareAxes(hg::Handle ax) {
  if (hg::get(ax, "NextPlot").str() == "add") return;
  hg::set(ax,
          {{"View", Value::row({-37.5, 30})}, {"XGrid", "on"}, {"YGrid", "on"}, {"ZGrid", "on"}});
}

// The type position of the lowest drawn level in the list (placeholder not counted); 1 when the
// level is not there.
std::size_t firstType(const std::vector<double>& levels, double lowest, std::size_t n) {
  std::size_t p = 1;
  // Entry 0 is the placeholder, so the search starts at 1. With levels {0, 10, 20, 30}, lowest 30
  // and n = 2, p becomes 3 and the result is 1 + 2 % 2 = 1.
  for (std::size_t i = 1; i < levels.size(); ++i)
    if (levels[i] == lowest) {
      p = i;
      break;
    }
  return 1 + (p - 1) % n;
}

}  // namespace

hg::Handles drawContour(hg::Handle ax, const Value& c, const std::vector<double>& levels,
                        const LineTypes& types) {
  if (c.isEmpty() || c.rows() != 2) return {};
  // Read before the view or any line is touched, and put back once all lines exist.
  const Value xlim = hg::get(ax, "XLim"), ylim = hg::get(ax, "YLim");
  prepareAxes(ax);
  std::vector<DrawnLine> drawn;
  {
    // The lines are told to the windows once, together.
    const hg::CreationBatch batch;
    const auto m = c.numbers();  // column after column: row 1, row 2 of each column
    const std::size_t cols = c.cols();
    for (std::size_t i = 0; i < cols;) {
      const double level = m[2 * i];
      // A count that is not whole, negative or runs past the matrix ends the drawing.
      const double count = m[2 * i + 1];
      // Written as a negation so that NaN is caught too. The test must precede the cast and the
      // vertex reads: with 6 columns and i = 0, a count of 5 passes and 6 stops.
      if (!(count >= 0) || count != std::floor(count) || count > static_cast<double>(cols - i - 1))
        break;
      const auto n = static_cast<std::size_t>(count);
      std::vector<double> x(n), y(n);
      for (std::size_t k = 0; k < n; ++k) x[k] = m[2 * (i + 1 + k)], y[k] = m[2 * (i + 1 + k) + 1];
      const hg::Handle line = hg::create(hg::Type::Line, ax,
                                         {{"XData", Value::row(x)},
                                          {"YData", Value::row(y)},
                                          {"ZData", Value::row(std::vector<double>(n, level))},
                                          {"UserData", Value(level)}});
      drawn.push_back({line, level});
      i += n + 1;
    }
  }
  hg::set(ax, {{"XLim", xlim}, {"YLim", ylim}});
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const DrawnLine& a, const DrawnLine& b) { return a.level < b.level; });
  hg::Handles out;
  if (drawn.empty()) return out;
  const std::size_t n = types.color.size();
  std::size_t k = firstType(levels, drawn.front().level, n);
  double current = drawn.front().level;
  for (const DrawnLine& d : drawn) {
    // The type advances per distinct drawn level, not per list entry: with levels {0, 10, 20, 30}
    // and only 10 and 30 drawn, they take the first and second type.
    if (d.level > current) ++k, current = d.level;
    const std::size_t j = (k - 1) % n;
    const auto& rgb = types.color[j];
    hg::set(d.h, {{"LineStyle", Value(types.style[j])},
                  {"Color", Value::row({rgb[0], rgb[1], rgb[2]})},
                  {"LineWidth", Value(types.width[j])}});
    out.push_back(d.h);
  }
  return out;
}

}  // namespace calvian::contours
