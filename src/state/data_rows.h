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

#include "platform/value/strided_column.h"

namespace calvian {

// One data point: x, y, z and the handle of the object that owns it.
using DataRow = std::array<double, 4>;

// Points whose coordinates all lie in one table of the drawing (the columns of the batch they were
// imported with), read there rather than copied: such a table never changes once made, and is held
// while the points are. Each point keeps only its owner and, unless the points are rows one after
// another (up or down: the drawing lists its newest points first), its row.
struct DataRowsInTable {
  std::shared_ptr<const void> table;  // holds the columns below
  const double* x = nullptr;          // the table's columns of x, y and z, one number a row
  const double* y = nullptr;
  const double* z = nullptr;
  // Each point's row; empty when the rows follow one another from `first`, up or (`back`) down.
  std::vector<std::uint32_t> rows;
  std::uint32_t first = 0;
  bool back = false;
  std::vector<double> owners;  // each point's owner
};

// A set of data rows, shared and never changed once made, so a copy is a snapshot that costs
// nothing and that no later change of the variable reaches: a change makes a new set, or writes
// in place only while nothing else holds the set (copy on write). The rows are kept side by side,
// or read in a table of the drawing (DataRowsInTable); either way they read the same.
class DataRows {
 public:
  // Walks the rows in order, each read as it is reached.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = DataRow;
    using difference_type = std::ptrdiff_t;
    using reference = DataRow;
    using pointer = void;

    const_iterator() = default;
    const_iterator(const DataRows* rows, std::size_t at) : rows_(rows), at_(at) {}
    DataRow operator*() const { return (*rows_)[at_]; }
    DataRow operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return *this += 1; }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    const_iterator& operator--() { return *this -= 1; }
    const_iterator operator--(int) {
      const_iterator was = *this;
      --*this;
      return was;
    }
    const_iterator& operator+=(difference_type n) {
      at_ = std::size_t(difference_type(at_) + n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return difference_type(a.at_) - difference_type(b.at_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.at_ == b.at_;
    }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.at_ <=> b.at_;
    }

   private:
    const DataRows* rows_ = nullptr;
    std::size_t at_ = 0;
  };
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
  // Whether the rows are read in a table of the drawing rather than kept side by side.
  bool readInTable() const { return set_ && set_->table.has_value(); }
  // The first of the rows kept side by side; nullptr when none are (read in a table, or none).
  const DataRow* keptRows() const {
    return set_ && !set_->table && !set_->rows.empty() ? set_->rows.data() : nullptr;
  }

  // Column k of the rows, read in place: 0 x, 1 y, 2 z, 3 the owners' handles.
  val::StridedColumn column(std::size_t k) const;
  val::StridedColumn owners() const { return column(3); }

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
