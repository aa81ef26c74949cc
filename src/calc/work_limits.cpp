#include "calc/work_limits.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/answer_writer.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

// Operations of one covariance between an estimate and a data point: the distance and the
// variogram model, whose powers and exponentials cost as much as a few hundred multiply-adds
// of the solves (measured).
constexpr double kCovarianceCost = 250;

std::string count(double n) {
  return std::to_string(static_cast<long long>(std::min(std::round(n), 9e18)));
}

}  // namespace

void requireOfferedDetail(double detail) {
  if (detail > kLargestDetail)
    throw Error("the grid detail " + formatAnswerNumber(detail) + " is above " +
                formatAnswerNumber(kLargestDetail) +
                ", the most the program asks for: ask for less detail");
}

double krigingWork(double estimates, std::size_t points) {
  const double n = double(points) + 1;
  return estimates * n * (n + kCovarianceCost);
}

double dualKrigingWork(double estimates, std::size_t points) {
  return estimates * (double(points) + 1) * kCovarianceCost;
}

void requireBoundedWork(double operations, double estimates, std::size_t points) {
  if (!std::isfinite(operations))
    throw Error("the calculation cannot be counted: " + count(estimates) + " estimates from " +
                count(double(points)) + " data points");
}

}  // namespace calvian::calc
