// Volumes, cuts and cut areas of the terrain against a reference over a region.
#include "calc/run_helper.h"
#include "calc/volume_service.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  return calvian::calc::runHelper("tavrop-volumenes", calvian::calc::answerVolumes);
}
