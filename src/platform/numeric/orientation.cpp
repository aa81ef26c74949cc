#include "platform/numeric/orientation.h"

#include "platform/numeric/orientation_expansion.h"

namespace calvian::num::detail {

int orientationExact(double ax, double ay, double bx, double by, double cx, double cy) {
  // (a - c) x (b - c) expanded into six products of the input coordinates.
  Expansion e;
  e.addProduct(ax, by);
  e.addProduct(-ax, cy);
  e.addProduct(-cx, by);
  e.addProduct(-ay, bx);
  e.addProduct(ay, cx);
  e.addProduct(cy, bx);
  return e.sign();
}

}  // namespace calvian::num::detail
