#include "calc/warm_heap.h"

#include <memory>
#include <new>
#include <vector>

#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

void warmHeap(std::size_t bytes) {
  // Pieces below the size the allocator maps on its own, so that they come from the heap and
  // return to it; one write per page is enough to bring a page in.
  constexpr std::size_t kPiece = std::size_t(16) << 20, kPage = 4096;
  std::vector<std::unique_ptr<char[]>> pieces;
  for (std::size_t taken = 0; taken < bytes; taken += kPiece) {
    char* piece = new (std::nothrow) char[kPiece];
    if (!piece) break;
    pieces.emplace_back(piece);
  }
  num::parallelFor(pieces.size(), [&](std::size_t k) {
    volatile char* page = pieces[k].get();
    for (std::size_t at = 0; at < kPiece; at += kPage) page[at] = 0;
  });
}

}  // namespace calvian::calc
