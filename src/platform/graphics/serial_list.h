#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace calvian::hg {

// Serial numbers in increasing order, most of them one after another (the points of an import),
// in pages of 256: a page whose serials follow one another keeps only its first, any other page
// keeps them all, so that a survey's points cost a few bytes a page instead of four bytes each.
class SerialList {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  SerialList() = default;
  // `sorted` holds distinct serial numbers in increasing order.
  explicit SerialList(std::span<const std::uint32_t> sorted) : size_(sorted.size()) {
    pages_.resize((size_ + kPage - 1) / kPage);
    std::size_t listedPages = 0;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
      const std::size_t begin = p * kPage, count = std::min(kPage, size_ - begin);
      // Distinct and increasing: they follow one another when they span no more than their count.
      const bool run = sorted[begin + count - 1] - sorted[begin] == count - 1;
      pages_[p] = {sorted[begin], run ? kRun : static_cast<std::uint32_t>(listedPages++)};
    }
    listed_.resize(listedPages * kPage);
    for (std::size_t p = 0; p < pages_.size(); ++p)
      if (pages_[p].listed != kRun) {
        const std::size_t begin = p * kPage, count = std::min(kPage, size_ - begin);
        std::copy_n(sorted.begin() + static_cast<std::ptrdiff_t>(begin), count,
                    listed_.begin() + static_cast<std::ptrdiff_t>(pages_[p].listed * kPage));
      }
  }

  std::size_t size() const { return size_; }
  std::uint32_t operator[](std::size_t place) const {
    const Page& p = pages_[place >> kShift];
    const std::size_t k = place & (kPage - 1);
    return p.listed == kRun ? p.first + static_cast<std::uint32_t>(k)
                            : listed_[std::size_t{p.listed} * kPage + k];
  }
  // The place of `serial`, or npos.
  std::size_t find(std::uint32_t serial) const {
    auto it = std::upper_bound(pages_.begin(), pages_.end(), serial,
                               [](std::uint32_t s, const Page& p) { return s < p.first; });
    if (it == pages_.begin()) return npos;
    --it;
    const std::size_t begin = static_cast<std::size_t>(it - pages_.begin()) * kPage,
                      count = std::min(kPage, size_ - begin);
    if (it->listed == kRun) return serial - it->first < count ? begin + (serial - it->first) : npos;
    const auto first = listed_.begin() + static_cast<std::ptrdiff_t>(it->listed * kPage),
               last = first + static_cast<std::ptrdiff_t>(count);
    const auto at = std::lower_bound(first, last, serial);
    return at != last && *at == serial ? begin + static_cast<std::size_t>(at - first) : npos;
  }

 private:
  static constexpr std::size_t kShift = 8, kPage = std::size_t{1} << kShift;
  static constexpr std::uint32_t kRun = std::numeric_limits<std::uint32_t>::max();
  struct Page {
    std::uint32_t first;   // its first serial number
    std::uint32_t listed;  // kRun, or which of the listed pages holds its serials
  };
  std::vector<Page> pages_;
  std::vector<std::uint32_t> listed_;  // the listed pages' serial numbers, kPage places each
  std::size_t size_ = 0;
};

}  // namespace calvian::hg
