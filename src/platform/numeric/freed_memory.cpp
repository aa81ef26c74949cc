#include "platform/numeric/freed_memory.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>

namespace calvian::num {

void returnFreedMemory() {
  // jemalloc, when the process runs with it, is found by its control entry; its arenas are
  // purged all at once (4096 names every arena). The C library's trim does nothing to them.
  using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
  static const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
  if (control) {
    control("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    return;
  }
  malloc_trim(0);
}

}  // namespace calvian::num
