// The helpers and the program cap the C library allocator's heaps before any thread starts: the
// threads of the pool then share them instead of taking a heap (and its 64 MB of address space)
// each.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/numeric/freed_memory.h"

namespace calvian::num {
namespace {

// The allocator's heaps, as malloc_info lists them.
int heapCount() {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return -1;
  malloc_info(0, out);
  std::fclose(out);
  int heaps = 0;
  for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++heaps;
  std::free(text);
  return heaps;
}

// Sixteen threads that each allocate while all the others hold what they allocated: without a
// cap each of them gets a heap of its own. Exits with 0 when the heaps stay within the cap,
// else with 10 + their count.
[[noreturn]] void allocateOnManyThreads() {
  constexpr int kThreads = 16;
  std::latch allocated(kThreads), done(1);
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&] {
      void* volatile block = std::malloc(4096 + 64 * 1024);
      allocated.count_down();
      done.wait();
      std::free(block);
    });
  }
  allocated.wait();
  const int heaps = heapCount();
  done.count_down();
  for (std::thread& t : threads) t.join();
  std::exit(heaps >= 1 && heaps <= kAllocatorArenas ? 0 : 10 + heaps);
}

TEST(AllocatorArenas, ThreadsShareTheCappedHeaps) {
  if (dlsym(RTLD_DEFAULT, "mallctl") != nullptr) GTEST_SKIP() << "jemalloc keeps arenas of its own";
  // A fresh process: the heaps this one's threads made are not undone by the cap.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        limitAllocatorArenas();
        allocateOnManyThreads();
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace calvian::num
