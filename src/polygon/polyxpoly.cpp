/*
 * Collects the points where two polylines meet through intptsall, then returns that list raw,
 * thinned of near-duplicates or prepared for the boolean walk, as the option asks. Thinning first
 * tries a pairwise test on short lists and falls back on the grouping in uniqueerrRows. Both
 * coordinate pairs are checked before any crossing is computed.
 */
#include "polygon/polyxpoly.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/value/error.h"
#include "polygon/tolerances.h"
#include "polygon/uniqueerr.h"

namespace calvian::polygon {
namespace {

// substr stops at the end of name, so an option longer than the word does not match: "al" fits
// "all", "alls" does not.
bool beginsWith(std::string_view name, std::string_view option) {
  return name.substr(0, option.size()) == option;
}

// The checks of a coordinate pair given as two vectors.
void checkPair(const Contour& c) {
  if (c.x.empty() || c.y.empty()) throw Error("x and y inputs must be vectors");
  if (c.x.size() != c.y.size()) throw Error("Inconsistent dimensions on x and y input");
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    if (std::isnan(c.x[i]) != std::isnan(c.y[i])) {
      throw Error("Inconsistent NaN locations in x and y input");
    }
  }
}

}  // namespace

bool crossingPointsApart(const Crossings& c, double tol) {
  // Longer lists are left to the sorting.
  constexpr std::size_t kComparedPairwiseUpTo = 24;
  if (c.size() > kComparedPairwiseUpTo) return false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    // Comparisons with NaN are false, so without this test a NaN point would count as far from
    // every other.
    if (std::isnan(c.x[i]) || std::isnan(c.y[i])) return false;
    for (std::size_t j = i + 1; j < c.size(); ++j) {
      if (std::fabs(c.x[j] - c.x[i]) <= tol && std::fabs(c.y[j] - c.y[i]) <= tol) return false;
    }
  }
  return true;
}

Crossings uniqueCrossings(const Crossings& raw, double tol) {
  const std::size_t n = raw.size();
  // Mostly no two points lie within tol of each other: the list then stays as it is.
  if (crossingPointsApart(raw, tol)) {
    Crossings out;
    out.x = raw.x;
    out.y = raw.y;
    out.seg = raw.seg;
    return out;
  }
  std::vector<Row2> rows(n);
  // Rows are filled back to front: with n = 30, row 0 holds point 29. The kept row indices are
  // therefore mapped back by n - 1 - r, and sorting them restores the order of the list.
  for (std::size_t r = 0; r < n; ++r) rows[r] = {raw.x[n - 1 - r], raw.y[n - 1 - r]};
  std::vector<std::size_t> keep;
  for (std::size_t r : uniqueerrRows(rows, tol).ndx) keep.push_back(n - 1 - r);
  std::sort(keep.begin(), keep.end());
  Crossings out;
  for (std::size_t k : keep) out.push(raw.seg[k][0], raw.seg[k][1], raw.x[k], raw.y[k]);
  return out;
}

CrossingOption parseCrossingOption(std::string_view option) {
  const bool known =
      beginsWith("all", option) || beginsWith("unique", option) || beginsWith("filter", option);
  if (!known) throw Error("Valid options are 'all','unique' or 'filter'");
  if (beginsWith("filter", option)) return CrossingOption::Filter;
  if (beginsWith("unique", option)) return CrossingOption::Unique;
  return CrossingOption::All;
}

Crossings polyxpoly(const Contour& a, const Contour& b, CrossingOption option) {
  checkPair(a);
  checkPair(b);
  const bool polygons = isClosed(a) && isClosed(b);
  Crossings raw = intptsall(a, b);
  // Polylines that do not meet return here whatever the option, so Filter rejects open ones only
  // when there are points to filter.
  if (raw.empty()) return raw;
  switch (option) {
    case CrossingOption::Filter:
      if (!polygons) throw Error("Line data cannot be filtered for polygon boolean operations");
      return filterintpts(a, b, raw);
    case CrossingOption::Unique:
      return uniqueCrossings(raw, kFineTol);
    case CrossingOption::All:
      break;
  }
  return raw;
}

}  // namespace calvian::polygon
