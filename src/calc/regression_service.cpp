#include "calc/regression_service.h"

#include <Eigen/Eigenvalues>
#include <string>
#include <vector>

#include "calc/data_points.h"
#include "calc/fast_mcd.h"
#include "calc/memory_budget.h"
#include "calc/regression_line.h"
#include "calc/value_range.h"

namespace calvian::calc {

namespace {

// The copies, subsets and distances a line fit keeps per point.
constexpr double kRegressionPointBytes = 200;

struct PlanePoints {
  std::vector<double> x, y;
};

PlanePoints readPlanePoints(RequestReader& request) {
  PlanePoints p{request.vector("X"), request.vector("Y")};
  if (p.x.size() != p.y.size())
    throw RequestError("malformed request: X and Y have " + std::to_string(p.x.size()) + " and " +
                       std::to_string(p.y.size()) + " elements");
  if (p.x.empty()) throw RequestError("malformed request: there are no points to fit a line to");
  requireFinite(p.x, "X");
  requireFinite(p.y, "Y");
  requireCoordinatesInRange(p.x, "X");
  requireCoordinatesInRange(p.y, "Y");
  return p;
}

void writeEnds(AnswerWriter& answer, const RegressionLine& line) {
  const double ends[] = {line.start[0], line.end[0], line.start[1], line.end[1]};
  requireFiniteResult(ends, "a line end");
  answer.block(2, 2, ends);
}

}  // namespace

AnswerWriter answerTotalLeastSquares(RequestReader& request, ProgressReport&) {
  const PlanePoints p = readPlanePoints(request);
  requireMemory(kRegressionPointBytes * double(p.x.size()));
  const RegressionLine line = totalLeastSquaresLine(p.x, p.y);
  AnswerWriter answer;
  writeEnds(answer, line);
  const double abc[] = {line.A, line.B, line.C};
  requireFiniteResult(abc, "a line coefficient");
  answer.row(abc);
  return answer;
}

AnswerWriter answerRobustLine(RequestReader& request, ProgressReport&) {
  const PlanePoints p = readPlanePoints(request);
  requireMemory(kRegressionPointBytes * double(p.x.size()));
  const RobustFit fit = fastMcd(p.x, p.y);
  Eigen::Vector2d along(1, 0);
  if (!fit.scatter.isZero(0)) {
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eigen;
    eigen.computeDirect(fit.scatter);
    along = eigen.eigenvectors().col(1);
  }
  RegressionLine line =
      lineThrough(fit.centre(0), fit.centre(1), along(0), along(1), p.x, p.y, fit.inliers);
  if (p.x.size() == 2) exactEnds(line, p.x, p.y);
  AnswerWriter answer;
  writeEnds(answer, line);
  const double centre[] = {fit.centre(0), fit.centre(1)};
  requireFiniteResult(centre, "a line centre");
  answer.row(centre);
  return answer;
}

}  // namespace calvian::calc
