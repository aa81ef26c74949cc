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
  // (num_b den_c - num_c den_b) den_b den_c.
  const double nb = crossOfDifferences(px, py, b0x, b0y, b0x, b0y, b1x, b1y);
  const double db = crossOfDifferences(px, py, qx, qy, b0x, b0y, b1x, b1y);
  const double nc = crossOfDifferences(px, py, c0x, c0y, c0x, c0y, c1x, c1y);
  const double dc = crossOfDifferences(px, py, qx, qy, c0x, c0y, c1x, c1y);
  const int denominators = signOf(db) * signOf(dc);
  const double left = nb * dc, right = nc * db;
  const double diff = left - right;
  // Each factor is within a few units of the last place of its exact value.
  const double bound = 16.0 * 0x1p-53 * (std::fabs(left) + std::fabs(right));
  if (diff > bound) return denominators;
  if (-diff > bound) return -denominators;
  std::array<double, 40> enb{}, edb{}, enc{}, edc{};
  const int mnb = crossExpansion(px, py, b0x, b0y, b0x, b0y, b1x, b1y, enb);
  const int mdb = crossExpansion(px, py, qx, qy, b0x, b0y, b1x, b1y, edb);
  const int mnc = crossExpansion(px, py, c0x, c0y, c0x, c0y, c1x, c1y, enc);
  const int mdc = crossExpansion(px, py, qx, qy, c0x, c0y, c1x, c1y, edc);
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
