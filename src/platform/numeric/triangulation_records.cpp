#include "platform/numeric/triangulation_records.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace calvian::num::detail {

void RecordRoom::readyAhead(std::size_t from, std::size_t to) {
  const std::size_t middle = std::clamp(size() - backBytes_, from, to);
  const auto lead = [](std::size_t left) { return std::min(std::size_t(64) << 20, left / 2); };
  // A slice is at most half the lead, so that the next one can be made ready while the blocks
  // taken are still a slice away from it, however small the part (at a million points the
  // vertex records' part is smaller than 16 MB slices would need).
  const auto slice = [](std::size_t lead, std::size_t left) {
    return std::min({std::size_t(16) << 20, std::max(kLeastReadied, lead / 2), left});
  };
  std::size_t front = from, back = to;
  while (front < middle || back > middle) {
    const unsigned seen = moves_.load(std::memory_order_acquire);
    if (settled_.load()) return;
    const std::size_t used = std::min(used_.load(std::memory_order_relaxed), middle);
    const std::size_t taken = std::max(back_.load(std::memory_order_relaxed), middle);
    bool readied = false;
    if (const std::size_t n = slice(lead(middle - used), middle - front);
        front < middle && front + n <= used + lead(middle - used)) {
      readyPages(begin() + front, n);
      front += n;
      readied = true;
    }
    if (const std::size_t n = slice(lead(taken - middle), back - middle);
        back > middle && back - n + lead(taken - middle) >= taken) {
      back -= n;
      readyPages(begin() + back, n);
      readied = true;
    }
    if (!readied) moves_.wait(seen, std::memory_order_acquire);
  }
}

}  // namespace calvian::num::detail
