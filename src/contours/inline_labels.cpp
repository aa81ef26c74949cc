/*
 * Cuts gaps into contour lines and writes each piece's level there. inline_labels builds a
 * Labeller, which splits the contour matrix into pieces, takes the page scale and makes a hidden
 * probe text for measuring widths; automatic or manual then chooses positions along a piece. Both
 * follow one path: track measures the line in points, gapsAlong turns positions into segments,
 * cutAt builds the new line data and label places, and label writes them to the graphics objects
 * and records the undo. Pieces and lines are matched by index, so their order must agree. Filled
 * patches keep their outline and only receive texts.
 */
#include "contours/inline_labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>

#include "contours/contour_pieces.h"
#include "contours/label_arguments.h"
#include "contours/label_random.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/graphics/waits.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"
#include "state/main_window_state.h"
#include "state/shell_state.h"

namespace calvian::contours {

using hg::Handle;
using val::Value;

namespace {

constexpr double kEps = 2.220446049250313e-16;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only the first three letters count, in either case, so "LabelSpacing" and "lab" both match. The
// cast to unsigned char matters because tolower is undefined for negative char values.
bool startsWithLab(const Value& v) {
  if (!v.isChar()) return false;
  std::string s = v.str();
  if (s.size() < 3) return false;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s.compare(0, 3, "lab") == 0;
}

// The page: points per data unit along each axis, from the axes' plot box on screen, and the
// directions of the axes.
struct Page {
  // The directions are 1, or -1 for a reversed axis. Only the label rotation uses them; distances
  // go through hypot, which ignores signs.
  double aspx = 1, aspy = 1, xdir = 1, ydir = 1;
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
};

Page pageOf(Handle axes) {
  Page p;
  const Value xl = hg::get(axes, "XLim"), yl = hg::get(axes, "YLim");
  p.xmin = xl.number(0), p.xmax = xl.number(1), p.ymin = yl.number(0), p.ymax = yl.number(1);
  const hg::PixelRect box = hg::AxesView(axes).plotBox();
  const double perPoint = hg::pixelsPer(hg::Unit::Points);
  // A plot box 600 pixels wide at 1.25 pixels per point is 480 points wide; with x limits spanning
  // 1200 units that gives 0.4 points per unit.
  p.aspx = box.w / perPoint / (p.xmax - p.xmin);
  p.aspy = box.h / perPoint / (p.ymax - p.ymin);
  p.xdir = hg::get(axes, "XDir").str() == "reverse" ? -1 : 1;
  p.ydir = hg::get(axes, "YDir").str() == "reverse" ? -1 : 1;
  return p;
}

// A piece measured on the page: its points, the distance of each from the first in points,
// and the unbroken stretch each belongs to. A NaN point breaks the piece; a single NaN point
// between two points (a label's gap) counts its chord, so distances keep growing across it.
struct Track {
  std::vector<double> x, y, d;
  std::vector<int> section;
};

Track track(std::vector<double> x, std::vector<double> y, const Page& page) {
  // Trailing NaN points go first, so d.back() is the distance of a real point. The callers use it
  // as the length of the piece.
  while (!x.empty() && (std::isnan(x.back()) || std::isnan(y.back()))) {
    x.pop_back();
    y.pop_back();
  }
  Track t{std::move(x), std::move(y), {}, {}};
  const std::size_t l = t.x.size();
  t.d.assign(l, 0.0);
  t.section.assign(l, 0);
  auto bad = [&](std::size_t i) { return std::isnan(t.x[i]) || std::isnan(t.y[i]); };
  for (std::size_t i = 1; i < l; ++i) {
    double step = 0;
    const bool broken = bad(i) || bad(i - 1);
    if (!broken) {
      step = std::hypot((t.x[i] - t.x[i - 1]) * page.aspx, (t.y[i] - t.y[i - 1]) * page.aspy);
    } else if (bad(i) && i + 1 < l && !bad(i - 1) && !bad(i + 1)) {
      // Each side of a lone NaN adds half the chord: ends 24 points apart give steps of 12 and 12.
      // In a longer run of NaN points the steps stay 0.
      step = 0.5 * std::hypot((t.x[i + 1] - t.x[i - 1]) * page.aspx,
                              (t.y[i + 1] - t.y[i - 1]) * page.aspy);
    } else if (bad(i - 1) && i >= 2 && !bad(i) && !bad(i - 2)) {
      step = 0.5 * std::hypot((t.x[i] - t.x[i - 2]) * page.aspx, (t.y[i] - t.y[i - 2]) * page.aspy);
    }
    t.d[i] = t.d[i - 1] + step;
    // The section number rises both on entering and on leaving a break, so points on either side
    // of a gap never share a number.
    t.section[i] = t.section[i - 1] + (broken ? 1 : 0);
  }
  return t;
}

struct Placed {
  double x, y, rotation;
};

struct Cut {
  std::vector<double> x, y;  // the line after the cut, ending with NaN
  std::vector<Placed> labels;
};

// A label's gap: the segments (from 0: segment s joins points s and s + 1) holding its left
// end, right end and centre, whether it has its own length (a label at an end of the piece gets
// a break point only), and its centre's distance along the piece.
struct Gap {
  std::size_t il, ir, ic;
  bool in;
  double psn;
};

// The gaps of 2·half points centred at each position; positions whose gap would span a break
// are dropped.
std::vector<Gap> gapsAlong(const Track& t, const std::vector<double>& psn, double half) {
  std::vector<Gap> gaps;
  const std::size_t l = t.x.size();
  if (l < 2) return gaps;
  auto count = [&](auto pred) {
    return static_cast<std::ptrdiff_t>(std::count_if(t.d.begin(), t.d.end(), pred));
  };
  const auto last = static_cast<std::ptrdiff_t>(l) - 1;
  for (double p : psn) {
    std::ptrdiff_t ic = count([&](double v) { return v < p; });
    // The left end counts with <= and the right end with <, so an end falling exactly on a point
    // takes the segment inside the gap, not the neighbour outside it.
    std::ptrdiff_t il = count([&](double v) { return v <= p - half; });
    std::ptrdiff_t ir = count([&](double v) { return v < p + half; });
    // When the centre or either end falls off the piece, both ends collapse onto the centre's
    // segment and the gap is marked as having no length. A position of exactly 0 lands here too,
    // since no point lies before it.
    const bool out = ic < 1 || ic > last || il < 1 || il > last || ir < 1 || ir > last;
    ic = std::clamp<std::ptrdiff_t>(ic, 1, last);
    il = out ? ic : std::clamp<std::ptrdiff_t>(il, 1, last);
    ir = out ? ic : std::clamp<std::ptrdiff_t>(ir, 1, last);
    const auto sl = static_cast<std::size_t>(il - 1), sr = static_cast<std::size_t>(ir - 1);
    // Equal sections at the first and last point touched mean that no NaN lies between them. This
    // also keeps a new label from overlapping a gap cut earlier.
    if (t.section[sl] != t.section[sr + 1]) continue;
    gaps.push_back({sl, sr, static_cast<std::size_t>(ic - 1), !out, p});
  }
  return gaps;
}

// The line with its gaps cut, and the label of each gap: at its centre, turned along the chord
// of the gap, never upside down.
Cut cutAt(const Track& t, const std::vector<Gap>& gaps, double half, const Page& page) {
  const std::size_t l = t.x.size();
  auto along = [&](std::size_t s, double at, double& x, double& y) {
    const double span = t.d[s + 1] - t.d[s];
    // The weights blend the segment's two ends by distance. A segment of zero length would divide
    // by zero, so its left point is used.
    const double wl = span > 0 ? (t.d[s + 1] - at) / span : 1.0;
    const double wr = span > 0 ? (at - t.d[s]) / span : 0.0;
    x = t.x[s] * wl + t.x[s + 1] * wr;
    y = t.y[s] * wl + t.y[s + 1] * wr;
  };
  std::vector<double> xs, ys, ds;
  std::vector<Placed> placed;
  std::vector<int> open(l, 0);
  struct Extra {
    double d, x, y;
  };
  std::vector<Extra> extra;
  for (const Gap& g : gaps) {
    // A gap without length has both ends at the centre, so the chord below vanishes and the
    // rotation stays 0.
    const double w = g.in ? half : 0.0;
    double xl, yl, xr, yr, xc, yc;
    along(g.il, g.psn - w, xl, yl);
    along(g.ir, g.psn + w, xr, yr);
    along(g.ic, g.psn, xc, yc);
    double rot = 0;
    if (xl != xr || yl != yr)
      rot = std::atan2((yr - yl) * page.ydir * page.aspy, (xr - xl) * page.xdir * page.aspx) * 180 /
            std::numbers::pi;
    // Turning by half a circle keeps the text on the same line but readable: a chord at 135
    // degrees gives a label at -45.
    if (rot > 90) rot -= 180;
    if (rot < -90) rot += 180;
    // The label sits halfway between the line's own point and the middle of the chord, a
    // compromise on curved stretches: with the line at y = 10 and the chord's middle at y = 6, it
    // goes to y = 8.
    xc = 0.5 * xc + 0.5 * (xr + xl) / 2;
    yc = 0.5 * yc + 0.5 * (yr + yl) / 2;
    placed.push_back({xc, yc, rot});
    const double dl =
        t.d[g.il] + std::hypot((xl - t.x[g.il]) * page.aspx, (yl - t.y[g.il]) * page.aspy);
    const double dr =
        t.d[g.ir] + std::hypot((xr - t.x[g.ir]) * page.aspx, (yr - t.y[g.ir]) * page.aspy);
    extra.push_back({dl, xl, yl});
    // The NaN in x breaks the line, and the distance psn sorts it between the two ends of the gap.
    extra.push_back({g.psn, kNaN, yc});
    extra.push_back({dr, xr, yr});
    // For a gap from segment 2 to segment 4 the count is raised at 2 and lowered at 4, so points 3
    // and 4 are dropped and 5 stays. A gap within one segment cancels out and drops nothing.
    ++open[g.il];
    --open[g.ir];
  }
  // Points inside a gap go: point s + 1 lies inside while a gap opened at or before segment s
  // has not closed by then.
  int inside = 0;
  for (std::size_t j = 0; j < l; ++j) {
    if (j == 0 || inside == 0) {
      xs.push_back(t.x[j]);
      ys.push_back(t.y[j]);
      ds.push_back(t.d[j]);
    }
    inside += open[j];
  }
  // The kept points, then the left ends, centres and right ends in label order: ordered by
  // distance, ties in that listed order.
  std::vector<Extra> all;
  all.reserve(xs.size() + extra.size());
  for (std::size_t i = 0; i < xs.size(); ++i) all.push_back({ds[i], xs[i], ys[i]});
  for (int kind = 0; kind < 3; ++kind)
    for (std::size_t i = static_cast<std::size_t>(kind); i < extra.size(); i += 3)
      all.push_back(extra[i]);
  // The sort must be stable: a gap without length has left end, NaN and right end at one distance,
  // and only the listed order keeps the NaN between them. The distances themselves are never NaN,
  // because track adds 0 at unreadable steps.
  std::stable_sort(all.begin(), all.end(),
                   [](const Extra& a, const Extra& b) { return a.d < b.d; });
  Cut cut;
  cut.labels = std::move(placed);
  cut.x.reserve(all.size() + 1);
  cut.y.reserve(all.size() + 1);
  for (const Extra& e : all) {
    cut.x.push_back(e.x);
    cut.y.push_back(e.y);
  }
  cut.x.push_back(kNaN);
  cut.y.push_back(kNaN);
  return cut;
}

// Returns nothing when every position was dropped, so that label can leave the line as it is.
std::optional<Cut> cutTrack(const Track& t, const std::vector<double>& psn, double half,
                            const Page& page) {
  const std::vector<Gap> gaps = gapsAlong(t, psn, half);
  if (gaps.empty()) return std::nullopt;
  return cutAt(t, gaps, half, page);
}

// The level at every point of a line with heights, none for a flat line.
std::vector<double> flatZ(const std::vector<double>& z, std::size_t n) {
  // The first height stands for the whole line, so this holds only for lines lying at one level.
  return z.empty() ? std::vector<double>{} : std::vector<double>(n, z.front());
}

Value lineEntry(Handle h, const char* tip, const std::vector<double>& x,
                const std::vector<double>& y, const std::vector<double>& z) {
  Value e = Value::structure();
  e.setField("handles", Value(h));
  e.setField("tip", Value(tip));
  e.setField("step", Value(1.0));
  e.setField("xdata", Value::row(x));
  e.setField("ydata", Value::row(y));
  e.setField("zdata", z.empty() ? Value() : Value::row(z));
  return e;
}

std::pair<Value, Value> labelPair(Handle text) {
  Value u = Value::structure();
  u.setField("handles", Value(text));
  u.setField("tip", Value("UNDOAcotar"));
  u.setField("step", Value(2.0));
  u.setField("action", Value("delete"));
  Value r = Value::structure();
  r.setField("handles", Value(text));
  r.setField("tip", Value("REDOAcotar"));
  r.setField("step", Value(2.0));
  const Value& prefs = shellState().valoresPorDefecto;
  const Value* layer = prefs.isStruct() ? prefs.findField("layerCNivel") : nullptr;
  r.setField("userdata", layer ? *layer : Value());
  r.setField("visible", Value("on"));
  return {u, r};
}

// One labelling call: what stays the same for every piece.
class Labeller {
 public:
  Labeller(const Value& cs, const hg::Handles& lines, const InlineLabelOptions& o)
      : pieces_(contourPieces(cs)), lines_(lines), o_(o) {
    // The first handle decides for all: its type and face colour set the filled mode, and its axes
    // are the ones labelled. Without a live handle the current axes are used.
    if (!lines.empty() && hg::ishandle(lines.front())) {
      const Handle first = lines.front();
      filled_ = hg::typeOf(first) == hg::Type::Patch && hg::get(first, "FaceColor").str() != "none";
      axes_ = hg::axesOf(first);
    }
    if (!hg::ishandle(axes_) || axes_ == hg::kRoot) axes_ = hg::gca();
    page_ = pageOf(axes_);
    // Undo is recorded only when the labels go into the main window's axes.
    record_ = axes_ == mainWindowState().ax;
    hg::PropList props = {{"Parent", Value(axes_)},
                          {"Position", Value::row({page_.xmin, page_.ymin, 0})},
                          {"String", "dummyarg"},
                          {"Units", "points"},
                          {"Visible", "off"}};
    // The caller's text properties are added last, as they are for the real labels, so the probe
    // is measured in the same font.
    props.insert(props.end(), o.textProps.begin(), o.textProps.end());
    probe_ = hg::create(hg::Type::Text, axes_, props);
  }
  // The probe goes even when labelling throws. Copying is disabled because two owners would both
  // delete it.
  ~Labeller() { hg::deleteObject(probe_); }
  Labeller(const Labeller&) = delete;
  Labeller& operator=(const Labeller&) = delete;

  hg::Handles automatic();
  hg::Handles manual();

 private:
  double halfWidth(const std::string& text) {
    hg::set(probe_, "String", Value(text));
    return hg::extentOf(probe_)[2] / 2;
  }
  // Throws instead of indexing past the end when there are fewer lines than pieces.
  Handle lineOf(std::size_t k) const {
    if (k >= lines_.size()) throw Error("Not enough contour handles.");
    return lines_[k];
  }
  void label(std::size_t k, const Track& t, const std::vector<double>& psn, double half,
             const std::string& text, bool resetWhenNone);
  void reset(std::size_t k);

  std::vector<ContourPiece> pieces_;
  hg::Handles lines_;
  // Held by reference, so the options must outlive the labeller.
  const InlineLabelOptions& o_;
  bool filled_ = false, record_ = false;
  Handle axes_ = 0, probe_ = 0;
  Page page_;
  hg::Handles made_;
};

// Restores the line to its full piece from the contour matrix, which removes gaps cut earlier.
// Every data vector gets one closing NaN, so coordinates, heights and patch colours keep equal
// lengths.
void Labeller::reset(std::size_t k) {
  if (filled_) return;
  const Handle h = lineOf(k);
  const ContourPiece& p = pieces_[k];
  std::vector<double> x = p.x, y = p.y;
  x.push_back(kNaN);
  y.push_back(kNaN);
  const std::vector<double> z(hg::zdataOf(h).begin(), hg::zdataOf(h).end());
  const std::size_t n = x.size();
  hg::setData(h, std::move(x), std::move(y), flatZ(z, n));
  if (hg::typeOf(h) == hg::Type::Patch) {
    std::vector<double> c(p.x.size(), p.level);
    c.push_back(kNaN);
    hg::set(h, "CData", Value::column(c));
  }
}

void Labeller::label(std::size_t k, const Track& t, const std::vector<double>& psn, double half,
                     const std::string& text, bool resetWhenNone) {
  const ContourPiece& p = pieces_[k];
  // Automatic labelling asks for a reset here, so a line that gets no label loses its old gaps.
  // Manual labelling does not, so a click on an unwanted level changes nothing.
  if (psn.empty() || !std::isfinite(p.level) || !levelWanted(p.level, o_.levels)) {
    if (resetWhenNone) reset(k);
    return;
  }
  const std::optional<Cut> cut = cutTrack(t, psn, half, page_);
  if (!cut) return;
  // A filled piece may lack a handle, and its labels then are black at height 0. An unfilled piece
  // needs its line, because the line is what gets cut.
  const Handle h = filled_ ? (k < lines_.size() ? lines_[k] : 0) : lineOf(k);
  std::vector<double> z;
  Value colour("k");
  if (h && hg::ishandle(h)) {
    z.assign(hg::zdataOf(h).begin(), hg::zdataOf(h).end());
    if (hg::typeOf(h) == hg::Type::Line) colour = hg::get(h, "Color");
  }
  std::vector<std::pair<Value, Value>> pairs;
  if (!filled_) {
    const std::vector<double> zAfter = flatZ(z, cut->x.size());
    // The old coordinates are copied before setData replaces them; undo needs them to close the
    // gap again.
    if (record_) {
      const std::vector<double> x0(hg::xdataOf(h).begin(), hg::xdataOf(h).end());
      const std::vector<double> y0(hg::ydataOf(h).begin(), hg::ydataOf(h).end());
      pairs.emplace_back(lineEntry(h, "UNDOAcotar", x0, y0, z),
                         lineEntry(h, "REDOAcotar", cut->x, cut->y, zAfter));
    }
    hg::setData(h, cut->x, cut->y, zAfter);
  }
  for (const Placed& at : cut->labels) {
    hg::PropList props = {{"Position", Value::row({at.x, at.y, z.empty() ? 0.0 : z.front()})},
                          {"String", Value(text)},
                          {"Rotation", Value(at.rotation)},
                          {"VerticalAlignment", "middle"},
                          {"HorizontalAlignment", "center"},
                          {"Clipping", "on"},
                          {"Color", colour}};
    // Added after the defaults, so a caller's colour or alignment takes precedence.
    props.insert(props.end(), o_.textProps.begin(), o_.textProps.end());
    const Handle label = hg::create(hg::Type::Text, axes_, props);
    made_.push_back(label);
    if (record_) pairs.push_back(labelPair(label));
  }
  // One record per call: the cut of a line and the labels in it are undone together.
  if (record_ && !pairs.empty()) recordUndo(std::move(pairs));
}

hg::Handles Labeller::automatic() {
  std::vector<double> levels;
  for (const ContourPiece& p : pieces_) levels.push_back(p.level);
  // All levels are formatted as one column, so the rows share a width and are padded with blanks,
  // which are removed below for each label.
  const std::vector<std::string> labels =
      levels.empty() ? std::vector<std::string>{} : val::num2str(Value::column(levels)).textLines();
  const std::size_t width = labels.empty() ? 1 : labels.front().size();
  hg::set(probe_, "String", Value(std::string(width, '9')));
  const double widest = hg::extentOf(probe_)[2];
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    std::string lab = labels[k];
    std::erase(lab, ' ');
    // Width is estimated by character count instead of measuring each text: if five nines take 40
    // points, "950" gets a half width of 40 / 2 * 3 / 5 = 12.
    const double half = widest / 2 * static_cast<double>(lab.size()) / static_cast<double>(width);
    // Called only for its check, so a missing line raises the error even when the piece's level is
    // not wanted.
    if (!filled_) lineOf(k);
    const Track t = track(pieces_[k].x, pieces_[k].y, page_);
    std::vector<double> psn;
    if (!t.d.empty()) {
      const double total = t.d.back();
      // Labels keep 1.5 half widths clear of both ends. With a length of 300, half 12 and spacing
      // 144, length is 264 and slop 120; a draw of 0.5 starts at 18 + 60 = 78, and labels go at 78
      // and 222.
      const double length = std::max(0.0, total - 3 * half);
      const double slop = length - std::floor(length / o_.spacing) * o_.spacing;
      // On a short piece the draw also decides whether there is a label at all: with a length of
      // 40 and half 12 the start is 18 + 12 times the draw, and only starts up to 22 fit. The draw
      // is taken before the level is checked, so the choice of levels does not shift the random
      // sequence.
      const double start = 1.5 * half + std::max(half, slop) * rands();
      for (double at = start; at <= total - 1.5 * half; at += o_.spacing) psn.push_back(at);
    }
    label(k, t, psn, half, lab, true);
  }
  return made_;
}

hg::Handles Labeller::manual() {
  struct Candidate {
    double x, y;
    std::size_t k, p;  // piece, and its point (from 0) at or before the candidate
  };
  std::vector<Candidate> candidates;
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    const ContourPiece& piece = pieces_[k];
    for (std::size_t j = 0; j < piece.x.size(); ++j) {
      candidates.push_back({piece.x[j], piece.y[j], k, j});
      // Midpoints make long segments easier to hit. A midpoint carries the index of the point
      // before it, and the label is placed from that point.
      if (j + 1 < piece.x.size())
        candidates.push_back(
            {(piece.x[j] + piece.x[j + 1]) / 2, (piece.y[j] + piece.y[j + 1]) / 2, k, j});
    }
  }
  const double xrange = page_.xmax - page_.xmin, yrange = page_.ymax - page_.ymin;
  hg::set(axes_, "View", Value::row({0, 90}));
  const Handle figure = hg::figureOf(axes_);
  hg::makeCurrentAxes(axes_);
  while (true) {
    const std::optional<hg::PickedPoint> click = hg::ginput(figure);
    if (!click || click->button == 13 || click->button == 3) break;
    if (click->x < page_.xmin || click->x > page_.xmax || click->y < page_.ymin ||
        click->y > page_.ymax)
      break;
    const Candidate* best = nullptr;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Candidate& c : candidates) {
      // Multiplying each difference by the other axis' range weighs both as fractions of their
      // ranges: with ranges 1000 in x and 10 in y, 100 units of x count as much as 1 unit of y.
      // Candidates with NaN compare false and are never chosen.
      const double dist = std::hypot((c.x - click->x) * yrange, (c.y - click->y) * xrange);
      if (dist < nearest) nearest = dist, best = &c;
    }
    if (!best) continue;
    const std::size_t k = best->k;
    // A line is cut as it is now, so earlier gaps stay; the clicked point is found on it, and a
    // point that an earlier label's gap took places nothing.
    Track t;
    std::size_t p = best->p;
    if (filled_) {
      t = track(pieces_[k].x, pieces_[k].y, page_);
    } else {
      const Handle h = lineOf(k);
      t = track({hg::xdataOf(h).begin(), hg::xdataOf(h).end()},
                {hg::ydataOf(h).begin(), hg::ydataOf(h).end()}, page_);
      // The exact comparison works because cutAt copies the points it keeps unchanged.
      const double px = pieces_[k].x[p], py = pieces_[k].y[p];
      std::size_t j = 0;
      while (j < t.x.size() && !(t.x[j] == px && t.y[j] == py)) ++j;
      if (j == t.x.size()) continue;
      p = j;
    }
    if (t.d.size() < 2) continue;
    const std::string lab = val::num2str(pieces_[k].level);
    const double half = halfWidth(lab);
    // Moves the centre off the ends. On a piece of length 100 with its second point at 10 and half
    // 12, a click on the first point gives 12 and one on the last gives 88. The tiny factor puts
    // the centre just past the second point, out of the first segment. If the piece is shorter
    // than half, the clamp below gives 0 and only a break is made.
    double at = std::min(std::max(std::max(t.d[p], t.d[1] + kEps * t.d[1]), t.d[0] + half),
                         t.d.back() - half);
    at = std::max(0.0, std::min(at, *std::max_element(t.d.begin(), t.d.end())));
    label(k, t, {at}, half, lab, false);
  }
  return made_;
}

}  // namespace

// Order matters: the manual word or level list is taken off the front, then the spacing pairs are
// removed, and what remains must form name/value pairs.
InlineLabelOptions inlineLabelOptions(std::vector<Value> args) {
  InlineLabelOptions o;
  takeLabelChoice(args, o.manual, o.levels);
  for (std::size_t i = 0; i < args.size();) {
    if (!startsWithLab(args[i])) {
      ++i;
      continue;
    }
    if (i + 1 >= args.size()) throw Error("The label spacing option needs a value.");
    const Value& spacing = args[i + 1];
    // Written as a negated > so that NaN is refused as well. A positive spacing is also what lets
    // the loop in automatic advance.
    if (!spacing.isNumeric() || spacing.numel() != 1 || !(spacing.number(0) > 0))
      throw Error("The label spacing must be a positive number of points.");
    o.spacing = spacing.number(0);
    // The value is read before this, since spacing refers into args. The index stays put because
    // the next argument moves into its place; a repeated option overrides the earlier one.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  o.textProps = labelTextProps(args);
  return o;
}

hg::Handles inline_labels(const Value& cs, const hg::Handles& lines,
                          const InlineLabelOptions& options) {
  Labeller labeller(cs, lines, options);
  return options.manual ? labeller.manual() : labeller.automatic();
}

}  // namespace calvian::contours
