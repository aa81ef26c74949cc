#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/graphics/handle.h"

namespace calvian::hg {

// How the points of a store's table are numbered: the point in row r has the handle handleOf(r).
// The points made together in the order of their rows (an import, a saved plan) share one
// numbering; a point of the table made again apart (undo, paste) has a numbering of its own.
class RowNumbering {
 public:
  RowNumbering() = default;
  // The numbering under which `h` is the handle of row `row`.
  RowNumbering(Handle h, std::size_t row) : zero_(h - static_cast<double>(row)) {}
  Handle handleOf(std::size_t row) const { return zero_ + static_cast<double>(row); }
  // The row of `h`, a handle of this numbering.
  std::size_t rowOf(Handle h) const { return static_cast<std::size_t>(h - zero_); }
  friend bool operator==(const RowNumbering&, const RowNumbering&) = default;

 private:
  Handle zero_ = 0;  // handles and rows are whole numbers plus the same fraction: exact
};

// Where a point keeps its coordinates when they lie in its store's table of points: x, y and, when
// it has one there, z at place `row` of arrays of bare numbers, with the handle
// numbering.handleOf(row). The arrays are the table's columns whole while each lies in one run,
// else the blocks the point's row lies in: rows and numbering then count from the block's first
// row, and a point of another block lies in other arrays (sameColumns tells). A reader reads
// x[r] only for a row r of a point that lies in the same arrays, as the numbering gives it; a
// reader of many points splits them where their arrays change (block edges), or reads the table's
// columns whole (TableColumns).
//
// A point's arrays are read with one of three lifetimes, each a type of its own:
// - during the walk that met the point: PointInTable, as ShownValues::pointInTable gives it;
// - after the walk, for as long as the table is held as it is (HeldTable,
//   ShownObject::holdTable): rows its batch writes meanwhile go to a copy of the table that
//   shares every block but the one written, so the arrays read as they were;
// - after the walk without holding the table (KeptArrays, ShownValues::keepPoint): the arrays
//   stay where they are, written in place or left to the reader alone when their block is
//   copied. Only a PointWatch keeps them, which is told of every point written before its
//   numbers are, and of the change once they are.
// These are the one way in which a reader of points reaches a table (ShownValues::pointInTable,
// with keepPoint and tableColumns beside it): nothing outside the model reads the tables behind
// it, or works a point's handle or its place out from its row otherwise.
struct PointInTable {
  const void* table = nullptr;  // nullptr when x or y lies elsewhere: read the point's values
  const double* x = nullptr;
  const double* y = nullptr;
  const double* z = nullptr;  // nullptr when the height lies elsewhere (shared, the default, none)
  std::uint32_t row = 0;
  RowNumbering numbering;
  // The table's row at x[0]: the point lies in the table's row first + row.
  std::uint32_t first = 0;

  explicit operator bool() const { return table != nullptr; }
  // Whether both lie in the same columns of one table, numbered alike.
  bool sameColumns(const PointInTable& other) const {
    return table == other.table && x == other.x && y == other.y && z == other.z &&
           numbering == other.numbering;
  }
};

// A table held as it is now (ShownObject::holdTable): counted among the table's readers for as
// long as this, or a copy of it, lives, so that rows its batch writes meanwhile go to a copy. The
// arrays a PointInTable of that table gave may be read for as long; the table outlives its store
// while held. Empty when the point's values lie in no table.
class HeldTable {
 public:
  HeldTable() = default;
  // The table held: what PointInTable::table and TableColumns::table name.
  const void* get() const { return held_.get(); }
  explicit operator bool() const { return held_ != nullptr; }
  void reset() { held_.reset(); }

 private:
  friend class ShownObject;
  explicit HeldTable(std::shared_ptr<const void> held) : held_(std::move(held)) {}
  std::shared_ptr<const void> held_;
};

class PointWatch;

// What keeps the arrays of a PointInTable where they lie, for a reader that reads them after its
// walk without holding the table (ShownValues::keepPoint, which only a PointWatch may call): each
// array's numbers, alive for as long as this is.
class KeptArrays {
 public:
  KeptArrays() = default;  // keeps nothing
  explicit operator bool() const { return x_ != nullptr; }
  friend bool operator==(const KeptArrays&, const KeptArrays&) = default;

 private:
  friend class ShownValues;
  KeptArrays(std::shared_ptr<const void> x, std::shared_ptr<const void> y,
             std::shared_ptr<const void> z)
      : x_(std::move(x)), y_(std::move(y)), z_(std::move(z)) {}
  std::shared_ptr<const void> x_, y_, z_;  // z_ empty when the point's height lies elsewhere
};

// A reader that keeps the arrays of points without holding their tables: it reads what their
// stores write there in place, so it hears of every point written. Made, it is registered with
// the current world until it goes (it must go before that world does); the world tells it of a
// point through pointMoving before the point's numbers are written in place, and then, as every
// observer, of the change. Nothing else can keep arrays (ShownValues::keepPoint takes a watch
// that is registered).
class PointWatch {
 public:
  PointWatch();
  virtual ~PointWatch();
  PointWatch(const PointWatch&) = delete;
  PointWatch& operator=(const PointWatch&) = delete;
  // The numbers of point `h` are about to be written in place: a watch that drew it from kept
  // arrays notes where it was now.
  virtual void pointMoving(Handle h) = 0;
  // Whether the current world tells this watch of the points it writes.
  bool registered() const;
};

// A column of a table read as a whole, however it lies: as one run of numbers, or in blocks of
// 2^shift rows, block k holding rows from k << shift on.
struct TableColumn {
  const double* run = nullptr;
  const double* const* blocks = nullptr;  // when it lies in no one run
  unsigned shift = 0;

  explicit operator bool() const { return run || blocks; }
  double operator[](std::size_t r) const {
    return run ? run[r] : blocks[r >> shift][r & ((std::size_t{1} << shift) - 1)];
  }
  friend bool operator==(const TableColumn&, const TableColumn&) = default;
};

// The columns of a point's table as a whole (ShownValues::tableColumns): where a reader of many
// points of the table reads them when its columns may lie in blocks. Rows and numbering count
// from the table's first row. While the table is held as it is (HeldTable), the columns read as
// they were, blocks and all; otherwise during the walk only.
struct TableColumns {
  const void* table = nullptr;  // nullptr when x or y lies elsewhere
  TableColumn x, y, z;          // z empty when the height lies elsewhere
  RowNumbering numbering;

  explicit operator bool() const { return table != nullptr; }
  // Whether both are the same columns of one table, numbered alike.
  friend bool operator==(const TableColumns&, const TableColumns&) = default;
};

}  // namespace calvian::hg
