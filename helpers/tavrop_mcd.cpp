// Robust (minimum covariance determinant) line through points.
#include "calc/regression_service.h"
#include "calc/run_helper.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  return calvian::calc::runHelper("tavrop-mcd", calvian::calc::answerRobustLine);
}
