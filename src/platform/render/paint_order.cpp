/*
 * Finds children by position in a list where one entry may stand for many. entries_ and starts_
 * run in parallel and size_ is the sum of the counts, so each start equals the previous start plus
 * the previous count. Lookups search starts_, and edits must change the three members together to
 * keep that sum true.
 */
#include "platform/render/paint_order.h"

namespace calvian::render {

// Needs k below size_: with no entries the subtraction would wrap. For starts 0, 1, 6 and k = 4,
// the search stops at 6, giving entry 1.
std::size_t PaintOrder::entryAt(std::size_t k) const {
  // The last entry starting at or before k.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), k);
  return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

ChildSlot PaintOrder::operator[](std::size_t k) const {
  const std::size_t e = entryAt(k);
  const Entry& entry = entries_[e];
  if (entry.count == 1) return entry.slot;
  const auto m = entry.slot.member + static_cast<std::uint32_t>(k - starts_[e]);
  return {entry.slot.group->handle(m), nullptr, entry.slot.group, m};
}

void PaintOrder::push_back(const ChildSlot& slot) {
  entries_.push_back({slot, 1});
  starts_.push_back(size_);
  ++size_;
}

void PaintOrder::appendRun(PointGroup* group, std::uint32_t from, std::uint32_t to) {
  // An empty run would give two entries the same start.
  if (from >= to) return;
  entries_.push_back({{group->handle(from), nullptr, group, from}, to - from});
  starts_.push_back(size_);
  size_ += to - from;
}

std::size_t PaintOrder::findFromTop(hg::Handle h, std::size_t reach) const {
  const std::size_t lowest = size_ - std::min(reach, size_);
  // Entry by entry: a run of a group's members is asked for h once.
  for (std::size_t e = entries_.size(); e-- > 0 && starts_[e] + entries_[e].count > lowest;) {
    const Entry& entry = entries_[e];
    std::size_t k = size_;
    // The group answers for its whole membership, so a member found outside this run does not
    // count here.
    if (entry.count == 1) {
      if (entry.slot.handle == h) k = starts_[e];
    } else if (const std::int64_t m = entry.slot.group->find(h);
               m >= entry.slot.member && m < std::int64_t{entry.slot.member} + entry.count) {
      k = starts_[e] + static_cast<std::size_t>(m - entry.slot.member);
    }
    if (k < size_) return k >= lowest ? k : size_;
  }
  return size_;
}

void PaintOrder::truncate(std::size_t n) {
  if (n >= size_) return;
  if (n == 0) {
    entries_.clear();
    starts_.clear();
    size_ = 0;
    return;
  }
  const std::size_t e = entryAt(n - 1);
  entries_.resize(e + 1);
  starts_.resize(e + 1);
  // With starts 0, 1, 6 and n = 4, the run at 1 keeps 3 members.
  entries_[e].count = static_cast<std::uint32_t>(n - starts_[e]);
  size_ = n;
}

void PaintOrder::erase(std::size_t k) {
  if (k >= size_) return;
  const std::size_t e = entryAt(k);
  Entry& entry = entries_[e];
  const auto at = static_cast<std::uint32_t>(k - starts_[e]);
  if (entry.count == 1) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(e));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(e));
  } else if (at == 0 || at + 1 == entry.count) {
    // The first or last member of a run: the run shortens.
    if (at == 0) {
      ++entry.slot.member;
      // A run cut to one member is answered from its stored handle, which must therefore follow
      // the first member.
      entry.slot.handle = entry.slot.group->handle(entry.slot.member);
      ++starts_[e];
    }
    --entry.count;
  } else {
    // A member inside a run: the run splits around it.
    Entry after = entry;
    after.slot.member += at + 1;
    after.slot.handle = after.slot.group->handle(after.slot.member);
    after.count = entry.count - at - 1;
    entry.count = at;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(e) + 1, after);
    // Erasing position 3 of members 10 to 14 starting at 1 leaves 10, 11 and 13, 14; the second
    // part starts at 4 until the loop below makes it 3.
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(e) + 1, k + 1);
  }
  // Every child after k moves down one place.
  for (std::size_t i = e; i < starts_.size(); ++i)
    if (starts_[i] > k) --starts_[i];
  --size_;
}

}  // namespace calvian::render
