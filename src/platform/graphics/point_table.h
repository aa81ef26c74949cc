#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/number_blocks.h"
#include "platform/graphics/prop_id.h"
#include "platform/graphics/stored_value.h"
#include "platform/value/value.h"

namespace calvian::hg {

// Internal to the graphics model: the table of a store of points (BatchRows), a row per point
// and a column per value the points each hold on their own (the same ids for every row, in id
// order), so that a million points keep their coordinates in a few columns rather than in a
// value each.
class PointTable {
 public:
  // The values of one id, a row each: bare numbers while every row holds a single real number,
  // as the coordinates of imported points do, else values of any kind.
  struct Column {
    bool numeric = true;
    NumberBlocks numbers;            // while numeric
    std::vector<val::Value> values;  // otherwise
    // Met a value that is not a single number: the column, numeric until now, keeps values
    // from now on, its numbers among them, with room for `room`.
    void keepValues(std::size_t room);
  };
  std::vector<PropId> ids;
  std::vector<Column> columns;  // one per id
  // How many readers hold the table as it is now (TableSlot::hold): while one does, a row its
  // store writes goes to a copy of the table, which shares every block of numbers but the one
  // written (BatchRows::writeNumbers).
  mutable std::atomic<std::uint32_t> snapshots{0};

  // A single real number: what a column of numbers holds.
  static bool isBareNumber(const val::Value& v);
  explicit PointTable(std::vector<PropId> columnIds);
  // The ids and columns, held by no reader.
  PointTable(const PointTable& other) : ids(other.ids), columns(other.columns) {}
  PointTable& operator=(const PointTable&) = delete;
  // Adds `v` to column k, as the value of its next row.
  void append(std::size_t k, val::Value v);
  void reserve(std::size_t rows);
  void shrinkToFit();
  StoredValue at(std::uint32_t row, std::size_t k) const {
    const Column& c = columns[k];
    return c.numeric ? StoredValue(c.numbers[row]) : StoredValue(c.values[row]);
  }
  // The numbers of row `row` in column k; empty when that value is not numeric.
  std::span<const double> numbersAt(std::uint32_t row, std::size_t k) const;
  // Column k's place among the ids, or ids.size() when the table has no column for `id`.
  std::size_t columnOf(PropId id) const;
};

// Where the looks of a store's rows find one of the store's tables. The store owns the table
// and alone puts another in its place: a copy, when it writes rows that a reader holds as they
// are. The looks only refer to the slot, so that the copy is put in place once for them all.
class TableSlot {
 public:
  explicit TableSlot(std::vector<PropId> ids)
      : table_(std::make_shared<PointTable>(std::move(ids))) {}
  const PointTable* get() const { return table_.get(); }
  // The table filled as its store is made, before any reader sees it.
  PointTable& toFill() { return *table_; }
  // The table held as it is now: counted among its readers (PointTable::snapshots) for as long
  // as the pointer given back, or a copy of it, lives; it outlives its store while held.
  std::shared_ptr<const PointTable> hold() const;

 private:
  friend class BatchRows;
  std::shared_ptr<PointTable> table_;
};

}  // namespace calvian::hg
