// Terrain profiles along a trace.
#include "calc/profile_service.h"
#include "calc/run_helper.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  return calvian::calc::runHelper("tavrop-perfiles", calvian::calc::answerProfile);
}
