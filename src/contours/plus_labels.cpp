/*
 * Places a '+' and a level text on contour pieces, either where the user clicks or at a random
 * segment of each wanted piece. The contour matrix is first split into pieces, whose levels give
 * the largest magnitude and the relative spacing that decide how many digits a label gets. Both
 * modes then go through one local function that creates the marker and its text and appends them
 * to the result. Manual mode also switches the axes to the plan view and ignores the level list.
 */
#include "contours/plus_labels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contours/contour_pieces.h"
#include "contours/label_arguments.h"
#include "contours/label_random.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::contours {

using hg::Handle;
using val::Value;

namespace {

constexpr double kEps = 2.220446049250313e-16;

struct Spot {
  double x, y, level;
};

// Every vertex and the midpoint of every segment: a piece of n points gives 2n − 1 spots, so a
// click between distant vertices still finds one near it.
std::vector<Spot> candidates(const std::vector<ContourPiece>& pieces) {
  std::vector<Spot> out;
  for (const ContourPiece& p : pieces)
    for (std::size_t j = 0; j < p.x.size(); ++j) {
      out.push_back({p.x[j], p.y[j], p.level});
      if (j + 1 < p.x.size())
        out.push_back({(p.x[j] + p.x[j + 1]) / 2, (p.y[j] + p.y[j + 1]) / 2, p.level});
    }
  return out;
}

}  // namespace

PlusLabelOptions plusLabelOptions(std::vector<Value> args) {
  PlusLabelOptions o;
  takeLabelChoice(args, o.manual, o.levels);
  std::sort(o.levels.begin(), o.levels.end());
  o.textProps = labelTextProps(args);
  return o;
}

double plusLabelDelta(const std::vector<double>& levels) {
  double crange = 0, smallest = std::numeric_limits<double>::infinity();
  for (double c : levels) crange = std::max(crange, std::fabs(c));
  for (std::size_t k = 1; k < levels.size(); ++k) {
    const double step = std::fabs(levels[k] - levels[k - 1]);
    // Pieces of one level can follow each other with a step of 0, which must not become the
    // smallest. Levels 10, 10, 15, 25 leave the steps 5 and 10, so the result is 5 / 25 = 0.2.
    if (step > kEps) smallest = std::min(smallest, step);
  }
  return std::isfinite(smallest) ? smallest / std::max(kEps, crange) : 0.0;
}

std::string plusLabelText(double c, double crange, double cdelta) {
  // A rounding residue, tiny beside the largest level, is written as a plain 0.
  if (std::fabs(c) <= 10 * kEps * crange) c = 0;
  // A spacing of 0.0002 has −log10 of about 3.7 and gives 4 digits; 0.2 would give 1 and is raised
  // to 3. Zero must not reach the logarithm.
  const int digits = cdelta > 0 ? std::max(3, static_cast<int>(std::ceil(-std::log10(cdelta)))) : 3;
  return val::num2str(c, digits);
}

hg::Handles plus_labels(bool threeD, const Value& cs, const PlusLabelOptions& o) {
  const std::vector<ContourPiece> pieces = contourPieces(cs);
  std::vector<double> levels;
  double crange = 0;
  for (const ContourPiece& p : pieces) {
    levels.push_back(p.level);
    crange = std::max(crange, std::fabs(p.level));
  }
  const double cdelta = plusLabelDelta(levels);
  const Handle axes = hg::gca();
  const Value xl = hg::get(axes, "XLim"), yl = hg::get(axes, "YLim");
  const double xmin = xl.number(0), xmax = xl.number(1), ymin = yl.number(0), ymax = yl.number(1);
  std::vector<Spot> spots;
  if (o.manual) {
    spots = candidates(pieces);
    hg::set(axes, "View", Value::row({0, 90}));
  }
  hg::Handles h;
  auto place = [&](double x, double y, double c) {
    const std::string text = plusLabelText(c, crange, cdelta);
    // The same cut as in the label text, so that UserData and the height agree with the written 0.
    if (std::fabs(c) <= 10 * kEps * crange) c = 0;
    const Handle marker = hg::create(hg::Type::Line, axes,
                                     {{"XData", Value(x)}, {"YData", Value(y)}, {"Marker", "+"}});
    hg::PropList props = {{"Position", Value::row({x, y, threeD ? c : 0.0})},
                          {"String", Value(text)},
                          {"VerticalAlignment", "bottom"},
                          {"HorizontalAlignment", "left"},
                          {"Clipping", "on"},
                          {"UserData", Value(c)}};
    // Appended after the defaults, so a property the caller gives comes later in the list than the
    // default of that name.
    props.insert(props.end(), o.textProps.begin(), o.textProps.end());
    h.push_back(marker);
    const Handle text_ = hg::create(hg::Type::Text, axes, props);
    h.push_back(text_);
    if (threeD) hg::set(marker, "ZData", Value(c));
  };
  if (o.manual) {
    const Handle figure = hg::figureOf(axes);
    const double xrange = xmax - xmin, yrange = ymax - ymin;
    while (true) {
      const std::optional<hg::PickedPoint> click = hg::ginput(figure);
      if (!click || click->button == 13) break;
      if (click->x < xmin || click->x > xmax || click->y < ymin || click->y > ymax) break;
      const Spot* best = nullptr;
      double nearest = std::numeric_limits<double>::infinity();
      for (const Spot& s : spots) {
        // Ranks the spots as dividing each offset by its axis range would: on axes 1000 wide and
        // 10 high, 10 units in x weigh as much as 0.1 in y. A tie keeps the earlier spot.
        const double d = std::hypot((s.x - click->x) * yrange, (s.y - click->y) * xrange);
        if (d < nearest) nearest = d, best = &s;
      }
      if (best) place(best->x, best->y, best->level);
    }
    return h;
  }
  bool mirrored = false;
  for (const ContourPiece& p : pieces) {
    // Empty pieces must be skipped before n − 1 is formed, which would wrap around for n = 0.
    if (!levelWanted(p.level, o.levels) || p.x.empty()) continue;
    const std::size_t n = p.x.size();
    // j names the segment from point j − 1 to point j. With n = 11 a draw of 0.25 gives 2 + 1 = 3;
    // on every second labelled piece it is mirrored, here to 11 − 3 = 8.
    std::size_t j = static_cast<std::size_t>(rands() * static_cast<double>(n - 1)) + 1;
    if (mirrored) j = n - j;
    mirrored = !mirrored;
    if (n == 1)
      place(p.x[0], p.y[0], p.level);
    else
      place((p.x[j - 1] + p.x[j]) / 2, (p.y[j - 1] + p.y[j]) / 2, p.level);
  }
  return h;
}

}  // namespace calvian::contours
