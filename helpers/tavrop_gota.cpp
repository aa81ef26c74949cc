// Drop and bubble paths by the heuristic walk: the lowest (highest) of 16 points around.
#include "calc/drop_service.h"
#include "calc/run_helper.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  using namespace calvian::calc;
  return runHelper("tavrop-gota", [](RequestReader& request, ProgressReport& progress) {
    return answerDropPath(DropAlgorithm::Heuristic, request, progress);
  });
}
