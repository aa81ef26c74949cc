#include "polygon/contour_pair.h"

#include "polygon/adjustpoly.h"
#include "polygon/cleandata.h"
#include "polygon/polygon_locator.h"
#include "polygon/polyxpoly.h"
#include "polygon/ptserr.h"
#include "polygon/sparea.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {

Contour cleanedCounterClockwise(const Contour& a) {
  return counterClockwise(cleandata(a));
}

Contour counterClockwise(Contour cleaned) {
  if (sparea(cleaned.x, cleaned.y) > 0) reverse(cleaned);
  return cleaned;
}

std::pair<Contour, Contour> preparePair(const Contour& a, const Contour& b, bool secondClockwise) {
  return prepareCleanedPair(cleandata(a), cleandata(b), secondClockwise);
}

std::pair<Contour, Contour> prepareCleanedPair(Contour c1, Contour c2, bool secondClockwise) {
  ptserr(c2.x, c2.y, c1.x, c1.y, kCoarseTol);
  if (sparea(c1.x, c1.y) > 0) reverse(c1);
  const double a2 = sparea(c2.x, c2.y);
  if (secondClockwise ? a2 < 0 : a2 > 0) reverse(c2);
  return {std::move(c1), std::move(c2)};
}

ContourList walkPair(const Contour& c1, const Contour& c2, WalkOrder order) {
  const AdjustedPair adjusted(c1, c2);
  const Contour &a = adjusted.first(), &b = adjusted.second();
  const Crossings crossings = polyxpoly(a, b, CrossingOption::Filter);
  const bool firstInside = PolygonLocator(b.x, b.y).classify(a.x[0], a.y[0]) != Side::Outside;
  const auto [m1, m2] = insertintpts(a, b, crossings);
  return crossingWalk(m1, m2, firstInside, order);
}

}  // namespace calvian::polygon
