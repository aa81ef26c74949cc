/*
 * Computes the spread and the mean of each column while passing over NaN. columnsOf settles how
 * the values split into columns, and both statistics then walk the array by linear index, column
 * after column. Empty arrays are answered before that, so their type is not checked.
 */
#include "mainwin/column_statistics.h"

#include <cmath>
#include <limits>

#include "platform/value/error.h"

namespace calvian {
namespace {

using val::Value;

// The values of x as columns: a row or column is one column.
struct Columns {
  std::size_t count = 0, length = 0;
  bool vector = false;
};

Columns columnsOf(const Value& x) {
  if (!x.isNumeric()) throw Error("expected an array of numbers");
  Columns c;
  // A 1 x n row has to be read as one column of n values, not as n columns of one.
  c.vector = x.rows() == 1 || x.cols() == 1;
  c.count = c.vector ? 1 : x.cols();
  c.length = c.vector ? x.numel() : x.rows();
  return c;
}

}  // namespace

Value range(const Value& x) {
  if (x.isEmpty()) return Value();
  const Columns c = columnsOf(x);
  std::vector<double> out;
  for (std::size_t j = 0; j < c.count; ++j) {
    // Both bounds start as NaN and take the first real value, so a column of NaN alone yields NaN.
    // The values 3, NaN, 7 give 7 - 3 = 4.
    double lo = std::numeric_limits<double>::quiet_NaN(), hi = lo;
    for (std::size_t i = 0; i < c.length; ++i) {
      const double v = x.number(j * c.length + i);
      if (std::isnan(v)) continue;
      if (std::isnan(lo) || v < lo) lo = v;
      if (std::isnan(hi) || v > hi) hi = v;
    }
    out.push_back(hi - lo);
  }
  return c.vector ? Value(out[0]) : Value::row(out);
}

Value nanmean(const Value& x) {
  if (x.isEmpty()) return Value(std::numeric_limits<double>::quiet_NaN());
  const Columns c = columnsOf(x);
  std::vector<double> out;
  for (std::size_t j = 0; j < c.count; ++j) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < c.length; ++i) {
      const double v = x.number(j * c.length + i);
      if (std::isnan(v)) continue;
      sum += v;
      ++n;
    }
    // Only counted values divide the sum: 2, NaN, 4 give 6 / 2 = 3.
    out.push_back(n == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / static_cast<double>(n));
  }
  return c.vector ? Value(out[0]) : Value::row(out);
}

}  // namespace calvian
