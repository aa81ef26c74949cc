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
// read from its end back; or some rows of a column, listed by their places in it.
namespace calvian::val {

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
    Iterator(const double* first, std::ptrdiff_t stride, const std::uint32_t* rows,
             std::ptrdiff_t at)
        : first_(first), rows_(rows), stride_(stride), at_(at) {}

    reference operator*() const {
      return first_[(rows_ ? std::ptrdiff_t{rows_[at_]} : at_) * stride_];
    }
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
    const double* first_ = nullptr;
    const std::uint32_t* rows_ = nullptr;  // the rows read, when listed
    std::ptrdiff_t stride_ = 1;            // -1: read back
    std::ptrdiff_t at_ = 0;                // the place in the column
  };

  StridedColumn() = default;
  // `count` numbers from `first`, `stride` numbers apart.
  StridedColumn(const double* first, std::size_t count, std::size_t stride)
      : first_(first), count_(count), stride_(stride == 0 ? 1 : std::ptrdiff_t(stride)) {}
  // A list of numbers side by side (a vector, a span, an array).
  template <std::ranges::contiguous_range List>
  requires std::same_as < std::remove_cv_t<std::ranges::range_value_t<List>>,
  double > StridedColumn(const List& values)
      : first_(std::ranges::data(values)),
  count_(std::ranges::size(values)) {}

  // `count` numbers from `first` back: first[0], first[-1], ...
  static StridedColumn backward(const double* first, std::size_t count) {
    StridedColumn c(first, count, 1);
    c.stride_ = -1;
    return c;
  }
  // The numbers of `column` at the places `rows` lists, in their order; the list is read where
  // the caller keeps it.
  static StridedColumn listed(const double* column, std::span<const std::uint32_t> rows) {
    StridedColumn c(column, rows.size(), 1);
    c.rows_ = rows.data();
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
  double operator[](std::size_t i) const {
    return first_[(rows_ ? std::ptrdiff_t{rows_[i]} : std::ptrdiff_t(i)) * stride_];
  }
  double front() const { return (*this)[0]; }
  double back() const { return (*this)[count_ - 1]; }
  Iterator begin() const { return {first_, stride_, rows_, 0}; }
  Iterator end() const { return {first_, stride_, rows_, std::ptrdiff_t(count_)}; }

  // `count` numbers from place `from`.
  StridedColumn part(std::size_t from, std::size_t count) const {
    if (rows_) return listed(first_, {rows_ + from, count});
    StridedColumn c = *this;
    c.first_ = first_ + std::ptrdiff_t(from) * stride_;
    c.count_ = count;
    return c;
  }

 private:
  const double* first_ = nullptr;
  const std::uint32_t* rows_ = nullptr;  // the places read, when listed; else every place
  std::size_t count_ = 0;
  std::ptrdiff_t stride_ = 1;  // -1: read back
};

static_assert(std::random_access_iterator<StridedColumn::Iterator>);

}  // namespace calvian::val
