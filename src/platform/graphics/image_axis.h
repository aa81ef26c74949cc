#pragma once

#include <array>
#include <cstddef>

#include "platform/graphics/handle.h"

namespace calvian::hg {

struct Object;

// Where the cells of an image lie along x (dim 0, its columns) or y (dim 1, its rows), in data
// units. XData/YData hold the centres of the first and the last cell; the default, a single
// value or two equal values put the cells one unit apart from the first (a lone cell lies at
// the first value, one unit wide). So an m x n image at the default covers columns 1..n and
// rows 1..m, reaching half a cell beyond: [0.5, n + 0.5].
struct ImageAxis {
  double first = 1, last = 1;  // centres of the first and the last cell
  std::size_t cells = 0;

  // The signed distance between neighbouring cell centres.
  double step() const { return cells > 1 ? (last - first) / static_cast<double>(cells - 1) : 1.0; }
  // The span the cells cover, lower end first.
  std::array<double, 2> extent() const;
};

ImageAxis imageAxis(Handle image, int dim);

namespace detail {
ImageAxis imageAxis(const Object& image, int dim);
}  // namespace detail

}  // namespace calvian::hg
