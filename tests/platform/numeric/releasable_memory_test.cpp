#include "platform/numeric/releasable_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace calvian::num {
namespace {

// Memory mapped on its own and given back from its back, its front, or both until nothing is
// left, keeps what is not given back and goes without fault; a small block from the heap too.
TEST(ReleasableMemory, GivenBackFromEitherEndKeepsTheRestAndGoesCleanly) {
  constexpr std::size_t kBytes = std::size_t{9} << 20;
  setReleasableMappingBytes(4096);
  for (int way = 0; way < 4; ++way) {
    SCOPED_TRACE(way);
    ReleasableMemory m(kBytes);
    std::memset(m.begin(), 7, kBytes);
    std::byte* const middle = m.begin() + kBytes / 2;
    if (way == 0 || way == 2) m.releaseAfter(middle);
    if (way == 1 || way == 2) m.releaseBefore(middle, 0);
    if (way == 3) {
      m.releaseAfter(m.begin());
      m.releaseBefore(m.begin() + kBytes, 0);
    }
    if (way < 3) {
      EXPECT_EQ(middle[0], std::byte{7});
      EXPECT_EQ(middle[-1], std::byte{7});
    }
  }
  setReleasableMappingBytes(std::size_t{32} << 20);
  ReleasableMemory small(1000);
  small.releaseAfter(small.begin());
  small.releaseBefore(small.begin() + 1000, 0);
  std::memset(small.begin(), 1, 1000);
  EXPECT_EQ(small.begin()[999], std::byte{1});
}

}  // namespace
}  // namespace calvian::num
