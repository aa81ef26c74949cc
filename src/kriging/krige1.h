#pragma once

#include <Eigen/Core>

#include "kriging/variogram_record.h"

namespace calvian::terrain {

struct KrigingMatrix {
  // Strictly upper triangular (N + 1) × (N + 1): γ between data points i < j, 1 in the last
  // column above the corner. The kriging system is a + aᵀ.
  Eigen::MatrixXd a;
  // N × N plan distances between the data points; left empty unless asked for, since no caller
  // of the program needs them and at 10 000 points they alone take 800 MB.
  Eigen::MatrixXd distance;
};

enum class PointDistances { Skip, Keep };

// Builds the ordinary-kriging matrix of the data points (X, Y) for the variogram `parameters`
// once, so that `ukstd` can estimate any number of test points from it.
// Throws calvian::Error "unimplemented yet!" for a model outside 1 to 15 and
// "unimplemented here..." for a drift degree other than 0.
KrigingMatrix krige1(const Eigen::VectorXd& X, const Eigen::VectorXd& Y,
                     const VariogramRecord& parameters,
                     PointDistances distances = PointDistances::Skip);

}  // namespace calvian::terrain
