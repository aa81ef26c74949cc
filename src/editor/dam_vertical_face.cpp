/*
 * Builds the outlines that close the gap between the terrain and a crest edge. sampleEdge spaces
 * points along the edge and takes their heights from gridding or kriging; its samples then go to
 * verticalPanels, which adds the points where the terrain crosses the crest, cuts the line into
 * runs and closes each low run into a block.
 */
#include "editor/dam_vertical_face.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "kriging/griddata_duplicates.h"
#include "kriging/krige1.h"
#include "kriging/mygriddata.h"
#include "kriging/ukstd.h"
#include "kriging/variogram_record.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

Eigen::VectorXd column(const std::vector<double>& v) {
  return Eigen::Map<const Eigen::VectorXd>(v.data(), Eigen::Index(v.size()));
}

// The fallback stands in when v is no struct, or when the field is missing, not numeric or empty;
// of a longer array only the first element counts.
double numberField(const val::Value& v, const char* name, double fallback) {
  const val::Value* f = v.isStruct() ? v.findField(name) : nullptr;
  return f && f->isNumeric() && !f->isEmpty() ? f->number(0) : fallback;
}

terrain::VariogramRecord recordOf(const val::Value& v) {
  terrain::VariogramRecord r;
  r.Sill = numberField(v, "Sill", r.Sill);
  r.Range = numberField(v, "Range", r.Range);
  r.model = numberField(v, "model", r.model);
  r.P = numberField(v, "P", 0);
  if (const val::Value* p = v.isStruct() ? v.findField("Polin") : nullptr; p && p->isChar())
    r.Polin = p->str();
  // b and r stay unset when the struct lacks them, so krigedHeights can tell a missing value from
  // a zero and put in its own default.
  if (const val::Value* b = v.isStruct() ? v.findField("b") : nullptr; b && !b->isEmpty())
    r.b = b->number(0);
  if (const val::Value* rr = v.isStruct() ? v.findField("r") : nullptr; rr && !rr->isEmpty())
    r.r = rr->number(0);
  return r;
}

Eigen::VectorXd krigedHeights(const TerrainData& d, const val::Value& variograma,
                              const Eigen::VectorXd& px, const Eigen::VectorXd& py) {
  const terrain::VariogramRecord v = recordOf(variograma);
  // Repeated survey points would make the kriging system singular: they are merged first, as
  // the calculation helpers merge them.
  const terrain::GriddataPoints merged =
      terrain::mergeDuplicatePoints(column(d.x), column(d.y), column(d.z));
  const Eigen::VectorXd &X = merged.x, &Y = merged.y, &Z = merged.z;
  const terrain::KrigingMatrix a = terrain::krige1(X, Y, v);
  Eigen::MatrixXd param(1, 4);
  param << v.Sill, v.Range, v.b.value_or(0.0), v.r.value_or(terrain::kDefaultVariogramR);
  terrain::UkstdOptions options;
  options.results = 1;
  return terrain::ukstd(Z, a.a, v.P, v.Polin, std::vector<double>{v.model}, param, X, Y, px, py,
                        options)
      .Zaster;
}

Eigen::VectorXd griddedHeights(const TerrainData& d, const Eigen::VectorXd& px,
                               const Eigen::VectorXd& py, const char* method) {
  const Eigen::VectorXd X = column(d.x), Y = column(d.y), Z = column(d.z);
  Eigen::VectorXd h = terrain::mygriddata(X, Y, Z, px, py, method);
  // NaN marks the points the first method gave no height. Only these go through the second,
  // nearest pass, and outside keeps their places in h for writing back.
  std::vector<Eigen::Index> outside;
  for (Eigen::Index i = 0; i < h.size(); ++i)
    if (std::isnan(h(i))) outside.push_back(i);
  if (outside.empty()) return h;
  Eigen::VectorXd ox(Eigen::Index(outside.size())), oy(Eigen::Index(outside.size()));
  for (std::size_t k = 0; k < outside.size(); ++k) {
    ox(Eigen::Index(k)) = px(outside[k]);
    oy(Eigen::Index(k)) = py(outside[k]);
  }
  const Eigen::VectorXd nearest = terrain::mygriddata(X, Y, Z, ox, oy, "nearest");
  for (std::size_t k = 0; k < outside.size(); ++k) h(outside[k]) = nearest(Eigen::Index(k));
  return h;
}

}  // namespace

EdgeSamples sampleEdge(const std::array<double, 2>& edgeX, const std::array<double, 2>& edgeY,
                       const TerrainData& data, int method, const val::Value& variograma) {
  EdgeSamples s;
  Eigen::VectorXd px(kEdgeSamples), py(kEdgeSamples);
  for (int i = 0; i < kEdgeSamples; ++i) {
    const double t = double(i) / (kEdgeSamples - 1);
    // With 100 samples t grows in steps of 1/99, so an edge from 0 to 198 is sampled every 2
    // units. The last point is copied from the edge's end because the formula could miss it by a
    // rounding error.
    px(i) = i == kEdgeSamples - 1 ? edgeX[1] : edgeX[0] + t * (edgeX[1] - edgeX[0]);
    py(i) = i == kEdgeSamples - 1 ? edgeY[1] : edgeY[0] + t * (edgeY[1] - edgeY[0]);
  }
  Eigen::VectorXd h;
  switch (method) {
    case 1:
      h = griddedHeights(data, px, py, "cubic");
      break;
    case 2:
      h = krigedHeights(data, variograma, px, py);
      break;
    case 3:
      h = griddedHeights(data, px, py, "linear");
      break;
    default:
      throw Error("unknown interpolation method " + std::to_string(method));
  }
  s.x.assign(px.data(), px.data() + px.size());
  s.y.assign(py.data(), py.data() + py.size());
  s.h.assign(h.data(), h.data() + h.size());
  return s;
}

double crestCrossingOffset(double cota) {
  // 0x1p-52 is the gap between 1.0 and the next double, so a crest at 1000 gives about 2.2e-10 and
  // one at 0.5 about 2.2e-13.
  return 1000 * 0x1p-52 * std::max(1.0, std::fabs(cota));
}

std::vector<DamBlock> verticalPanels(EdgeSamples s, double cota) {
  const double offset = crestCrossingOffset(cota);
  // Crossings, walking backwards so that an insertion leaves the points still to visit in place.
  for (std::size_t i = s.x.size(); i-- > 1;) {
    const double a = s.h[i - 1], b = s.h[i];
    // Both tests are strict: a sample exactly at the crest makes no crossing and later counts as
    // not above. They also keep b - a from being zero in the division below.
    const bool down = a > cota && b < cota, up = a < cota && b > cota;
    if (!down && !up) continue;
    const double t = (cota - a) / (b - a);
    const double cx = s.x[i - 1] + (s.x[i] - s.x[i - 1]) * t;
    const double cy = s.y[i - 1] + (s.y[i] - s.y[i - 1]) * t;
    // The point on the side of sample i - 1 goes first, so that the run split falls between the
    // two coincident points. With a crest of 100, heights 104 and 96 give t = 0.5 and become 104,
    // just over 100, just under 100, 96.
    const double first = down ? cota + offset : cota - offset;
    const double second = down ? cota - offset : cota + offset;
    s.x.insert(s.x.begin() + long(i), {cx, cx});
    s.y.insert(s.y.begin() + long(i), {cy, cy});
    s.h.insert(s.h.begin() + long(i), {first, second});
  }
  std::vector<DamBlock> panels;
  for (std::size_t start = 0; start < s.h.size();) {
    const bool above = s.h[start] > cota;
    std::size_t end = start;
    while (end + 1 < s.h.size() && (s.h[end + 1] > cota) == above) ++end;
    if (!above) {
      DamBlock b;
      b.x.assign(s.x.begin() + long(start), s.x.begin() + long(end) + 1);
      b.y.assign(s.y.begin() + long(start), s.y.begin() + long(end) + 1);
      b.z.assign(s.h.begin() + long(start), s.h.begin() + long(end) + 1);
      // The last point comes before the first, so the outline returns along the crest to its
      // start; the other order would make it cross itself. A run of just under 100 and 96 gets z
      // values of just under 100, 96, 100, 100.
      b.x.insert(b.x.end(), {s.x[end], s.x[start]});
      b.y.insert(b.y.end(), {s.y[end], s.y[start]});
      b.z.insert(b.z.end(), {cota, cota});
      panels.push_back(std::move(b));
    }
    start = end + 1;
  }
  return panels;
}

}  // namespace calvian::editor
