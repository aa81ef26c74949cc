// Terrain profiles along a trace.
#include "calc/profile_service.h"
#include "calc/run_helper.h"

int main() {
  return calvian::calc::runHelper("tavrop-perfiles", calvian::calc::answerProfile);
}
