// Contour lines and terrain grids by triangulation or kriging.
#include "calc/contour_service.h"
#include "calc/run_helper.h"

int main() {
  return calvian::calc::runHelper("tavrop", calvian::calc::answerContours);
}
