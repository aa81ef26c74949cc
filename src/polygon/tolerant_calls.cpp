/*
 * Checks array arguments, turns them into plain spans of doubles, runs a tolerant computation on
 * them and packs the answer back into array values. The three value forms reject a bad argument
 * count before reading any argument, and each handles empty input by its own rule. Ring areas and
 * element membership are computed here by typed functions, and rows are grouped here too, while
 * unique values and point rows go to typed functions declared elsewhere. Indices are 0-based until
 * a result is packed.
 */
#include "polygon/tolerant_calls.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "platform/value/error.h"
#include "polygon/near_point_index.h"
#include "polygon/stable_sort.h"
#include "polygon/uniqueerr.h"

namespace calvian::polygon {
namespace {

using val::Value;

std::vector<std::size_t> dimsOf(const Value& v) {
  return {v.dims().begin(), v.dims().end()};
}

const Value& numeric(const Value& v, const char* what) {
  if (!v.isNumeric()) throw Error(std::string(what) + " must be numeric.");
  return v;
}

// A tolerance given as a value: one real number.
double tolerance(const Value& v) {
  if (!v.isNumeric() || !v.isScalar()) throw Error("The tolerance must be one number.");
  return v.number(0);
}

// The first dimension whose size is not 1, or the first when every size is 1.
std::size_t firstNonSingleton(const std::vector<std::size_t>& dims) {
  for (std::size_t d = 0; d < dims.size(); ++d)
    if (dims[d] != 1) return d;
  // Also reached for an empty list of dimensions.
  return 0;
}

// Positions counted from 1, as a row or a column.
Value positions(const std::vector<std::size_t>& p, bool asRow) {
  std::vector<double> v(p.size());
  for (std::size_t k = 0; k < p.size(); ++k) v[k] = static_cast<double>(p[k] + 1);
  return asRow ? Value::row(v) : Value::column(v);
}

// Rows of a column-major matrix, ascending lexicographically with NaN after every number, ties
// in input order; sorted neighbour rows are equal when every column differs by at most err.
UniqueCall uniqueRows(const Value& a, double err) {
  const std::size_t n = a.rows(), m = a.cols();
  const std::span<const double> v = a.numbers();
  const auto at = [&](std::size_t r, std::size_t c) { return v[r + c * n]; };
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  stableSort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
    for (std::size_t c = 0; c < m; ++c) {
      const double x = at(p, c), y = at(q, c);
      // A NaN tested with < would compare as equal to every number and break the sort's ordering.
      // Two NaNs count as a tie here, so the next column decides.
      if (std::isnan(x) || std::isnan(y)) {
        if (std::isnan(x) != std::isnan(y)) return std::isnan(y);
        continue;
      }
      if (x != y) return x < y;
    }
    return false;
  });
  const auto equal = [&](std::size_t k) {
    // Each row is compared with its sorted predecessor, not with the start of its group, so
    // closeness chains: with err 0.1, rows 0, 0.08 and 0.16 form one group. A NaN difference fails
    // the test, so a row holding NaN always stands alone.
    for (std::size_t c = 0; c < m; ++c)
      if (!(std::fabs(at(order[k], c) - at(order[k - 1], c)) <= err)) return false;
    return true;
  };
  std::vector<std::size_t> ndx, pos(n);
  std::size_t group = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && !equal(k)) ++group;
    pos[order[k]] = group;
    // The last row of a group represents it, so ndx gets one entry per group, in group order. For
    // the single column 3, 1, 3 with err 0, order is 1, 0, 2, ndx becomes 1, 2 and pos becomes 1,
    // 0, 1, before 1 is added to each.
    if (k + 1 == n || !equal(k + 1)) ndx.push_back(order[k]);
  }
  std::vector<double> kept(ndx.size() * m);
  for (std::size_t k = 0; k < ndx.size(); ++k)
    for (std::size_t c = 0; c < m; ++c) kept[k + c * ndx.size()] = at(ndx[k], c);
  return {Value::matrix(ndx.size(), m, kept), positions(ndx, false), positions(pos, false)};
}

// Two columns of points, or no points at all.
void requirePoints(const Value& v) {
  if (!v.isNumeric() || (!v.isEmpty() && (v.dims().size() != 2 || v.cols() != 2)))
    throw Error("ismembererr: rows need two-column arrays of points.");
}

}  // namespace

std::vector<double> spareaAlong(std::span<const std::size_t> dims, std::span<const double> x,
                                std::span<const double> y, std::size_t dim) {
  std::size_t inner = 1, length = 1, outer = 1;
  // The product of the sizes before dim is the stride between neighbouring vertices. Sizes 3 by 4
  // give inner 1, length 3, outer 4 along dimension 0, and inner 3, length 4, outer 1 along
  // dimension 1.
  for (std::size_t d = 0; d < dims.size(); ++d)
    (d < dim ? inner : d == dim ? length : outer) *= dims[d];
  std::vector<double> areas(inner * outer, 0.0);
  for (std::size_t o = 0; o < outer; ++o) {
    for (std::size_t i = 0; i < inner; ++i) {
      const std::size_t first = i + o * inner * length;
      double sum = 0.0;
      for (std::size_t k = 0; k < length; ++k) {
        const std::size_t p = first + k * inner;
        const std::size_t q = first + (k + 1 == length ? 0 : k + 1) * inner;
        // Twice the signed area under the edge. The clockwise square (0,0), (0,1), (1,1), (1,0)
        // adds 0, 2, 0, 0, giving area 1.
        sum += (x[q] - x[p]) * (y[q] + y[p]);
      }
      areas[i + o * inner] = sum / 2.0;
    }
  }
  return areas;
}

std::vector<bool> ismembererr(std::span<const double> a, std::span<const double> s, double err) {
  std::vector<bool> tf(a.size(), false);
  // Equal infinities do not match either, since their difference is NaN.
  for (std::size_t k = 0; k < a.size(); ++k)
    tf[k] = std::any_of(s.begin(), s.end(), [&](double v) { return std::fabs(a[k] - v) <= err; });
  return tf;
}

Value sparea(std::span<const Value> args) {
  if (args.size() < 2) throw Error("Not enough inputs.");
  if (args.size() > 3) throw Error("Too many input arguments.");
  const Value& x = numeric(args[0], "X");
  const Value& y = numeric(args[1], "Y");
  if (!(x.dims() == y.dims())) throw Error("X and Y must be the same size.");
  // Returned before DIM is looked at, so an empty x hides a bad one.
  if (x.isEmpty()) return Value(0.0);
  std::vector<std::size_t> dims = dimsOf(x);
  std::size_t dim = firstNonSingleton(dims);
  if (args.size() == 3) {
    const Value& d = args[2];
    // The negated comparison also turns away NaN.
    if (!d.isNumeric() || !d.isScalar() || !(d.number(0) >= 1) ||
        d.number(0) != std::floor(d.number(0)))
      throw Error("DIM must be a positive whole number.");
    dim = static_cast<std::size_t>(d.number(0)) - 1;
  }
  // Needed before dims[dim] is set below. For a 3-by-4 x and DIM 3, each ring is a single vertex
  // joined to itself, so finite input gives zeros.
  if (dims.size() <= dim) dims.resize(dim + 1, 1);
  const std::vector<double> areas = spareaAlong(dims, x.numbers(), y.numbers(), dim);
  dims[dim] = 1;
  return Value::array(val::Dims(dims.begin(), dims.end()), areas);
}

UniqueCall uniqueerr(std::span<const Value> args) {
  if (args.empty()) throw Error("Not enough input arguments.");
  if (args.size() > 3) throw Error("Too many input arguments.");
  const Value& a = args[0];
  // Comes before the numeric check, so an empty value of another kind passes too.
  if (a.isEmpty()) return {a, Value(), Value()};
  numeric(a, "A");
  const bool rows = args.size() >= 2 && !args[1].isEmpty();
  if (rows && !args[1].isText("rows")) throw Error("Unknown flag.");
  const double err = args.size() == 3 ? tolerance(args[2]) : 0.0;
  if (rows) return uniqueRows(a, err);
  const UniqueValues u = polygon::uniqueerr(a.numbers(), err);
  const bool asRow = a.dims().size() == 2 && a.rows() == 1;
  return {asRow ? Value::row(u.b) : Value::column(u.b), positions(u.ndx, asRow),
          positions(u.pos, asRow)};
}

Value ismembererr(std::span<const Value> args) {
  if (args.size() < 2) throw Error("Not enough input arguments.");
  if (args.size() > 4) throw Error("Too many input arguments.");
  const Value& a = args[0];
  const Value& s = args[1];
  const double err = args.size() == 4 ? tolerance(args[3]) : 0.0;
  const bool elements = args.size() < 3 || args[2].isEmpty() || args[2].isText("none");
  if (elements) {
    const std::vector<bool> tf =
        polygon::ismembererr(numeric(a, "A").numbers(), numeric(s, "S").numbers(), err);
    // Built as a column, then given the shape of a; both keep the same element order.
    Value out = Value::logicalMatrix(tf.size(), 1, std::vector<double>(tf.begin(), tf.end()));
    out.reshape(a.dims());
    return out;
  }
  if (!args[2].isText("rows"))
    throw Error("One or more output arguments not assigned during call to 'ismembererr'.");
  requirePoints(a);
  requirePoints(s);
  // An empty array may still report rows, so its count is forced to 0 to keep the subspans below
  // in range.
  const std::size_t na = a.isEmpty() ? 0 : a.rows(), ns = s.isEmpty() ? 0 : s.rows();
  const std::span<const double> av = a.numbers(), sv = s.numbers();
  // Column-major storage puts all x first and all y after them, hence the second span starting at
  // the row count.
  const std::vector<bool> tf = ismembererrRows(av.subspan(0, na), av.subspan(na, na),
                                               sv.subspan(0, ns), sv.subspan(ns, ns), err);
  return Value::logicalMatrix(na, 1, std::vector<double>(tf.begin(), tf.end()));
}

}  // namespace calvian::polygon
