/*
 * Factories that tag an argument with its kind and shape; numeric ones all end in array(), and
 * count() later reads the shape alone.
 */
#include "polygon/operand.h"

#include <functional>
#include <numeric>

namespace calvian::polygon {

Operand Operand::column(std::vector<double> v) {
  // Read before the move, since the order in which call arguments are evaluated is unspecified.
  const std::size_t n = v.size();
  return matrix(n, 1, std::move(v));
}

Operand Operand::row(std::vector<double> v) {
  const std::size_t n = v.size();
  return matrix(1, n, std::move(v));
}

Operand Operand::matrix(std::size_t rows, std::size_t cols, std::vector<double> v) {
  return array({rows, cols}, std::move(v));
}

// The caller must make the product of dims equal v.size(), as the two are stored without
// comparison.
Operand Operand::array(std::vector<std::size_t> dims, std::vector<double> v) {
  Operand o;
  o.dims = std::move(dims);
  o.values = std::move(v);
  return o;
}

Operand Operand::textOf(std::string s) {
  Operand o;
  o.kind = Kind::Text;
  // Empty text is 0 by 0, while "abc" is 1 by 3.
  o.dims = {s.empty() ? 0u : 1u, s.size()};
  o.text = std::move(s);  // dims are taken above, before the move
  return o;
}

Operand Operand::logical(std::vector<double> v) {
  Operand o = column(std::move(v));
  o.kind = Kind::Logical;
  return o;
}

Operand Operand::record() {
  Operand o;
  o.kind = Kind::Record;
  o.dims = {1, 1};
  return o;
}

Operand Operand::cellColumn(std::vector<Operand> items) {
  Operand o;
  o.kind = Kind::Cells;
  o.dims = {items.size(), items.empty() ? 0u : 1u};
  o.cells = std::move(items);  // dims are taken above, before the move
  return o;
}

Operand Operand::cellRow(std::vector<Operand> items) {
  Operand o;
  o.kind = Kind::Cells;
  o.dims = {items.empty() ? 0u : 1u, items.size()};
  o.cells = std::move(items);
  return o;
}

// Multiplies dims whatever the kind, so a record counts 1 though it stores no values, and any zero
// dimension gives 0.
std::size_t Operand::count() const {
  return std::accumulate(dims.begin(), dims.end(), std::size_t{1}, std::multiplies<>());
}

}  // namespace calvian::polygon
