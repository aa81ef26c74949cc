// The exact predicates decide first in floating point with a proven bound of its error and take
// exact expansions only where that bound leaves the sign open. Checked against rational
// arithmetic on inputs where the floating-point value is as often wrong as right: crossings
// that coincide exactly, or lie a few units of the last place apart, at survey coordinates.
#include <CGAL/Gmpq.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "polygon/orientation.h"

namespace calvian::polygon {
namespace {

using Q = CGAL::Gmpq;

Q crossOf(const Q& ux, const Q& uy, const Q& vx, const Q& vy) {
  return ux * vy - uy * vx;
}

int signOf(const Q& v) {
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Where lines b and c cross line p -> q, compared along it, in rational arithmetic.
int exactlyAlong(const std::array<double, 12>& v) {
  const Q px(v[0]), py(v[1]), qx(v[2]), qy(v[3]);
  auto along = [&](int k) {
    const Q x0(v[k]), y0(v[k + 1]), x1(v[k + 2]), y1(v[k + 3]);
    return crossOf(x0 - px, y0 - py, x1 - x0, y1 - y0) /
           crossOf(qx - px, qy - py, x1 - x0, y1 - y0);
  };
  const Q tb = along(4), tc = along(8);
  return tb < tc ? -1 : tb > tc ? 1 : 0;
}

// Lines through points of p -> q that coincide or lie up to a few units of the last place
// apart, in directions from steep to nearly along the line, at survey coordinates and at
// coordinates of whole units (where crossings coincide exactly).
std::vector<std::array<double, 12>> nearTies(std::uint64_t seed, int count) {
  std::mt19937_64 rng(seed);
  auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
  std::vector<std::array<double, 12>> out;
  for (int k = 0; k < count; ++k) {
    const bool grid = k % 3 == 0;
    const double bx = grid ? 431000 : 431287.61 + 50 * unit(), by = grid ? 4472000 : 4472183.27;
    if (grid) {
      // p -> q through (4, 2) m apart on whole metres; b and c through (4i, 2i) exactly.
      const int i = 1 + static_cast<int>(rng() % 3);
      const double ux = static_cast<double>(static_cast<int>(rng() % 9) - 4);
      const double uy = static_cast<double>(1 + rng() % 5);
      const double wx = static_cast<double>(static_cast<int>(rng() % 9) - 4);
      const double wy = -static_cast<double>(1 + rng() % 5);
      const double mx = bx + 4 * i, my = by + 2 * i;
      out.push_back({bx, by, bx + 16, by + 8, mx - ux, my - uy, mx + 2 * ux, my + 2 * uy, mx - wx,
                     my - wy, mx + wx, my + wy});
      continue;
    }
    if (k % 3 == 1) {
      // Every coordinate a multiple of the last place at the survey point (2^-34 m), the
      // differences exact and the products rounded: p, q and the point m where b and c meet
      // exactly on one line, or c through a point a few units of the last place from m.
      const double ulp = 0x1p-34;
      auto step = [&] {
        return static_cast<double>(static_cast<std::int64_t>(rng() >> 34) - (1LL << 29)) * ulp;
      };
      const double dx = step(), dy = step(), ex = step(), ey = step(), fx = step(), fy = step();
      const double px = 431287.609375, py = 4472183.265625;
      const double mx = px + 3 * dx, my = py + 3 * dy;
      const double shift = static_cast<double>(static_cast<int>(rng() % 5) - 2);
      const double cx = mx + shift * ulp * (rng() % 2 ? 1 : 0), cy = my + shift * ulp;
      out.push_back({px, py, px + 5 * dx, py + 5 * dy, mx - ex, my - ey, mx + 2 * ex, my + 2 * ey,
                     cx - 2 * fx, cy - 2 * fy, cx + fx, cy + fy});
      continue;
    }
    const double angle = 2 * M_PI * unit(), len = 10 + 80 * unit();
    const double px = bx, py = by, qx = bx + len * std::cos(angle), qy = by + len * std::sin(angle);
    const double t = 0.1 + 0.8 * unit();
    const double mx = px + t * (qx - px), my = py + t * (qy - py);
    auto line = [&](double x, double y, double turn) {
      const double a = angle + turn, r1 = 1 + 30 * unit(), r2 = 1 + 30 * unit();
      return std::array<double, 4>{x - r1 * std::cos(a), y - r1 * std::sin(a), x + r2 * std::cos(a),
                                   y + r2 * std::sin(a)};
    };
    auto turn = [&] {
      const double tiny = std::pow(10.0, -8 * unit());  // 1e-8 rad … 1 rad off the line
      return (rng() % 2 ? 1 : -1) * (rng() % 4 == 0 ? tiny : 0.3 + 2.5 * unit());
    };
    const int ulps = static_cast<int>(rng() % 7) - 3;
    const double nx = std::nextafter(mx, ulps > 0 ? INFINITY : -INFINITY);
    const double cx = ulps == 0 ? mx : mx + ulps * std::fabs(nx - mx);
    const std::array<double, 4> b = line(mx, my, turn()), c = line(cx, my, turn());
    out.push_back({px, py, qx, qy, b[0], b[1], b[2], b[3], c[0], c[1], c[2], c[3]});
  }
  return out;
}

TEST(FilteredPredicates, CrossingsAlongALineCompareAsInRationalArithmetic) {
  int wrong = 0, ties = 0, count = 0;
  std::string first;
  for (const std::array<double, 12>& v : nearTies(20261216, 30000)) {
    const Q dbq =
        crossOf(Q(v[2]) - Q(v[0]), Q(v[3]) - Q(v[1]), Q(v[6]) - Q(v[4]), Q(v[7]) - Q(v[5]));
    const Q dcq =
        crossOf(Q(v[2]) - Q(v[0]), Q(v[3]) - Q(v[1]), Q(v[10]) - Q(v[8]), Q(v[11]) - Q(v[9]));
    if (signOf(dbq) == 0 || signOf(dcq) == 0) continue;  // a line along p -> q
    ++count;
    const int expected = exactlyAlong(v);
    ties += expected == 0 ? 1 : 0;
    const int got = compareCrossingsAlong(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                          v[9], v[10], v[11]);
    if (got != expected && wrong++ == 0) {
      first = "got " + std::to_string(got) + ", exactly " + std::to_string(expected);
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << count << "; first: " << first;
  EXPECT_GT(ties, count / 10);  // the inputs do hold exact ties
}

TEST(FilteredPredicates, CrossProductSignsAsInRationalArithmetic) {
  int wrong = 0;
  for (const std::array<double, 12>& v : nearTies(7, 30000)) {
    // (b1 - b0) x (c1 - c0) and the orientation of c0 against b0 -> b1.
    const Q cross =
        crossOf(Q(v[6]) - Q(v[4]), Q(v[7]) - Q(v[5]), Q(v[10]) - Q(v[8]), Q(v[11]) - Q(v[9]));
    wrong +=
        crossOfDifferencesSign(v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]) != signOf(cross);
    const Q turn =
        crossOf(Q(v[6]) - Q(v[4]), Q(v[7]) - Q(v[5]), Q(v[8]) - Q(v[4]), Q(v[9]) - Q(v[5]));
    wrong += orientationSign(v[4], v[5], v[6], v[7], v[8], v[9]) != signOf(turn);
    // The crossing point on p -> q lies on line b: the orientation of p, q against it.
    const Q turnP =
        crossOf(Q(v[6]) - Q(v[4]), Q(v[7]) - Q(v[5]), Q(v[0]) - Q(v[4]), Q(v[1]) - Q(v[5]));
    wrong += orientationSign(v[4], v[5], v[6], v[7], v[0], v[1]) != signOf(turnP);
    // The turn as a cross product of two differences: the one filter and its exact answer.
    wrong +=
        crossOfDifferencesSign(v[4], v[5], v[6], v[7], v[4], v[5], v[0], v[1]) != signOf(turnP);
  }
  EXPECT_EQ(wrong, 0);
}

// The turn of p, (12, 12), (24, 24) for p on a square of 64 x 64 doubles from (0.5, 0.5): the
// differences round, and the floating-point turn has the wrong sign at many of them.
TEST(FilteredPredicates, TurnsNearALineWithRoundedDifferencesAsInRationalArithmetic) {
  int wrong = 0, zero = 0;
  double px = 0.5;
  for (int i = 0; i < 64; ++i, px = std::nextafter(px, 1.0)) {
    double py = 0.5;
    for (int j = 0; j < 64; ++j, py = std::nextafter(py, 1.0)) {
      const Q turn = crossOf(Q(12) - Q(px), Q(12) - Q(py), Q(24) - Q(px), Q(24) - Q(py));
      zero += signOf(turn) == 0 ? 1 : 0;
      wrong += orientationSign(px, py, 12, 12, 24, 24) != signOf(turn);
      wrong += crossOfDifferencesSign(px, py, 12, 12, px, py, 24, 24) != signOf(turn);
      wrong += crossOfDifferencesSign(24, 24, px, py, px, py, 12, 12) != signOf(turn);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(zero, 0);  // the points exactly on the line are among them
}

TEST(FilteredPredicates, NotANumberHasNoSign) {
  const double nan = std::nan(""), inf = INFINITY;
  const double rows[][8] = {{nan, 4472183.25, 431290.0, 4472184.5, 431288.5, 4472183.75, 1, 2},
                            {431287.5, 4472183.25, nan, 4472184.5, 431288.5, 4472183.75, 3, 4},
                            {431287.5, 4472183.25, 431290.0, 4472184.5, 431288.5, nan, 0, 0},
                            {0, 0, inf, 1, inf, 2, 0, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(orientationSign(r[0], r[1], r[2], r[3], r[4], r[5]), 0) << r[0] << " " << r[2];
    EXPECT_EQ(crossOfDifferencesSign(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), 0);
  }
}

}  // namespace
}  // namespace calvian::polygon
