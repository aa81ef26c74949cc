#include "platform/numeric/large_pages.h"

#include <gtest/gtest.h>

namespace calvian::num {
namespace {

// A helper started by the program inherits the program's setting; it must still get its own
// (the large heap steps), and a process already running with its setting must not restart.
TEST(AllocatorSettings, OwnItemsReplaceInheritedOnesAndOthersAreKept) {
  const std::string helper =
      "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:"
      "glibc.malloc.trim_threshold=1073741824:glibc.malloc.top_pad=67108864";
  struct Case {
    const char* inherited;
    bool largeSteps;
    std::string expected;
  } cases[] = {
      {"", false, "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=1", false, "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=1", true, helper},
      {helper.c_str(), true, helper},
      {"glibc.malloc.hugetlb=0:glibc.cpu.x86_shstk=on", false,
       "glibc.malloc.hugetlb=1:glibc.cpu.x86_shstk=on"},
      {"glibc.rtld.nns=8::glibc.malloc.top_pad=1:glibc.malloc.top_pad=2:", true,
       "glibc.rtld.nns=8:glibc.malloc.top_pad=67108864:glibc.malloc.hugetlb=1:"
       "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824"},
      // The program inheriting a helper's setting keeps the large steps it did not ask about.
      {helper.c_str(), false, helper},
  };
  for (const Case& c : cases) {
    const std::string got = withAllocatorSettings(c.inherited, c.largeSteps);
    EXPECT_EQ(got, c.expected) << c.inherited << " large steps " << c.largeSteps;
    EXPECT_EQ(withAllocatorSettings(got, c.largeSteps), got) << "a restart would repeat";
  }
}

}  // namespace
}  // namespace calvian::num
