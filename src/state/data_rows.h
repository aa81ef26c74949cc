#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/graphics/point_in_table.h"
#include "platform/value/strided_column.h"

namespace calvian {

// One data point: x, y, z and the handle of the object that owns it.
using DataRow = std::array<double, 4>;

// Points whose coordinates all lie in one table of the drawing (the columns of the batch they were
// imported with), read there rather than copied: such a table never changes once made, and is held
// while the points are. A point keeps its row unless the points are rows one after another (up or
// down: the drawing lists its newest points first), and its owner unless the objects of the
// table's rows were made one after another, in the order of the rows.
struct DataRowsInTable {
  hg::HeldTable table;  // holds the columns of `at`
  // Where the model says the points lie: the table's columns of x, y and z, one number a row,
  // whole (in one run or in blocks), and the handles of the rows.
  hg::TableColumns at;
  std::size_t count = 0;  // how many points
  // Each point's row; empty when the rows follow one another from `first`, up or (`back`) down.
  std::vector<std::uint32_t> rows;
  std::uint32_t first = 0;
  bool back = false;
  // Each point's owner; empty when the owner of row r is the handle of row r in the table's
  // numbering (the objects made together in the order of their rows).
  std::vector<hg::Handle> owners;

  // The row of point i.
  std::size_t rowOf(std::size_t i) const {
    return !rows.empty() ? std::size_t{rows[i]}
           : back        ? std::size_t{first} - i
                         : std::size_t{first} + i;
  }
  hg::Handle ownerOf(std::size_t i) const {
    return owners.empty() ? at.numbering.handleOf(rowOf(i)) : owners[i];
  }
};

// Walks a list whose items are read by their place, each as it is reached.
template <class List, class Item>
class ReadIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Item;
  using difference_type = std::ptrdiff_t;
  using reference = Item;
  using pointer = void;

  ReadIterator() = default;
  ReadIterator(const List* list, std::size_t at) : list_(list), at_(at) {}
  Item operator*() const { return (*list_)[at_]; }
  Item operator[](difference_type n) const { return *(*this + n); }
  ReadIterator& operator++() { return *this += 1; }
  ReadIterator operator++(int) {
    ReadIterator was = *this;
    ++*this;
    return was;
  }
  ReadIterator& operator--() { return *this -= 1; }
  ReadIterator operator--(int) {
    ReadIterator was = *this;
    --*this;
    return was;
  }
  ReadIterator& operator+=(difference_type n) {
    at_ = std::size_t(difference_type(at_) + n);
    return *this;
  }
  ReadIterator& operator-=(difference_type n) { return *this += -n; }
  friend ReadIterator operator+(ReadIterator i, difference_type n) { return i += n; }
  friend ReadIterator operator+(difference_type n, ReadIterator i) { return i += n; }
  friend ReadIterator operator-(ReadIterator i, difference_type n) { return i -= n; }
  friend difference_type operator-(const ReadIterator& a, const ReadIterator& b) {
    return difference_type(a.at_) - difference_type(b.at_);
  }
  friend bool operator==(const ReadIterator& a, const ReadIterator& b) { return a.at_ == b.at_; }
  friend auto operator<=>(const ReadIterator& a, const ReadIterator& b) { return a.at_ <=> b.at_; }

 private:
  const List* list_ = nullptr;
  std::size_t at_ = 0;
};

// The owners of a set of data rows, in order: read where the rows keep them, or worked out from
// the rows of the table the points are read in (DataRowsInTable). Valid while the set is held.
class DataOwners {
 public:
  using const_iterator = ReadIterator<DataOwners, hg::Handle>;
  using value_type = hg::Handle;

  DataOwners() = default;
  explicit DataOwners(val::StridedColumn kept) : kept_(kept), count_(kept.size()) {}
  DataOwners(const DataRowsInTable& points, std::size_t from, std::size_t count)
      : points_(&points), from_(from), count_(count) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  hg::Handle operator[](std::size_t i) const {
    return points_ ? points_->ownerOf(from_ + i) : kept_[i];
  }
  hg::Handle front() const { return (*this)[0]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }
  // `count` owners from place `from`.
  DataOwners part(std::size_t from, std::size_t count) const {
    return points_ ? DataOwners(*points_, from_ + from, count)
                   : DataOwners(kept_.part(from, count));
  }

 private:
  val::StridedColumn kept_;                  // the owners as kept, when the rows keep them
  const DataRowsInTable* points_ = nullptr;  // else the points they are worked out for
  std::size_t from_ = 0, count_ = 0;
};

// A set of data rows, shared and never changed once made, so a copy is a snapshot that costs
// nothing and that no later change of the variable reaches: a change makes a new set, or writes
// in place only while nothing else holds the set (copy on write). The rows are kept side by side,
// or read in a table of the drawing (DataRowsInTable); either way they read the same.
class DataRows {
 public:
  using const_iterator = ReadIterator<DataRows, DataRow>;
  using value_type = DataRow;

  DataRows() = default;
  explicit DataRows(std::vector<DataRow> rows);
  DataRows(std::initializer_list<DataRow> rows);
  explicit DataRows(DataRowsInTable points);

  bool empty() const { return size() == 0; }
  std::size_t size() const;
  DataRow operator[](std::size_t i) const;
  DataRow front() const { return (*this)[0]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // Whether the rows are read in a table of the drawing rather than kept side by side, and whether
  // their owners are worked out from their rows there.
  bool readInTable() const { return set_ && set_->table.has_value(); }
  bool ownersWorkedOut() const { return readInTable() && set_->table->owners.empty(); }
  // The table the rows are read in; nullptr when they are kept side by side (or there are none).
  const DataRowsInTable* table() const { return readInTable() ? &*set_->table : nullptr; }
  // The first of the rows kept side by side; nullptr when none are (read in a table, or none).
  const DataRow* keptRows() const {
    return set_ && !set_->table && !set_->rows.empty() ? set_->rows.data() : nullptr;
  }

  // Column k of the rows, read in place: 0 x, 1 y, 2 z.
  val::StridedColumn column(std::size_t k) const;
  // The owners' handles, read in place.
  DataOwners owners() const;

  void clear() { set_.reset(); }
  // Whether both hold the very same set.
  bool sameSet(const DataRows& other) const { return set_ == other.set_; }
  // The rows to change, side by side: this set itself when nothing else holds it and it keeps its
  // rows, else a copy of it, which becomes this set. The reference serves the change at hand only.
  std::vector<DataRow>& edit();

  friend bool operator==(const DataRows& a, const DataRows& b);
  friend bool operator==(const DataRows& a, const std::vector<DataRow>& b);

 private:
  // The rows side by side, or (when `table` is set) where the table keeps them.
  struct Set {
    std::vector<DataRow> rows;
    std::optional<DataRowsInTable> table;
  };
  std::shared_ptr<Set> set_;

  std::vector<DataRow> copied() const;
};

}  // namespace calvian
