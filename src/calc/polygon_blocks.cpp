/*
 * Turns a two-row polygon block into a list of clean rings. The parser walks from header to
 * header, collects the vertices each header announces, and cuts the run at NaN columns. Each
 * finished run goes through addRing, which strips repeats before it judges whether enough vertices
 * remain. Malformed headers and infinite vertices end the parse with an exception, so no partial
 * list is returned.
 */
#include "calc/polygon_blocks.h"

#include <cmath>
#include <string>

#include "calc/request_reader.h"
#include "calc/value_range.h"

namespace calvian::calc {

namespace {

[[noreturn]] void fail(std::string_view field, std::size_t column, const std::string& problem) {
  throw RequestError("malformed request: field \"" + std::string(field) + "\": column " +
                     std::to_string(column + 1) + " " + problem);
}

void addRing(const Ring& ring, std::vector<Ring>& rings) {
  Ring clean = withoutRepeatedVertices(ring);
  if (clean.size() >= 3) rings.push_back(std::move(clean));
}

}  // namespace

Ring withoutRepeatedVertices(const Ring& ring) {
  Ring clean;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (!clean.x.empty() && ring.x[i] == clean.x.back() && ring.y[i] == clean.y.back()) continue;
    clean.x.push_back(ring.x[i]);
    clean.y.push_back(ring.y[i]);
  }
  while (clean.size() > 1 && clean.x.back() == clean.x.front() &&
         clean.y.back() == clean.y.front()) {
    clean.x.pop_back();
    clean.y.pop_back();
  }
  return clean;
}

std::vector<Ring> polygonBlockRings(std::span<const double> first, std::span<const double> second,
                                    std::string_view field) {
  std::vector<Ring> rings;
  std::size_t column = 0;
  while (column < first.size()) {
    const double marker = first[column], count = second[column];
    // Written as a negated comparison so that a NaN count is refused along with negative and
    // fractional ones.
    if (!(count >= 0) || count != std::floor(count))
      fail(field, column, "should be a header [marker; number of vertices]");
    if (count == 0 && (marker == 0 || marker == 1234 || marker == 123456)) {
      ++column;
      continue;
    }
    if (marker != 1234 && marker != 123456)
      fail(field, column, "should be a header with the marker 1234 or 123456");
    // Compared as doubles before the cast, so an infinite or huge count is refused here. With 5
    // columns and the header at column 0, a count of 4 passes and 5 fails.
    if (count > double(first.size() - column - 1))
      fail(field, column, "announces more vertices than follow");
    const std::size_t n = static_cast<std::size_t>(count);
    Ring ring;
    for (std::size_t k = column + 1; k <= column + n; ++k) {
      const double x = first[k], y = second[k];
      // A NaN in either row ends the ring. Leading or doubled NaNs hand addRing an empty ring,
      // which it drops.
      if (std::isnan(x) || std::isnan(y)) {
        addRing(ring, rings);
        ring = {};
        continue;
      }
      if (!std::isfinite(x) || !std::isfinite(y)) fail(field, k, "holds an infinite vertex");
      requireCoordinateInRange(x, field, k + 1);
      requireCoordinateInRange(y, field, k + 1);
      ring.x.push_back(x);
      ring.y.push_back(y);
    }
    addRing(ring, rings);
    column += n + 1;
  }
  return rings;
}

}  // namespace calvian::calc
