/*
 * Checks that the memory available to a calculation follows the process's address-space limit, and
 * that the estimates for surfaces and contours grow as expected. The first test lowers RLIMIT_AS
 * for the whole process, takes its readings under that limit, then puts the old one back before
 * judging them.
 */
#include "calc/memory_budget.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "platform/value/error.h"

namespace calvian::calc {
namespace {

double addressSpaceInUse() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stod(line.substr(7)) * 1024;
  return 0;
}

TEST(MemoryBudget, AnAddressSpaceLimitBoundsWhatIsAvailable) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
  const double inUse = addressSpaceInUse();
  ASSERT_GT(inUse, 0);
  rlimit capped = old;
  // Leaves 4 GiB above the present use, so the 6 GiB request below cannot fit unless the allocator
  // holds 2 GiB free.
  capped.rlim_cur = rlim_t(inUse) + (rlim_t(4) << 30);
  if (old.rlim_max != RLIM_INFINITY && capped.rlim_cur > old.rlim_max) GTEST_SKIP();
  ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
  // What the allocator holds free is reused before the address space grows, so it is available
  // beside what the limit leaves.
  const double heldFree = double(mallinfo2().fordblks);
  const double available = availableMemory();
  std::string refusal;
  try {
    requireMemory(6.0 * (1 << 30));
  } catch (const Error& e) {
    refusal = e.what();
  }
  setrlimit(RLIMIT_AS, &old);

  EXPECT_GT(available, 0);
  EXPECT_LE(available, 4.0 * (1 << 30) + heldFree);
  // 6 GiB divided by 2^20 bytes gives the 6144 MB of the message.
  EXPECT_EQ(refusal.rfind("the calculation needs about 6144 MB of memory and only ", 0), 0u)
      << refusal;
  EXPECT_NO_THROW(requireMemory(1 << 20));
}

TEST(MemoryBudget, KrigingGrowsWithTheSquareOfThePoints) {
  EXPECT_GT(surfaceMemory(true, 10000), 2.0e9);
  EXPECT_LT(surfaceMemory(true, 100), 1.0e6);
  EXPECT_LT(surfaceMemory(false, 10000), 1.0e7);
  EXPECT_GT(contourGridMemory(true, 2.4e7), contourGridMemory(false, 2.4e7));
  EXPECT_GT(contourPointsMemory(true, 10000), contourPointsMemory(false, 10000));
}

}  // namespace
}  // namespace calvian::calc
