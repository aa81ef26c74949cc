/*
 * Brings two rings into the common form that the overlay expects: cleaned, snapped together and
 * given a set direction. walkPair then hands them to exactOverlay unchanged.
 */
#include "polygon/contour_pair.h"

#include "polygon/cleandata.h"
#include "polygon/ptserr.h"
#include "polygon/sparea.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {

Contour cleanedCounterClockwise(const Contour& a) {
  return counterClockwise(cleandata(a));
}

Contour counterClockwise(Contour cleaned) {
  // A positive sparea counts as clockwise here; a zero area leaves the order alone.
  if (sparea(cleaned.x, cleaned.y) > 0) reverse(cleaned);
  return cleaned;
}

std::pair<Contour, Contour> preparePair(const Contour& a, const Contour& b, bool secondClockwise) {
  return prepareCleanedPair(cleandata(a), cleandata(b), secondClockwise);
}

std::pair<Contour, Contour> prepareCleanedPair(Contour c1, Contour c2, bool secondClockwise) {
  // Snapping can move vertices of ring 2, so its area is measured only afterwards.
  ptserr(c2.x, c2.y, c1.x, c1.y, kCoarseTol);
  if (sparea(c1.x, c1.y) > 0) reverse(c1);
  const double a2 = sparea(c2.x, c2.y);
  if (secondClockwise ? a2 < 0 : a2 > 0) reverse(c2);
  return {std::move(c1), std::move(c2)};
}

ContourList walkPair(const Contour& c1, const Contour& c2, PairOperation op) {
  return exactOverlay(c1, c2, op);
}

}  // namespace calvian::polygon
