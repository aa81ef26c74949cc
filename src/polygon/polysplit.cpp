/*
 * Takes a NaN-separated coordinate list apart into contours and joins contours back into one,
 * splitting on copies in which a NaN closes the last piece too.
 */
#include "polygon/polysplit.h"

#include <cmath>
#include <limits>

#include "platform/value/error.h"

namespace calvian::polygon {

ContourList polysplit(const Contour& c) {
  if (c.x.empty() || c.y.empty()) throw Error("Latitude and longitude inputs must a vector");
  if (c.x.size() != c.y.size()) throw Error("Inconsistent dimensions on lat and lon input");
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x = c.x, y = c.y;
  if (!std::isnan(x.back())) x.push_back(kNaN);
  if (!std::isnan(y.back())) y.push_back(kNaN);
  if (std::isnan(x.front()) || std::isnan(y.front())) {
    x.erase(x.begin());
    y.erase(y.begin());
  }
  // If only one list gained a NaN above, the lengths now differ; testing them first keeps the loop
  // from indexing past the shorter list.
  bool same = x.size() == y.size();
  for (std::size_t i = 0; same && i < x.size(); ++i) same = std::isnan(x[i]) == std::isnan(y[i]);
  if (!same) throw Error("Lat and lon must have NaNs in same locations");

  ContourList pieces;
  Contour piece;
  // For example, x = 1, 2, NaN, 3 has gained a closing NaN and gives {1, 2} and {3}.
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i])) {
      pieces.push_back(std::move(piece));
      piece = {};
    } else {
      appendVertex(piece, x[i], y[i]);
    }
  }
  return pieces;
}

Contour polyjoin(const ContourList& pieces) {
  Contour out;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    // An empty piece between two others thus becomes two NaNs in a row.
    if (k > 0)
      appendVertex(out, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::quiet_NaN());
    appendRange(out, pieces[k], 0, pieces[k].size());
  }
  return out;
}

}  // namespace calvian::polygon
