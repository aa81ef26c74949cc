/*
 * Maps serial numbers to objects through pages of 256 slots, the high bits of a serial choosing
 * the page and the low eight the slot. Appending and putting first try to record an object as one
 * bit in its page; an address that breaks the even spacing turns the page into a list of
 * addresses. A page never goes back from a list to bits.
 */
#include "platform/graphics/object_table.h"

#include <algorithm>

namespace calvian::hg {

ObjectTable::Page& ObjectTable::lastPage() {
  if ((size_ >> kShift) == pages_.size()) pages_.emplace_back();
  return pages_.back();
}

bool ObjectTable::fits(Page& p, std::size_t k, std::uintptr_t at) {
  if (p.listed) return false;
  // With no live object to contradict it, the page takes its base from this one: an object for
  // slot 3 puts the base three object sizes below it.
  if (p.noneLive()) p.first = at - k * kSize;
  return at == p.first + k * kSize;
}

void ObjectTable::list(Page& p) {
  // The list is filled from the live bits before the page takes it, so a failed allocation leaves
  // the page as it was.
  auto listed = std::make_unique<Object*[]>(kPage);
  for (std::size_t k = 0; k < kPage; ++k) listed[k] = sideBySide(p, k);
  p.listed = std::move(listed);
  p.live = {};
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
    // A run is cut at page ends: with size_ at 250 and 10 objects, 6 fill slots 250 to 255 and 4
    // start the next page.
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

void ObjectTable::appendEmpty(std::size_t count) {
  reserve(count);
  while (count > 0) {
    lastPage();
    const std::size_t n = std::min(count, kPage - (size_ & (kPage - 1)));
    size_ += n;
    count -= n;
  }
}

void ObjectTable::put(std::size_t serial, Object* object) {
  Page& p = pages_[serial >> kShift];
  const std::size_t k = serial & (kPage - 1);
  const auto at = reinterpret_cast<std::uintptr_t>(object);
  if (fits(p, k, at)) {
    p.live[k >> 6] |= std::uint64_t{1} << (k & 63);
    return;
  }
  if (!p.listed) list(p);
  p.listed[k] = object;
}

void ObjectTable::reserve(std::size_t count) {
  const std::size_t pages = (size_ + count + kPage - 1) / kPage;
  if (pages > pages_.size()) reserveMore(pages_, pages - pages_.size());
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
