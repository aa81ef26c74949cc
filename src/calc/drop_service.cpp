/*
 * Turns one request into drop or bubble paths: the fields are read and checked, the data points
 * merged, and their convex hull and a kriging surface built from the merged points. The hull
 * serves twice, first to refuse start points outside it and then as the border where a path ends.
 * Each start point is then traced on its own, and the results gather in two flat arrays that
 * become the answer's two blocks.
 */
#include "calc/drop_service.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "calc/data_points.h"
#include "calc/kriging_dual.h"
#include "calc/memory_budget.h"
#include "calc/value_range.h"
#include "calc/variogram_fields.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "platform/value/error.h"
#include "platform/value/text_number.h"

namespace calvian::calc {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The step is this fraction of the shorter side of the data's box.
constexpr double kStepsAcross = 200;
// Central differences of the gradient span this fraction of the step.
constexpr double kGradientSpan = 1e-3;

struct DropRequest {
  std::vector<double> startX, startY;
  DataPoints points;
  VariogramFields variogram;
  bool downhill = true;
};

DropRequest readDropRequest(RequestReader& request) {
  DropRequest r;
  r.startX = request.vector("Xtest");
  r.startY = request.vector("Ytest");
  r.points = readDataPoints(request);
  r.variogram.P = request.optionalNumber("P");
  r.variogram.polinCode = request.optionalNumber("Polin");
  r.variogram.model = request.optionalNumber("model");
  r.variogram.Sill = request.optionalNumber("Sill");
  r.variogram.Range = request.optionalNumber("Range");
  const double direction = request.number("subeBaja");
  // Written as a negated test so that NaN, which equals neither value, is refused too.
  if (!(direction == 1 || direction == -1))
    throw RequestError("malformed request: field \"subeBaja\": 1 (drop) or -1 (bubble) expected");
  r.downhill = direction > 0;
  readTrailingShape(request, r.variogram);
  // Later loops index startY by the size of startX, so the lengths must agree.
  if (r.startX.size() != r.startY.size())
    throw RequestError("malformed request: Xtest and Ytest have " +
                       std::to_string(r.startX.size()) + " and " + std::to_string(r.startY.size()) +
                       " elements");
  if (r.startX.empty()) throw RequestError("malformed request: no start point is given");
  requireFinite(r.startX, "Xtest");
  requireFinite(r.startY, "Ytest");
  requireCoordinatesInRange(r.startX, "Xtest");
  requireCoordinatesInRange(r.startY, "Ytest");
  return r;
}

}  // namespace

AnswerWriter answerDropPath(DropAlgorithm algorithm, RequestReader& request,
                            ProgressReport& progress) {
  const DropRequest r = readDropRequest(request);
  const DataPoints merged = mergedDataPoints(r.points);
  const num::ConvexHull hull = num::convhull(merged.x, merged.y);
  if (hull.shape != num::HullShape::Polygon)
    throw Error(
        "the data points do not enclose an area: there are fewer than three distinct points or"
        " they all lie on one line");
  Ring ring;
  // The last entry is left out because the ring closes by wrapping around from its last corner to
  // its first: indices 0, 2, 5, 0 give the corners 0, 2, 5. They index the merged points, not
  // those of the request.
  for (std::size_t k = 0; k + 1 < hull.ring.size(); ++k) {
    ring.x.push_back(merged.x[std::size_t(hull.ring[k])]);
    ring.y.push_back(merged.y[std::size_t(hull.ring[k])]);
  }
  const num::Polygon hullPolygon(ring.x, ring.y);
  // One start point outside refuses the whole request, before any path is traced.
  for (std::size_t k = 0; k < r.startX.size(); ++k)
    if (!hullPolygon.test(r.startX[k], r.startY[k]).in)
      throw Error("the start point (" + val::num2str(r.startX[k]) + ", " +
                  val::num2str(r.startY[k]) + ") lies outside the hull of the data points");

  requireMemory(surfaceMemory(true, merged.size()));
  const KrigingDual kriging(merged, usableVariogram(r.variogram));
  const auto [xmin, xmax] = std::minmax_element(merged.x.begin(), merged.x.end());
  const auto [ymin, ymax] = std::minmax_element(merged.y.begin(), merged.y.end());
  // A box of 1000 by 400 gives h = 400 / 200 = 2 and a gradient span of 0.002. The hull encloses
  // an area, so neither side is zero.
  const double h = std::min(*xmax - *xmin, *ymax - *ymin) / kStepsAcross;
  // Both functions hold references to kriging and h, which must outlive the surface.
  const DropSurface surface{
      [&](double x, double y) { return kriging.height(x, y); },
      [&](double x, double y) { return kriging.gradient(x, y, kGradientSpan * h); }};

  std::vector<double> s, pp;
  const num::Progress report = progress.stage("paths");
  for (std::size_t k = 0; k < r.startX.size(); ++k) {
    const DropPath path =
        dropPath(surface, ring, algorithm, r.downhill, r.startX[k], r.startY[k], h);
    // A path of 37 points that leaves the hull adds the row 37, 2.
    s.push_back(double(path.x.size()));
    s.push_back(double(path.stop));
    requireFiniteResult(path.x, "a path point");
    requireFiniteResult(path.y, "a path point");
    requireFiniteResult(path.z, "a path height");
    // Paths of 3 and 2 points give 6 rows; the counts in s leave out the separator.
    if (k > 0) pp.insert(pp.end(), {kNaN, kNaN, kNaN});
    for (std::size_t i = 0; i < path.x.size(); ++i)
      pp.insert(pp.end(), {path.x[i], path.y[i], path.z[i]});
    if (report) report(double(k + 1) / double(r.startX.size()));
  }
  AnswerWriter answer;
  answer.block(r.startX.size(), 2, s);
  answer.block(pp.size() / 3, 3, pp);
  return answer;
}

}  // namespace calvian::calc
