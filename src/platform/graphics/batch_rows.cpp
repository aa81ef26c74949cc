#include "platform/graphics/batch_rows.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <unordered_map>

#include "platform/graphics/model.h"
#include "platform/graphics/world.h"

namespace calvian::hg {

BatchRows::BatchRows(Type type, HandleSerial parent, std::size_t first, std::size_t count)
    : type_(type), parent_(parent), first_(first) {
  state_.assign(count, kLive | kVisible);
  lookOf_.assign(count, 0);
  looks_.emplace_back();
  live_ = count;
}

BatchRows::~BatchRows() = default;

void BatchRows::setPartRows(std::size_t partRows) {
  partShift_ = static_cast<std::size_t>(std::countr_zero(partRows));
  text_.resize((count() + partRows - 1) / partRows);
  ends_.resize(count());
}

void BatchRows::setPart(std::size_t k, std::string text, std::vector<std::uint32_t> ends) {
  std::copy(ends.begin(), ends.end(), ends_.begin() + static_cast<std::ptrdiff_t>(k << partShift_));
  text.shrink_to_fit();
  text_[k] = std::move(text);
}

void BatchRows::keep(std::size_t n) {
  live_ -= count() - n;
  state_.resize(n);
  state_.shrink_to_fit();
  lookOf_.resize(n);
  lookOf_.shrink_to_fit();
  if (!ends_.empty()) {
    ends_.resize(n);
    ends_.shrink_to_fit();
    text_.resize((n + (std::size_t{1} << partShift_) - 1) >> partShift_);
  }
}

void BatchRows::dropTables() {
  tables_.clear();
}

TableSlot& BatchRows::addTable(std::vector<PropId> ids) {
  return tables_.emplace_back(std::move(ids));
}

void BatchRows::setLook(const SharedValues* set) {
  looks_.assign(1, SharedRef(set));
  std::fill(lookOf_.begin(), lookOf_.end(), 0);
}

void BatchRows::setLooks(std::vector<SharedRef> looks, std::vector<std::uint16_t> lookOf) {
  looks_ = std::move(looks);
  lookOf_ = std::move(lookOf);
  looksKept_ = std::min(kMostLooks, std::max(looksKept_, 2 * looks_.size()));
}

void BatchRows::takeData(std::span<const std::uint64_t> words) {
  // Rows of one layer follow each other: the block met last is looked at first.
  std::unordered_map<std::uint64_t, std::uint32_t> index;
  std::uint64_t last = 0;
  std::uint32_t lastAt = 0;
  dataOf_.resize(words.size());
  for (std::size_t r = 0; r < words.size(); ++r) {
    SharedValue counted;  // the row's count of its block, let go once the batch keeps one
    counted.takePlanned(words[r]);
    if (words[r] == last && !data_.empty()) {
      dataOf_[r] = lastAt;
      ++readers_[lastAt];
      continue;
    }
    auto [at, added] = index.try_emplace(words[r], static_cast<std::uint32_t>(data_.size()));
    if (added) {
      data_.push_back(counted);
      readers_.push_back(0);
    }
    last = words[r];
    lastAt = dataOf_[r] = at->second;
    ++readers_[lastAt];
  }
}

std::string_view BatchRows::tagOf(std::size_t r) const {
  if (!changedTags_.empty())
    if (const auto it = changedTags_.find(static_cast<std::uint32_t>(r)); it != changedTags_.end())
      return it->second;
  if (ends_.empty()) return {};
  const std::size_t k = r >> partShift_;
  const std::uint32_t begin = (r & ((std::size_t{1} << partShift_) - 1)) == 0 ? 0 : ends_[r - 1];
  return std::string_view(text_[k]).substr(begin, ends_[r] - begin);
}

void BatchRows::dress(std::size_t r, Object& o) const {
  o.parent = parent_;
  o.type = type_;
  o.announced = announced_;
  o.handle = World::handleOf(first_ + r);
  o.tag.lend(tagOf(r));
  o.visible = (state_[r] & kVisible) != 0;
  o.selected = (state_[r] & kSelected) != 0;
  o.row = static_cast<std::uint32_t>(r);
  // Walks dress row after row of one look: the set is written when it changes.
  const SharedValues* look = looks_[lookOf_[r]].get();
  if (o.shared() != look) o.values.setSharedUncounted(look);
  o.userData.forget();
  if (!dataOf_.empty()) o.userData.takePlanned(data_[dataOf_[r]].word());
}

void BatchRows::undress(Object& o) {
  o.values.setSharedUncounted(nullptr);
  o.userData.forget();
  o.tag.clear();
}

Object& BatchRows::recordOf(std::size_t r) {
  const auto [at, added] = records_.try_emplace(static_cast<std::uint32_t>(r));
  Object& o = at->second;
  if (!added) return o;
  o.handle = World::handleOf(first_ + r);
  o.parent = parent_;
  o.type = type_;
  o.tag = tagOf(r);
  o.visible = (state_[r] & kVisible) != 0;
  o.selected = (state_[r] & kSelected) != 0;
  o.announced = announced_;
  o.row = static_cast<std::uint32_t>(r);
  o.setShared(looks_[lookOf_[r]]);
  if (!dataOf_.empty()) o.userData = data_[dataOf_[r]];
  state_[r] |= kRecord;
  return o;
}

void BatchRows::gone(std::size_t r) {
  if (state_[r] & kRecord) records_.erase(static_cast<std::uint32_t>(r));
  state_[r] = 0;
  --live_;
}

bool BatchRows::roomForLooks(std::size_t more) {
  if (looks_.size() + more <= looksKept_) return true;
  // Each restyling derives new sets: those no row reads any more go.
  std::vector<std::uint16_t> place(looks_.size(), 0);
  std::vector<char> read(looks_.size(), 0);
  for (std::uint16_t k : lookOf_) read[k] = 1;
  std::vector<SharedRef> kept;
  for (std::size_t k = 0; k < looks_.size(); ++k)
    if (read[k]) {
      place[k] = static_cast<std::uint16_t>(kept.size());
      kept.push_back(std::move(looks_[k]));
    }
  for (std::uint16_t& k : lookOf_) k = place[k];
  looks_ = std::move(kept);
  looksKept_ = std::min(kMostLooks, std::max<std::size_t>(64, 2 * (looks_.size() + more)));
  return looks_.size() + more <= kMostLooks;
}

std::size_t BatchRows::equalLook(const SharedValues* set) const {
  // No set reads as a set of no values and no table.
  auto commonOf = [](const SharedValues* s) {
    return s ? std::span<const PropValues::value_type>(s->common)
             : std::span<const PropValues::value_type>();
  };
  const TableSlot* table = set ? set->tableSlot : nullptr;
  const auto common = commonOf(set);
  for (std::size_t k = 0; k < looks_.size(); ++k) {
    const SharedValues* look = looks_[k].get();
    if ((look ? look->tableSlot : nullptr) != table) continue;
    const auto values = commonOf(look);
    if (std::equal(values.begin(), values.end(), common.begin(), common.end(),
                   [](const auto& a, const auto& b) {
                     return a.first == b.first && a.second.identical(b.second);
                   }))
      return k;
  }
  return looks_.size();
}

bool BatchRows::listLooks(std::span<SharedRef> sets) {
  const bool listed = std::all_of(sets.begin(), sets.end(), [&](const SharedRef& set) {
    return lookIndex(set.get()) < looks_.size();
  });
  if (listed) return true;
  // Room first, as if none were listed: letting go of the looks no row reads may let go of one
  // a set would be replaced by.
  if (!roomForLooks(sets.size())) return false;
  for (SharedRef& set : sets) {
    if (lookIndex(set.get()) < looks_.size()) continue;
    if (const std::size_t k = equalLook(set.get()); k < looks_.size()) {
      set = looks_[k];
    } else {
      looks_.emplace_back(set);
    }
  }
  return true;
}

bool BatchRows::setLookOf(std::size_t r, SharedRef& set) {
  if (!listLooks({&set, 1})) return false;
  setListedLookOf(r, set.get());
  return true;
}

void BatchRows::setData(std::size_t r, const val::Value& data) {
  if (dataOf_.empty()) {
    // No row had any: each reads the first, empty value.
    data_.assign(1, SharedValue());
    readers_.assign(1, static_cast<std::uint32_t>(count()));
    dataOf_.assign(count(), 0);
  }
  const std::uint32_t was = dataOf_[r];
  if (readers_[was] == 1) {
    // Read by this row alone: written as an object's own value is written (in place when no
    // one else holds it).
    data_[was] = data;
    return;
  }
  --readers_[was];
  // A point's layer is mostly one of the few the batch keeps already: those are looked through,
  // and among many only the newest.
  constexpr std::size_t kLooked = 64;
  const auto from = data_.size() <= kLooked ? data_.begin() : data_.end() - kLooked;
  auto at = std::find_if(from, data_.end(),
                         [&](const SharedValue& kept) { return kept.identical(data); });
  if (at == data_.end()) {
    at = data_.emplace(data_.end());
    *at = data;
    readers_.push_back(0);
  }
  dataOf_[r] = static_cast<std::uint32_t>(at - data_.begin());
  ++readers_[dataOf_[r]];
}

void BatchRows::setTag(std::size_t r, std::string tag) {
  changedTags_[static_cast<std::uint32_t>(r)] = std::move(tag);
}

bool BatchRows::writeNumbers(std::size_t r, std::span<const std::pair<PropId, double>> numbers) {
  const SharedValues* look = looks_[lookOf_[r]].get();
  if (!look || !look->table()) return false;
  const PointTable& table = *look->table();
  std::vector<std::size_t> columns;
  columns.reserve(numbers.size());
  for (const auto& [id, number] : numbers) {
    const std::size_t k = table.columnOf(id);
    if (k == table.ids.size() || !table.columns[k].numeric) return false;
    columns.push_back(k);
  }
  // The table is the store's own, which no object outside the store reads at a row that waits:
  // it is written in place unless a reader holds it as it is. Then a copy takes its place in
  // the store's slot, where every look of the store finds it.
  const auto slot = std::find_if(tables_.begin(), tables_.end(),
                                 [&](const TableSlot& t) { return &t == look->tableSlot; });
  if (slot == tables_.end()) return false;
  // The readers that keep the arrays are told before the numbers change under them, and every
  // observer once they have: no write in place goes untold.
  const Handle h = World::handleOf(first_ + r);
  if (announced_) detail::notifyMoving(h);
  std::shared_ptr<PointTable>& written = slot->table_;
  if (table.snapshots.load(std::memory_order_acquire) != 0)
    written = std::make_shared<PointTable>(table);
  for (std::size_t j = 0; j < numbers.size(); ++j)
    written->columns[columns[j]].numbers.write(r, numbers[j].second);
  DressedRow dressed;
  const Object& o = dressed.dress(*this, r);
  for (const auto& [id, number] : numbers) detail::notifyChanged(o, id);
  return true;
}

}  // namespace calvian::hg
