#include "calc/data_points.h"

#include <Eigen/Core>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <iostream>
#include <string>

#include "calc/value_range.h"
#include "kriging/griddata_duplicates.h"
#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

namespace {

// A data row with its sort keys first: (y, x, z) or, after averaging, (x, y, z).
using Row = std::array<double, 3>;

// The rows' lexicographic order, written out: the rows hold no NaN.
bool rowLess(const Row& a, const Row& b) {
  if (a[0] != b[0]) return a[0] < b[0];
  if (a[1] != b[1]) return a[1] < b[1];
  return a[2] < b[2];
}

// Sorts rows: blocks sorted on all cores, then merged pairwise through `scratch`, which is kept
// for the next sort. Rows that compare equal are equal bit for bit, so the result does not
// depend on the number of blocks.
void sortRows(std::vector<Row>& rows, std::vector<Row>& scratch) {
  const std::size_t blocks = std::min<std::size_t>(num::threadCount(), rows.size() / 32768 + 1);
  std::vector<std::size_t> bound(blocks + 1);
  for (std::size_t b = 0; b <= blocks; ++b) bound[b] = rows.size() * b / blocks;
  num::parallelFor(blocks, [&](std::size_t b) {
    std::sort(rows.begin() + std::ptrdiff_t(bound[b]), rows.begin() + std::ptrdiff_t(bound[b + 1]),
              rowLess);
  });
  std::vector<Row>& merged = scratch;
  merged.resize(rows.size());
  while (bound.size() > 2) {
    const std::size_t pairs = (bound.size() - 1) / 2;
    num::parallelFor(pairs, [&](std::size_t p) {
      const auto at = [&](std::size_t k) { return rows.begin() + std::ptrdiff_t(bound[k]); };
      std::merge(at(2 * p), at(2 * p + 1), at(2 * p + 1), at(2 * p + 2),
                 merged.begin() + std::ptrdiff_t(bound[2 * p]), rowLess);
    });
    // An odd block out goes over as it is.
    if ((bound.size() - 1) % 2)
      std::copy(rows.begin() + std::ptrdiff_t(bound[bound.size() - 2]), rows.end(),
                merged.begin() + std::ptrdiff_t(bound[bound.size() - 2]));
    std::swap(rows, merged);
    std::vector<std::size_t> next;
    for (std::size_t k = 0; k < bound.size(); k += 2) next.push_back(bound[k]);
    if (next.back() != rows.size()) next.push_back(rows.size());
    bound = std::move(next);
  }
}

// An unsigned key that orders as the number does, for finite numbers without -0.
std::uint64_t orderKey(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

// Puts rows in the order of their key `key`, keeping the order of rows with equal keys: a radix
// sort of the keys' 16-bit digits from the lowest, each digit's pass done in blocks on all cores
// and skipped where every row has the same digit. The result does not depend on the number of
// blocks.
void stableSortByKey(std::vector<Row>& rows, std::vector<Row>& scratch, int key) {
  constexpr std::size_t kDigits = 65536;
  const std::size_t n = rows.size();
  const std::size_t blocks = std::min<std::size_t>(num::threadCount(), n / 65536 + 1);
  std::vector<std::size_t> bound(blocks + 1);
  for (std::size_t b = 0; b <= blocks; ++b) bound[b] = n * b / blocks;
  scratch.resize(n);
  std::vector<std::size_t> count(blocks * kDigits);
  for (int shift = 0; shift < 64; shift += 16) {
    const auto digit = [&](const Row& r) { return (orderKey(r[key]) >> shift) & (kDigits - 1); };
    std::fill(count.begin(), count.end(), 0);
    num::parallelFor(blocks, [&](std::size_t b) {
      std::size_t* c = count.data() + b * kDigits;
      for (std::size_t i = bound[b]; i < bound[b + 1]; ++i) ++c[digit(rows[i])];
    });
    // One digit for every row: this pass would leave them as they are.
    std::size_t first = 0;
    for (std::size_t b = 0; b < blocks && n > 0; ++b) first += count[b * kDigits + digit(rows[0])];
    if (first == n) continue;
    // Where each block's rows of each digit go: digit by digit, and within a digit block by block.
    std::size_t at = 0;
    for (std::size_t d = 0; d < kDigits; ++d)
      for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t c = count[b * kDigits + d];
        count[b * kDigits + d] = at;
        at += c;
      }
    num::parallelFor(blocks, [&](std::size_t b) {
      std::size_t* next = count.data() + b * kDigits;
      for (std::size_t i = bound[b]; i < bound[b + 1]; ++i) scratch[next[digit(rows[i])]++] = rows[i];
    });
    std::swap(rows, scratch);
  }
}

// Sorted, then each row once.
void sortUniqueRows(std::vector<Row>& rows, std::vector<Row>& scratch) {
  sortRows(rows, scratch);
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

double spread(const std::vector<Row>& rows, int key) {
  if (rows.empty()) return 0;
  double lo = rows.front()[key], hi = lo;
  for (const Row& r : rows) lo = std::min(lo, r[key]), hi = std::max(hi, r[key]);
  return hi - lo;
}

// Finite and no -0: such numbers order alike by < and compare alike by == as bits.
bool plainNumbers(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(),
                     [](double v) { return std::isfinite(v) && !(v == 0 && std::signbit(v)); });
}

DataPoints mergedBySort(const DataPoints& points) {
  const auto column = [](const std::vector<double>& v) {
    return Eigen::Map<const Eigen::VectorXd>(v.data(), Eigen::Index(v.size()));
  };
  const terrain::GriddataPoints merged =
      terrain::mergeDuplicatePoints(column(points.x), column(points.y), column(points.z));
  const auto vector = [](const Eigen::VectorXd& v) {
    return std::vector<double>(v.data(), v.data() + v.size());
  };
  return {vector(merged.x), vector(merged.y), vector(merged.z)};
}

}  // namespace

void requireFinite(std::span<const double> values, std::string_view field) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!std::isfinite(values[i]))
      throw RequestError("malformed request: field \"" + std::string(field) + "\": element " +
                         std::to_string(i + 1) + " is not a finite number");
}

DataPoints readDataPoints(RequestReader& request) {
  DataPoints p;
  p.x = request.vector("X");
  p.y = request.vector("Y");
  p.z = request.vector("Z");
  if (p.y.size() != p.x.size() || p.z.size() != p.x.size())
    throw RequestError("malformed request: X, Y and Z have " + std::to_string(p.x.size()) + ", " +
                       std::to_string(p.y.size()) + " and " + std::to_string(p.z.size()) +
                       " elements");
  requireFinite(p.x, "X");
  requireFinite(p.y, "Y");
  requireFinite(p.z, "Z");
  requireCoordinatesInRange(p.x, "X");
  requireCoordinatesInRange(p.y, "Y");
  requireCoordinatesInRange(p.z, "Z");
  return p;
}

DataPoints mergedDataPoints(const DataPoints& points) {
  // The terrain model's merge orders -0 and 0 as one number; such data take its own route.
  if (!plainNumbers(points.x) || !plainNumbers(points.y) || !plainNumbers(points.z) ||
      points.y.size() != points.x.size() || points.z.size() != points.x.size())
    return mergedBySort(points);

  // The distinct rows in y, then x, then z order.
  std::vector<Row> rows(points.size());
  num::parallelFor((rows.size() + 65535) / 65536, [&](std::size_t b) {
    const std::size_t end = std::min(rows.size(), (b + 1) * 65536);
    for (std::size_t i = b * 65536; i < end; ++i) rows[i] = {points.y[i], points.x[i], points.z[i]};
  });
  std::vector<Row> scratch;
  sortUniqueRows(rows, scratch);

  // Neighbours in that order closer than the cube root of the machine epsilon (relative to the
  // extent of the data) in x and in y, with different heights, share one averaged point.
  const double myeps = std::max(spread(rows, 1), spread(rows, 0)) * 6.055454452393343e-06;
  std::vector<char> marked(rows.size(), 0);
  bool any = false;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    const Row &a = rows[k], &b = rows[k + 1];
    if (std::fabs(b[0] - a[0]) < myeps && std::fabs(b[1] - a[1]) < myeps &&
        std::fabs(b[2] - a[2]) > 0) {
      marked[k + 1] = 1;
      any = true;
    }
  }

  DataPoints out;
  if (!any) {
    out.x.resize(rows.size());
    out.y.resize(rows.size());
    out.z.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      out.x[i] = rows[i][1], out.y[i] = rows[i][0], out.z[i] = rows[i][2];
    return out;
  }

  std::cout << "Duplicate x-y data points detected: using average of the z values.\n";
  // A run is an unmarked row and the marked rows after it: its last row keeps the mean height,
  // the others go. The rows kept, written over the rows already read, then go in x, then y, then
  // z order. The rows of one plan position with different heights are neighbours in the sorted
  // order and all marked but the first, so they fall in one run and at most one row of each
  // position is kept: x, then y order is the whole order, and a sort by x that keeps the y order
  // of the rows with equal x gives it.
  std::size_t kept = 0;
  for (std::size_t start = 0; start < rows.size();) {
    std::size_t end = start + 1;
    double sum = rows[start][2];
    while (end < rows.size() && marked[end]) sum += rows[end++][2];
    const Row last = rows[end - 1];
    rows[kept++] = {last[1], last[0], end - start > 1 ? sum / double(end - start) : last[2]};
    start = end;
  }
  rows.resize(kept);
  std::vector<char>().swap(marked);
  stableSortByKey(rows, scratch, 0);
  std::vector<Row>().swap(scratch);
  out.x.resize(rows.size());
  out.y.resize(rows.size());
  out.z.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.x[i] = rows[i][0], out.y[i] = rows[i][1], out.z[i] = rows[i][2];
  return out;
}

}  // namespace calvian::calc
