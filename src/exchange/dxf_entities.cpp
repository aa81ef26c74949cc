/*
 * Turns the graphics objects of the drawing axes into DXF entities by way of a DxfEntityWriter. A
 * Passes object first gathers the handles of each kind, which gives the total for the progress,
 * and then walks the lists in a fixed order with one method per kind. A patch is visited twice,
 * for its fill and for its outline, and a line goes through both the point and the polyline pass,
 * each taking only the vertex counts that suit it. Layer names outside the scene's list gather on
 * the way and are returned, so the caller knows the full set of layers only after the entities are
 * done.
 */
#include "exchange/dxf_entities.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exchange/fitcolor.h"
#include "exchange/rect2poly.h"
#include "exchange/text_encoding.h"
#include "mainwin/point_label.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/console.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/units.h"
#include "platform/value/text_number.h"
#include "state/passing_objects.h"

namespace calvian::exchange {
namespace {

using val::Value;

constexpr const char* kLabelTag = "Borrame";

// The visible objects of one type in the axes (not the passing ones), in drawing order.
// In a 2-D export the point labels are left out, or put first, hidden or not, when `withLabels`.
hg::Handles objectsOf(const DxfScene& scene, hg::Type type, bool withLabels) {
  // Only in a 2-D export are the labels set apart; otherwise a visible one is treated like any
  // other object of its type.
  const bool labels = scene.dimensiones == 2;
  hg::Handles out;
  for (hg::Handle h : hg::findobj(scene.ax, hg::Query().type(type).where("Visible", "on"))) {
    const std::string& tag = hg::tagOf(h);
    if (passingTag(tag) || (labels && tag == kLabelTag)) continue;
    // What a job would not keep (a property dialog's marker on the plan) is not drawn out.
    if (hg::get(h, "Serializable").isText("off")) continue;
    out.push_back(h);
  }
  // The search gives the newest first; in the file what is drawn over something on the screen
  // comes after it.
  std::reverse(out.begin(), out.end());
  // This search has no condition on visibility or Serializable, which is how hidden labels get in.
  // The loop above has left the labels out, so none appears twice.
  if (labels && withLabels) {
    hg::Handles found = hg::findobj(scene.ax, hg::Query().type(type).tag(kLabelTag));
    std::reverse(found.begin(), found.end());
    out.insert(out.begin(), found.begin(), found.end());
  }
  return out;
}

// Serves a single run: the counters are not reset, and the writer, scene and progress function are
// held by reference and must outlive it.
class Passes {
 public:
  Passes(DxfEntityWriter& out, const DxfScene& scene, const DxfProgress& progress)
      : out_(out), scene_(scene), progress_(progress) {}

  std::set<std::string> run() {
    const hg::Handles rectangles = objectsOf(scene_, hg::Type::Rectangle, false);
    const hg::Handles texts = objectsOf(scene_, hg::Type::Text, true);
    // Holds the lines of the list below and, in 2-D, the point labels as well. An object in both
    // lists yields at most one kind of entity, because point() wants exactly one vertex and
    // polyline() at least two.
    const hg::Handles pointLines = objectsOf(scene_, hg::Type::Line, true);
    const hg::Handles lines = objectsOf(scene_, hg::Type::Line, false);
    const hg::Handles patches = objectsOf(scene_, hg::Type::Patch, false);
    // Counts visits, not objects. With 3 rectangles, 2 texts, 5 lines in both line lists and 4
    // patches it is 3 + 2 + 5 + 5 + 8 = 23.
    total_ =
        rectangles.size() + texts.size() + pointLines.size() + lines.size() + 2 * patches.size();
    for (hg::Handle h : rectangles) step(h, &Passes::rectangle);
    for (hg::Handle h : texts) step(h, &Passes::text);
    for (hg::Handle h : pointLines) step(h, &Passes::point);
    // The fills go before the outlines so that an outline comes after its hatch in the file and is
    // drawn over it.
    for (hg::Handle h : patches) step(h, &Passes::hatch);
    for (hg::Handle h : lines) step(h, &Passes::polyline);
    for (hg::Handle h : patches) step(h, &Passes::polyline);
    return extraLayers_;
  }

 private:
  DxfEntityWriter& out_;
  const DxfScene& scene_;
  const DxfProgress& progress_;
  std::size_t total_ = 0, done_ = 0;
  std::set<std::string> extraLayers_;

  // A visit counts even when the method writes nothing, so done_ ends equal to total_.
  void step(hg::Handle h, void (Passes::*write)(hg::Handle)) {
    (this->*write)(h);
    ++done_;
    // With 23 visits the calls come at 10 and 20, with 0.43 and 0.87. The last call gives 1 only
    // when the total is a multiple of ten.
    if (progress_ && done_ % 10 == 0) progress_(static_cast<double>(done_) / total_);
  }

  bool threeD() const { return scene_.dimensiones == 3; }

  // The first number of the userdata is a layer number counted from 1. With four layers, 3 gives
  // layers[2], -1 the dimension layer, and 0, 2.5, 9 or NaN give "0". Userdata that is empty or
  // not numeric counts as 1.
  std::string layerOf(hg::Handle h) {
    const Value& ud = hg::userDataOf(h);
    double number = 1;
    if (ud.isNumeric() && ud.numel() >= 1) {
      if (ud.numel() >= 2)
        hg::consoleLine("en el userdata venian cosas que no debian...Las ignoro");
      number = ud.number(0);
    }
    // Both names from outside the numbered list are recorded in extraLayers_, or the caller would
    // not learn that the entities refer to them.
    if (number == -1) {
      extraLayers_.insert(scene_.dimensionLayer);
      return scene_.dimensionLayer;
    }
    // The range is tested before the cast, so the index is valid; an empty layer list fails here
    // even for number 1.
    if (number >= 1 && number <= static_cast<double>(scene_.layers.size()) &&
        number == std::floor(number))
      return scene_.layers[static_cast<std::size_t>(number) - 1];
    extraLayers_.insert("0");
    return "0";
  }

  // An object drawn without a line still gets an outline, in HIDDEN2. Solid and unknown styles end
  // as CONTINUOUS.
  static std::string linetypeOf(hg::Handle h) {
    const std::string style = hg::wordOf(h, hg::prop::LineStyle);
    if (style == "none") return "HIDDEN2";
    if (style == "--") return "CENTER2";
    if (style == ":") return "DOT2";
    if (style == "-.") return "DASHDOT";
    return "CONTINUOUS";
  }

  // `colour` names the property to read, as edge and face of one object differ. Without `linetype`
  // the name stays empty and the entity gets no linetype group. The call may add to extraLayers_,
  // even if the caller then writes nothing.
  EntityStyle style(hg::Handle h, hg::PropId colour, bool linetype) {
    EntityStyle s;
    s.layer = layerOf(h);
    s.color = fitcolor(hg::colorOf(h, colour));
    s.linetype = linetype ? linetypeOf(h) : std::string();
    return s;
  }

  void rectangle(hg::Handle h) {
    const auto p = hg::numbersOf(h, hg::prop::Position);
    const auto c = hg::numbersOf(h, hg::prop::Curvature);
    const double x = p[0], y = p[1], w = p[2], hgt = p[3];
    const EntityStyle s = style(h, hg::prop::EdgeColor, true);
    // Full curvature on both axes makes the rectangle an ellipse inscribed in its box.
    if (c[0] == 1 && c[1] == 1) {
      const double cx = x + w / 2, cy = y + hgt / 2;
      // The major axis must be the longer one so that the ratio stays at or below 1. A box of 4 by
      // 2 at the origin gives centre (2, 1), major axis (2, 0) and ratio 0.5.
      if (w == hgt)
        out_.circle(s, cx, cy, w / 2);
      else if (hgt > w)
        out_.ellipse(s, cx, cy, 0, hgt / 2, w / hgt);
      else
        out_.ellipse(s, cx, cy, w / 2, 0, hgt / w);
      return;
    }
    // The outline is a ring: written closed, its repeated first vertex left out.
    RectOutline outline = rectangleOutline({x, y, w, hgt}, {c[0], c[1]});
    // At least four points are needed, a triangle and its repeated start; a shorter outline is
    // written open.
    const bool ring = outline.x.size() > 3 && outline.x.front() == outline.x.back() &&
                      outline.y.front() == outline.y.back();
    if (ring) {
      outline.x.pop_back();
      outline.y.pop_back();
    }
    out_.lwpolyline(s, outline.x, outline.y, ring, nullptr, nullptr);
  }

  void text(hg::Handle h) {
    const Value& ud = hg::userDataOf(h);
    if (ud.isNumeric() && ud.numel() >= 1 && ud.number(0) == -2) return;  // deleted, kept for undo
    // A TEXT entity holds one line, so each row becomes an entity of its own, all with the same
    // style, height and rotation.
    std::vector<std::string> rows = hg::textLinesOf(hg::get(h, "String"));
    if (rows.empty()) return;
    const auto pos = hg::numbersOf(h, hg::prop::Position);
    const std::array<double, 4> extent = hg::extentOf(h);
    const double n = static_cast<double>(rows.size());
    const double height = dxfTextHeight(h, scene_);
    const double rotation = hg::numberOf(h, hg::prop::Rotation);
    const EntityStyle s = style(h, hg::prop::Color, false);
    for (std::size_t q = 1; q <= rows.size(); ++q) {
      std::string row = rows[q - 1];
      while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
      // Splits the height of the whole text evenly and counts down from its top. With position 10,
      // height 6 and three rows, the rows stand at 14, 12 and 10. A blank row is written too and
      // keeps its place.
      const double y = pos[1] + extent[3] - static_cast<double>(q) * extent[3] / n;
      out_.text(s, pos[0], y, height, dxfTextValue(row), rotation);
    }
  }

  // A TEXT value: "%%" starts a control code in DXF texts, so a written "%%" is doubled into
  // "%%%" pairs that read back as the percent signs.
  static std::string dxfTextValue(const std::string& utf8) {
    // The text is encoded first, so the search for "%%" runs over the characters that reach the
    // file.
    std::string encoded = toDxfCodePage(utf8);
    if (encoded.find("%%") == std::string::npos) return encoded;
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
      // Pairs are taken from the left: "5%%" becomes "5" and six signs, "%%%" becomes seven signs,
      // and a lone "%" stays as it is.
      if (encoded[i] == '%' && i + 1 < encoded.size() && encoded[i + 1] == '%') {
        out += "%%%%%%";
        ++i;
      } else {
        out += encoded[i];
      }
    }
    return out;
  }

  // Missing y or z data counts as 0, while a NaN in any coordinate drops the point.
  void point(hg::Handle h) {
    const auto x = hg::xdataOf(h);
    if (x.size() != 1) return;
    const auto y = hg::ydataOf(h);
    const auto z = hg::zdataOf(h);
    const double py = y.empty() ? 0 : y[0], pz = z.empty() ? 0 : z[0];
    if (std::isnan(x[0]) || std::isnan(py) || std::isnan(pz)) return;
    out_.point(style(h, hg::prop::Color, false), x[0], py, pz);
  }

  // Vertices with a NaN are dropped and the rest form one boundary, unlike in polyline(), where a
  // NaN splits the run. A square given as five vertices with the first repeated leaves four.
  void hatch(hg::Handle h) {
    const auto x = hg::xdataOf(h);
    const auto y = hg::ydataOf(h);
    std::vector<double> bx, by;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
      if (std::isnan(x[i]) || std::isnan(y[i])) continue;
      bx.push_back(x[i]);
      by.push_back(y[i]);
    }
    // A repeated first vertex closes the ring already.
    if (bx.size() > 1 && bx.front() == bx.back() && by.front() == by.back()) {
      bx.pop_back();
      by.pop_back();
    }
    // Tested after the repeated vertex is gone, so three different entries are left at the least
    // by count, enough to enclose an area.
    if (bx.size() < 3) return;
    const hg::StoredValue face = hg::valueRef(h, hg::prop::FaceColor);
    EntityStyle s = style(h, hg::prop::FaceColor, false);
    // An empty face colour has no value to match, so black is used.
    if (face->isEmpty()) s.color = fitcolor(hg::Rgb{0, 0, 0});
    out_.hatch(s, bx, by, scene_.hatchPattern, scene_.hatchAngle);
  }

  // Serves lines and patch outlines alike. Vertices are collected as indices into the data, so x,
  // y and z stay together while runs are split and shortened.
  void polyline(hg::Handle h) {
    const bool patch = hg::typeOf(h) == hg::Type::Patch;
    const auto x = hg::xdataOf(h);
    if (x.size() < 2) return;
    const auto y = hg::ydataOf(h);
    const auto z = hg::zdataOf(h);
    const std::size_t n = std::min(x.size(), y.size());
    // Missing z data counts as 0 and does not break a run.
    const auto valid = [&](std::size_t i) {
      const double zi = i < z.size() ? z[i] : 0;
      return !std::isnan(x[i]) && !std::isnan(y[i]) && !std::isnan(zi);
    };
    EntityStyle s = style(h, patch ? hg::prop::EdgeColor : hg::prop::Color, true);
    const double lineWidth = hg::numberOf(h, hg::prop::LineWidth);
    // With a default of 1, a line of width 1 gets 0 and one of width 2 gets 20. Only the flat
    // polylines written by writeRun use it.
    const double width = lineWidth == scene_.defaultLineWidth ? 0 : 10 * lineWidth;
    std::vector<std::vector<std::size_t>> runs(1);
    for (std::size_t i = 0; i < n; ++i) {
      // A new run opens only after a filled one, so x = [0 1 NaN NaN 2 3] gives the index runs {0,
      // 1} and {4, 5}. A NaN at the end leaves an empty last run, which writeRun passes over.
      if (valid(i))
        runs.back().push_back(i);
      else if (!runs.back().empty())
        runs.emplace_back();
    }
    // A patch's outline is always a ring; a line is one when it comes back to its first vertex
    // (a closed polygon). A ring is written closed, without its repeated first vertex.
    const bool oneRun = runs.size() == 1;
    for (std::vector<std::size_t>& run : runs) {
      const auto zAt = [&](std::size_t i) { return i < z.size() ? z[i] : 0.0; };
      const bool comesBack = run.size() > 2 && x[run.front()] == x[run.back()] &&
                             y[run.front()] == y[run.back()] &&
                             (patch || zAt(run.front()) == zAt(run.back()));
      // A line a b c a has four entries and becomes a closed triangle of three; a b a has only
      // three and stays open. A patch needs three entries whether or not its start is repeated.
      const bool ring = oneRun && (patch ? run.size() > 2 : comesBack && run.size() > 3);
      if (ring && comesBack) run.pop_back();
      writeRun(s, run, x, y, z, width, ring);
    }
  }

  // Picks the simplest entity that holds the run: a LINE for two open vertices, a flat polyline
  // when all heights are equal, and a 3-D polyline otherwise.
  void writeRun(const EntityStyle& s, const std::vector<std::size_t>& run,
                std::span<const double> x, std::span<const double> y, std::span<const double> z,
                double width, bool closed) {
    if (run.size() < 2) return;
    // Outside a 3-D export each height is 0, so the run is flat and no 3-D polyline can result.
    const auto zOf = [&](std::size_t i) { return threeD() && i < z.size() ? z[i] : 0.0; };
    if (run.size() == 2 && !closed) {
      const std::size_t a = run[0], b = run[1];
      out_.line(s, x[a], y[a], zOf(a), x[b], y[b], zOf(b));
      return;
    }
    std::vector<double> rx, ry, rz;
    for (std::size_t i : run) {
      rx.push_back(x[i]);
      ry.push_back(y[i]);
      rz.push_back(zOf(i));
    }
    const bool flat = std::all_of(rz.begin(), rz.end(), [&](double v) { return v == rz[0]; });
    if (!flat) {
      out_.polyline3d(s, rx, ry, rz, closed);
      return;
    }
    const double elevation = rz[0];
    // An elevation of 0 is what a reader assumes when the group is absent, so it is passed only
    // when it differs.
    out_.lwpolyline(s, rx, ry, closed, &width, threeD() && elevation != 0 ? &elevation : nullptr);
  }
};

}  // namespace

double dxfTextHeight(hg::Handle text, const DxfScene& scene) {
  // A point label keeps its font size at every zoom; its Tag names its point, not a size.
  const bool label = isPointLabel(text);
  double base = label ? hg::numberOf(text, hg::prop::FontSize) : val::str2double(hg::tagOf(text));
  // Written as a negated comparison so that NaN, which a Tag without a number can give, falls
  // through to the next source as well as 0 and negative sizes do.
  if (!(base > 0) || !std::isfinite(base)) base = scene.defaultFontSize;
  if (!(base > 0) || !std::isfinite(base)) base = hg::numberOf(text, hg::prop::FontSize);
  const double escala = label ? 1.0 : scene.escala;
  const hg::AxesView view(scene.ax);
  const hg::PixelRect box = view.plotBox();
  const auto& ylim = view.limits(1);
  double height = 0;
  // Points become pixels, then drawing units through the axis range over the box height. If a
  // point were 1.25 pixels, a size of 8 with range 100, 500 pixels and zoom 1 would give 8 * 1.25
  // * 100 / 500 = 2. A box without height leaves 0, and the unscaled base size is returned.
  if (box.h > 0)
    height = base * escala * hg::pixelsPer(hg::Unit::Points) * (ylim[1] - ylim[0]) / box.h;
  if (height > 0 && std::isfinite(height)) return height;
  return base;
}

DxfExtents drawingExtents(const DxfScene& scene) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Starting inverted lets the first value set both ends and leaves an axis without values
  // recognisable by lo > hi.
  std::array<double, 3> lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  const auto add = [&](int axis, double v) {
    if (std::isnan(v)) return;
    lo[axis] = std::min(lo[axis], v);
    hi[axis] = std::max(hi[axis], v);
  };
  for (hg::Handle h : hg::findobj(scene.ax, hg::Query().where("Visible", "on"))) {
    if (passingObject(h)) continue;
    switch (hg::typeOf(h)) {
      case hg::Type::Line:
      case hg::Type::Patch:
        for (double v : hg::xdataOf(h)) add(0, v);
        for (double v : hg::ydataOf(h)) add(1, v);
        for (double v : hg::zdataOf(h)) add(2, v);
        break;
      case hg::Type::Rectangle: {
        const auto p = hg::numbersOf(h, hg::prop::Position);
        // Both sides of the box are added, whereas a text counts only with its position and not
        // with the space it takes up.
        add(0, p[0]);
        add(0, p[0] + p[2]);
        add(1, p[1]);
        add(1, p[1] + p[3]);
        break;
      }
      case hg::Type::Text: {
        const auto p = hg::numbersOf(h, hg::prop::Position);
        add(0, p[0]);
        add(1, p[1]);
        if (p.size() > 2) add(2, p[2]);
        break;
      }
      default:
        break;
    }
  }
  const auto pair = [&](int axis) -> std::array<double, 2> {
    if (!(lo[axis] <= hi[axis])) return {0, 0};
    return {lo[axis], hi[axis]};
  };
  const auto px = pair(0), py = pair(1),
             pz = scene.dimensiones == 3 ? pair(2) : std::array<double, 2>{0, 0};
  // The order is that of the fields of DxfExtents: the three minima, then the three maxima.
  return {px[0], py[0], pz[0], px[1], py[1], pz[1]};
}

std::set<std::string> writeDxfEntities(DxfEntityWriter& out, const DxfScene& scene,
                                       const DxfProgress& progress) {
  return Passes(out, scene, progress).run();
}

}  // namespace calvian::exchange
