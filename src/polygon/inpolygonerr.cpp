#include "polygon/inpolygonerr.h"

#include <cstddef>

namespace calvian::polygon {

double inpolygonerr(double x, double y, const PolygonLocator& ring, double err) {
  const double offsets[3] = {0.0, -err, err};
  bool sawInside = false, sawOutside = false;
  for (double dx : offsets) {
    for (double dy : offsets) {
      switch (ring.classify(x + dx, y + dy)) {
        case Side::Boundary:
          return 0.5;
        case Side::Inside:
          sawInside = true;
          break;
        case Side::Outside:
          sawOutside = true;
          break;
      }
      if (sawInside && sawOutside) return 0.5;
    }
  }
  return sawInside ? 1.0 : 0.0;
}

std::vector<double> inpolygonerr(std::span<const double> x, std::span<const double> y,
                                 std::span<const double> xv, std::span<const double> yv,
                                 double err) {
  const PolygonLocator ring(xv, yv);
  std::vector<double> in(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) in[k] = inpolygonerr(x[k], y[k], ring, err);
  return in;
}

}  // namespace calvian::polygon
