#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/render/point_group.h"

namespace calvian::render {

class DrawnItem;

// A child of an axes and the slot holding its cached item: empty until first painted and
// emptied again when the object changes. A member of a group of points has no slot: the group
// draws it, or the group's own item for it once it left.
struct ChildSlot {
  hg::Handle handle = hg::kRoot;
  std::unique_ptr<DrawnItem>* item = nullptr;
  PointGroup* group = nullptr;
  std::uint32_t member = 0;
};

// The children of an axes in paint order, oldest first. A run of a group's members takes one
// entry however long it is, so a plan of many points costs a few entries; every other child
// takes one. Children are counted one by one: position k is the k-th child painted.
class PaintOrder {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  ChildSlot operator[](std::size_t k) const;
  hg::Handle handle(std::size_t k) const { return (*this)[k].handle; }

  void push_back(const ChildSlot& slot);
  // Appends members [from, to) of a group, in their order.
  void appendRun(PointGroup* group, std::uint32_t from, std::uint32_t to);
  // The place of h among the last `reach` children, looked for from the top; size() when it is
  // not there.
  std::size_t findFromTop(hg::Handle h, std::size_t reach) const;
  // Keeps the first n children.
  void truncate(std::size_t n);
  void erase(std::size_t k);

  // Calls f(k, slot) for each child k in [from, to), in order.
  template <class F>
  void forEach(std::size_t from, std::size_t to, F&& f) const {
    forEachEntry(from, to, [&](std::size_t k, const ChildSlot& first, std::uint32_t count) {
      if (count == 1) return f(k, first);
      for (std::uint32_t i = 0; i < count; ++i)
        f(k + i,
          ChildSlot{first.group->handle(first.member + i), nullptr, first.group, first.member + i});
    });
  }

  // Calls f(k, first, count) for each entry's part within [from, to): the child at k and, for a
  // run, the `count` members from first.member on.
  template <class F>
  void forEachEntry(std::size_t from, std::size_t to, F&& f) const {
    to = std::min(to, size_);
    if (from >= to) return;
    for (std::size_t e = entryAt(from); e < entries_.size() && starts_[e] < to; ++e) {
      const Entry& entry = entries_[e];
      const std::size_t begin = std::max(from, starts_[e]);
      const std::size_t end = std::min(to, starts_[e] + entry.count);
      ChildSlot first = entry.slot;
      if (entry.count > 1 || begin != starts_[e]) {
        first.member += static_cast<std::uint32_t>(begin - starts_[e]);
        first.handle = first.group->handle(first.member);
      }
      f(begin, first, static_cast<std::uint32_t>(end - begin));
    }
  }

 private:
  struct Entry {
    ChildSlot slot;  // of a run: the group and its first member
    std::uint32_t count = 1;
  };
  std::vector<Entry> entries_;
  std::vector<std::size_t> starts_;  // position of each entry's first child
  std::size_t size_ = 0;

  std::size_t entryAt(std::size_t k) const;
};

}  // namespace calvian::render
