#pragma once

#include <cstddef>

// What a calculation may cost. The memory budget keeps a request within the machine, and the grid
// detail is held to what the windows offer; the time a request takes refuses nothing the windows
// can send. A road corridor kriged at the finest detail runs for a minute or more, and that is
// real work: its progress shows and Esc ends it.
namespace calvian::calc {

// The largest grid detail the windows send: their more-detail buttons stop at 80.
constexpr double kLargestDetail = 80;

// Throws calvian::Error for a grid detail above kLargestDetail.
void requireOfferedDetail(double detail);

// The operations of kriging `estimates` heights with their standard errors from `points` data
// points: per estimate the covariances to every point and the solve of the variance.
double krigingWork(double estimates, std::size_t points);

// The operations of kriging `estimates` heights alone through the dual weights: per estimate
// one covariance to every point.
double dualKrigingWork(double estimates, std::size_t points);

// Throws calvian::Error, naming the estimates and the points, only when `operations` is no
// finite number: counts that overflow, which no request of the windows reaches. The time a
// calculation takes is never a reason to refuse it.
void requireBoundedWork(double operations, double estimates, std::size_t points);

}  // namespace calvian::calc
