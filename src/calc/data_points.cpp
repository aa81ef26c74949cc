#include "calc/data_points.h"

#include <Eigen/Core>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "calc/value_range.h"
#include "kriging/griddata_duplicates.h"
#include "platform/numeric/parallel_for.h"
#include "platform/numeric/unfilled_allocator.h"
#include "platform/value/error.h"

namespace calvian::calc {

namespace {

// A data row with its sort keys first: (y, x, z) or, after averaging, (x, y, z).
using Row = std::array<double, 3>;
// Rows whose room is left as it comes when they are made without a value: every row is written
// before it is read, so the pages are first touched by the loops that fill them, on all cores.
using Rows = std::vector<Row, num::UnfilledAllocator<Row>>;

constexpr std::size_t kStretch = 65536;

// Runs work(begin, end) over [0, n) in stretches of kStretch on all cores.
void byStretches(std::size_t n, const std::function<void(std::size_t, std::size_t)>& work) {
  num::parallelChunks(n, kStretch, 0, work);
}

// The rows' lexicographic order, written out: the rows hold no NaN. A function object, so that
// the sorts and merges inline it.
constexpr auto rowLess = [](const Row& a, const Row& b) {
  if (a[0] != b[0]) return a[0] < b[0];
  if (a[1] != b[1]) return a[1] < b[1];
  return a[2] < b[2];
};

// How many rows of `a` are among the first k rows of the merge of the sorted runs a and b, rows
// of a going first among equal ones (as std::merge takes them).
std::size_t rowsFromFirst(std::span<const Row> a, std::span<const Row> b, std::size_t k) {
  std::size_t lo = k > b.size() ? k - b.size() : 0, hi = std::min(k, a.size());
  // The least i for which the row of a after the i taken does not go before the last row of b
  // taken, found by bisection: the test turns from false to true once as i grows.
  while (lo < hi) {
    const std::size_t i = lo + (hi - lo) / 2, j = k - i;
    if (j == 0 || rowLess(b[j - 1], a[i]))
      hi = i;
    else
      lo = i + 1;
  }
  return lo;
}

// Merges the sorted runs a and b into `out` (as long as both) on all cores: the output is cut
// into stretches, and where each stretch's rows come from is found on its own, so that every
// stretch is merged apart from the others.
void mergeRows(std::span<const Row> a, std::span<const Row> b, std::span<Row> out) {
  const std::size_t stretches = (out.size() + kStretch - 1) / kStretch;
  num::parallelFor(stretches, [&](std::size_t s) {
    const std::size_t from = s * kStretch, to = std::min(out.size(), from + kStretch);
    const std::size_t i0 = rowsFromFirst(a, b, from), i1 = rowsFromFirst(a, b, to);
    std::merge(a.begin() + std::ptrdiff_t(i0), a.begin() + std::ptrdiff_t(i1),
               b.begin() + std::ptrdiff_t(from - i0), b.begin() + std::ptrdiff_t(to - i1),
               out.begin() + std::ptrdiff_t(from), rowLess);
  });
}

// The least and the greatest of the rows' numbers `key`, found on all cores; the rows are not
// empty.
std::pair<double, double> extent(const Rows& rows, int key) {
  const std::size_t stretches = (rows.size() + kStretch - 1) / kStretch;
  std::vector<double> lo(stretches), hi(stretches);
  byStretches(rows.size(), [&](std::size_t begin, std::size_t end) {
    double l = rows[begin][key], h = l;
    for (std::size_t i = begin; i < end; ++i)
      l = std::min(l, rows[i][key]), h = std::max(h, rows[i][key]);
    lo[begin / kStretch] = l, hi[begin / kStretch] = h;
  });
  return {*std::min_element(lo.begin(), lo.end()), *std::max_element(hi.begin(), hi.end())};
}

// Sorts rows by dealing them into buckets by where their first number lies in its range, then
// sorting each bucket on its own, on all cores. The place of a number in the range grows with the
// number, so the buckets follow each other in the rows' order, and each holds a few rows. False,
// with the rows as they were, when the numbers crowd into so few buckets that sorting the whole
// does better, or the range has no room for as many places.
bool sortByPlaces(Rows& rows, Rows& scratch) {
  const std::size_t n = rows.size();
  if (n < kStretch || n > std::numeric_limits<std::uint32_t>::max()) return false;
  const std::pair<double, double> range = extent(rows, 0);
  const double lo = range.first, hi = range.second;
  const std::size_t buckets = std::min<std::size_t>(n / 32, 32768);
  const double scale = double(buckets) / (hi - lo);
  if (!(hi > lo) || !std::isfinite(hi - lo) || !std::isfinite(scale)) return false;
  const auto bucketOf = [&](const Row& r) {
    return std::min(buckets - 1, std::size_t((r[0] - lo) * scale));
  };

  // Each block counts its rows of each bucket, on its own core; the rows then go bucket by
  // bucket, and within a bucket block by block.
  const std::size_t blocks = std::min<std::size_t>(num::threadCount(), n / kStretch + 1);
  std::vector<std::size_t> bound(blocks + 1);
  for (std::size_t b = 0; b <= blocks; ++b) bound[b] = n * b / blocks;
  std::vector<std::vector<std::uint32_t>> next(blocks);
  num::parallelFor(blocks, [&](std::size_t b) {
    std::vector<std::uint32_t> count(buckets, 0);
    for (std::size_t i = bound[b]; i < bound[b + 1]; ++i) ++count[bucketOf(rows[i])];
    next[b] = std::move(count);
  });
  std::vector<std::uint32_t> start(buckets + 1);
  std::size_t at = 0, largest = 0;
  for (std::size_t d = 0; d < buckets; ++d) {
    start[d] = std::uint32_t(at);
    for (std::size_t b = 0; b < blocks; ++b) at += std::exchange(next[b][d], std::uint32_t(at));
    largest = std::max<std::size_t>(largest, at - start[d]);
  }
  start[buckets] = std::uint32_t(n);
  if (largest > n / 16) return false;
  scratch.resize(n);
  num::parallelFor(blocks, [&](std::size_t b) {
    std::uint32_t* to = next[b].data();
    for (std::size_t i = bound[b]; i < bound[b + 1]; ++i)
      scratch[to[bucketOf(rows[i])]++] = rows[i];
  });
  std::swap(rows, scratch);
  num::parallelChunks(buckets, 512, 0, [&](std::size_t first, std::size_t last) {
    for (std::size_t d = first; d < last; ++d)
      std::sort(rows.begin() + std::ptrdiff_t(start[d]),
                rows.begin() + std::ptrdiff_t(start[d + 1]), rowLess);
  });
  return true;
}

// Sorts rows, by places where they spread (above), else in blocks sorted on all cores, then
// merged pairwise through `scratch`, which is kept for the next sort, each merge on all cores. Rows
// that compare equal are equal bit for bit, so the result does not depend on the number of blocks.
void sortRows(Rows& rows, Rows& scratch) {
  if (sortByPlaces(rows, scratch)) return;
  const std::size_t blocks = std::min<std::size_t>(num::threadCount(), rows.size() / 32768 + 1);
  std::vector<std::size_t> bound(blocks + 1);
  for (std::size_t b = 0; b <= blocks; ++b) bound[b] = rows.size() * b / blocks;
  num::parallelFor(blocks, [&](std::size_t b) {
    std::sort(rows.begin() + std::ptrdiff_t(bound[b]), rows.begin() + std::ptrdiff_t(bound[b + 1]),
              rowLess);
  });
  Rows& merged = scratch;
  merged.resize(rows.size());
  while (bound.size() > 2) {
    const auto run = [&](Rows& v, std::size_t k, std::size_t end) {
      return std::span<Row>(v.data() + bound[k], bound[end] - bound[k]);
    };
    for (std::size_t p = 0; p + 2 < bound.size(); p += 2)
      mergeRows(run(rows, p, p + 1), run(rows, p + 1, p + 2), run(merged, p, p + 2));
    // An odd block out goes over as it is.
    if ((bound.size() - 1) % 2) {
      const std::size_t k = bound.size() - 2;
      mergeRows(run(rows, k, k + 1), {}, run(merged, k, k + 1));
    }
    std::swap(rows, merged);
    std::vector<std::size_t> next;
    for (std::size_t k = 0; k < bound.size(); k += 2) next.push_back(bound[k]);
    if (next.back() != rows.size()) next.push_back(rows.size());
    bound = std::move(next);
  }
}

// Sorted, then each row once: the rows unlike the one before them are gathered into `scratch` on
// all cores, each stretch where the counts of the stretches before it say, and copied back, so
// that the rows keep their own memory, as the later stages find it.
void sortUniqueRows(Rows& rows, Rows& scratch) {
  sortRows(rows, scratch);
  const std::size_t n = rows.size(), stretches = (n + kStretch - 1) / kStretch;
  const auto first = [&](std::size_t i) { return i == 0 || rows[i] != rows[i - 1]; };
  std::vector<std::size_t> at(stretches + 1, 0);
  // Counted apart and written once: the stretches' counts share cache lines.
  byStretches(n, [&](std::size_t begin, std::size_t end) {
    std::size_t count = 0;
    for (std::size_t i = begin; i < end; ++i) count += first(i);
    at[begin / kStretch + 1] = count;
  });
  for (std::size_t s = 0; s < stretches; ++s) at[s + 1] += at[s];
  scratch.resize(n);
  byStretches(n, [&](std::size_t begin, std::size_t end) {
    std::size_t k = at[begin / kStretch];
    for (std::size_t i = begin; i < end; ++i)
      if (first(i)) scratch[k++] = rows[i];
  });
  rows.resize(at[stretches]);
  byStretches(rows.size(), [&](std::size_t begin, std::size_t end) {
    std::copy(scratch.begin() + std::ptrdiff_t(begin), scratch.begin() + std::ptrdiff_t(end),
              rows.begin() + std::ptrdiff_t(begin));
  });
}

// A coordinate or distance in a message.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Finite and no -0: such numbers order alike by < and compare alike by == as bits.
bool plainNumbers(const std::vector<double>& values) {
  return allValues(values,
                   [](double v) { return std::isfinite(v) && !(v == 0 && std::signbit(v)); });
}

// The points whose x, y and z are the columns ix, iy and iz of the rows, copied on all cores into
// the vectors of `out` when they hold room enough, else into vectors whose pages are made ready
// first.
DataPoints pointsOfRows(const Rows& rows, int ix, int iy, int iz, DataPoints out) {
  for (std::vector<double>* v : {&out.x, &out.y, &out.z}) {
    if (v->capacity() < rows.size()) std::vector<double>().swap(*v);
    num::resizeReady(*v, rows.size());
  }
  byStretches(rows.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      out.x[i] = rows[i][ix], out.y[i] = rows[i][iy], out.z[i] = rows[i][iz];
  });
  return out;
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
  // Looked at on all cores; the first value that is not finite, if any, is then found in order.
  if (allValues(values, [](double v) { return std::isfinite(v); })) return;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!std::isfinite(values[i]))
      throw RequestError("malformed request: field \"" + std::string(field) + "\": element " +
                         std::to_string(i + 1) + " is not a finite number");
}

void requireNoStrayPoints(const DataPoints& points) {
  if (points.y.size() != points.x.size()) return;
  const terrain::StrayPoints stray = terrain::strayPoints(points.x, points.y);
  if (stray.count == 0) return;
  const std::size_t i = stray.named[0];
  const std::string where = "data point " + std::to_string(i + 1) + " (x " + number(points.x[i]) +
                            ", y " + number(points.y[i]) + ") lies " + number(stray.distance[0]) +
                            " from the nearest of the other points";
  if (stray.count == 1)
    throw Error(where + ", far beyond the extent of the rest: check its coordinates");
  std::string which;
  for (const std::size_t k : stray.named)
    which += (which.empty() ? "" : ", ") + std::to_string(k + 1);
  if (stray.count > stray.named.size())
    which += " and " + std::to_string(stray.count - stray.named.size()) + " more";
  throw Error("data points " + which + " lie far beyond the extent of the rest (" + where +
              "): check their coordinates");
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

namespace {


// The merge of `points`, written over the points of `room` when given (they may be `points`).
DataPoints merged(const DataPoints& points, DataPoints* room) {
  requireNoStrayPoints(points);
  // The terrain model's merge orders -0 and 0 as one number; such data take its own route.
  if (!plainNumbers(points.x) || !plainNumbers(points.y) || !plainNumbers(points.z) ||
      points.y.size() != points.x.size() || points.z.size() != points.x.size())
    return mergedBySort(points);

  // The distinct rows in y, then x, then z order.
  Rows rows(points.size());
  byStretches(rows.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) rows[i] = {points.y[i], points.x[i], points.z[i]};
  });
  Rows scratch;
  sortUniqueRows(rows, scratch);

  // Neighbours in that order closer than the duplicate tolerance in x and in y, with different
  // heights, share one averaged point.
  double myeps = 0;
  {
    std::vector<double> xs(rows.size()), ys(rows.size());
    byStretches(rows.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) xs[i] = rows[i][1], ys[i] = rows[i][0];
    });
    myeps = terrain::duplicateTolerance(xs, ys);
  }
  std::vector<char> marked(rows.size(), 0);
  std::vector<char> anyIn((rows.size() + kStretch - 1) / kStretch, 0);
  byStretches(rows.size(), [&](std::size_t begin, std::size_t end) {
    bool any = false;  // written once: the stretches' marks share a cache line
    for (std::size_t k = begin; k < end && k + 1 < rows.size(); ++k) {
      const Row &a = rows[k], &b = rows[k + 1];
      if (std::fabs(b[0] - a[0]) < myeps && std::fabs(b[1] - a[1]) < myeps &&
          std::fabs(b[2] - a[2]) > 0) {
        marked[k + 1] = 1;
        any = true;
      }
    }
    anyIn[begin / kStretch] = any;
  });
  const bool any = std::any_of(anyIn.begin(), anyIn.end(), [](char a) { return a != 0; });

  // The rows hold the points now: the merged ones may be written over them.
  const auto written = [&](int ix, int iy, int iz) {
    return pointsOfRows(rows, ix, iy, iz, room ? std::move(*room) : DataPoints());
  };
  if (!any) return written(1, 0, 2);

  std::cout << "Duplicate x-y data points detected: using average of the z values.\n";
  // A run is an unmarked row and the marked rows after it: its last row keeps the mean height,
  // the others go. The rows kept are gathered into `scratch` on all cores, each run by the stretch
  // it starts in, where the counts of runs of the stretches before it say; they then go in x, then
  // y, then z order. The rows of one plan position with different heights are neighbours in the
  // sorted order and all marked but the first, so they fall in one run and at most one row of each
  // position is kept: x, then y order is the whole order, as a sort by x that keeps the y order of
  // the rows with equal x would give it.
  const std::size_t n = rows.size(), stretches = (n + kStretch - 1) / kStretch;
  std::vector<std::size_t> at(stretches + 1, 0);
  byStretches(n, [&](std::size_t begin, std::size_t end) {
    at[begin / kStretch + 1] = std::size_t(std::count(marked.begin() + std::ptrdiff_t(begin),
                                                      marked.begin() + std::ptrdiff_t(end), 0));
  });
  for (std::size_t s = 0; s < stretches; ++s) at[s + 1] += at[s];
  scratch.resize(at[stretches]);
  byStretches(n, [&](std::size_t begin, std::size_t end) {
    std::size_t kept = at[begin / kStretch];
    for (std::size_t start = begin; start < end;) {
      if (marked[start]) {  // the tail of a run that started in the stretch before
        ++start;
        continue;
      }
      std::size_t last = start + 1;
      double sum = rows[start][2];
      while (last < n && marked[last]) sum += rows[last++][2];
      const Row& tail = rows[last - 1];
      scratch[kept++] = {tail[1], tail[0], last - start > 1 ? sum / double(last - start) : tail[2]};
      start = last;
    }
  });
  std::swap(rows, scratch);
  std::vector<char>().swap(marked);
  sortRows(rows, scratch);
  Rows().swap(scratch);
  return written(0, 1, 2);
}

}  // namespace

DataPoints mergedDataPoints(const DataPoints& points) {
  return merged(points, nullptr);
}

DataPoints mergedDataPoints(DataPoints&& points) {
  // Taken, so that the points given go on every path.
  DataPoints given = std::move(points);
  return merged(given, &given);
}

}  // namespace calvian::calc
