// The triangulation and the gridding kernels keep their exact results: every triangle, neighbour
// and grid value of seeded survey-like sets is folded into a fingerprint of its bits and
// compared with a recorded one, so a change that moves a single bit fails here.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/linspace.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/triangulation.h"
#include "platform/numeric/vertex_gradients.h"

namespace calvian::num {
namespace {

// FNV-1a over 64-bit words.
class Fingerprint {
 public:
  void add(std::uint64_t word) {
    for (int b = 0; b < 8; ++b) {
      hash_ ^= (word >> (8 * b)) & 0xff;
      hash_ *= 0x100000001b3ull;
    }
  }
  void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
  void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct Survey {
  std::vector<double> x, y, z;
};

// Points as a survey gives them: UTM-sized coordinates, an irregular cloud, a patch measured on a
// rotated regular grid (four points on a circle everywhere), and repeated positions.
Survey survey(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  const auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
  const double c = 0.8775825618903728, s = 0.479425538604203;  // a rotation of 0.5 rad
  Survey p;
  const auto add = [&](double u, double v) {
    p.x.push_back(431250.0 + c * u - s * v);
    p.y.push_back(4581730.0 + s * u + c * v);
  };
  const std::size_t gridSide = static_cast<std::size_t>(std::sqrt(0.2 * double(n)));
  for (std::size_t i = 0; i < gridSide; ++i)
    for (std::size_t j = 0; j < gridSide; ++j)
      add(200.0 + 5.0 * double(i), 100.0 + 5.0 * double(j));
  while (p.x.size() < n) {
    if (p.x.size() > 10 && unit() < 0.1) {
      const std::size_t k = static_cast<std::size_t>(unit() * double(p.x.size()));
      p.x.push_back(p.x[k]);
      p.y.push_back(p.y[k]);
    } else {
      const double u = 900.0 * unit(), v = 600.0 * unit() * (0.4 + 0.6 * unit());
      add(u, v);
    }
  }
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const double u = (p.x[i] - 431250.0) / 100.0, v = (p.y[i] - 4581730.0) / 100.0;
    p.z.push_back(310.0 + 2.0 * u - 1.5 * v + 0.3 * u * v - 0.1 * u * u + 0.05 * unit());
  }
  return p;
}

std::uint64_t triangulationPrint(const Triangulation& tri) {
  Fingerprint f;
  f.add(static_cast<int>(tri.triangleCount()));
  for (std::size_t t = 0; t < tri.triangleCount(); ++t) {
    for (int v : tri.triangle(int(t))) f.add(v);
    for (int n : tri.neighbours(int(t))) f.add(n);
  }
  for (std::size_t i = 0; i < tri.pointCount(); ++i) f.add(tri.triangleOf(int(i)));
  return f.value();
}

std::uint64_t valuesPrint(const std::vector<double>& values) {
  Fingerprint f;
  for (double v : values) f.add(v);
  return f.value();
}

struct Prints {
  std::uint64_t triangulation, linear, cubic, nearest, scattered;
};

// A grid over the hull and beyond it (NaN there for the triangle kernels), and scattered queries
// that include every data point.
Prints printsOf(const Survey& p) {
  const Triangulation tri(p.x, p.y);
  const LinearInterpolant linear(tri, p.z);
  const CubicInterpolant cubic(tri, p.z);
  const NearestInterpolant nearest(p.x, p.y, p.z);
  const auto xg = linspace(430700.0, 432100.0, 173), yg = linspace(4581600.0, 4582600.0, 131);
  std::vector<double> xq = p.x, yq = p.y;
  for (std::size_t i = 0; i + 1 < p.x.size(); i += 3) {
    xq.push_back(0.5 * (p.x[i] + p.x[i + 1]));
    yq.push_back(0.5 * (p.y[i] + p.y[i + 1]));
  }
  Fingerprint scattered;
  for (const ScatteredInterpolant* k : {static_cast<const ScatteredInterpolant*>(&linear),
                                        static_cast<const ScatteredInterpolant*>(&cubic),
                                        static_cast<const ScatteredInterpolant*>(&nearest)})
    scattered.add(valuesPrint(k->evaluate(xq, yq)));
  return {triangulationPrint(tri), valuesPrint(linear.evaluateGrid(xg, yg)),
          valuesPrint(cubic.evaluateGrid(xg, yg)), valuesPrint(nearest.evaluateGrid(xg, yg)),
          scattered.value()};
}

TEST(KernelResults, TriangulationAndGriddingKeepTheirBits) {
  struct Case {
    std::size_t n;
    std::uint64_t seed;
    Prints expected;
  };
  const std::vector<Case> cases = {
      {40,
       11,
       {12215141007481947914ull, 13183379891434801717ull, 11846456108521526748ull,
        1926516084384254684ull, 6728905310639242959ull}},
      {1500,
       12,
       {17039995593187862179ull, 10566220157952225919ull, 2239781105552080022ull,
        6279117363269955531ull, 209934185187177262ull}},
      {30000,
       13,
       {10614094898283430165ull, 6481119872188439084ull, 16478710609875830970ull,
        3489589313529739515ull, 12626015121842074802ull}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Prints got = printsOf(survey(c.n, c.seed));
    EXPECT_EQ(got.triangulation, c.expected.triangulation);
    EXPECT_EQ(got.linear, c.expected.linear);
    EXPECT_EQ(got.cubic, c.expected.cubic);
    EXPECT_EQ(got.nearest, c.expected.nearest);
    EXPECT_EQ(got.scattered, c.expected.scattered);
  }
}

// Gradient estimates where the neighbour search takes its less common ways: a station with a
// ring of radial shots around it (a vertex with very many neighbours) among a cloud large enough
// that neighbours' numbers collide in the search's table.
TEST(KernelResults, GradientsAroundARadialStationKeepTheirBits) {
  Survey p = survey(12000, 14);
  std::mt19937_64 rng(15);
  const auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
  const double cx = 431420.0, cy = 4581950.0;
  // Clear the cloud around the station, then shoot the ring.
  Survey q;
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    if (std::hypot(p.x[i] - cx, p.y[i] - cy) < 40.0) continue;
    q.x.push_back(p.x[i]);
    q.y.push_back(p.y[i]);
    q.z.push_back(p.z[i]);
  }
  q.x.push_back(cx);
  q.y.push_back(cy);
  q.z.push_back(305.0);
  for (int k = 0; k < 90; ++k) {
    const double a = (k + 0.3 * unit()) * 2 * 3.141592653589793 / 90, r = 25.0 + 0.2 * unit();
    q.x.push_back(cx + r * std::cos(a));
    q.y.push_back(cy + r * std::sin(a));
    q.z.push_back(305.0 + 0.01 * r * std::cos(3 * a));
  }
  const Triangulation tri(q.x, q.y);
  Fingerprint f;
  for (const auto& g : estimateGradients(tri, q.z)) {
    f.add(g[0]);
    f.add(g[1]);
  }
  EXPECT_EQ(f.value(), 7193901285518754460ull);
}

}  // namespace
}  // namespace calvian::num
