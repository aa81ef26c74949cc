/*
 * Computes a terrain profile along a trace: stations, heights, standard errors and a status. The
 * request is read in full and the stations are laid out first, because even an answer without a
 * surface carries them. An unknown method or too little data then returns early with NaN heights.
 * Otherwise the memory and work limits are checked before the surface is built, the surface is
 * evaluated at every station, and stations outside the model area are blanked.
 */
#include "calc/profile_service.h"

#include <limits>
#include <optional>

#include "calc/data_points.h"
#include "calc/memory_budget.h"
#include "calc/method_surface.h"
#include "calc/model_area.h"
#include "calc/polygon_blocks.h"
#include "calc/profile_stations.h"
#include "calc/surface_method.h"
#include "calc/value_range.h"
#include "calc/variogram_fields.h"
#include "calc/work_limits.h"
#include "platform/numeric/convhull.h"

namespace calvian::calc {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The numeric values are part of the answer, sent as its last number, so renumbering them changes
// what the client reads.
enum class ProfileStatus { Done = 0, NotEnoughData = 1, UnknownMethod = 2 };

struct ProfileRequest {
  std::vector<double> traceX, traceY;
  DataPoints points;
  std::optional<double> method;
  double step = 0;
  std::vector<Ring> boundaries, holes;
  VariogramFields variogram;
};

ProfileRequest readProfileRequest(RequestReader& request) {
  ProfileRequest r;
  r.traceX = request.vector("xcn");
  r.traceY = request.vector("ycn");
  requireCoordinatesInRange(r.traceX, "xcn");
  requireCoordinatesInRange(r.traceY, "ycn");
  r.points = readDataPoints(request);
  r.method = request.optionalNumber("tipo");
  // A missing step becomes NaN and is passed on to profileStations in that form.
  r.step = request.optionalNumber("paso").value_or(kNaN);
  const RequestReader::TwoRows dentro = request.twoRows("dentro");
  r.boundaries = polygonBlockRings(dentro.first, dentro.second, "dentro");
  const RequestReader::TwoRows fuera = request.twoRows("fuera");
  r.holes = polygonBlockRings(fuera.first, fuera.second, "fuera");
  r.variogram.Sill = request.optionalNumber("Sill");
  r.variogram.Range = request.optionalNumber("Rango");
  r.variogram.model = request.optionalNumber("modelo");
  r.variogram.P = request.optionalNumber("P");
  // A drift family the client could not name arrives as the codes of its characters, one per
  // line; the first line stands for the field, the rest is not needed.
  r.variogram.polinCode = request.optionalNumber("Polin");
  readTrailingShape(request, r.variogram);
  return r;
}

// Whether the data give a surface for the method: three distinct points, not all on one line
// for the triangulated methods.
bool enoughData(const DataPoints& merged, SurfaceMethod method) {
  if (merged.size() < 3) return false;
  if (method == SurfaceMethod::Kriging) return true;
  return num::convhull(merged.x, merged.y).shape == num::HullShape::Polygon;
}

// Every outcome uses this one layout, so the order of the rows and the closing status must stay
// the same for all of them.
void writeAnswer(AnswerWriter& answer, const ProfileStations& st, const std::vector<double>& z,
                 const std::vector<double>& sigma, ProfileStatus status) {
  answer.row(st.s);
  answer.row(z);
  answer.row(sigma);
  answer.number(double(status));
}

}  // namespace

AnswerWriter answerProfile(RequestReader& request, ProgressReport& progress) {
  const ProfileRequest r = readProfileRequest(request);
  const ProfileStations st = profileStations(r.traceX, r.traceY, r.step);
  const std::size_t n = st.s.size();
  requireFiniteResult(st.s, "a profile station");
  AnswerWriter answer;
  const std::optional<SurfaceMethod> method =
      r.method ? surfaceMethodCoded(*r.method) : std::nullopt;
  // Covers both a missing code and one that surfaceMethodCoded does not recognise. Heights are NaN
  // and errors zero, one per station.
  if (!method) {
    writeAnswer(answer, st, std::vector<double>(n, kNaN), std::vector<double>(n, 0.0),
                ProfileStatus::UnknownMethod);
    return answer;
  }
  // The data check, the limits, the surface and the model area all use the merged points, so they
  // agree on the count and the hull.
  const DataPoints merged = mergedDataPoints(r.points);
  if (!enoughData(merged, *method)) {
    writeAnswer(answer, st, std::vector<double>(n, kNaN), std::vector<double>(n, 0.0),
                ProfileStatus::NotEnoughData);
    return answer;
  }
  std::optional<terrain::VariogramRecord> variogram;
  // Stays empty for the triangulated methods, which therefore skip the kriging work limit below.
  if (*method == SurfaceMethod::Kriging) variogram = usableVariogram(r.variogram);
  // The surface, and per station its position, height and error with the answer text.
  requireMemory(surfaceMemory(variogram.has_value(), merged.size()) + 200 * double(n));
  if (variogram)
    requireBoundedWork(krigingWork(double(n), merged.size()), double(n), merged.size());
  const MethodSurface surface(merged, *method, variogram);
  const ModelArea area(merged.x, merged.y, r.boundaries, r.holes);
  SurfaceValues values = surface.at(st.x, st.y, progress.stage("profile"));
  // Masking comes after evaluation, so outside stations are computed and then overwritten. Their
  // error becomes NaN only for kriging; triangulated methods keep zero. Collinear points pass
  // enoughData for kriging but give an empty area, so there every height turns NaN while the
  // status is still Done.
  for (std::size_t k = 0; k < n; ++k)
    if (!area.contains(st.x[k], st.y[k])) {
      values.z[k] = kNaN;
      if (*method == SurfaceMethod::Kriging) values.sigma[k] = kNaN;
    }
  writeAnswer(answer, st, values.z, values.sigma, ProfileStatus::Done);
  return answer;
}

}  // namespace calvian::calc
