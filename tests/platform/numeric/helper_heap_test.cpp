#include "platform/numeric/helper_heap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scoped_env.h"

namespace calvian::num {
namespace {

// The heap is warmed only under the setting the program gives its helpers, which keeps freed
// memory: not in a helper run by hand without it, nor under a setting of the user's own.
TEST(HelperHeap, TheSettingIsInEffectOnlyAsTheProgramGivesIt) {
  const struct {
    std::optional<std::string> tunables;
    bool inEffect;
  } cases[] = {{std::nullopt, false},
               {helperHeapSetting(), true},
               {"", false},
               {"glibc.malloc.hugetlb=0", false},
               {helperHeapSetting() + ":glibc.malloc.arena_max=2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tunables.value_or("unset"));
    const calvian::test::ScopedEnv env("GLIBC_TUNABLES", c.tunables);
    EXPECT_EQ(helperHeapSettingInEffect(), c.inEffect);
    warmHeap(std::size_t(40) << 20);  // harmless either way
  }
  EXPECT_NE(helperHeapSetting().find("glibc.malloc.hugetlb=1"), std::string::npos);
}

}  // namespace
}  // namespace calvian::num
