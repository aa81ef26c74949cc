#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/object.h"

namespace calvian::hg {

// Internal to the graphics model: a world's live objects by serial number, in pages of 256
// serials. Objects made one after another mostly lie side by side in memory in the order of their
// serials, so a page whose objects all lie so keeps only where its first serial's object lies and
// which of its serials are live: 48 bytes for 256 objects, where a list of their addresses takes
// 2 KB. A page whose objects lie apart lists their addresses. A batch's rows (BatchRows) hold
// no object here: a row with a record keeps it in its batch. The table does not own the objects.
class ObjectTable {
 public:
  // The serials given so far: [0, size()).
  std::size_t size() const { return size_; }

  // The live object of `serial`, which is below size(), or nullptr.
  Object* at(std::size_t serial) const {
    const Page& p = pages_[serial >> kShift];
    const std::size_t k = serial & (kPage - 1);
    return p.listed ? p.listed[k] : sideBySide(p, k);
  }

  // Gives the next serial to `object`, or to no object (nullptr). Nothing changes when it throws.
  void append(Object* object);
  // Gives the next `count` serials to the objects that lie side by side from `first` on.
  void appendSideBySide(std::byte* first, std::size_t count);
  // Gives the next `count` serials to no object.
  void appendEmpty(std::size_t count);
  // Gives `object` the slot of `serial` (below size()), which holds none.
  void put(std::size_t serial, Object* object);
  // Room for `count` more serials.
  void reserve(std::size_t count);
  // Empties the slot of `serial` (below size()) and returns the object it held, or nullptr.
  Object* release(std::size_t serial);

 private:
  static constexpr std::size_t kShift = 8, kPage = std::size_t{1} << kShift;
  static constexpr std::uintptr_t kSize = sizeof(Object);
  struct Page {
    // The addresses of the page's objects, or nullptr while they lie side by side from `first`.
    std::unique_ptr<Object*[]> listed;
    std::uintptr_t first = 0;
    std::array<std::uint64_t, kPage / 64> live{};  // while not listed

    bool noneLive() const {
      for (std::uint64_t w : live)
        if (w) return false;
      return true;
    }
  };
  std::vector<Page> pages_;
  std::size_t size_ = 0;

  // The object of slot k of a page that is not listed, or nullptr.
  static Object* sideBySide(const Page& p, std::size_t k) {
    return (p.live[k >> 6] >> (k & 63)) & 1 ? reinterpret_cast<Object*>(p.first + k * kSize)
                                            : nullptr;
  }
  // The last page, with room for the next serial.
  Page& lastPage();
  // Whether an object at `at` can take slot k of `p` by its place alone; a page without a live
  // object takes its place from it.
  static bool fits(Page& p, std::size_t k, std::uintptr_t at);
  // Turns `p` into a page that lists its objects' addresses.
  void list(Page& p);
};

}  // namespace calvian::hg
