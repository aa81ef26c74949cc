/*
 * Estimates heights and variances at query points by one of two routes, chosen by the drift
 * degree. For degree 0 the constructor prepares a matrix that every later query reuses; otherwise
 * the whole calculation happens at query time. Both routes end in the same correction, which puts
 * the data values back where a query hits a data point.
 */
#include "calc/kriging_surface.h"

#include <cmath>

#include "calc/universal_kriging.h"
#include "kriging/krige1.h"
#include "kriging/ukstd.h"
#include "kriging/variogram_model.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

// Kriging solves a dense system over all data points; beyond this its memory runs to gigabytes.
constexpr std::size_t kMostKrigingPoints = 10000;

// A view, not a copy: the storage behind the span must outlive the map.
Eigen::Map<const Eigen::VectorXd> column(std::span<const double> v) {
  return {v.data(), Eigen::Index(v.size())};
}

terrain::VariogramStructure structureOf(const terrain::VariogramRecord& v) {
  return {terrain::variogramModelNumber(v.model), v.Sill, v.Range, v.b.value_or(0.0),
          v.r.value_or(terrain::kDefaultVariogramR)};
}

}  // namespace

KrigingSurface::KrigingSurface(const DataPoints& merged, const terrain::VariogramRecord& variogram)
    : points_(merged), variogram_(variogram) {
  if (points_.size() == 0) throw Error("kriging needs data points");
  if (points_.size() > kMostKrigingPoints)
    throw Error("kriging takes at most " + std::to_string(kMostKrigingPoints) +
                " distinct data points; this request has " + std::to_string(points_.size()));
  // Polin is replaced before krige1 receives the record, and at() passes ukstd the same padded
  // name.
  if (variogram_.P == 0) {
    variogram_.Polin = "monom   ";
    a_ = terrain::krige1(column(points_.x), column(points_.y), variogram_).a;
  }
  // Data points may share an x, so each key holds a list of indices.
  for (std::size_t i = 0; i < points_.size(); ++i) byX_[points_.x[i]].push_back(i);
}

KrigingEstimate KrigingSurface::at(std::span<const double> xq, std::span<const double> yq,
                                   const num::Progress& progress) const {
  if (xq.size() != yq.size()) throw Error("kriging: query x and y differ in length");
  KrigingEstimate estimate;
  if (variogram_.P == 0) {
    const terrain::VariogramStructure s = structureOf(variogram_);
    // One row for the single model in the list passed below, in the order S, R, b, r.
    Eigen::MatrixXd param(1, 4);
    param << s.S, s.R, s.b, s.r;
    terrain::UkstdOptions options;
    options.results = 2;
    options.progress = progress;
    const terrain::UkstdResult r =
        terrain::ukstd(column(points_.z), a_, 0, "monom   ", {variogram_.model}, param,
                       column(points_.x), column(points_.y), column(xq), column(yq), options);
    estimate.z.assign(r.Zaster.data(), r.Zaster.data() + r.Zaster.size());
    estimate.variance.assign(r.sigma.data(), r.sigma.data() + r.sigma.size());
  } else {
    estimate = universalKriging(points_, structureOf(variogram_), static_cast<int>(variogram_.P),
                                variogram_.Polin, xq, yq, progress);
  }
  // Must come after either route has filled both vectors, since it overwrites entries by index.
  honourData(xq, yq, estimate);
  return estimate;
}

// Coordinates are compared exactly, without tolerance: a query at x = 10.001 beside a data point
// at x = 10 keeps its estimate. The hash lookup on x leaves only the points sharing that x to be
// compared on y.
void KrigingSurface::honourData(std::span<const double> xq, std::span<const double> yq,
                                KrigingEstimate& estimate) const {
  for (std::size_t k = 0; k < xq.size(); ++k) {
    const auto it = byX_.find(xq[k]);
    if (it == byX_.end()) continue;
    for (std::size_t i : it->second)
      if (points_.y[i] == yq[k]) {
        estimate.z[k] = points_.z[i];
        estimate.variance[k] = 0;
      }
  }
}

}  // namespace calvian::calc
