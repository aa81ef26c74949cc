#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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
// A moved point's batch writes its row in place, but never in a table a reader holds as it is
// (ShownObject::holdTable): the arrays may be read after the walk, as they were, for as long as
// the table is held so (a write then goes to a copy of the table that shares every block but the
// one written). A reader told of each point written, which reads that point again, may instead
// keep only the arrays it reads (ShownValues::keepPoint): they stay where they are, written in
// place or left to it alone when their block is copied. Arrays neither held nor kept may be
// read during the walk only. These are the one way in which a reader of points reaches a table
// (ShownValues::pointInTable, with keepPoint and tableColumns beside it): nothing outside the
// model reads the tables behind it, or works a point's handle or its place out from its row
// otherwise.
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

// What keeps the arrays of a PointInTable where they lie, for a reader that reads them after its
// walk (ShownValues::keepPoint): each array's numbers, alive for as long as this is.
struct KeptArrays {
  std::shared_ptr<const void> x, y, z;  // z empty when the point's height lies elsewhere
  friend bool operator==(const KeptArrays&, const KeptArrays&) = default;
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
// from the table's first row. While the table is held as it is (ShownObject::holdTable), the
// columns read as they were, blocks and all.
struct TableColumns {
  const void* table = nullptr;  // nullptr when x or y lies elsewhere
  TableColumn x, y, z;          // z empty when the height lies elsewhere
  RowNumbering numbering;

  explicit operator bool() const { return table != nullptr; }
  // Whether both are the same columns of one table, numbered alike.
  friend bool operator==(const TableColumns&, const TableColumns&) = default;
};

}  // namespace calvian::hg
