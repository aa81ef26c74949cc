#include "polygon/group_union.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "polygon/set_operations.h"
#include "test_support.h"
#include "thread_counts.h"

namespace calvian::polygon {
namespace {

using test::SquareLattice;

// A ring around (cx, cy) of n vertices at radius r with a wave of `waves` periods and a seeded
// jitter of the radius; counter-clockwise, or clockwise for a hole. Raw generator bits only, so
// that a seed gives the same doubles everywhere.
Contour wavyRing(std::mt19937_64& rng, double cx, double cy, double r, int n, int waves,
                 bool clockwise) {
  auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
  const double phase = 6.283185307179586 * unit();
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double t = 6.283185307179586 * (clockwise ? n - k : k) / n;
    const double rho = r * (1 + 0.2 * std::sin(waves * t + phase) + 0.05 * (unit() - 0.5));
    appendVertex(c, cx + rho * std::cos(t), cy + rho * std::sin(t));
  }
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

// Two rows of wavy polygons with holes, the second set's between the first's: every polygon
// overlaps its neighbours of the other set, and most holes reach under one of them, so that the
// whole chain becomes one polygon grown ring by ring, with holes cut, kept and merged.
std::pair<PolygonSet, PolygonSet> wavyChain(std::uint64_t seed, double x0, double y0, int count) {
  std::mt19937_64 rng(seed);
  PolygonSet a, b;
  for (int k = 0; k < count; ++k) {
    for (int side = 0; side < 2; ++side) {
      const double cx = x0 + 1.6 * k + 0.8 * side, cy = y0 + 0.3 * side;
      Contour p = wavyRing(rng, cx, cy, 1.0, 17 + 5 * side + k % 7, 3 + side, false);
      const double reach = 0.4 * ((k + side) % 3) - 0.4;  // left, middle or right
      const Contour hole = wavyRing(rng, cx + reach, cy - 0.1, 0.22, 9 + k % 5, 2, true);
      appendVertex(p, test::kNaN, test::kNaN);
      appendRange(p, hole, 0, hole.size());
      (side == 0 ? a : b).push_back(std::move(p));
    }
  }
  return {std::move(a), std::move(b)};
}

struct Case {
  std::string name;
  PolygonSet a, b;
};

SquareLattice at(double x0, double y0, int n, std::uint64_t seed) {
  SquareLattice g;
  g.x0 = x0;
  g.y0 = y0;
  g.nx = g.ny = n;
  g.seed = seed;
  return g;
}

std::vector<Case> cases() {
  const double e = 512345.67, n = 4612345.89;
  std::vector<Case> out;
  auto squares = [&](std::string name, SquareLattice ga, SquareLattice gb) {
    out.push_back({std::move(name), test::holedSquares(ga), test::holedSquares(gb)});
  };
  for (double angle : {0.05, 0.17, 0.4, 0.785398}) {
    SquareLattice b = at(e + 4.5, n + 3, 7, 2);
    b.angle = angle;
    b.jitter = 0.02;
    b.wobble = 0.3;
    squares("survey, turned by " + std::to_string(angle), at(e, n, 7, 1), b);
  }
  {
    // Squares of the second set over the crossings of the first's gaps: the gaps left between
    // them become holes of the union.
    SquareLattice b = at(e + 5, n + 5, 6, 4);
    b.wobble = 0.2;
    b.jitter = 0.01;
    squares("survey, pockets", at(e, n, 7, 3), b);
    SquareLattice c = at(5, 5, 6, 6);
    squares("origin, pockets, exact", at(0, 0, 7, 5), c);
  }
  {
    SquareLattice a = at(0.1, -0.2, 8, 7), b = at(0.725, 0.2, 7, 8);
    a.pitch = b.pitch = 1.25;
    a.size = b.size = 1;
    a.jitter = b.jitter = 0.03;
    a.wobble = b.wobble = 0.05;
    b.angle = 0.3;
    squares("near the origin", a, b);
    a.repeats = b.repeats = true;
    a.seed = b.seed = 9;
    squares("near the origin, repeated vertices", a, b);
  }
  {
    // Squares of one set side by side, those of the other across their shared edges and corners.
    SquareLattice a = at(0, 0, 6, 10), b = at(5, 5, 5, 11);
    a.size = b.size = 10;
    squares("shared edges", a, b);
    SquareLattice c = at(8, 0, 6, 12);
    squares("collinear touching", at(0, 0, 6, 12), c);
    SquareLattice d = at(e + 8, n, 6, 13);
    d.repeats = true;
    squares("survey, collinear touching, repeated vertices", at(e, n, 6, 12), d);
  }
  {
    // Squares of the second set a hair (about the tolerance) off the first's edges and corners,
    // where cleaning merges and snapping moves coordinates.
    for (auto [x0, y0, hair] : {std::tuple{0.0, 0.0, 1.7e-11},
                                {0.0, 0.0, 3e-12},
                                {100.0, -50.0, 2.3e-11},
                                {e, n, 1.5e-11}}) {
      SquareLattice a = at(x0, y0, 6, 14), b = at(x0 + 8 + hair, y0 + 5 - hair, 5, 15);
      b.wobble = hair;
      squares("a hair off the edges, " + std::to_string(hair), a, b);
      SquareLattice c = at(x0 + 5 + hair, y0 + 5 + hair, 5, 16);
      c.jitter = 1e-12;
      squares("a hair off the corners, " + std::to_string(hair), a, c);
    }
  }
  for (auto [x0, y0, seed] : {std::tuple{0.0, 0.0, 21}, {e, n, 22}, {-3.3, 7.1, 23}}) {
    auto [a, b] = wavyChain(seed, x0, y0, 24);
    out.push_back({"wavy chain " + std::to_string(seed), std::move(a), std::move(b)});
  }
  return out;
}

// The outer rings of each group united on the spot give the results of the whole-ring union,
// bit for bit, in the same order.
TEST(GroupUnion, LocalOuterRingsGiveTheWholeRingsResultsBitForBit) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const PolygonSet whole = cpuni(c.a, c.b, OuterRingUnion::Whole);
    const PolygonSet local = cpuni(c.a, c.b, OuterRingUnion::Local);
    ASSERT_LT(whole.size(), c.a.size() + c.b.size());  // some polygons were united
    ASSERT_EQ(local.size(), whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k) {
      EXPECT_TRUE(identical(local[k], whole[k])) << "polygon " << k;
    }
    EXPECT_EQ(test::setArea(local), test::setArea(whole));
  }
}

// FNV-1a over the sizes and the bits of every coordinate.
std::uint64_t fingerprint(const PolygonSet& set) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&](std::uint64_t v) {
    for (int k = 0; k < 8; ++k) {
      h ^= (v >> (8 * k)) & 0xff;
      h *= 0x100000001b3ULL;
    }
  };
  mix(set.size());
  for (const Contour& p : set) {
    mix(p.size());
    for (double v : p.x) mix(std::bit_cast<std::uint64_t>(v));
    for (double v : p.y) mix(std::bit_cast<std::uint64_t>(v));
  }
  return h;
}

// Results of larger unions as they were before the outer rings were united on the spot, on any
// thread count: their hundreds of candidate pairs are tested spread over the threads.
TEST(GroupUnion, LargeUnionsKeepTheirResults) {
  const double e = 512345.67, n = 4612345.89;
  SquareLattice turned = at(e + 4.5, n + 3, 20, 32);
  turned.angle = 0.17;
  turned.jitter = 0.01;
  turned.wobble = 0.1;
  SquareLattice pockets = at(5, 5, 20, 34);
  pockets.wobble = 0.25;
  pockets.jitter = 0.02;
  auto [wa, wb] = wavyChain(35, 100.5, -20.25, 120);
  struct Fixed {
    const char* name;
    PolygonSet a, b;
    std::uint64_t expected;
  };
  const Fixed fixed[] = {
      {"survey, turned", test::holedSquares(at(e, n, 20, 31)), test::holedSquares(turned),
       0x4661d0ec6b1aeb92ULL},
      {"origin, pockets", test::holedSquares(at(0, 0, 20, 33)), test::holedSquares(pockets),
       0xe82bbc07f8ac67b6ULL},
      {"wavy chain", wa, wb, 0xfef23c2bc86bc426ULL},
  };
  for (unsigned threads : calvian::testing::kThreadCounts) {
    const calvian::testing::ScopedThreadCount pool(threads);
    for (const Fixed& f : fixed) {
      SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(threads) + " threads");
      const PolygonSet r = cpuni(f.a, f.b);
      EXPECT_EQ(fingerprint(r), f.expected) << std::hex << fingerprint(r);
    }
  }
}

}  // namespace
}  // namespace calvian::polygon
