// Variogram fitting with model choice by cross-validation.
#include "calc/run_helper.h"
#include "calc/variogram_fit_service.h"
#include "platform/numeric/freed_memory.h"

int main() {
  calvian::num::limitAllocatorArenas();
  return calvian::calc::runHelper("tavrop_mlcv", calvian::calc::answerVariogramFit);
}
