// Contour lines and terrain grids by triangulation or kriging.
#include "calc/contour_service.h"
#include "calc/run_helper.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  return calvian::calc::runHelper("tavrop", calvian::calc::answerContours);
}
