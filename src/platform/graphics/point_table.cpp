/*
 * Keeps each column as plain doubles until an append brings something else, then moves that column
 * to general values for good. An append fills one cell, so a row is complete once each column has
 * had its own. Readers go through a slot's hold, which keeps the table alive and counted until the
 * last copy of the pointer goes.
 */
#include "platform/graphics/point_table.h"

#include <algorithm>
#include <utility>

#include "platform/numeric/parallel_for.h"

namespace calvian::hg {

bool PointTable::isBareNumber(const val::Value& v) {
  return v.isDouble() && v.dims().size() == 2 && v.rows() == 1 && v.cols() == 1;
}

// The count comes from the member ids, declared before columns and so already filled; columnIds
// has been moved from.
PointTable::PointTable(std::vector<PropId> columnIds)
    : ids(std::move(columnIds)), columns(ids.size()) {}

void PointTable::Column::keepValues(std::size_t room) {
  values.reserve(room);
  for (std::size_t r = 0; r < numbers.size(); ++r) values.emplace_back(numbers[r]);
  numbers = {};
  numeric = false;
}

void PointTable::append(std::size_t k, val::Value v) {
  Column& c = columns[k];
  if (c.numeric && isBareNumber(v)) {
    c.numbers.push_back(v.number(0));
    return;
  }
  // Room for size + 1 lets the push below fit without a second allocation, and a larger reserved
  // capacity carries over.
  if (c.numeric) c.keepValues(std::max(c.numbers.capacity(), c.numbers.size() + 1));
  c.values.push_back(std::move(v));
}

void PointTable::reserve(std::size_t rows) {
  for (Column& c : columns) {
    if (c.numeric) {
      if (rows <= c.numbers.size()) continue;
      c.numbers.reserve(rows);
      num::readyPages(c.numbers.data() + c.numbers.size(),
                      (rows - c.numbers.size()) * sizeof(double));
    } else {
      c.values.reserve(rows);
    }
  }
}

void PointTable::shrinkToFit() {
  for (Column& c : columns) {
    c.numbers.shrinkToFit();
    if (c.values.size() != c.values.capacity()) c.values.shrink_to_fit();
  }
}

std::span<const double> PointTable::numbersAt(std::uint32_t row, std::size_t k) const {
  const Column& c = columns[k];
  if (c.numeric) return {c.numbers.place(row), 1};
  const val::Value& v = c.values[row];
  return v.isNumeric() ? v.numbers() : std::span<const double>();
}

std::size_t PointTable::columnOf(PropId id) const {
  const auto r = std::lower_bound(ids.begin(), ids.end(), id);
  return r != ids.end() && *r == id ? static_cast<std::size_t>(r - ids.begin()) : ids.size();
}

std::shared_ptr<const PointTable> TableSlot::hold() const {
  struct Held {
    std::shared_ptr<const PointTable> table;
    explicit Held(std::shared_ptr<const PointTable> t) : table(std::move(t)) {
      table->snapshots.fetch_add(1, std::memory_order_acq_rel);
    }
    ~Held() { table->snapshots.fetch_sub(1, std::memory_order_acq_rel); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
  };
  // Copies of the returned pointer share this one Held, so a hold counts once however often it is
  // copied.
  auto held = std::make_shared<const Held>(table_);
  return {held, held->table.get()};
}

}  // namespace calvian::hg
