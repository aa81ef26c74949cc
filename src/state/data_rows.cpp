/*
 * Gives one view of data rows that are held either as a list of their own or as a selection of
 * rows in a table. Reading goes through whichever form is present, and edit turns the set into a
 * list of its own first. An empty set may have no storage at all, so the readers test set_ before
 * using it, except operator[].
 */
#include "state/data_rows.h"

#include <algorithm>
#include <utility>

namespace calvian {

DataRows::DataRows(std::vector<DataRow> rows) {
  if (!rows.empty()) set_ = std::make_shared<Set>(Set{std::move(rows), std::nullopt});
}

DataRows::DataRows(std::initializer_list<DataRow> rows) {
  if (rows.size() != 0) set_ = std::make_shared<Set>(Set{std::vector<DataRow>(rows), std::nullopt});
}

DataRows::DataRows(DataRowsInTable points) {
  if (points.count > 0) set_ = std::make_shared<Set>(Set{{}, std::move(points)});
}

std::size_t DataRows::size() const {
  if (!set_) return 0;
  return set_->table ? set_->table->count : set_->rows.size();
}

// The index must be below size(): neither it nor the presence of a set is checked.
DataRow DataRows::operator[](std::size_t i) const {
  if (!set_->table) return set_->rows[i];
  const DataRowsInTable& t = *set_->table;
  const std::size_t r = t.rowOf(i);
  return {t.at.x[r], t.at.y[r], t.at.z[r], t.ownerOf(i)};
}

val::StridedColumn DataRows::column(std::size_t k) const {
  if (!set_) return {};
  if (!set_->table) return val::StridedColumn::field(set_->rows, k);
  const DataRowsInTable& t = *set_->table;
  const hg::TableColumn& column = k == 0 ? t.at.x : k == 1 ? t.at.y : t.at.z;
  // A column in one run is addressed directly, by listed rows, backwards or forwards; otherwise it
  // is read through its blocks.
  if (const double* c = column.run) {
    if (!t.rows.empty()) return val::StridedColumn::listed(c, t.rows);
    return t.back ? val::StridedColumn::backward(c + t.first, t.count)
                  : val::StridedColumn(c + t.first, t.count, 1);
  }
  return val::StridedColumn::paged(column.blocks, column.shift, t.first, t.count, t.back, t.rows);
}

DataOwners DataRows::owners() const {
  if (!set_) return {};
  if (!set_->table) return DataOwners(val::StridedColumn::field(set_->rows, 3));
  return DataOwners(*set_->table, 0, set_->table->count);
}

std::vector<DataRow> DataRows::copied() const {
  return std::vector<DataRow>(begin(), end());
}

// Copies first when the storage is shared or lies in a table, so other holders do not see the
// changes.
std::vector<DataRow>& DataRows::edit() {
  if (!set_)
    set_ = std::make_shared<Set>();
  else if (set_.use_count() > 1 || set_->table)
    set_ = std::make_shared<Set>(Set{copied(), std::nullopt});
  return set_->rows;
}

namespace {

template <class Rows>
bool sameRows(const DataRows& a, const Rows& b) {
  // The sizes are compared first because std::equal would otherwise read past the end of a shorter
  // b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

bool operator==(const DataRows& a, const DataRows& b) {
  return sameRows(a, b);
}

bool operator==(const DataRows& a, const std::vector<DataRow>& b) {
  return sameRows(a, b);
}

}  // namespace calvian
