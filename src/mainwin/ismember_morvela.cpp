/*
 * Answers membership questions for arrays by two routes. Without a flag, the values of s are
 * sorted once together with their positions and looked up by binary search; with "rows", whole
 * rows of s become keys of a map. Both routes first turn their input into plain numbers, so a text
 * can match the numbers of its character codes. The entry that takes an argument list only checks
 * it and passes it on.
 */
#include "mainwin/ismember_morvela.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/value/error.h"

namespace calvian {
namespace {

using val::Value;

// The elements of an array as numbers, column order (texts as character codes).
std::vector<double> numbersOf(const Value& v) {
  if (v.isNumeric()) return v.toVector();
  if (v.isChar()) {
    std::vector<double> out;
    for (char16_t c : v.utf16()) out.push_back(c);
    return out;
  }
  throw Error("ismemberMorvela: expected numbers, logicals or texts");
}

// Sorting s once keeps the cost near (n + m) log m instead of comparing all pairs. For s = [5 3 5]
// the sorted pairs are (3,0), (5,0), (5,2) by value and zero-based index, so looking up 5 ends on
// index 2 and loc becomes 3.
Membership elementMode(const Value& a, const Value& s) {
  const std::vector<double> av = numbersOf(a), sv = numbersOf(s);
  std::vector<double> tf(av.size(), 0.0), loc(av.size(), 0.0);
  // The elements of s sorted by value, equal values in index order, NaN left out.
  std::vector<std::pair<double, std::size_t>> sorted;
  // NaN has to stay out: it compares false with everything, which would break the ordering that
  // the sort and the binary search rely on.
  for (std::size_t i = 0; i < sv.size(); ++i)
    if (!std::isnan(sv[i])) sorted.emplace_back(sv[i], i);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t i = 0; i < av.size(); ++i) {
    if (std::isnan(av[i])) continue;
    // The search gives the first value greater than the one sought, so the entry just before it is
    // the last equal one. Because the sort is stable, that entry also has the highest index in s.
    auto past = std::upper_bound(sorted.begin(), sorted.end(), av[i],
                                 [](double v, const auto& e) { return v < e.first; });
    if (past == sorted.begin() || std::prev(past)->first != av[i]) continue;
    tf[i] = 1;
    loc[i] = static_cast<double>(std::prev(past)->second + 1);
  }
  const val::Dims& d = a.dims();
  Membership m;
  // The matrix is built with two dimensions and then given the shape of a: 2x3x2 starts as 2x6.
  // The test for empty input avoids dividing by zero when a has no rows.
  m.tf = Value::logicalMatrix(d[0], av.empty() ? 0 : av.size() / d[0], std::move(tf));
  m.tf.reshape(d);
  m.loc = Value::array(d, std::move(loc));
  return m;
}

// The width must be at least the number of columns of v. Cells beyond those columns keep the blank
// they start with, which is how shorter texts are padded.
std::vector<std::vector<double>> rowsOf(const Value& v, std::size_t width) {
  const std::vector<double> all = numbersOf(v);
  const std::size_t rows = v.rows(), cols = v.isEmpty() ? 0 : v.cols();
  std::vector<std::vector<double>> out(rows, std::vector<double>(width, ' '));
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < cols; ++c) out[r][c] = all[r + rows * c];
  return out;
}

Membership rowMode(const Value& a, const Value& s) {
  std::size_t width = a.isEmpty() ? 0 : a.cols();
  const std::size_t sCols = s.isEmpty() ? 0 : s.cols();
  // Two texts are compared at the wider width, so 'ab' equals the row 'ab ' of a wider s.
  if (a.isChar() && s.isChar()) {
    width = std::max(width, sCols);
  } else if (width != sCols && !a.isEmpty() && !s.isEmpty()) {
    throw Error("A and S must have the same number of columns.");
  }
  const std::size_t n = a.rows();
  std::vector<double> tf(n, 0.0), loc(n, 0.0);
  if (!a.isEmpty() && !s.isEmpty()) {
    // A later equal row overwrites the number of an earlier one, which leaves the last occurrence.
    // Rows with NaN must not become keys, since the ordering of the map would take NaN as
    // equivalent to other numbers.
    std::map<std::vector<double>, std::size_t> last;  // row of s -> its last row number
    const auto sRows = rowsOf(s, width);
    for (std::size_t r = 0; r < sRows.size(); ++r)
      if (std::none_of(sRows[r].begin(), sRows[r].end(), [](double x) { return std::isnan(x); }))
        last[sRows[r]] = r + 1;
    const auto aRows = rowsOf(a, width);
    for (std::size_t r = 0; r < n; ++r) {
      if (std::any_of(aRows[r].begin(), aRows[r].end(), [](double x) { return std::isnan(x); }))
        continue;
      if (auto it = last.find(aRows[r]); it != last.end()) {
        tf[r] = 1;
        loc[r] = static_cast<double>(it->second);
      }
    }
  }
  return {Value::logicalMatrix(n, 1, std::move(tf)), Value::matrix(n, 1, std::move(loc))};
}

}  // namespace

Membership ismemberMorvela(const Value& a, const Value& s, const std::string& flag) {
  if (flag.empty()) return elementMode(a, s);
  std::string lower = flag;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "rows") return rowMode(a, s);
  throw Error("Unknown flag.");
}

Membership ismemberFromArgs(const std::vector<Value>& args) {
  if (args.size() < 2) throw Error("Not enough input arguments.");
  if (args.size() > 3) throw Error("Too many input arguments.");
  std::string flag;
  // An empty third argument of whatever type counts as no flag.
  if (args.size() == 3 && !args[2].isEmpty()) {
    if (!args[2].isChar()) throw Error("Unknown flag.");
    flag = args[2].str();
  }
  return ismemberMorvela(args[0], args[1], flag);
}

}  // namespace calvian
