#pragma once

// The exact arithmetic of every exact predicate of the program (orientation, crossings along a
// line, a circle between two lines): a number kept as an expansion, a sum of doubles whose
// components do not overlap, smallest first. Sums, differences and products of expansions are
// exact for finite doubles whose products neither overflow nor underflow; the sign of an
// expansion is that of its largest component. Each predicate tries a floating-point filter first
// and comes here only when its error bound leaves the sign open.
#include <boost/container/small_vector.hpp>
#include <cmath>
#include <cstddef>

namespace calvian::num {

class Expansion {
 public:
  Expansion() = default;
  explicit Expansion(double value) { add(value); }

  // a - b, a * b and (a1 - a0)(b1 - b0), exactly.
  static Expansion difference(double a, double b) {
    Expansion e(a);
    e.add(-b);
    return e;
  }
  static Expansion product(double a, double b) {
    Expansion e;
    e.addProduct(a, b);
    return e;
  }

  // Adds a double: each component is added to it in turn, the rounding error of each sum kept as
  // a component (zeros dropped).
  void add(double value) {
    std::size_t out = 0;
    double q = value;
    for (const double part : parts_) {
      const double sum = q + part;
      const double bv = sum - q;
      const double error = (q - (sum - bv)) + (part - bv);
      q = sum;
      if (error != 0) parts_[out++] = error;
    }
    parts_.resize(out);
    if (q != 0) parts_.push_back(q);
  }
  // Adds a * b: the rounded product and its rounding error.
  void addProduct(double a, double b) {
    const double p = a * b;
    add(std::fma(a, b, -p));
    add(p);
  }

  Expansion& operator+=(const Expansion& other) {
    for (const double part : other.parts_) add(part);
    return *this;
  }
  Expansion& operator-=(const Expansion& other) {
    for (const double part : other.parts_) add(-part);
    return *this;
  }
  friend Expansion operator+(Expansion a, const Expansion& b) { return a += b; }
  friend Expansion operator-(Expansion a, const Expansion& b) { return a -= b; }
  friend Expansion operator*(const Expansion& a, const Expansion& b) {
    Expansion out;
    for (const double p : a.parts_)
      for (const double q : b.parts_) out.addProduct(p, q);
    out.compress();
    return out;
  }
  // Times a power of two, exactly.
  Expansion scaled(double powerOfTwo) const {
    Expansion out = *this;
    for (double& part : out.parts_) part *= powerOfTwo;
    return out;
  }

  int sign() const { return parts_.empty() ? 0 : parts_.back() > 0 ? 1 : -1; }
  // The components summed smallest first: within a unit in the last place of the value.
  double approximate() const {
    double sum = 0;
    for (const double part : parts_) sum += part;
    return sum;
  }

 private:
  // The same value in as few components as it takes: the components summed from the largest
  // down, then from the smallest up, each sum kept where it no longer changes.
  void compress() {
    if (parts_.size() < 3) return;
    boost::container::small_vector<double, 16> down(parts_.size());
    std::size_t bottom = parts_.size() - 1;
    double q = parts_.back();
    for (std::size_t i = parts_.size() - 1; i-- > 0;) {
      const double sum = q + parts_[i];
      const double small = parts_[i] - (sum - q);
      if (small != 0) {
        down[bottom--] = sum;
        q = small;
      } else {
        q = sum;
      }
    }
    down[bottom] = q;
    std::size_t top = 0;
    q = down[bottom];
    for (std::size_t i = bottom + 1; i < down.size(); ++i) {
      const double sum = down[i] + q;
      const double small = q - (sum - down[i]);
      if (small != 0) parts_[top++] = small;
      q = sum;
    }
    parts_[top++] = q;
    parts_.resize(top);
  }

  boost::container::small_vector<double, 16> parts_;
};

}  // namespace calvian::num
