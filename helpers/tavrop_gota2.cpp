// Drop and bubble paths by fourth-order (Runge-Kutta) steps along the steepest slope.
#include "calc/drop_service.h"
#include "calc/run_helper.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  using namespace calvian::calc;
  return runHelper("tavrop-gota2", [](RequestReader& request, ProgressReport& progress) {
    return answerDropPath(DropAlgorithm::FourthOrder, request, progress);
  });
}
