// Drop and bubble paths by first-order (Euler) steps along the steepest slope.
#include "calc/drop_service.h"
#include "calc/run_helper.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  using namespace calvian::calc;
  return runHelper("tavrop-gota1", [](RequestReader& request, ProgressReport& progress) {
    return answerDropPath(DropAlgorithm::FirstOrder, request, progress);
  });
}
