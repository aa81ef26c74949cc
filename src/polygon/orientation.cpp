#include "polygon/orientation.h"

#include <array>
#include <cmath>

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

int exactSumSign(const double* terms, int count) {
  std::array<double, 40> h{};
  const int m = exactSum(terms, count, h);
  for (int i = m - 1; i >= 0; --i) {
    if (h[i] > 0.0) return 1;
    if (h[i] < 0.0) return -1;
  }
  return 0;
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

}  // namespace

double crossOfDifferences(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy) {
  double u1, u0, v1, v0, w1, w0, z1, z0;
  twoDiff(bx, ax, u1, u0);
  twoDiff(dy, cy, v1, v0);
  twoDiff(by, ay, w1, w0);
  twoDiff(dx, cx, z1, z0);
  double terms[16];
  const int n = crossTerms(u1, u0, v1, v0, w1, w0, z1, z0, terms);
  std::array<double, 40> h{};
  const int m = exactSum(terms, n, h);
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

  double u1, u0, v1, v0, w1, w0, z1, z0;
  twoDiff(bx, ax, u1, u0);
  twoDiff(py, ay, v1, v0);
  twoDiff(by, ay, w1, w0);
  twoDiff(px, ax, z1, z0);
  double terms[16];
  const int n = crossTerms(u1, u0, v1, v0, w1, w0, z1, z0, terms);
  return exactSumSign(terms, n);
}

}  // namespace calvian::polygon
