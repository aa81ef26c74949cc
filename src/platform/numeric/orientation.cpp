#include "platform/numeric/orientation.h"

#include <array>
#include <cmath>

namespace calvian::num::detail {

namespace {

// An exact sum of doubles kept as non-overlapping components in increasing magnitude.
class Expansion {
 public:
  void add(double value) {
    int out = 0;
    double q = value;
    for (int i = 0; i < size_; ++i) {
      const double sum = q + parts_[i];
      const double bv = sum - q;
      const double error = (q - (sum - bv)) + (parts_[i] - bv);
      q = sum;
      if (error != 0) parts_[out++] = error;
    }
    if (q != 0) parts_[out++] = q;
    size_ = out;
  }
  // Adds a * b exactly, as the rounded product and its rounding error.
  void addProduct(double a, double b) {
    const double p = a * b;
    add(std::fma(a, b, -p));
    add(p);
  }
  int sign() const {
    if (size_ == 0) return 0;
    return parts_[size_ - 1] > 0 ? 1 : -1;
  }

 private:
  std::array<double, 24> parts_{};
  int size_ = 0;
};

}  // namespace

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
