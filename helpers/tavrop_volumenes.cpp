// Volumes, cuts and cut areas of the terrain against a reference over a region.
#include "calc/run_helper.h"
#include "calc/volume_service.h"

int main() {
  return calvian::calc::runHelper("tavrop-volumenes", calvian::calc::answerVolumes);
}
