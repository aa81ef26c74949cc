#pragma once

#include <cstddef>

// What a calculation may cost in time. The memory budget keeps a request within the machine;
// these limits keep it within a wait the user accepts, so a request the windows never send
// (a grid detail of thousands) or one of an unusual shape is refused at once instead of running
// for minutes.
namespace calvian::calc {

// The largest grid detail the windows send: their more-detail buttons stop at 80.
constexpr double kLargestDetail = 80;

// The operations a calculation may take. The windows' finest grid over a square area, kriged
// from as many points as kriging takes, needs about 6.7e11: well under a minute on a desktop.
// Beyond this bound lie only strip-shaped areas with many points and details the windows never
// send, which would run for minutes.
constexpr double kMostOperations = 1e12;

// Throws calvian::Error for a grid detail above kLargestDetail.
void requireOfferedDetail(double detail);

// The operations of kriging `estimates` heights with their standard errors from `points` data
// points: per estimate the covariances to every point and the solve of the variance.
double krigingWork(double estimates, std::size_t points);

// The operations of kriging `estimates` heights alone through the dual weights: per estimate
// one covariance to every point.
double dualKrigingWork(double estimates, std::size_t points);

// Throws calvian::Error, naming the estimates and the points, when `operations` is more than
// kMostOperations.
void requireBoundedWork(double operations, double estimates, std::size_t points);

}  // namespace calvian::calc
