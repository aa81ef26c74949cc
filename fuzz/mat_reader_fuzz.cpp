// The .mat reader into values: any bytes either load or throw calvian::Error.
#include <cstddef>
#include <cstdint>

#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "scratch_file.h"
#include "value_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = calvian::fuzz::scratchFile("input.mat", data, size);
  try {
    for (const auto& [name, value] : calvian::val::loadMat(file)) calvian::fuzz::walkValue(value);
  } catch (const calvian::Error&) {
  }
  return 0;
}
