// Opening a saved object tree (jobs and 3-D documents): any bytes either load or throw
// calvian::Error; what loaded is deleted again so that every run starts from an empty root.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/hg_file.h"
#include "platform/graphics/world.h"
#include "platform/value/error.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The console lines of a damaged file are not wanted on the fuzzer's output.
  calvian::hg::setConsoleSink([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = calvian::fuzz::scratchFile("input.mat", data, size);
  calvian::hg::ScopedWorld world;
  try {
    const calvian::hg::Handle top = calvian::hg::hgload(file);
    calvian::hg::deleteObject(top);
  } catch (const calvian::Error&) {
  }
  return 0;
}
