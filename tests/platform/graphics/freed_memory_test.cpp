// Memory freed by long work goes back to the system, with the allocator the program runs with.
#include "platform/numeric/freed_memory.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/graphics/callback.h"
#include "platform/graphics/callback_runner.h"
#include "platform/graphics/world.h"

namespace calvian::hg {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kChurned = 256 * kMiB;
// Of what was freed, the allocator keeps a good part at once; at least this much goes back.
constexpr std::size_t kGivenBack = 32 * kMiB;

std::size_t residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%lu %lu", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Takes `bytes` in blocks of a few hundred kilobytes, writes every page, and frees them all, as
// the columns of an import are freed once their points are made.
void churn(std::size_t bytes) {
  constexpr std::size_t kBlock = 384 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks;
  for (std::size_t taken = 0; taken < bytes; taken += kBlock) {
    blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
    for (std::size_t at = 0; at < kBlock; at += 4096) blocks.back()[at] = 1;
  }
}

// Only the program's own allocator keeps freed pages long enough to show the difference.
bool runsWithTheProgramsAllocator() {
  return dlsym(RTLD_DEFAULT, "mallctl") != nullptr;
}

TEST(FreedMemory, GoesBackToTheSystemWhenAsked) {
  if (!runsWithTheProgramsAllocator()) GTEST_SKIP() << "not linked with the program's allocator";
  churn(kChurned);
  const std::size_t kept = residentBytes();
  num::returnFreedMemory();
  EXPECT_GT(kept, residentBytes() + kGivenBack);
}

TEST(FreedMemory, GoesBackWhenALongActionEnds) {
  if (!runsWithTheProgramsAllocator()) GTEST_SKIP() << "not linked with the program's allocator";
  ScopedWorld world;
  std::size_t kept = 0;
  const Callback action = Callback::bound([&](const CallContext&) {
    churn(kChurned);
    kept = residentBytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));  // a long action
  });
  runCallbackValue(action, kRoot);
  EXPECT_GT(kept, residentBytes() + kGivenBack);
}

}  // namespace
}  // namespace calvian::hg
