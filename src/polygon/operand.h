#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace calvian::polygon {

// An argument of the polygon entry as a caller hands it over, with as much of its type and shape
// as the argument checks look at: a numeric array (values column by column), a text, a cell list
// of further arguments, or a value of another kind.
struct Operand {
  enum class Kind { Numeric, Text, Cells, Logical, Record };

  Kind kind = Kind::Numeric;
  std::vector<std::size_t> dims{0, 0};
  std::vector<double> values;  // Numeric and Logical
  std::string text;            // Text
  std::vector<Operand> cells;  // Cells, column by column

  static Operand column(std::vector<double> v);
  static Operand row(std::vector<double> v);
  static Operand matrix(std::size_t rows, std::size_t cols, std::vector<double> v);
  static Operand array(std::vector<std::size_t> dims, std::vector<double> v);
  static Operand empty() { return matrix(0, 0, {}); }
  static Operand textOf(std::string s);
  static Operand logical(std::vector<double> v);
  static Operand record();
  static Operand cellColumn(std::vector<Operand> items);
  static Operand cellRow(std::vector<Operand> items);

  std::size_t count() const;  // number of elements
  bool isNumeric() const { return kind == Kind::Numeric; }
  bool isText() const { return kind == Kind::Text; }
  bool isCells() const { return kind == Kind::Cells; }
};

}  // namespace calvian::polygon
