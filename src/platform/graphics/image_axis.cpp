/*
 * Works out where an image's cells lie along one axis, from the size of its CData and the ends
 * given in XData or YData.
 */
#include "platform/graphics/image_axis.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/model.h"
#include "platform/value/error.h"

namespace calvian::hg {

std::array<double, 2> ImageAxis::extent() const {
  // A reversed axis has a negative step: first 10, last 1 and 10 cells give -1, and the extent is
  // still [0.5, 10.5].
  const double half = std::fabs(step()) / 2;
  return {std::min(first, last) - half, std::max(first, last) + half};
}

ImageAxis imageAxis(Handle image, int dim) {
  return detail::imageAxis(world().require(image), dim);
}

namespace detail {

ImageAxis imageAxis(const Object& image, int dim) {
  if (image.type != Type::Image) throw Error("imageAxis: not an image handle");
  const StoredValue c = storedOrDefault(image, prop::CData);
  const StoredValue d = storedOrDefault(image, dim == 0 ? prop::XData : prop::YData);
  ImageAxis a;
  a.cells = c->isEmpty() ? 0 : c->dims()[dim == 0 ? 1 : 0];
  const auto n = static_cast<double>(std::max<std::size_t>(a.cells, 1));
  a.first = d->isNumeric() && d->numel() > 0 ? d->number(0) : 1.0;
  a.last = d->isNumeric() && d->numel() >= 2 ? d->number(d->numel() - 1) : a.first + n - 1;
  // Two equal values of 5 over 3 cells end at 7.
  if (a.last == a.first || a.cells <= 1) a.last = a.first + n - 1;
  return a;
}

}  // namespace detail

}  // namespace calvian::hg
