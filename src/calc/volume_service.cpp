#include "calc/volume_service.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>

#include "calc/cut_areas.h"
#include "calc/data_points.h"
#include "calc/grid_rule.h"
#include "calc/integration_mesh.h"
#include "calc/integration_region.h"
#include "calc/kriging_dual.h"
#include "calc/memory_budget.h"
#include "calc/surface_method.h"
#include "calc/triangle_rule.h"
#include "calc/triangulated_surface.h"
#include "calc/value_range.h"
#include "calc/volume_integral.h"
#include "calc/volume_request.h"
#include "calc/work_limits.h"
#include "platform/numeric/convhull.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

// Two-sided 95 % bounds of a normal estimate.
constexpr double kBoundFactor = 1.96;
// Block kriging works on at most this many points standing for R.
constexpr std::size_t kMostBlockPoints = 2000;

AnswerWriter statusOnly(VolumeStatus status) {
  AnswerWriter answer;
  answer.number(double(status));
  for (int k = 0; k < 5; ++k) answer.emptyBlock();
  return answer;
}

bool allFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double t) { return std::isfinite(t); });
}

// The hull of points as a ring, or nullopt when it encloses no area.
std::optional<Ring> hullRing(const DataPoints& p) {
  const num::ConvexHull hull = num::convhull(p.x, p.y);
  if (hull.shape != num::HullShape::Polygon) return std::nullopt;
  Ring ring;
  for (std::size_t k = 0; k + 1 < hull.ring.size(); ++k) {
    ring.x.push_back(p.x[std::size_t(hull.ring[k])]);
    ring.y.push_back(p.y[std::size_t(hull.ring[k])]);
  }
  return ring;
}

// The variogram the program estimates when none is defined: half the standard deviation of the
// heights as sill (1 when they are all equal), a third of the shorter side of the data's box as
// range, the spherical model and no drift.
terrain::VariogramRecord defaultVariogram(const DataPoints& p) {
  const double n = double(p.size());
  const double mean = std::accumulate(p.z.begin(), p.z.end(), 0.0) / n;
  double squares = 0;
  for (double z : p.z) squares += (z - mean) * (z - mean);
  const double deviation = n > 1 ? std::sqrt(squares / (n - 1)) : 0;
  const auto [xmin, xmax] = std::minmax_element(p.x.begin(), p.x.end());
  const auto [ymin, ymax] = std::minmax_element(p.y.begin(), p.y.end());
  terrain::VariogramRecord v;
  v.Sill = deviation > 0 ? deviation / 2 : 1;
  v.Range = std::min(*xmax - *xmin, *ymax - *ymin) / 3;
  v.model = 4;
  v.P = 0;
  return v;
}

// The terrain heights of the request's method.
struct Terrain {
  std::unique_ptr<TriangulatedSurface> triangulated;
  std::unique_ptr<KrigingDual> kriging;

  std::vector<double> heights(std::span<const double> x, std::span<const double> y) const {
    return kriging ? kriging->heights(x, y) : triangulated->at(x, y);
  }
};

// The reference: a level, or the linear surface of the reference points.
struct Reference {
  double level = 0;
  std::unique_ptr<TriangulatedSurface> surface;

  std::vector<double> heights(std::span<const double> x, std::span<const double> y) const {
    if (surface) return surface->at(x, y);
    return std::vector<double>(x.size(), level);
  }
};

// Reads the reference; nullopt with the status when it cannot be used.
std::optional<Reference> referenceOf(const VolumeRequest& r, VolumeStatus& status) {
  Reference reference;
  if (r.referenceCode == 0) {
    if (!r.level || !std::isfinite(*r.level)) {
      status = VolumeStatus::BadReference;
      return std::nullopt;
    }
    reference.level = *r.level;
    return reference;
  }
  if (r.referenceCode != 1) {
    status = VolumeStatus::BadReference;
    return std::nullopt;
  }
  const std::size_t n = r.referenceX.size();
  if (r.referenceY.size() != n || r.referenceZ.size() != n) {
    status = VolumeStatus::UnequalReferenceLengths;
    return std::nullopt;
  }
  if (!allFinite(r.referenceX) || !allFinite(r.referenceY) || !allFinite(r.referenceZ)) {
    status = VolumeStatus::NotFinite;
    return std::nullopt;
  }
  const DataPoints points = mergedDataPoints({r.referenceX, r.referenceY, r.referenceZ});
  if (points.size() < 3 || !hullRing(points)) {
    status = VolumeStatus::BadReference;
    return std::nullopt;
  }
  // Points all at one height are that level, exactly: interpolating between equal heights could
  // be off by a rounding, and callers compare cut-area heights with the level bit for bit.
  if (std::all_of(points.z.begin(), points.z.end(), [&](double z) { return z == points.z[0]; })) {
    reference.level = points.z[0];
    return reference;
  }
  reference.surface = std::make_unique<TriangulatedSurface>(points, SurfaceMethod::Linear);
  return reference;
}

// The mesh of the integration rule: the data triangulation (1) or a grid over R's box (2).
IntegrationMesh integrationMesh(const VolumeRequest& r, const DataPoints& merged,
                                const IntegrationRegion& region) {
  if (r.rule == 1) return triangulationMesh(num::Triangulation(merged.x, merged.y));
  if (!r.detail) throw Error("the grid detail must be a positive number");
  return gridMesh(gridRule(region.bounds(), *r.detail));
}

// The triangles of the integration mesh, estimated before it is built.
double meshTriangles(const VolumeRequest& r, std::size_t points, const IntegrationRegion& region) {
  if (r.rule == 2 && r.detail) return 2 * double(gridRule(region.bounds(), *r.detail).nodes());
  return 2 * double(points);
}

double rulePoints(const VolumeRequest& r) {
  return double(triangleRule(supportedOrder(r.order)).points.size());
}

// The memory the volume takes, estimated before any of it is allocated: the surface, and per
// mesh triangle the mesh itself, the integration points of its parts and the cut areas.
double volumeMemory(const VolumeRequest& r, std::size_t points, const IntegrationRegion& region,
                    bool kriging) {
  // Measured peaks: about 365 bytes per mesh triangle and 25 per integration point.
  constexpr double kTriangleBytes = 450, kPointBytes = 48;
  const double triangles = meshTriangles(r, points, region);
  return surfaceMemory(kriging, points) +
         triangles * (kTriangleBytes + kPointBytes * rulePoints(r));
}

// Refuses a grid finer than the windows ask for and kriging that would take minutes: the
// heights at every integration point are kriged from every data point.
void requireBoundedVolumeWork(const VolumeRequest& r, std::size_t points,
                              const IntegrationRegion& region, bool kriging) {
  if (r.rule == 2 && r.detail) requireOfferedDetail(*r.detail);
  if (!kriging) return;
  const double estimates = meshTriangles(r, points, region) * rulePoints(r);
  requireBoundedWork(dualKrigingWork(estimates, points), estimates, points);
}

// Coordinates and heights of the request within the range the integration carries.
void requireVolumeDataInRange(const VolumeRequest& r) {
  requireCoordinatesInRange(r.x, "xcn");
  requireCoordinatesInRange(r.y, "ycn");
  requireCoordinatesInRange(r.z, "zcn");
  requireCoordinatesInRange(r.regionX, "XI");
  requireCoordinatesInRange(r.regionY, "YI");
  requireCoordinatesInRange(r.referenceX, "X");
  requireCoordinatesInRange(r.referenceY, "Y");
  requireCoordinatesInRange(r.referenceZ, "Z");
  if (r.level) requireCoordinateInRange(*r.level, "NivelDeReferencia", 1);
}

// The integration points merged into at most kMostBlockPoints: each cell of a lattice over R's
// box keeps the total weight of its points at their weighted centre.
void blockPoints(const VolumeIntegral& v, const Bounds& box, std::vector<double>& x,
                 std::vector<double>& y, std::vector<double>& w) {
  if (v.x.size() <= kMostBlockPoints) {
    x = v.x;
    y = v.y;
    w = v.weight;
    return;
  }
  double cell = std::sqrt(box.width() * box.height() / double(kMostBlockPoints));
  std::size_t nx = 0, ny = 0;
  do {
    nx = std::size_t(std::ceil(box.width() / cell)) + 1;
    ny = std::size_t(std::ceil(box.height() / cell)) + 1;
    cell *= 1.05;
  } while (nx * ny > kMostBlockPoints);
  cell /= 1.05;
  std::vector<double> sw(nx * ny, 0), sx(nx * ny, 0), sy(nx * ny, 0);
  for (std::size_t k = 0; k < v.x.size(); ++k) {
    const std::size_t i = std::min(ny - 1, std::size_t((v.y[k] - box.ymin) / cell));
    const std::size_t j = std::min(nx - 1, std::size_t((v.x[k] - box.xmin) / cell));
    sw[i * nx + j] += v.weight[k];
    sx[i * nx + j] += v.weight[k] * v.x[k];
    sy[i * nx + j] += v.weight[k] * v.y[k];
  }
  for (std::size_t c = 0; c < sw.size(); ++c)
    if (sw[c] != 0) {
      x.push_back(sx[c] / sw[c]);
      y.push_back(sy[c] / sw[c]);
      w.push_back(sw[c]);
    }
}

// The status and the four blocks of figures: SingleVolEstimate, Vols, VolEstimate and
// stdVolEstimate.
void writeEstimates(AnswerWriter& answer, VolumeStatus status, const VolumeIntegral& v,
                    double sigmaVolume, double sigmaCut) {
  answer.number(double(status));
  answer.row(std::vector<double>{v.volume, v.cut});
  answer.row(std::vector<double>{v.volume, v.cut, v.cut - v.volume});
  answer.block(
      2, 3,
      std::vector<double>{v.volume - kBoundFactor * sigmaVolume, v.volume,
                          v.volume + kBoundFactor * sigmaVolume, v.cut - kBoundFactor * sigmaCut,
                          v.cut, v.cut + kBoundFactor * sigmaCut});
  answer.block(
      2, 3,
      std::vector<double>{sigmaVolume, sigmaVolume, sigmaVolume, sigmaCut, sigmaCut, sigmaCut});
}

void writeCutAreas(AnswerWriter& answer, const std::vector<Ring>& areas,
                   const Reference& reference) {
  std::vector<double> rows[3];
  for (const Ring& ring : areas) {
    const std::vector<double> z = reference.heights(ring.x, ring.y);
    rows[0].push_back(0);
    rows[1].push_back(double(ring.size()));
    rows[2].push_back(0);
    rows[0].insert(rows[0].end(), ring.x.begin(), ring.x.end());
    rows[1].insert(rows[1].end(), ring.y.begin(), ring.y.end());
    rows[2].insert(rows[2].end(), z.begin(), z.end());
  }
  std::vector<double> values;
  for (const auto& row : rows) values.insert(values.end(), row.begin(), row.end());
  answer.block(rows[0].empty() ? 0 : 3, rows[0].size(), values);
}

}  // namespace

AnswerWriter answerVolumes(RequestReader& request, ProgressReport& progress) {
  const VolumeRequest r = readVolumeRequest(request);
  const std::size_t n = r.x.size();
  if (r.y.size() != n || r.z.size() != n) return statusOnly(VolumeStatus::UnequalDataLengths);
  if (!allFinite(r.x) || !allFinite(r.y) || !allFinite(r.z))
    return statusOnly(VolumeStatus::NotFinite);
  requireVolumeDataInRange(r);
  if (n < 3) return statusOnly(VolumeStatus::TooFewPoints);
  const std::optional<SurfaceMethod> method = surfaceMethodCoded(r.method);
  if (!method) return statusOnly(VolumeStatus::UnknownMethod);
  const DataPoints merged = mergedDataPoints({r.x, r.y, r.z});
  const std::optional<Ring> hull = hullRing(merged);
  if (merged.size() < 3 || !hull) return statusOnly(VolumeStatus::NotTriangulable);

  VolumeStatus status = VolumeStatus::NoProblem;
  std::optional<terrain::VariogramRecord> variogram;
  if (*method == SurfaceMethod::Kriging) {
    try {
      variogram = usableVariogram(r.variogram);
    } catch (const Error&) {
      variogram = defaultVariogram(merged);
      status = VolumeStatus::NoVariogram;
    }
  }
  const std::optional<IntegrationRegion> region =
      IntegrationRegion::build(r.regionX, r.regionY, *hull);
  if (!region) return statusOnly(VolumeStatus::BadRegion);
  VolumeStatus referenceStatus = VolumeStatus::NoProblem;
  const std::optional<Reference> reference = referenceOf(r, referenceStatus);
  if (!reference) return statusOnly(referenceStatus);
  if (r.rule != 1 && r.rule != 2)
    throw RequestError("malformed request: field \"quadMethod\": the integration rule " +
                       formatAnswerNumber(r.rule) + " is neither 1 (triangulation) nor 2 (grid)");

  requireMemory(volumeMemory(r, merged.size(), *region, variogram.has_value()));
  requireBoundedVolumeWork(r, merged.size(), *region, variogram.has_value());
  Terrain terrain;
  if (variogram)
    terrain.kriging = std::make_unique<KrigingDual>(merged, *variogram);
  else
    terrain.triangulated = std::make_unique<TriangulatedSurface>(merged, *method);
  const HeightDifference difference = [&](std::span<const double> x, std::span<const double> y) {
    std::vector<double> d = terrain.heights(x, y);
    const std::vector<double> base = reference->heights(x, y);
    for (std::size_t k = 0; k < d.size(); ++k) d[k] -= base[k];
    return d;
  };
  const IntegrationMesh mesh = integrationMesh(r, merged, *region);
  const VolumeIntegral v = integrateVolume(*region, mesh, difference, supportedOrder(r.order),
                                           progress.stage("integration"));

  double sigmaVolume = 0, sigmaCut = 0;
  if (r.mode == 2 && terrain.kriging) {
    std::vector<double> bx, by, bw;
    blockPoints(v, region->bounds(), bx, by, bw);
    const double sigmaBlock = std::sqrt(terrain.kriging->blockVariance(bx, by, bw));
    sigmaVolume = region->area() * sigmaBlock;
    sigmaCut = v.cutArea * sigmaBlock;
  }

  requireFiniteResult(std::vector<double>{v.volume, v.cut, sigmaVolume, sigmaCut}, "a volume");
  AnswerWriter answer;
  writeEstimates(answer, status, v, sigmaVolume, sigmaCut);
  if (r.wantsCutAreas)
    writeCutAreas(answer, cutAreas(*region, mesh, v.vertexDifference), *reference);
  else
    answer.emptyBlock();
  return answer;
}

}  // namespace calvian::calc
