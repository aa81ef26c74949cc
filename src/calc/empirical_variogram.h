#pragma once

#include <vector>

#include "calc/data_points.h"

namespace calvian::calc {

// The experimental semivariogram of scattered data, one entry per lag that holds pairs.
struct EmpiricalVariogram {
  std::vector<double> h;       // mean distance of the pairs of the lag
  std::vector<double> gamma;   // half the mean squared height difference of those pairs
  std::vector<double> pairs;   // number of pairs N(h)
  double largestDistance = 0;  // largest distance between two data points
};

// The semivariogram in `lags` equal lags from 0 to half the largest pair distance. With more
// than 3 000 points it is estimated from 2·10⁶ pairs drawn with a fixed seed, so equal data
// give an equal answer; otherwise every pair counts.
EmpiricalVariogram empiricalVariogram(const DataPoints& points, int lags = 15);

}  // namespace calvian::calc
