#include "editor/fillet_geometry.h"

#include <cmath>
#include <numbers>

namespace calvian::editor {
namespace {

constexpr double kPi = std::numbers::pi;

// The frame of the first segment; points are taken relative to its origin first, so survey
// coordinates keep their precision.
struct Frame {
  std::array<double, 2> o;
  double ex0, ex1, ey0, ey1;
  std::array<double, 2> local(std::array<double, 2> p) const {
    const double dx = p[0] - o[0], dy = p[1] - o[1];
    return {dx * ex0 + dy * ex1, dx * ey0 + dy * ey1};
  }
  std::array<double, 2> drawing(double u, double v) const {
    return {o[0] + u * ex0 + v * ey0, o[1] + u * ex1 + v * ey1};
  }
};

// a, a + step, ... up to b (empty when b is below a), then b itself.
void appendRun(std::vector<double>& t, double offset, double a, double b) {
  const double step = 0.01;
  if (b >= a) {
    const long n = static_cast<long>(std::floor((b - a) / step + 1e-10));
    for (long k = 0; k <= n; ++k) t.push_back(offset + a + k * step);
  }
}

}  // namespace

std::optional<Fillet> filletOf(std::array<double, 2> p1, std::array<double, 2> p2,
                               std::array<double, 2> p3, std::array<double, 2> p4,
                               std::array<double, 2> press, double d) {
  const double L = std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
  if (L == 0) return std::nullopt;
  const double ey0 = (p2[0] - p1[0]) / L, ey1 = (p2[1] - p1[1]) / L;
  const Frame f{p1, ey1, -ey0, ey0, ey1};
  const auto a = f.local(p1), b = f.local(p2), c = f.local(p3), e = f.local(p4);
  const double x3 = c[0], y3 = c[1], x4 = e[0], y4 = e[1];
  // Parallel to the first segment (within rounding of the frame), or a point.
  if (std::fabs(x4 - x3) <= 1e-9 * std::fabs(y4 - y3)) return std::nullopt;
  const double m = (y4 - y3) / (x4 - x3);
  const double alpha = kPi / 2 - std::atan(m);
  const double yb = (x4 * y3 - x3 * y4) / (x4 - x3);
  const double mr = std::tan(kPi / 2 - alpha / 2), mrp = -1 / mr;
  const std::array<std::array<double, 2>, 4> centres{
      {{d, mr * d + yb}, {d, mrp * d + yb}, {-d, -mr * d + yb}, {-d, -mrp * d + yb}}};
  const auto p = f.local(press);
  const double criterio = p[1] - m * p[0] - yb;
  auto side = [&](int i) { return (centres[i][1] - m * centres[i][0] - yb) * criterio > 0; };
  int k = p[0] > 0 ? (side(0) ? 0 : 1) : (side(2) ? 2 : 3);
  const double cx = centres[k][0], cy = centres[k][1];
  std::vector<double> t;
  switch (k) {
    case 0:
      appendRun(t, kPi, 0, (kPi - alpha) - 0.01), t.push_back(kPi + kPi - alpha);
      break;
    case 1:
      appendRun(t, kPi - alpha, 0, alpha - 0.01), t.push_back(kPi);
      break;
    case 2:
      appendRun(t, kPi - alpha, kPi + alpha, 6.2731853071795864);
      t.push_back(kPi - alpha + 6.283185307179586);
      break;
    default:
      appendRun(t, -alpha, 0, alpha - 0.01), t.push_back(0);
  }
  Fillet out;
  out.centre = k + 1;
  out.centrePoint = f.drawing(cx, cy);
  // The first segment's end nearer the corner moves to the tangent point.
  out.firstIndex = std::fabs(a[1] - yb) <= std::fabs(b[1] - yb) ? 0 : 1;
  out.t1 = f.drawing(0, cy);
  const double xT = (cx + m * (cy - yb)) / (1 + m * m), yT = m * xT + yb;
  out.secondIndex = xT > 0 ? (x3 < x4 ? 0 : 1) : (x3 < x4 ? 1 : 0);
  out.t2 = f.drawing(xT, yT);
  for (double s : t) {
    const auto q = f.drawing(cx + d * std::cos(s), cy + d * std::sin(s));
    out.x.push_back(q[0]);
    out.y.push_back(q[1]);
  }
  // Centres 1 and 3 start their angles at T1 = (0, cy), centres 2 and 4 end there.
  out.startsAtFirst = k == 0 || k == 2;
  return out;
}

std::vector<double> arcHeights(const Fillet& f, double zFirst, double zSecond) {
  const std::size_t n = f.x.size();
  const double from = f.startsAtFirst ? zFirst : zSecond, to = f.startsAtFirst ? zSecond : zFirst;
  std::vector<double> z(n, from);
  for (std::size_t i = 0; i < n && n > 1; ++i)
    z[i] = from + (to - from) * static_cast<double>(i) / static_cast<double>(n - 1);
  return z;
}

}  // namespace calvian::editor
