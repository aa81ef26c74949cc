#include "polygon/orientation.h"

#include <array>
#include <cmath>
#include <vector>

namespace calvian::polygon {
namespace {

// Error-free transformations: the result pair sums exactly to the true value.
void twoDiff(double a, double b, double& s, double& e) {
  s = a - b;
  const double bv = a - s;
  const double av = s + bv;
  e = (a - av) + (bv - b);
}

void twoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  e = (a - av) + (b - bv);
}

void twoProduct(double a, double b, double& p, double& e) {
  p = a * b;
  e = std::fma(a, b, -p);
}

// The exact sum of the terms as a non-overlapping expansion (h[0 .. m), smallest first), grown
// one term at a time.
int exactSum(const double* terms, int count, std::array<double, 40>& h) {
  int m = 0;
  for (int k = 0; k < count; ++k) {
    double q = terms[k];
    int out = 0;
    for (int i = 0; i < m; ++i) {
      double s, e;
      twoSum(q, h[i], s, e);
      q = s;
      if (e != 0.0) h[out++] = e;
    }
    if (q != 0.0) h[out++] = q;
    m = out;
  }
  return m;
}

// The exact terms of (u1 + u0)(v1 + v0) - (w1 + w0)(z1 + z0).
int crossTerms(double u1, double u0, double v1, double v0, double w1, double w0, double z1,
               double z0, double* terms) {
  int n = 0;
  const double us[2] = {u1, u0}, vs[2] = {v1, v0}, ws[2] = {w1, w0}, zs[2] = {z1, z0};
  for (double u : us)
    for (double v : vs) {
      twoProduct(u, v, terms[n], terms[n + 1]);
      n += 2;
    }
  for (double w : ws)
    for (double z : zs) {
      double p, e;
      twoProduct(w, z, p, e);
      terms[n++] = -p;
      terms[n++] = -e;
    }
  return n;
}

// The exact value of (b - a) x (d - c) as a non-overlapping expansion, smallest first.
int crossExpansion(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                   double dy, std::array<double, 40>& h) {
  double u1, u0, v1, v0, w1, w0, z1, z0;
  twoDiff(bx, ax, u1, u0);
  twoDiff(dy, cy, v1, v0);
  twoDiff(by, ay, w1, w0);
  twoDiff(dx, cx, z1, z0);
  double terms[16];
  const int n = crossTerms(u1, u0, v1, v0, w1, w0, z1, z0, terms);
  return exactSum(terms, n, h);
}

// The sign of a sum of many exact terms, grown one term at a time.
int longSumSign(const std::vector<double>& terms) {
  std::vector<double> h;
  h.reserve(terms.size());
  for (double t : terms) {
    double q = t;
    std::size_t out = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
      double s, e;
      twoSum(q, h[i], s, e);
      q = s;
      if (e != 0.0) h[out++] = e;
    }
    h.resize(out);
    if (q != 0.0) h.push_back(q);
  }
  for (std::size_t i = h.size(); i-- > 0;) {
    if (h[i] > 0.0) return 1;
    if (h[i] < 0.0) return -1;
  }
  return 0;
}

// The exact sign of (b - a) x (d - c).
int expansionSign(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) {
  std::array<double, 40> h{};
  const int m = crossExpansion(ax, ay, bx, by, cx, cy, dx, dy, h);
  for (int i = m - 1; i >= 0; --i) {
    if (h[i] > 0.0) return 1;
    if (h[i] < 0.0) return -1;
  }
  return 0;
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

int signOf(double v) {
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

}  // namespace

int crossOfDifferencesSign(double ax, double ay, double bx, double by, double cx, double cy,
                           double dx, double dy) {
  const double left = (bx - ax) * (dy - cy);
  const double right = (by - ay) * (dx - cx);
  const double det = left - right;
  // Bound of the rounding error of det (four differences, two products, one difference).
  constexpr double kBound = (4.0 + 32.0 * 0x1p-53) * 0x1p-53;
  const double bound = kBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (std::isnan(det)) return 0;
  return expansionSign(ax, ay, bx, by, cx, cy, dx, dy);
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
  std::array<double, 40> enb{}, edb{}, enc{}, edc{};
  const int mnb = crossExpansion(px, py, b0x, b0y, b0x, b0y, b1x, b1y, enb);
  const int mdb = crossExpansion(px, py, qx, qy, b0x, b0y, b1x, b1y, edb);
  const int mnc = crossExpansion(px, py, c0x, c0y, c0x, c0y, c1x, c1y, enc);
  const int mdc = crossExpansion(px, py, qx, qy, c0x, c0y, c1x, c1y, edc);
  // The largest term of an expansion carries its sign.
  const int denominators =
      (mdb > 0 ? signOf(edb[mdb - 1]) : 0) * (mdc > 0 ? signOf(edc[mdc - 1]) : 0);
  std::vector<double> terms;
  terms.reserve(2 * (mnb * mdc + mnc * mdb));
  for (int i = 0; i < mnb; ++i) {
    for (int k = 0; k < mdc; ++k) {
      double p, e;
      twoProduct(enb[i], edc[k], p, e);
      terms.push_back(e);
      terms.push_back(p);
    }
  }
  for (int i = 0; i < mnc; ++i) {
    for (int k = 0; k < mdb; ++k) {
      double p, e;
      twoProduct(enc[i], edb[k], p, e);
      terms.push_back(-e);
      terms.push_back(-p);
    }
  }
  return longSumSign(terms) * denominators;
}

double crossOfDifferences(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy) {
  std::array<double, 40> h{};
  const int m = crossExpansion(ax, ay, bx, by, cx, cy, dx, dy, h);
  double sum = 0.0;
  for (int i = 0; i < m; ++i) sum += h[i];
  return sum;
}

int orientationSign(double ax, double ay, double bx, double by, double px, double py) {
  const double detLeft = (bx - ax) * (py - ay);
  const double detRight = (by - ay) * (px - ax);
  const double det = detLeft - detRight;
  // Bound of the rounding error of det (three roundings of the differences and products).
  constexpr double kBound = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;
  const double bound = kBound * (std::fabs(detLeft) + std::fabs(detRight));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (std::isnan(det)) return 0;

  return expansionSign(ax, ay, bx, by, ax, ay, px, py);
}

}  // namespace calvian::polygon
