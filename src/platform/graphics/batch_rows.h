#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/object.h"

namespace calvian::hg {

// Internal to the graphics model: the store of a batch of points (an import, a saved plan, a
// copy), each point a row. A row holds what an object of the batch holds of its own: its tag,
// whether it is visible and selected, which of the batch's sets of shared values it reads (its
// look), and its application data, one of a few the batch keeps once; its numbers lie in row r
// of the store's table, which the store owns and its looks refer to (addTable). The serials
// first() + r are the rows' handles.
//
// A walk that only reads sees a row as an object dressed for the visit (dress). A change the row
// can hold (visibility, selection, tag, application data, a look, numbers of its table) is written
// into the row; any other change goes to the row's record (recordOf), made the first time: an
// object kept by the batch, reading the row's look and its row of the store's table, that holds
// what the row holds beyond them and stands for the row from then on. The row keeps its handle, its
// parent and its place among its parent's children. A row costs its numbers in the table, its
// tag's text and eleven bytes; a row with a record costs a whole object besides, kept in a map
// of the few rows that have one.
class BatchRows {
 public:
  // The most sets of shared values a batch keeps apart.
  static constexpr std::size_t kMostLooks = std::size_t{1} << 16;

  BatchRows(Type type, HandleSerial parent, std::size_t first, std::size_t count);
  ~BatchRows();
  BatchRows(const BatchRows&) = delete;
  BatchRows& operator=(const BatchRows&) = delete;

  std::size_t first() const { return first_; }
  Type type() const { return type_; }
  HandleSerial parent() const { return parent_; }
  std::size_t count() const { return lookOf_.size(); }
  // The row of `serial`, when the batch holds it: count() or more otherwise.
  std::size_t rowOf(std::size_t serial) const { return serial - first_; }
  // Whether row r stands for a live object holding nothing beyond the row (no record).
  bool waiting(std::size_t r) const { return (state_[r] & (kLive | kRecord)) == kLive; }
  bool live(std::size_t r) const { return state_[r] & kLive; }
  // Row r's record, or nullptr when it has none.
  Object* record(std::size_t r) const {
    if (!(state_[r] & kRecord)) return nullptr;
    return &records_.find(static_cast<std::uint32_t>(r))->second;
  }
  // How many live rows have a record.
  std::size_t records() const { return records_.size(); }
  std::size_t liveRows() const { return live_; }

  // Filling the rows as the batch is made. The tags come in parts of `partRows` rows (a power
  // of two): part k
  // holds rows [k * partRows, (k + 1) * partRows), its texts one after another in `text` with
  // where each ends; a part is given once, on any core.
  void setPartRows(std::size_t partRows);
  void setPart(std::size_t k, std::string text, std::vector<std::uint32_t> ends);
  // The rows after the first n go (objects that were not made).
  void keep(std::size_t n);
  // A store whose making failed lets go of its tables at once: it keeps no row and no look, and
  // would otherwise hold them until the next store takes its place.
  void dropTables();
  // A table of the store's own with a column for each of `ids` (in id order), filled before any
  // reader sees it: the looks of the rows refer to it by the slot given back, which stays where
  // it is while the store lives. A store mostly has one table; rows made leaving out different
  // values read one each.
  TableSlot& addTable(std::vector<PropId> ids);
  // Every row reads `set` (counted once here, for all of them).
  void setLook(const SharedValues* set);
  // Row r reads looks[lookOf[r]] (a look may be none); each look refers to a table of the store's
  // own or to none.
  void setLooks(std::vector<SharedRef> looks, std::vector<std::uint16_t> lookOf);
  // Row r's application data is the block of words[r] (SharedValue::plan), each counted once
  // for its row: the batch keeps each block once, and the counts of the rows.
  void takeData(std::span<const std::uint64_t> words);
  // Marks the batch as told to the observers.
  void announce() { announced_ = true; }

  // Row r, which waits, as an object for reading: `o` holds nothing of its own, and reads the
  // batch's values where they lie, until dressed again or undressed.
  void dress(std::size_t r, Object& o) const;
  static void undress(Object& o);
  // The record of row r, which is live: made the first time from what the row holds (its tag,
  // visibility, selection, look and application data), and written from then on in its place.
  Object& recordOf(std::size_t r);
  // Row r is gone, with its record.
  void gone(std::size_t r);

  // Row r, which waits, changed in place: shown or hidden, selected or not, reading another set
  // of shared values (with the same table). A look is given as listLooks gives it: `set` becomes
  // the listed look equal to it, which the row then reads. False when the batch keeps too many
  // sets apart: the row's record takes the change.
  void setVisible(std::size_t r, bool on) { flag(r, kVisible, on); }
  void setSelected(std::size_t r, bool on) { flag(r, kSelected, on); }
  const SharedValues* look(std::size_t r) const { return looks_[lookOf_[r]].get(); }
  bool setLookOf(std::size_t r, SharedRef& set);
  // Row r, which waits, given new numbers in place: each id a column of bare numbers of its
  // look's table. Readers that hold the table as it was (HeldTable) keep it: the store then puts
  // in its slot a copy, written from now on, which shares every block of numbers with the table
  // held but those written since. The watches that keep the arrays (PointWatch) are told before
  // the numbers are written, the observers of each id once they are. False, with nothing written
  // or told, when a number has no such column: the row's record takes it.
  bool writeNumbers(std::size_t r, std::span<const std::pair<PropId, double>> numbers);
  // Whether row r's look has a table with a column of bare numbers for `id`.
  bool hasNumbers(std::size_t r, PropId id) const {
    const SharedValues* look = looks_[lookOf_[r]].get();
    const PointTable* table = look ? look->table() : nullptr;
    if (!table) return false;
    const std::size_t k = table->columnOf(id);
    return k < table->ids.size() && table->columns[k].numeric;
  }
  // Row r, which waits, given the application data `data` (the layer of a point): the batch keeps
  // each value apart once, with the rows that read it.
  void setData(std::size_t r, const val::Value& data);
  // Row r, which waits, given the tag `tag`, kept with the few tags changed since the batch was
  // made.
  void setTag(std::size_t r, std::string tag);
  // Lists `sets` among the batch's sets; then rows may be given them on several cores at once
  // (setListedLookOf). A set equal in value to a look listed already (the same common values and
  // the same table) is replaced by that look: a change and its change back give rows their very
  // look again, so the batch does not pile up looks and the renderer keeps drawing them as one
  // group. False when the batch cannot keep so many sets apart.
  bool listLooks(std::span<SharedRef> sets);
  void setListedLookOf(std::size_t r, const SharedValues* set) {
    lookOf_[r] = static_cast<std::uint16_t>(lookIndex(set));
  }
  bool announced() const { return announced_; }
  // The look the last row restyled alone was given, from the look it read and the changes: the
  // next row restyled alike takes the same (detail::restyleRow).
  struct Restyle {
    SharedRef from, made;
    std::vector<std::pair<PropId, val::Value>> changes;
  } lastRestyle;

 private:
  static constexpr std::uint8_t kLive = 1, kRecord = 2, kVisible = 4, kSelected = 8;
  Type type_;
  HandleSerial parent_;
  std::size_t first_;
  bool announced_ = false;
  std::size_t live_ = 0;
  // The store's tables, where its looks find them (a deque: a slot stays where it is).
  std::deque<TableSlot> tables_;
  std::vector<std::uint8_t> state_;
  std::vector<std::uint16_t> lookOf_;
  std::vector<SharedRef> looks_;
  // How many sets the batch lists before it lets go of those no row reads any more.
  std::size_t looksKept_ = 64;
  // The tags, in parts of partRows_ rows.
  std::size_t partShift_ = 0;
  std::vector<std::string> text_;
  std::vector<std::uint32_t> ends_;
  // The tags changed since, by row: each stays where it is until its row's tag changes again.
  std::unordered_map<std::uint32_t, std::string> changedTags_;
  // The application data, one of data_ per row (none when no row has any).
  std::vector<std::uint32_t> dataOf_;
  std::vector<SharedValue> data_;
  std::vector<std::uint32_t> readers_;  // per value of data_, at most how many rows read it
  // The records of the rows that have one (kRecord), by row.
  mutable std::unordered_map<std::uint32_t, Object> records_;

  std::string_view tagOf(std::size_t r) const;
  // The place of a listed look equal in value to `set`, or looks_.size() when there is none.
  std::size_t equalLook(const SharedValues* set) const;
  // The place of `set` among looks_, or looks_.size() when it is not listed.
  std::size_t lookIndex(const SharedValues* set) const {
    std::size_t k = 0;
    while (k < looks_.size() && looks_[k].get() != set) ++k;
    return k;
  }
  // Room for `more` sets: those no row reads are let go when the list has grown.
  bool roomForLooks(std::size_t more);
  void flag(std::size_t r, std::uint8_t bit, bool on) {
    state_[r] = static_cast<std::uint8_t>(on ? state_[r] | bit : state_[r] & ~bit);
  }
};

// An object dressed as a row for one read, undressed when it goes or is dressed again.
class DressedRow {
 public:
  DressedRow() = default;
  ~DressedRow() { BatchRows::undress(object_); }
  DressedRow(const DressedRow&) = delete;
  DressedRow& operator=(const DressedRow&) = delete;
  const Object& dress(const BatchRows& rows, std::size_t r) {
    rows.dress(r, object_);
    return object_;
  }

 private:
  friend class World;
  Object object_;
  // The batch dressed last, while the world's batches stay as they were when it was (a walk
  // dresses row after row of one batch).
  const BatchRows* batch_ = nullptr;
  std::uint64_t stamp_ = 0;
};

}  // namespace calvian::hg
