#include "platform/numeric/helper_heap.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/numeric/parallel_for.h"

namespace calvian::num {

const std::string& helperHeapSetting() {
  static const std::string setting =
      "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:"
      "glibc.malloc.trim_threshold=1073741824:glibc.malloc.top_pad=67108864";
  return setting;
}

bool helperHeapSettingInEffect() {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  return tunables && tunables == helperHeapSetting();
}

void warmHeap(std::size_t bytes) {
  if (!helperHeapSettingInEffect()) return;
  // Pieces below the size the allocator maps on its own (the setting's mmap_threshold), so that
  // they come from the heap and return to it; one write per page is enough to bring a page in.
  constexpr std::size_t kPiece = std::size_t(16) << 20, kPage = 4096;
  std::vector<std::unique_ptr<char[]>> pieces;
  for (std::size_t taken = 0; taken < bytes; taken += kPiece) {
    char* piece = new (std::nothrow) char[kPiece];
    if (!piece) break;
    pieces.emplace_back(piece);
  }
  parallelFor(pieces.size(), [&](std::size_t k) {
    volatile char* page = pieces[k].get();
    for (std::size_t at = 0; at < kPiece; at += kPage) page[at] = 0;
  });
}

}  // namespace calvian::num
