// Robust (minimum covariance determinant) line through points.
#include "calc/regression_service.h"
#include "calc/run_helper.h"

int main() {
  return calvian::calc::runHelper("tavrop-mcd", calvian::calc::answerRobustLine);
}
