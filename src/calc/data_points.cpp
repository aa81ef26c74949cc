#include "calc/data_points.h"

#include <Eigen/Core>
#include <cmath>
#include <string>

#include "calc/value_range.h"
#include "terrain/griddata_duplicates.h"

namespace calvian::calc {

void requireFinite(std::span<const double> values, std::string_view field) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!std::isfinite(values[i]))
      throw RequestError("malformed request: field \"" + std::string(field) + "\": element " +
                         std::to_string(i + 1) + " is not a finite number");
}

DataPoints readDataPoints(RequestReader& request) {
  DataPoints p;
  p.x = request.vector("X");
  p.y = request.vector("Y");
  p.z = request.vector("Z");
  if (p.y.size() != p.x.size() || p.z.size() != p.x.size())
    throw RequestError("malformed request: X, Y and Z have " + std::to_string(p.x.size()) + ", " +
                       std::to_string(p.y.size()) + " and " + std::to_string(p.z.size()) +
                       " elements");
  requireFinite(p.x, "X");
  requireFinite(p.y, "Y");
  requireFinite(p.z, "Z");
  requireCoordinatesInRange(p.x, "X");
  requireCoordinatesInRange(p.y, "Y");
  requireCoordinatesInRange(p.z, "Z");
  return p;
}

DataPoints mergedDataPoints(const DataPoints& points) {
  const auto column = [](const std::vector<double>& v) {
    return Eigen::Map<const Eigen::VectorXd>(v.data(), Eigen::Index(v.size()));
  };
  const terrain::GriddataPoints merged =
      terrain::mergeDuplicatePoints(column(points.x), column(points.y), column(points.z));
  const auto vector = [](const Eigen::VectorXd& v) {
    return std::vector<double>(v.data(), v.data() + v.size());
  };
  return {vector(merged.x), vector(merged.y), vector(merged.z)};
}

}  // namespace calvian::calc
