#include "calc/contour_service.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "calc/area_clipping.h"
#include "calc/contour_request.h"
#include "calc/grid_gradient.h"
#include "calc/grid_rule.h"
#include "calc/memory_budget.h"
#include "calc/method_surface.h"
#include "calc/model_area.h"
#include "calc/nice_levels.h"
#include "calc/packed_numbers.h"
#include "calc/slope_arrows.h"
#include "calc/triangle_contours.h"
#include "calc/triangulated_surface.h"
#include "calc/value_range.h"
#include "calc/work_limits.h"
#include "platform/numeric/beside.h"
#include "platform/numeric/contourc.h"
#include "platform/numeric/freed_memory.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The longest side of a kriging grid, in cells, as a multiple of the detail, and of the lattice
// of its slope arrows as a multiple of theirs: the box of a long corridor survey (a road of 6 km,
// 100 m wide) keeps its grid and its arrows; the box one stray coordinate makes of a survey does
// not.
constexpr double kMostKrigingAspect = 64;

ModelArea modelAreaOf(std::span<const double> x, std::span<const double> y,
                      const ContourRequest& request) {
  ModelArea area(x, y, request.boundaries, request.holes);
  if (area.hull().size() < 3)
    throw Error(
        "the data points do not enclose an area: there are fewer than three distinct"
        " points or they all lie on one line");
  if (area.empty())
    throw Error(
        "the model area is empty: the boundary and the holes leave nothing of the area"
        " of the data points");
  return area;
}

// Contours clipped to A, as the blocks cs and cnivel.
void writeContours(AnswerWriter& answer, const ModelArea& area,
                   const num::ContourMatrix& contours) {
  const num::ContourMatrix cs = clipToArea(area, contours);
  std::vector<double> rows = cs.first;
  rows.insert(rows.end(), cs.second.begin(), cs.second.end());
  requireFiniteResult(rows, "a contour line");
  answer.block(cs.empty() ? 0 : 2, cs.columns(), rows);
  answer.row(contourLevels(cs));
}

std::vector<double> masked(std::vector<double> values, const std::vector<char>& inside) {
  for (std::size_t k = 0; k < values.size(); ++k)
    if (!inside[k]) values[k] = kNaN;
  return values;
}

void writeLayoutA(AnswerWriter& answer, SurfaceMethod method, const Grid& grid,
                  const std::vector<double>& z) {
  const std::size_t nx = grid.x.size(), ny = grid.y.size();
  std::vector<double> m;
  m.reserve((nx + 1) * (ny + 1));
  m.push_back(methodCode(method));
  m.insert(m.end(), grid.x.begin(), grid.x.end());
  for (std::size_t i = 0; i < ny; ++i) {
    m.push_back(grid.y[i]);
    m.insert(m.end(), z.begin() + std::ptrdiff_t(i * nx), z.begin() + std::ptrdiff_t((i + 1) * nx));
  }
  answer.block(ny + 1, nx + 1, m);
}

void writeLayoutB(AnswerWriter& answer, const Grid& grid,
                  std::initializer_list<const std::vector<double>*> grids) {
  const std::size_t nx = grid.x.size(), ny = grid.y.size();
  answer.number(1);
  answer.number(double(2 + nx + ny + grids.size() * nx * ny));
  answer.number(double(nx));
  answer.number(double(ny));
  answer.numbers(grid.x);
  answer.numbers(grid.y);
  for (const std::vector<double>* g : grids)
    for (std::size_t j = 0; j < nx; ++j)
      for (std::size_t i = 0; i < ny; ++i) answer.number((*g)[i * nx + j]);
}

void writePolylines(AnswerWriter& answer, const std::vector<double>& xy) {
  answer.block(xy.size() / 2, xy.empty() ? 0 : 2, xy);
}

// What kriging adds: the grids of layout B (heights, standard errors, slopes, azimuths), the
// contours of the standard error with their levels, and the slope arrows.
void writeKrigingBlocks(AnswerWriter& answer, const ModelArea& area, const Grid& grid,
                        const SurfaceValues& surface) {
  const std::vector<char> inside = area.containsGrid(grid.x, grid.y);
  std::vector<double> slope(grid.nodes()), azimuth(grid.nodes());
  const GridGradient gradient = gridGradient(grid, surface.z);
  double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
  for (std::size_t k = 0; k < grid.nodes(); ++k) {
    slope[k] = slopePercent(gradient.gx[k], gradient.gy[k]);
    azimuth[k] = descentAzimuth(gradient.gx[k], gradient.gy[k]);
    if (inside[k] && std::isfinite(surface.sigma[k])) {
      lowest = std::min(lowest, surface.sigma[k]);
      highest = std::max(highest, surface.sigma[k]);
    }
  }
  const std::vector<double> z = masked(surface.z, inside);
  const std::vector<double> error = masked(surface.sigma, inside);
  slope = masked(std::move(slope), inside);
  azimuth = masked(std::move(azimuth), inside);
  writeLayoutB(answer, grid, {&z, &error, &slope, &azimuth});

  writeContours(answer, area,
                num::contourc(grid.x, grid.y, surface.sigma, niceLevels(lowest, highest)));
  const SlopeArrows arrows = slopeArrows(area, grid, gradient, kMostKrigingAspect);
  writePolylines(answer, arrows.bodies);
  writePolylines(answer, arrows.heads);
  writePolylines(answer, arrows.markers);
}

}  // namespace

AnswerWriter answerContours(RequestReader& request, ProgressReport& progress) {
  // What the points and the surface over them will take is weighed as soon as their count is
  // read, beside the request held, so a request beyond the machine is refused before any of it
  // is allocated.
  ContourRequest r = readContourRequest(request, [](SurfaceMethod method, std::size_t points) {
    requireMemory(contourPointsMemory(method == SurfaceMethod::Kriging, points));
  });
  // The request text and the points as sent are not read again: their memory serves what
  // follows.
  request.release();
  DataPoints merged = mergedDataPoints(std::move(r.points));
  // The heights of a triangulated surface wait packed, in half the memory, until its
  // triangulation is done.
  PackedNumbers heights;
  if (r.method != SurfaceMethod::Kriging) heights = packNumbers(std::move(merged.z));
  // The helper's heap keeps what is freed to it, for reuse; what the reading, the merge and the
  // packing freed goes back to the system now, before the surface grows from here.
  num::returnFreedMemory();
  // The model area is found beside the triangulation; a triangulation's own failure (too few or
  // collinear points) says more than an empty area, so it is reported first. The plan positions
  // are shared by the two: the area lets go of them once found, the triangulation once it has
  // taken them in, so that they are gone before its records are at their largest.
  std::optional<ModelArea> areaFound;
  std::optional<num::Beside> areaBeside;
  std::optional<MethodSurface> surface;
  if (r.method != SurfaceMethod::Kriging) {
    auto x = std::make_shared<const std::vector<double>>(std::move(merged.x));
    auto y = std::make_shared<const std::vector<double>>(std::move(merged.y));
    areaBeside.emplace([&r, &areaFound, x, y]() mutable {
      areaFound.emplace(modelAreaOf(*x, *y, r));
      x.reset();
      y.reset();
    });
    surface.emplace(std::move(x), std::move(y), std::move(heights), r.method);
  }
  // The model area before kriging: its failure costs nothing to find.
  if (areaBeside) areaBeside->wait();
  const ModelArea area = areaFound ? std::move(*areaFound) : modelAreaOf(merged.x, merged.y, r);
  const bool kriging = r.method == SurfaceMethod::Kriging;
  // Kriging costs every node a pass over all the points: its grid keeps to what the detail asks
  // of an area of a survey, whatever one stray coordinate does to the area's box.
  const Grid grid = kriging ? gridRule(area.bounds(), r.detail, kMostKrigingAspect)
                            : gridRule(area.bounds(), r.detail);
  const double nodes = double(grid.nodes());
  // What the machine can hold, then what the windows ask for and what runs in a bearable time. A
  // triangulated surface is in place by now and counts as held; kriging's system is yet to come.
  if (kriging)
    requireMemory(contourPointsMemory(true, merged.size()) + contourGridMemory(true, nodes));
  else
    requireMemory(contourGridMemory(false, nodes));
  requireOfferedDetail(r.detail);
  if (kriging) requireBoundedWork(krigingWork(nodes, merged.size()), nodes, merged.size());
  requireFiniteResult(grid.x, "a grid node");
  requireFiniteResult(grid.y, "a grid node");
  if (!surface) surface.emplace(merged, r.method, r.variogram);
  const SurfaceValues values = surface->onGrid(grid, progress.stage(kriging ? "kriging" : "grid"));

  // The linear surface is contoured on its own triangles, exactly; the others on the grid, whose
  // nodes beyond the hull continue the surface so lines reach the border on the surface.
  const num::Progress tracing = progress.stage("contours");
  const TriangulatedSurface* triangles = surface->triangulated();
  AnswerWriter answer;
  writeContours(
      answer, area,
      r.method == SurfaceMethod::Linear
          ? triangleContours(triangles->triangulation(), triangles->heights(), r.levels, tracing)
          : num::contourc(grid.x, grid.y, values.z, r.levels, tracing));
  if (kriging)
    writeKrigingBlocks(answer, area, grid, values);
  else
    writeLayoutA(answer, r.method, grid, masked(values.z, area.containsGrid(grid.x, grid.y)));
  return answer;
}

}  // namespace calvian::calc
