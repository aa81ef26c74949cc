#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <span>
#include <type_traits>

// Numbers read where their owner keeps them, `stride` apart: a plain list (stride 1) or one field
// of a table of rows, such as the x of rows [x y z owner], without copying the column out; a list
// read from its end back; or some rows of a column, listed by their places in it. A column kept in
// pages of 2^shift numbers (page k holding places from k << shift on) is read in the same ways.
namespace calvian::val {

namespace detail {

// Where the numbers of a column lie, and number i among them.
struct ColumnPlaces {
  const double* first = nullptr;
  const std::uint32_t* rows = nullptr;  // the places read, when listed; else every place
  std::ptrdiff_t stride = 1;            // -1: read back
  // A column kept in pages: places count from place `from` of the pages.
  const double* const* pages = nullptr;
  unsigned shift = 0;
  std::ptrdiff_t from = 0;

  const double& at(std::ptrdiff_t i) const {
    const std::ptrdiff_t p = (rows ? std::ptrdiff_t{rows[i]} : i) * stride;
    if (!pages) return first[p];
    const auto r = std::size_t(from + p);
    return pages[r >> shift][r & ((std::size_t{1} << shift) - 1)];
  }
};

}  // namespace detail

class StridedColumn {
 public:
  // Walks the column in order; reads the owner's numbers in place.
  class Iterator {
   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = const double&;

    Iterator() = default;
    Iterator(const detail::ColumnPlaces& places, std::ptrdiff_t at) : places_(places), at_(at) {}

    reference operator*() const { return places_.at(at_); }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() { return *this += 1; }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    Iterator& operator--() { return *this -= 1; }
    Iterator operator--(int) {
      Iterator was = *this;
      --*this;
      return was;
    }
    Iterator& operator+=(difference_type n) {
      at_ += n;
      return *this;
    }
    Iterator& operator-=(difference_type n) { return *this += -n; }
    friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
    friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
    friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.at_ - b.at_; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.at_ <=> b.at_; }

   private:
    detail::ColumnPlaces places_;
    std::ptrdiff_t at_ = 0;  // the place in the column
  };

  StridedColumn() = default;
  // `count` numbers from `first`, `stride` numbers apart.
  StridedColumn(const double* first, std::size_t count, std::size_t stride)
      : places_{first, nullptr, stride == 0 ? 1 : std::ptrdiff_t(stride)}, count_(count) {}
  // A list of numbers side by side (a vector, a span, an array).
  template <std::ranges::contiguous_range List>
  requires std::same_as < std::remove_cv_t<std::ranges::range_value_t<List>>,
  double > StridedColumn(const List& values)
      : places_{std::ranges::data(values)},
  count_(std::ranges::size(values)) {}

  // `count` numbers from `first` back: first[0], first[-1], ...
  static StridedColumn backward(const double* first, std::size_t count) {
    StridedColumn c(first, count, 1);
    c.places_.stride = -1;
    return c;
  }
  // The numbers of `column` at the places `rows` lists, in their order; the list is read where
  // the caller keeps it.
  static StridedColumn listed(const double* column, std::span<const std::uint32_t> rows) {
    StridedColumn c(column, rows.size(), 1);
    c.places_.rows = rows.data();
    return c;
  }
  // The numbers of a column kept in pages of 2^shift numbers: `count` from place `from` on, or
  // (`back`) from `from` back; or, when `rows` lists places, those, in their order.
  static StridedColumn paged(const double* const* pages, unsigned shift, std::size_t from,
                             std::size_t count, bool back, std::span<const std::uint32_t> rows) {
    StridedColumn c(nullptr, rows.empty() ? count : rows.size(), 1);
    c.places_.pages = pages;
    c.places_.shift = shift;
    if (!rows.empty())
      c.places_.rows = rows.data();
    else
      c.places_.from = std::ptrdiff_t(from), c.places_.stride = back ? -1 : 1;
    return c;
  }
  // Field `field` (0 to 3) of every row of a table of rows of four.
  static StridedColumn field(std::span<const std::array<double, 4>> rows, std::size_t field) {
    static_assert(sizeof(std::array<double, 4>) == 4 * sizeof(double));
    if (rows.empty()) return {};
    return {rows.front().data() + field, rows.size(), 4};
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  double operator[](std::size_t i) const { return places_.at(std::ptrdiff_t(i)); }
  double front() const { return (*this)[0]; }
  double back() const { return (*this)[count_ - 1]; }
  Iterator begin() const { return {places_, 0}; }
  Iterator end() const { return {places_, std::ptrdiff_t(count_)}; }

  // `count` numbers from place `from`.
  StridedColumn part(std::size_t from, std::size_t count) const {
    StridedColumn c = *this;
    c.count_ = count;
    const auto step = std::ptrdiff_t(from);
    if (places_.rows)
      c.places_.rows += step;
    else if (places_.pages)
      c.places_.from += step * places_.stride;
    else
      c.places_.first += step * places_.stride;
    return c;
  }

 private:
  detail::ColumnPlaces places_;
  std::size_t count_ = 0;
};

static_assert(std::random_access_iterator<StridedColumn::Iterator>);

}  // namespace calvian::val
