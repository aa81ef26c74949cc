#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/value/strided_column.h"

namespace calvian {

// One data point: x, y, z and the handle of the object that owns it.
using DataRow = std::array<double, 4>;

// A set of data rows, shared and never changed once made, so a copy is a snapshot that costs
// nothing and that no later change of the variable reaches: a change makes a new set, or writes
// in place only while nothing else holds the set (copy on write).
class DataRows {
 public:
  using value_type = DataRow;
  using const_iterator = std::vector<DataRow>::const_iterator;

  DataRows() = default;
  explicit DataRows(std::vector<DataRow> rows);
  DataRows(std::initializer_list<DataRow> rows);

  // The rows; none when the set is empty.
  const std::vector<DataRow>& rows() const;
  bool empty() const { return rows().empty(); }
  std::size_t size() const { return rows().size(); }
  const DataRow& operator[](std::size_t i) const { return rows()[i]; }
  const DataRow& front() const { return rows().front(); }
  const_iterator begin() const { return rows().begin(); }
  const_iterator end() const { return rows().end(); }

  // Column k of the rows, read in place: 0 x, 1 y, 2 z, 3 the owners' handles.
  val::StridedColumn column(std::size_t k) const;
  val::StridedColumn owners() const { return column(3); }

  void clear() { rows_.reset(); }
  // Whether both hold the very same set.
  bool sameSet(const DataRows& other) const { return rows_ == other.rows_; }
  // The rows to change: this set itself when nothing else holds it, else a copy of it, which
  // becomes this set. The reference serves the change at hand only.
  std::vector<DataRow>& edit();

  friend bool operator==(const DataRows& a, const DataRows& b) { return a.rows() == b.rows(); }
  friend bool operator==(const DataRows& a, const std::vector<DataRow>& b) { return a.rows() == b; }

 private:
  std::shared_ptr<std::vector<DataRow>> rows_;
};

}  // namespace calvian
