#include "polygon/orientation.h"

#include <cmath>

#include "platform/numeric/orientation.h"
#include "platform/numeric/orientation_expansion.h"

namespace calvian::polygon {
namespace {

using num::Expansion;

// The exact value of (b - a) x (d - c).
Expansion crossExpansion(double ax, double ay, double bx, double by, double cx, double cy,
                         double dx, double dy) {
  return Expansion::difference(bx, ax) * Expansion::difference(dy, cy) -
         Expansion::difference(by, ay) * Expansion::difference(dx, cx);
}

// The exact sign of (b - a) x (d - c).
int expansionSign(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) {
  return crossExpansion(ax, ay, bx, by, cx, cy, dx, dy).sign();
}

// The unit roundoff of doubles: a rounded operation is within a factor (1 +- kUnit) of the exact
// result, away from underflow and overflow.
constexpr double kUnit = 0x1p-53;

// (b - a) x (d - c) taken in floating point, with a bound of its error. The four differences and
// the two products round once each, so each product is l~ = l (1 + d1)(1 + d2)(1 + d3) with
// |di| <= u, and |l~ - l| <= 3u / (1 - 6u) |l~|; the final difference adds u (|l~| + |r~|). So
// |det~ - det| <= (4u + 18u^2 + ...) (|l~| + |r~|); the sum of magnitudes and the product with
// the constant round once more each, which (4 + 32u) u covers. Products far below the normal
// range may have lost their relative accuracy to underflow, and a non-finite value has no
// bound: the estimate is then not usable.
struct CrossEstimate {
  double value, error;
  bool usable;
  int sign() const { return value > error ? 1 : -value > error ? -1 : 0; }
};

CrossEstimate crossEstimate(double ax, double ay, double bx, double by, double cx, double cy,
                            double dx, double dy) {
  const double left = (bx - ax) * (dy - cy);
  const double right = (by - ay) * (dx - cx);
  const double det = left - right;
  constexpr double kBound = (4.0 + 32.0 * kUnit) * kUnit;
  const double magnitude = std::fabs(left) + std::fabs(right);
  const bool usable = std::isfinite(det) && std::isfinite(magnitude) &&
                      (magnitude == 0.0 || magnitude > 0x1p-400) && magnitude < 0x1p+500;
  // A magnitude of 0 means both products are exactly 0 unless they underflowed: differences
  // that are not 0 have products of at least 2^-2148 only when they underflow, so check them.
  const bool exactZero = magnitude == 0.0 &&
                         ((bx - ax == 0.0 || dy - cy == 0.0) && (by - ay == 0.0 || dx - cx == 0.0));
  return {det, kBound * magnitude, usable && (magnitude != 0.0 || exactZero)};
}

}  // namespace

int crossOfDifferencesSign(double ax, double ay, double bx, double by, double cx, double cy,
                           double dx, double dy) {
  return num::filteredCrossSign(ax, ay, bx, by, cx, cy, dx, dy,
                                [&] { return expansionSign(ax, ay, bx, by, cx, cy, dx, dy); });
}

int compareCrossingsAlong(double px, double py, double qx, double qy, double b0x, double b0y,
                          double b1x, double b1y, double c0x, double c0y, double c1x, double c1y) {
  // Along p -> q the crossing with line b lies at t_b = num_b / den_b, with
  // num_b = (b0 - p) x (b1 - b0) and den_b = (q - p) x (b1 - b0); t_b - t_c has the sign of
  // (num_b den_c - num_c den_b) den_b den_c. The four cross products and the difference of
  // products are first taken in floating point, with bounds of their errors; the exact
  // expansions are needed only when those bounds leave a sign open.
  const CrossEstimate nb = crossEstimate(px, py, b0x, b0y, b0x, b0y, b1x, b1y);
  const CrossEstimate db = crossEstimate(px, py, qx, qy, b0x, b0y, b1x, b1y);
  const CrossEstimate nc = crossEstimate(px, py, c0x, c0y, c0x, c0y, c1x, c1y);
  const CrossEstimate dc = crossEstimate(px, py, qx, qy, c0x, c0y, c1x, c1y);
  if (nb.usable && db.usable && nc.usable && dc.usable) {
    const int sdb =
        db.sign() != 0 ? db.sign() : crossOfDifferencesSign(px, py, qx, qy, b0x, b0y, b1x, b1y);
    const int sdc =
        dc.sign() != 0 ? dc.sign() : crossOfDifferencesSign(px, py, qx, qy, c0x, c0y, c1x, c1y);
    const double left = nb.value * dc.value, right = nc.value * db.value;
    const double diff = left - right;
    // |nb dc - nb~ dc~| <= |nb~| e_dc + |dc~| e_nb + e_nb e_dc, the same for nc db; the two
    // products and their difference round once each, within u |left| + u |right| + u of the
    // difference of the rounded products. The bound is a sum of non-negative terms taken in
    // twelve roundings, each of which may lose a factor (1 - u): the last factor covers them.
    const double propagated = std::fabs(nb.value) * dc.error + std::fabs(dc.value) * nb.error +
                              nb.error * dc.error + std::fabs(nc.value) * db.error +
                              std::fabs(db.value) * nc.error + nc.error * db.error;
    const double bound =
        (propagated + 3.0 * kUnit * (std::fabs(left) + std::fabs(right))) * (1.0 + 32.0 * kUnit);
    if (diff > bound) return sdb * sdc;
    if (-diff > bound) return -sdb * sdc;
    if (bound == 0.0 && diff == 0.0) return 0;
  }
  const Expansion enb = crossExpansion(px, py, b0x, b0y, b0x, b0y, b1x, b1y);
  const Expansion edb = crossExpansion(px, py, qx, qy, b0x, b0y, b1x, b1y);
  const Expansion enc = crossExpansion(px, py, c0x, c0y, c0x, c0y, c1x, c1y);
  const Expansion edc = crossExpansion(px, py, qx, qy, c0x, c0y, c1x, c1y);
  return (enb * edc - enc * edb).sign() * edb.sign() * edc.sign();
}

double crossOfDifferences(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy) {
  return crossExpansion(ax, ay, bx, by, cx, cy, dx, dy).approximate();
}

int exactOrientationSign(double ax, double ay, double bx, double by, double px, double py) {
  if (std::isnan((bx - ax) * (py - ay) - (by - ay) * (px - ax))) return 0;
  return expansionSign(ax, ay, bx, by, ax, ay, px, py);
}

}  // namespace calvian::polygon
