#include "polygon/inpolygonerr.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace calvian::polygon {
namespace {

// Points whose neighbourhoods are classified in one go: as many as the locator takes at once.
constexpr std::size_t kPointsAtOnce = PolygonLocator::kMaxPointsAtOnce / 9;

// The side value of points from the sides of their nine neighbourhood points, nine by nine.
void sideValues(std::span<const Side> sides, std::span<double> out) {
  for (std::size_t k = 0; k < out.size(); ++k) {
    bool sawInside = false, sawOutside = false, boundary = false;
    for (std::size_t n = 9 * k; n < 9 * k + 9; ++n) {
      boundary = boundary || sides[n] == Side::Boundary;
      (sides[n] == Side::Inside ? sawInside : sawOutside) = true;
    }
    out[k] = boundary || (sawInside && sawOutside) ? 0.5 : sawInside ? 1.0 : 0.0;
  }
}

}  // namespace

double inpolygonerr(double x, double y, const PolygonLocator& ring, double err) {
  double in = 0;
  inpolygonerr(std::span(&x, 1), std::span(&y, 1), ring, err, std::span(&in, 1));
  return in;
}

void inpolygonerr(std::span<const double> x, std::span<const double> y, const PolygonLocator& ring,
                  double err, std::span<double> in) {
  // The points beside the ring's box are outside with all their neighbours; the others are
  // classified with their eight neighbours, several points together.
  const double offsets[3] = {0.0, -err, err};
  std::array<std::size_t, kPointsAtOnce> which;
  std::array<double, 9 * kPointsAtOnce> px, py;
  std::array<Side, 9 * kPointsAtOnce> sides;
  std::array<double, kPointsAtOnce> values;
  std::size_t count = 0;
  auto flush = [&] {
    ring.classify(std::span(px).first(9 * count), std::span(py).first(9 * count),
                  std::span(sides).first(9 * count));
    sideValues(std::span(sides).first(9 * count), std::span(values).first(count));
    for (std::size_t k = 0; k < count; ++k) in[which[k]] = values[k];
    count = 0;
  };
  for (std::size_t k = 0; k < x.size(); ++k) {
    in[k] = 0.0;
    if (ring.besideBox(x[k], y[k], err)) continue;
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        px[9 * count + 3 * i + j] = x[k] + offsets[i];
        py[9 * count + 3 * i + j] = y[k] + offsets[j];
      }
    }
    which[count++] = k;
    if (count == kPointsAtOnce) flush();
  }
  if (count > 0) flush();
}

std::vector<double> inpolygonerr(std::span<const double> x, std::span<const double> y,
                                 std::span<const double> xv, std::span<const double> yv,
                                 double err) {
  const PolygonLocator ring(xv, yv);
  std::vector<double> in(x.size());
  inpolygonerr(x, y, ring, err, in);
  return in;
}

}  // namespace calvian::polygon
