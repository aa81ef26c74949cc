#pragma once

#include <Eigen/Core>
#include <span>
#include <unordered_map>
#include <vector>

#include "calc/data_points.h"
#include "kriging/variogram_record.h"
#include "platform/numeric/progress.h"

namespace calvian::calc {

// Kriged heights and their kriging variances at a set of points.
struct KrigingEstimate {
  std::vector<double> z, variance;
};

// The kriging surface of the (merged) data points with a variogram: ordinary kriging through the
// terrain model's own `krige1` and `ukstd` when the drift degree P is 0, so the helpers and the
// terrain window give the same heights; universal kriging with the drift family of the record
// otherwise. Every data point takes part in every estimate. A point that coincides with a data
// point gets that point's height and variance 0: kriging honours its data exactly. Throws
// calvian::Error when the kriging system cannot be solved.
class KrigingSurface {
 public:
  KrigingSurface(const DataPoints& merged, const terrain::VariogramRecord& variogram);

  KrigingEstimate at(std::span<const double> xq, std::span<const double> yq,
                     const num::Progress& progress = {}) const;

 private:
  void honourData(std::span<const double> xq, std::span<const double> yq,
                  KrigingEstimate& estimate) const;

  DataPoints points_;
  terrain::VariogramRecord variogram_;
  Eigen::MatrixXd a_;  // ordinary kriging matrix of krige1 (P = 0 only)
  std::unordered_map<double, std::vector<std::size_t>> byX_;
};

}  // namespace calvian::calc
