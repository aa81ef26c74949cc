#include "platform/graphics/object_table.h"

#include <algorithm>

namespace calvian::hg {

ObjectTable::Page& ObjectTable::lastPage() {
  if ((size_ >> kShift) == pages_.size()) pages_.emplace_back();
  return pages_.back();
}

bool ObjectTable::fits(Page& p, std::size_t k, std::uintptr_t at) {
  if (p.listed) return false;
  if (p.noneLive()) p.first = at - k * kSize;
  return at == p.first + k * kSize;
}

void ObjectTable::list(Page& p) {
  std::unique_ptr<Object*[]> listed;
  if (spareLists_.empty()) {
    listed = std::make_unique<Object*[]>(kPage);
  } else {
    listed = std::move(spareLists_.back());
    spareLists_.pop_back();
  }
  for (std::size_t k = 0; k < kPage; ++k) listed[k] = sideBySide(p, k);
  p.listed = std::move(listed);
  p.live = {};
  ++listedPages_;
}

void ObjectTable::append(Object* object) {
  if (object) {
    appendSideBySide(reinterpret_cast<std::byte*>(object), 1);
    return;
  }
  lastPage();
  ++size_;
}

void ObjectTable::appendSideBySide(std::byte* first, std::size_t count) {
  auto at = reinterpret_cast<std::uintptr_t>(first);
  while (count > 0) {
    Page& p = lastPage();
    const std::size_t k = size_ & (kPage - 1), n = std::min(count, kPage - k);
    if (fits(p, k, at)) {
      for (std::size_t j = k; j < k + n; ++j) p.live[j >> 6] |= std::uint64_t{1} << (j & 63);
    } else {
      if (!p.listed) list(p);
      for (std::size_t j = 0; j < n; ++j)
        p.listed[k + j] = reinterpret_cast<Object*>(at + j * kSize);
    }
    size_ += n;
    at += n * kSize;
    count -= n;
  }
}

void ObjectTable::reserve(std::size_t count) {
  const std::size_t pages = (size_ + count + kPage - 1) / kPage;
  if (pages > pages_.size()) reserveMore(pages_, pages - pages_.size());
}

void ObjectTable::readySideBySide(std::span<const std::pair<std::byte*, std::size_t>> runs) {
  std::size_t count = 0;
  for (const auto& run : runs) count += run.second;
  reserve(count);
  // The runs given in turn, as appendSideBySide gives them, with the state of the page each
  // serial falls in: listed, or holding a live object with its slot 0 at `first`.
  std::size_t serial = size_, lists = 0;
  bool listed = false, held = false;
  std::uintptr_t first = 0;
  if ((serial & (kPage - 1)) != 0) {
    const Page& p = pages_.back();
    listed = p.listed != nullptr;
    held = !listed && !p.noneLive();
    first = p.first;
  }
  for (const auto& [begin, n] : runs) {
    auto at = reinterpret_cast<std::uintptr_t>(begin);
    for (std::size_t left = n; left > 0;) {
      const std::size_t k = serial & (kPage - 1), m = std::min(left, kPage - k);
      if (k == 0) listed = held = false;
      if (!listed && !held) {
        first = at - k * kSize;
        held = true;
      } else if (!listed && at != first + k * kSize) {
        listed = true;
        ++lists;
      }
      serial += m;
      at += m * kSize;
      left -= m;
    }
  }
  spareLists_.reserve(lists);
  while (spareLists_.size() < lists) spareLists_.push_back(std::make_unique<Object*[]>(kPage));
}

Object* ObjectTable::release(std::size_t serial) {
  Page& p = pages_[serial >> kShift];
  const std::size_t k = serial & (kPage - 1);
  Object* object = at(serial);
  if (p.listed)
    p.listed[k] = nullptr;
  else
    p.live[k >> 6] &= ~(std::uint64_t{1} << (k & 63));
  return object;
}

}  // namespace calvian::hg
