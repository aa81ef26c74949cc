#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace calvian::val {

// Number <-> text conversions with the rules of the numeric runtime the program was written
// for. Numbers are always written and read with "." whatever the process locale.

// num2str(x): integer values with all their digits, as "%d" prints them (1e20 gives
// "100000000000000000000", -0 gives "0"); other values as "%.<d>g" with
// d = max(floor(log10|x|) + 5, 5) significant digits, at most 16 (pi gives "3.1416", 123.456
// gives "123.456", 0.1 gives "0.1"); NaN as "NaN", infinities as "Inf"/"-Inf". For a matrix the
// digits come from its largest finite element; every element is right-aligned to the widest
// one, columns are two blanks apart and the leading blank columns common to all rows are removed,
// so a row reads "1  2  3" and a column gives a right-aligned padded char block. An empty value
// gives an empty text, a text is returned as it is, cells and structs throw Error.
Value num2str(const Value& x);
std::string num2str(double x);
// num2str(x, precision): "%.<precision>g" per element, laid out as above.
std::string num2str(double x, int precision);
Value num2str(const Value& x, int precision);

// mat2str: "[1 2;3 4]" with 15 significant digits, scalars without brackets, logical
// "true"/"false", char rows quoted ("'it''s'", "['ab';'cd']"), empty values as "zeros(r,c)",
// "false(r,c)" or "''". Cells, structs and arrays of more than two dimensions throw Error.
std::string mat2str(const Value& x, int precision = 15);

// str2double: one real number with optional blanks around it ("1e3", "1d3", ".5", "+7");
// Inf and NaN in any case; beyond the double range gives +-Inf or 0. A comma is neither a decimal
// nor a thousands separator ("1,5" gives NaN rather than a silently wrong 15); anything else
// gives NaN.
double str2double(std::string_view text);
inline double str2double(const char* text) {
  return str2double(std::string_view(text));
}
inline double str2double(const std::string& text) {
  return str2double(std::string_view(text));
}
// str2double of a cell of texts, element-wise (non-text cells give NaN).
Value str2double(const Value& cellOrText);

// Strict str2num: numbers separated by blanks or commas, rows by ";" or newlines, optionally in
// one pair of brackets; NaN, nan, Inf, inf (with a sign), true, false accepted. Rows must have
// equal lengths. All true/false gives a logical matrix, "" and "[]" an empty matrix. Anything
// else (names, operators, calls, "1-2") is refused: returns nullopt, and nothing is ever
// evaluated.
std::optional<Value> str2num(std::string_view text);

// The colon rule a:step:b. The number of steps is round((b-a)/step), less one when that
// overshoots b by more than tol = 2*eps*max(|a|,|b|) (whole a and step count exactly); the end
// snaps to b when it lies within tol of it. The first half is counted up from a and the second
// half down from the end, so 0:0.1:0.3 has 4 elements and ends exactly at 0.3. A zero step or a
// step away from b gives no elements, a NaN gives {NaN}, an infinite or huge range throws Error.
std::vector<double> colon(double a, double step, double b);
inline std::vector<double> colon(double a, double b) {
  return colon(a, 1.0, b);
}

// Rounding half away from zero (0.5 -> 1, -2.5 -> -3), to an integer or to a number of decimals
// (negative: tens, hundreds ...). roundTo decides on the exact stored value: 0.125 is a true half
// and gives 0.13, but 1.005 is stored as 1.00499999999999989... and gives 1.0.
double roundHalfAway(double x);
double roundTo(double x, int decimals);

// Shortest text that reads back as the same double ("0.1", "1e+300", "-0", "NaN", "Inf").
std::string shortestText(double x);

}  // namespace calvian::val
