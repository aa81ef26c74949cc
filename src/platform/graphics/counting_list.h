#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace calvian::hg {

// A list of 32-bit numbers most of which count up by one from place to place (the serial numbers
// and ranks of an import's points), in pages of 256: a page that counts up keeps only its first
// number, any other page keeps them all, so that a survey's points cost a few bytes a page
// instead of four bytes each.
class CountingList {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  CountingList() = default;
  explicit CountingList(std::span<const std::uint32_t> numbers) : size_(numbers.size()) {
    pages_.resize((size_ + kPage - 1) / kPage);
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      const std::size_t begin = p * kPage, count = std::min(kPage, size_ - begin);
      const std::uint64_t first = numbers[begin];
      bool counts = true;
      for (std::size_t k = 1; k < count && counts; ++k) counts = numbers[begin + k] == first + k;
      pages_[p] = {numbers[begin], kCounts};
      if (!counts) list(p, numbers.subspan(begin, count));
    }
  }

  std::size_t size() const { return size_; }
  std::uint32_t operator[](std::size_t place) const {
    const Page& p = pages_[place >> kShift];
    const std::size_t k = place & (kPage - 1);
    return p.listed == kCounts ? p.first + static_cast<std::uint32_t>(k)
                               : listed_[std::size_t{p.listed} * kPage + k];
  }
  // Gives `place` the number `n`: a page that no longer counts up lists its numbers.
  void set(std::size_t place, std::uint32_t n) {
    const std::size_t p = place >> kShift, k = place & (kPage - 1);
    if (pages_[p].listed == kCounts) {
      if (n == std::uint64_t{pages_[p].first} + k) return;
      std::uint32_t numbers[kPage];
      for (std::size_t j = 0; j < kPage; ++j)
        numbers[j] = pages_[p].first + static_cast<std::uint32_t>(j);
      list(p, numbers);
    }
    listed_[std::size_t{pages_[p].listed} * kPage + k] = n;
  }
  // The place of `n` in a list of distinct numbers in increasing order, or npos.
  std::size_t find(std::uint32_t n) const {
    auto it = std::upper_bound(pages_.begin(), pages_.end(), n,
                               [](std::uint32_t v, const Page& p) { return v < p.first; });
    if (it == pages_.begin()) return npos;
    --it;
    const std::size_t begin = static_cast<std::size_t>(it - pages_.begin()) * kPage,
                      count = std::min(kPage, size_ - begin);
    if (it->listed == kCounts) return n - it->first < count ? begin + (n - it->first) : npos;
    const auto first = listed_.begin() + static_cast<std::ptrdiff_t>(it->listed * kPage),
               last = first + static_cast<std::ptrdiff_t>(count);
    const auto at = std::lower_bound(first, last, n);
    return at != last && *at == n ? begin + static_cast<std::size_t>(at - first) : npos;
  }

 private:
  static constexpr std::size_t kShift = 8, kPage = std::size_t{1} << kShift;
  static constexpr std::uint32_t kCounts = std::numeric_limits<std::uint32_t>::max();
  struct Page {
    std::uint32_t first;   // its first number
    std::uint32_t listed;  // kCounts, or which of the listed pages holds its numbers
  };
  std::vector<Page> pages_;
  std::vector<std::uint32_t> listed_;  // the listed pages' numbers, kPage places each
  std::size_t size_ = 0;

  // Page p lists `numbers` (its places' numbers, as many as it holds).
  void list(std::size_t p, std::span<const std::uint32_t> numbers) {
    const std::size_t at = listed_.size();
    listed_.resize(at + kPage);
    std::copy(numbers.begin(), numbers.end(), listed_.begin() + static_cast<std::ptrdiff_t>(at));
    pages_[p].listed = static_cast<std::uint32_t>(at / kPage);
  }
};

}  // namespace calvian::hg
