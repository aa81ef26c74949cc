#include "platform/numeric/triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/numeric/beside.h"
#include "platform/numeric/orientation.h"
#include "platform/numeric/releasable_memory.h"
#include "platform/value/error.h"
#include "test_points.h"
#include "thread_counts.h"

namespace calvian::num {
namespace {

bool contains(const Triangulation& tri, int t, double x, double y) {
  const auto& v = tri.triangle(t);
  for (int k = 0; k < 3; ++k) {
    const int a = v[(k + 1) % 3], b = v[(k + 2) % 3];
    if (orientation(tri.x()[a], tri.y()[a], tri.x()[b], tri.y()[b], x, y) < 0) return false;
  }
  return true;
}

TEST(Triangulation, SquareWithCentreHasFourCounterClockwiseTrianglesWithMutualNeighbours) {
  const std::vector<double> x = {0, 1, 1, 0, 0.5}, y = {0, 0, 1, 1, 0.5};
  const Triangulation tri(x, y);
  ASSERT_EQ(tri.state(), TriangulationState::Ok);
  ASSERT_EQ(tri.triangleCount(), 4u);
  for (int t = 0; t < 4; ++t) {
    const auto& v = tri.triangle(t);
    EXPECT_EQ(orientation(x[v[0]], y[v[0]], x[v[1]], y[v[1]], x[v[2]], y[v[2]]), 1);
    for (int k = 0; k < 3; ++k) {
      const int n = tri.neighbours(t)[k];
      if (n < 0) continue;
      const auto& nn = tri.neighbours(n);
      EXPECT_TRUE(nn[0] == t || nn[1] == t || nn[2] == t);
    }
  }
}

TEST(Triangulation, DuplicatesAreRepresentedByTheirLowestIndex) {
  const std::vector<double> x = {0, 1, 0, 1, 0, 1, 0.3}, y = {0, 0, 1, 1, 0, 1, 0.6};
  const Triangulation tri(x, y);
  ASSERT_FALSE(tri.degenerate());
  std::set<int> used;
  for (const auto& t : tri.triangles()) used.insert(t.begin(), t.end());
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 6}));
  EXPECT_EQ(tri.triangleOf(4), -1);
  EXPECT_EQ(tri.triangleOf(5), -1);
  EXPECT_EQ(tri.nearestPoint(0.01, 0.0), 0);
  EXPECT_EQ(tri.nearestPoint(0.99, 0.99), 3);
}

TEST(Triangulation, DegenerateSetsAreReportedNotThrown) {
  struct Case {
    std::vector<double> x, y;
    TriangulationState state;
  };
  const std::vector<Case> cases = {
      {{}, {}, TriangulationState::TooFewPoints},
      {{1, 2}, {1, 2}, TriangulationState::TooFewPoints},
      {{1, 1, 2, 2}, {5, 5, 6, 6}, TriangulationState::TooFewPoints},
      {{0, 1, 2, 3, 1.5}, {0, 2, 4, 6, 3}, TriangulationState::Collinear},
  };
  for (const Case& c : cases) {
    const Triangulation tri(c.x, c.y);
    EXPECT_EQ(tri.state(), c.state);
    EXPECT_TRUE(tri.degenerate());
    EXPECT_FALSE(tri.degenerateReason().empty());
    EXPECT_EQ(tri.triangleCount(), 0u);
    EXPECT_FALSE(tri.locate(0.5, 0.5).inside());
    EXPECT_EQ(tri.nearestPoint(0.5, 0.5), -1);
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(tri.triangleOf(int(i)), -1) << i;
  }
}

TEST(Triangulation, RefusesNonFiniteCoordinatesAndUnequalLengths) {
  const std::vector<double> x = {0, 1, NAN}, y = {0, 0, 1};
  EXPECT_THROW(Triangulation(x, y), Error);
  const std::vector<double> shortY = {0, 0};
  EXPECT_THROW(Triangulation(x, shortY), Error);
}

TEST(Triangulation, LocateAgreesWithExactContainmentAndGivesBarycentricWeights) {
  const auto pts = testing::randomPoints(2000, 7);
  const Triangulation tri(pts.x, pts.y);
  const auto q = testing::randomPoints(3000, 8, -0.1, 1.1, -0.1, 1.1);
  int hint = -1;
  for (std::size_t i = 0; i < q.x.size(); ++i) {
    const TriangleLocation loc = tri.locate(q.x[i], q.y[i], hint);
    bool anyContains = false;
    if (!loc.inside()) {
      for (std::size_t t = 0; t < tri.triangleCount() && !anyContains; ++t) {
        anyContains = contains(tri, static_cast<int>(t), q.x[i], q.y[i]);
      }
      EXPECT_FALSE(anyContains) << "point " << i << " reported outside";
      continue;
    }
    hint = loc.triangle;
    ASSERT_TRUE(contains(tri, loc.triangle, q.x[i], q.y[i]));
    const auto& v = tri.triangle(loc.triangle);
    double sx = 0, sy = 0, sw = 0;
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(loc.weights[k], -1e-12);
      sx += loc.weights[k] * pts.x[v[k]];
      sy += loc.weights[k] * pts.y[v[k]];
      sw += loc.weights[k];
    }
    EXPECT_NEAR(sw, 1.0, 1e-12);
    EXPECT_NEAR(sx, q.x[i], 1e-12);
    EXPECT_NEAR(sy, q.y[i], 1e-12);
  }
}

TEST(Triangulation, VerticesAndEdgesAreInside) {
  const std::vector<double> x = {0, 2, 0}, y = {0, 0, 2};
  const Triangulation tri(x, y);
  const TriangleLocation atVertex = tri.locate(2, 0);
  ASSERT_TRUE(atVertex.inside());
  const auto& v = tri.triangle(atVertex.triangle);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(atVertex.weights[k], v[k] == 1 ? 1.0 : 0.0);
  EXPECT_TRUE(tri.locate(1, 1).inside());  // on the hypotenuse
  EXPECT_TRUE(tri.locate(1, 0).inside());  // on the base
  EXPECT_FALSE(tri.locate(1, std::nextafter(1.0, 2.0)).inside());
  EXPECT_FALSE(tri.locate(NAN, 0.5).inside());
}

TEST(Triangulation, NearestPointMatchesBruteForceInsideAndOutsideTheHull) {
  const auto pts = testing::randomPoints(1500, 11);
  const Triangulation tri(pts.x, pts.y);
  const auto q = testing::randomPoints(2000, 12, -0.5, 1.5, -0.5, 1.5);
  for (std::size_t i = 0; i < q.x.size(); ++i) {
    double best = INFINITY;
    for (std::size_t p = 0; p < pts.x.size(); ++p) {
      best = std::min(best, std::hypot(pts.x[p] - q.x[i], pts.y[p] - q.y[i]));
    }
    const int found = tri.nearestPoint(q.x[i], q.y[i]);
    ASSERT_GE(found, 0);
    EXPECT_EQ(std::hypot(pts.x[found] - q.x[i], pts.y[found] - q.y[i]), best) << i;
  }
}

// A survey at map coordinates: walked strings along curved lines, scattered shots, and shots
// taken twice.
testing::Scatter walkedSurvey(std::size_t strings, std::size_t perString, std::size_t shots) {
  std::mt19937_64 rng(29);
  std::normal_distribution<double> jitter(0, 0.4);
  std::uniform_real_distribution<double> u(0, 1);
  testing::Scatter s;
  for (std::size_t k = 0; k < strings; ++k) {
    const double x0 = 431000 + 900 * u(rng), y0 = 4581000 + 700 * u(rng), turn = u(rng) - 0.5;
    for (std::size_t i = 0; i < perString; ++i) {
      const double a = 0.7 * double(k) + turn * double(i) / 300;
      s.x.push_back(x0 + 1.3 * double(i) * std::cos(a) + jitter(rng));
      s.y.push_back(y0 + 1.3 * double(i) * std::sin(a) + jitter(rng));
    }
  }
  for (std::size_t i = 0; i < shots; ++i) {
    s.x.push_back(430800 + 1300 * u(rng) + 0.2 * u(rng) * u(rng));
    s.y.push_back(4580900 + 900 * std::sqrt(u(rng)));
    if (i % 50 == 0) s.x.push_back(s.x.back()), s.y.push_back(s.y.back());
  }
  return s;
}

TEST(Triangulation, LargeSetsAreTheSameOnAnyThreadCountAndConsistent) {
  const testing::Scatter s = walkedSurvey(60, 1500, 60000);
  const auto on = [&](unsigned threads) {
    const calvian::testing::ScopedThreadCount pool(threads);
    return Triangulation(s.x, s.y);
  };
  const Triangulation alone = on(1), two = on(2), all = on(8);
  EXPECT_EQ(two.triangles(), alone.triangles());
  for (std::size_t t = 0; t < two.triangleCount(); ++t)
    ASSERT_EQ(two.neighbours(int(t)), alone.neighbours(int(t))) << t;

  ASSERT_FALSE(all.degenerate());
  EXPECT_EQ(all.triangles(), alone.triangles());
  for (std::size_t t = 0; t < all.triangleCount(); ++t) {
    ASSERT_EQ(all.neighbours(int(t)), alone.neighbours(int(t))) << t;
    // Each neighbour sees this triangle across the same edge, from the other side.
    for (int k = 0; k < 3; ++k) {
      const int n = all.neighbours(int(t))[k];
      if (n < 0) continue;
      const auto& back = all.neighbours(n);
      ASSERT_EQ(std::count(back.begin(), back.end(), int(t)), 1) << t;
    }
  }
  // A walk starts from the triangle its cell notes: points that lie on corners and edges, where
  // more than one triangle holds them, are found in the same triangle however many threads built
  // the index.
  for (std::size_t i = 0; i < s.x.size(); i += 7) {
    int cursorAll = -1, cursorAlone = -1;
    const int k = alone.triangle(int(i % alone.triangleCount()))[0];
    const double mx = 0.5 * (s.x[i] + s.x[std::size_t(k)]),
                 my = 0.5 * (s.y[i] + s.y[std::size_t(k)]);
    ASSERT_EQ(all.findTriangle(s.x[i], s.y[i], cursorAll),
              alone.findTriangle(s.x[i], s.y[i], cursorAlone))
        << i;
    cursorAll = cursorAlone = -1;
    ASSERT_EQ(all.findTriangle(mx, my, cursorAll), alone.findTriangle(mx, my, cursorAlone)) << i;
  }
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    ASSERT_EQ(all.triangleOf(int(i)), alone.triangleOf(int(i))) << i;
    const int t = all.triangleOf(int(i));
    if (t < 0) continue;
    const auto& v = all.triangle(t);
    ASSERT_NE(std::find(v.begin(), v.end(), int(i)), v.end()) << i;
    // The last triangle in order having the point as a corner.
    for (std::size_t later = std::size_t(t) + 1; later < all.triangleCount(); ++later) {
      const auto& w = all.triangle(int(later));
      if (std::find(w.begin(), w.end(), int(i)) != w.end()) FAIL() << i;
    }
    if (i > 2000) break;
  }
}

// A grid survey: a plan of stations 0.5 apart, axis-aligned, so that every four neighbours lie
// on one circle; a few stations missing, some taken twice, a column of stations with zero written
// with either sign, and a row of shots along one x value across the whole plan.
testing::Scatter gridSurvey() {
  testing::Scatter s;
  std::mt19937_64 rng(31);
  for (int i = 0; i < 150; ++i)
    for (int j = 0; j < 90; ++j) {
      if ((i * 7 + j * 3) % 41 == 0) continue;
      s.x.push_back(431200.0 + 0.5 * i);
      s.y.push_back(4581500.0 + 0.5 * j);
      if ((i + j) % 37 == 0) s.x.push_back(s.x.back()), s.y.push_back(s.y.back());
    }
  for (int j = 0; j < 90; ++j)
    s.x.push_back(j % 2 ? 0.0 : -0.0), s.y.push_back(4581500.0 + 0.5 * j);
  for (int j = 0; j < 300; ++j) s.x.push_back(431237.0), s.y.push_back(4581480.0 + 0.25 * j);
  return s;
}

// Shots along a few lines of one x each (profiles across a road), so that the cuts between
// strips fall inside a line, with one shot off the lines.
testing::Scatter profileSurvey() {
  testing::Scatter s;
  std::mt19937_64 rng(37);
  std::uniform_real_distribution<double> u(0, 1);
  for (int line = 0; line < 7; ++line)
    for (int k = 0; k < 700; ++k) {
      s.x.push_back(512300.0 + 20.0 * line);
      s.y.push_back(4399000.0 + 60.0 * u(rng));
    }
  s.x.push_back(512371.3), s.y.push_back(4399031.7);
  return s;
}

// A triangulation's triangles, each with its neighbours across its three edges, as corners: each
// turned so that its lowest point comes first, in order. What it is, whatever order it keeps.
std::vector<std::array<int, 12>> shape(const Triangulation& tri) {
  const auto turned = [&](int t) {
    const auto& v = tri.triangle(t);
    const int first = int(std::min_element(v.begin(), v.end()) - v.begin());
    return first;
  };
  std::vector<std::array<int, 12>> out;
  for (std::size_t t = 0; t < tri.triangleCount(); ++t) {
    const int first = turned(int(t));
    std::array<int, 12> row{};
    for (int k = 0; k < 3; ++k) {
      const int c = (first + k) % 3;
      row[std::size_t(k)] = tri.triangle(int(t))[std::size_t(c)];
      const int n = tri.neighbours(int(t))[std::size_t(c)];
      for (int j = 0; j < 3; ++j) {
        int corner = -1;
        if (n >= 0) {
          const auto& w = tri.triangle(n);
          corner = w[std::size_t((turned(n) + j) % 3)];
        }
        row[std::size_t(3 + 3 * k + j)] = corner;
      }
    }
    out.push_back(row);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Sets of that many points made in strips, whether or not the strips win.
struct StripPointsFor {
  explicit StripPointsFor(std::size_t points) {
    setStripPoints(points);
    setStripsAlways(true);
  }
  ~StripPointsFor() {
    setStripPoints(0);
    setStripsAlways(false);
  }
};

// Made in strips side by side, a triangulation has the triangles and the neighbours of the one
// made whole, and gives each point a triangle of its own and its coordinates bit for bit; it
// numbers them alike on any number of cores, wherever its records lie, and whether it reads the
// caller's points or is handed them (it then reads them where they lie, holding them while it or
// a copy of it lives). On irregular ground, on a grid where every four neighbours share a circle,
// with stations taken twice and zeros of either sign, along lines that the cuts between strips
// fall inside, and on sets with no triangle at all.
TEST(Triangulation, MadeInStripsIsTheTriangulationMadeWhole) {
  if (!stripsBuilt()) GTEST_SKIP() << "built with CGAL's plain types: no strips";
  testing::Scatter collinear;
  for (int k = 0; k < 500; ++k) collinear.x.push_back(3.0 * k), collinear.y.push_back(-2.0 * k);
  testing::Scatter oneSpot;
  for (int k = 0; k < 500; ++k) oneSpot.x.push_back(k % 2 ? 0.0 : -0.0), oneSpot.y.push_back(7.5);
  const std::vector<testing::Scatter> sets = {walkedSurvey(12, 600, 9000), gridSurvey(),
                                              profileSurvey(), collinear, oneSpot};
  for (std::size_t k = 0; k < sets.size(); ++k) {
    SCOPED_TRACE(k);
    const testing::Scatter& s = sets[k];
    std::optional<Triangulation> whole;
    {
      const StripPointsFor never(std::size_t(-1));
      whole.emplace(s.x, s.y);
    }
    const auto wholeShape = shape(*whole);
    const StripPointsFor small(200);
    std::optional<Triangulation> first;
    std::weak_ptr<const std::vector<double>> handedX, handedY;
    // The strips' records in memory mapped on its own, given back in parts, and from the heap.
    for (const auto& [threads, mapped] :
         {std::pair{1u, std::size_t{4096}}, std::pair{2u, std::size_t{32} << 20},
          std::pair{8u, std::size_t{4096}}}) {
      SCOPED_TRACE(threads);
      setReleasableMappingBytes(mapped);
      const calvian::testing::ScopedThreadCount pool(threads);
      const std::size_t before = stripTriangulations();
      const bool handed = threads == 1;
      const auto made = [&] {
        if (!handed) return Triangulation(s.x, s.y);
        auto x = std::make_shared<const std::vector<double>>(s.x);
        auto y = std::make_shared<const std::vector<double>>(s.y);
        handedX = x, handedY = y;
        return Triangulation(std::move(x), std::move(y));
      };
      const Triangulation strips = made();
      EXPECT_EQ(stripTriangulations(), before + 1) << "made whole after all";
      if (handed) {
        const auto heldX = handedX.lock(), heldY = handedY.lock();
        ASSERT_TRUE(heldX && heldY);
        EXPECT_EQ(strips.x().data(), heldX->data());
        EXPECT_EQ(strips.y().data(), heldY->data());
      }
      ASSERT_EQ(strips.state(), whole->state());
      ASSERT_TRUE(shape(strips) == wholeShape);
      for (std::size_t i = 0; i < s.x.size(); ++i) {
        const int t = strips.triangleOf(int(i));
        ASSERT_EQ(t < 0, whole->triangleOf(int(i)) < 0) << i;
        if (t >= 0) {
          const auto& v = strips.triangle(t);
          ASSERT_NE(std::find(v.begin(), v.end(), int(i)), v.end()) << i;
        }
        ASSERT_EQ(std::bit_cast<std::uint64_t>(strips.x()[i]),
                  std::bit_cast<std::uint64_t>(s.x[i]));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(strips.y()[i]),
                  std::bit_cast<std::uint64_t>(s.y[i]));
      }
      if (!first) {
        first.emplace(strips);
        continue;
      }
      // The first, handed its points, holds them in its copy alone; the others read their own.
      EXPECT_FALSE(handedX.expired() || handedY.expired());
      ASSERT_EQ(first->x().size(), s.x.size());
      EXPECT_TRUE(std::equal(s.x.begin(), s.x.end(), first->x().begin()));
      ASSERT_EQ(strips.triangles(), first->triangles());
      for (std::size_t t = 0; t < strips.triangleCount(); ++t)
        ASSERT_EQ(strips.neighbours(int(t)), first->neighbours(int(t))) << t;
      for (std::size_t i = 0; i < s.x.size(); ++i)
        ASSERT_EQ(strips.triangleOf(int(i)), first->triangleOf(int(i))) << i;
    }
    setReleasableMappingBytes(std::size_t{32} << 20);
    first.reset();
    EXPECT_TRUE(handedX.expired() && handedY.expired());
  }
}

// Work run beside a caller that holds one of the pool's threads until let go: as many as the
// pool could ever lend such work, so that work handed to the pool after them finds no thread.
class PoolHeld {
 public:
  PoolHeld() {
    for (unsigned k = 0; k < 2 * std::thread::hardware_concurrency() + 4; ++k)
      held_.emplace_back([this] { free_.wait(false); });
  }
  ~PoolHeld() {
    free_ = true;
    free_.notify_all();
  }

 private:
  std::atomic<bool> free_{false};
  std::vector<Beside> held_;  // let go before the flag goes
};

// The triangulation never waits for the pool to lend it a thread: with every thread the pool
// lends to work beside a caller held elsewhere, a large set made whole on two cores (its last
// round put in order while the first rounds are inserted) and in strips with the pool at one
// thread are the same as those made with the pool free.
TEST(Triangulation, GoesOnWithEveryThreadOfThePoolHeldElsewhere) {
  const testing::Scatter s = walkedSurvey(60, 1500, 100000);
  ASSERT_GT(s.x.size(), 100000u);
  const auto made = [&](unsigned threads, std::size_t stripPoints, bool held) {
    const StripPointsFor strips(stripPoints);
    const calvian::testing::ScopedThreadCount pool(threads);
    std::optional<PoolHeld> hold;
    if (held) hold.emplace();
    const std::size_t before = stripTriangulations();
    Triangulation tri(s.x, s.y);
    EXPECT_EQ(stripTriangulations() - before,
              stripPoints == std::size_t(-1) || !stripsBuilt() ? 0u : 1u);
    return tri;
  };
  for (const auto& [threads, stripPoints] :
       {std::pair{2u, std::size_t(-1)}, std::pair{1u, std::size_t{20000}}}) {
    SCOPED_TRACE(std::to_string(threads) + " threads, strips of " + std::to_string(stripPoints));
    const Triangulation free = made(threads, stripPoints, false);
    const Triangulation held = made(threads, stripPoints, true);
    ASSERT_EQ(held.triangles(), free.triangles());
    for (std::size_t t = 0; t < free.triangleCount(); ++t)
      ASSERT_EQ(held.neighbours(int(t)), free.neighbours(int(t))) << t;
  }
}

// The faces are numbered from where the triangulation library put them in memory; the numbers,
// and so the result, must not depend on it: a triangulation made on another thread (another
// heap) or among scattered small allocations is the same as one made alone.
TEST(Triangulation, TheSameWhereverItsRecordsLieInMemory) {
  const testing::Scatter s = walkedSurvey(20, 800, 20000);
  const Triangulation alone(s.x, s.y);
  std::unique_ptr<Triangulation> elsewhere;
  std::thread([&] { elsewhere = std::make_unique<Triangulation>(s.x, s.y); }).join();
  std::vector<std::unique_ptr<char[]>> scattered;
  for (std::size_t k = 0; k < 20000; ++k) scattered.emplace_back(new char[24 + 40 * (k % 7)]);
  for (std::size_t k = 0; k < scattered.size(); k += 2) scattered[k].reset();
  const Triangulation among(s.x, s.y);
  ASSERT_FALSE(alone.degenerate());
  for (const Triangulation* other : {static_cast<const Triangulation*>(elsewhere.get()), &among}) {
    ASSERT_EQ(other->triangles(), alone.triangles());
    for (std::size_t t = 0; t < alone.triangleCount(); ++t)
      ASSERT_EQ(other->neighbours(int(t)), alone.neighbours(int(t))) << t;
    for (std::size_t i = 0; i < s.x.size(); ++i)
      ASSERT_EQ(other->triangleOf(int(i)), alone.triangleOf(int(i))) << i;
  }
}

// A digest of everything a triangulation gives: its triangles, their neighbours and each point's
// triangle, in order.
std::uint64_t digest(const Triangulation& tri, std::size_t points) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&](int v) {
    for (int b = 0; b < 32; b += 8)
      h = (h ^ std::uint64_t((unsigned(v) >> b) & 255u)) * 1099511628211ull;
  };
  for (std::size_t t = 0; t < tri.triangleCount(); ++t)
    for (int k = 0; k < 3; ++k) mix(tri.triangle(int(t))[k]), mix(tri.neighbours(int(t))[k]);
  for (std::size_t i = 0; i < points; ++i) mix(tri.triangleOf(int(i)));
  return h;
}

// The triangles are numbered in the order the triangulation library keeps its records, which
// follows from the blocks it takes them from, the order it reuses them in and the order the
// points are inserted in. Where those blocks come from (the room taken for them ahead of the
// insertion) and how the insertion order is found (its last round put in order piece by piece
// while it is inserted) must leave the triangles as they were: the digest was taken from the
// triangulation as it was made before either, with this library. The set is large enough for
// its last round to be put in order beside the insertion. So must working memory mapped on its
// own and given back from its front as the points are inserted and the triangles copied out.
TEST(Triangulation, RecordsTakenAheadKeepTheOrderOfTheTriangles) {
  const testing::Scatter s = walkedSurvey(40, 1500, 60000);
  for (const std::size_t mapped : {std::size_t{32} << 20, std::size_t{4096}}) {
    setReleasableMappingBytes(mapped);
    for (const unsigned threads : calvian::testing::kThreadCounts) {
      const calvian::testing::ScopedThreadCount pool(threads);
      const Triangulation tri(s.x, s.y);
      EXPECT_EQ(tri.triangleCount(), 239979u) << threads << " " << mapped;
      EXPECT_EQ(digest(tri, s.x.size()), 10181831240632792985ull) << threads << " " << mapped;
    }
  }
  setReleasableMappingBytes(std::size_t{32} << 20);
}

// Near a station at the origin: scattered shots, and shots taken two and three times on the axes,
// where a zero may come written with either sign. The triangulation cannot tell those apart.
testing::Scatter shotsAroundStation() {
  std::mt19937_64 rng(41);
  std::uniform_real_distribution<double> u(-6, 6);
  testing::Scatter s;
  for (int i = 0; i < 300; ++i) s.x.push_back(u(rng)), s.y.push_back(u(rng) * 0.7);
  const double zeros[] = {0.0, -0.0};
  for (int k = 0; k < 8; ++k) {
    const double along = 0.37 * (k + 1);
    for (int taken = 0; taken < 3; ++taken) {
      const double zero = zeros[(k >> taken) & 1];
      s.x.push_back(zero), s.y.push_back(k % 2 ? along : -along);
      s.x.push_back(k % 2 ? -along : along), s.y.push_back(zero);
      s.x.push_back(zeros[(k + taken) & 1]), s.y.push_back(zero);
    }
  }
  return s;
}

bool sameBits(std::span<const double> a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](double p, double q) {
    return std::bit_cast<std::uint64_t>(p) == std::bit_cast<std::uint64_t>(q);
  });
}

// The coordinates a triangulation gives back are read from its own records once its triangles
// are out, not kept from its input: they are the input bit for bit, shots taken twice included.
// Handed its points, it builds the same triangulation as when it reads the caller's, and lets go
// of them. Small sets, collinear sets and sets whose working memory is mapped and given back.
TEST(Triangulation, GivesItsPointsBackBitForBitWhetherHandedThemOrNot) {
  testing::Scatter line;
  for (int i = 0; i < 40; ++i)
    line.x.push_back(i % 3 ? 0.25 * i : -0.0), line.y.push_back(i % 3 ? -0.5 * i : 0.0);
  const std::vector<testing::Scatter> sets = {
      walkedSurvey(20, 800, 20000), shotsAroundStation(), line, {{-0.0, 0.0}, {0.0, -0.0}}, {}};
  for (const std::size_t mapped : {std::size_t{32} << 20, std::size_t{4096}}) {
    setReleasableMappingBytes(mapped);
    for (std::size_t k = 0; k < sets.size(); ++k) {
      const testing::Scatter& s = sets[k];
      const Triangulation read(s.x, s.y);
      auto x = std::make_shared<const std::vector<double>>(s.x);
      auto y = std::make_shared<const std::vector<double>>(s.y);
      const std::weak_ptr<const std::vector<double>> heldX = x, heldY = y;
      const Triangulation handed(std::move(x), std::move(y));
      EXPECT_TRUE(heldX.expired() && heldY.expired()) << k;
      for (const Triangulation* tri : {&read, &handed}) {
        EXPECT_TRUE(sameBits(tri->x(), s.x)) << k << " " << mapped;
        EXPECT_TRUE(sameBits(tri->y(), s.y)) << k << " " << mapped;
      }
      ASSERT_EQ(handed.state(), read.state()) << k;
      ASSERT_EQ(handed.triangles(), read.triangles()) << k;
      for (std::size_t t = 0; t < read.triangleCount(); ++t)
        ASSERT_EQ(handed.neighbours(int(t)), read.neighbours(int(t))) << k << " " << t;
      for (std::size_t i = 0; i < s.x.size(); ++i)
        ASSERT_EQ(handed.triangleOf(int(i)), read.triangleOf(int(i))) << k << " " << i;
    }
  }
  setReleasableMappingBytes(std::size_t{32} << 20);
}

// A set large enough for strips, made in strips or left by a sample of them to the whole (the
// two edges of a wide cutting surveyed alone, whose every triangle spans the strips), is the same
// triangulation whether it reads its points where the caller keeps them or is handed them, gives
// them back bit for bit, and keeps the shares it is handed only when made in strips.
TEST(Triangulation, KeepsTheSharesItIsHandedOnlyWhenMadeInStrips) {
  testing::Scatter edges, shots;
  std::mt19937_64 rng(23);
  std::uniform_real_distribution<double> metres(0, 800);
  for (int k = 0; k < 60000; ++k)
    shots.x.push_back(std::round(1000 * (431000 + metres(rng))) / 1000),
        shots.y.push_back(std::round(1000 * (4472000 + metres(rng))) / 1000);
  for (int shot = 0; shot < 12000; ++shot)
    for (const double y : {4472310.0, 4472710.0})
      if (rng() % 500 != 0)
        edges.x.push_back(431000 + 0.05 * shot + 0.001 * double(rng() % 20)), edges.y.push_back(y);
  const struct {
    const char* name;
    testing::Scatter points;
    bool inStrips;
  } cases[] = {{"two edges far apart", edges, false}, {"scattered shots", shots, true}};
  constexpr std::size_t kStripPoints = 16384;
  setStripPoints(kStripPoints);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.points.x.size(), kStripPoints) << "too few points for strips";
    const Triangulation read(c.points.x, c.points.y);
    auto x = std::make_shared<const std::vector<double>>(c.points.x);
    auto y = std::make_shared<const std::vector<double>>(c.points.y);
    const std::weak_ptr<const std::vector<double>> heldX = x, heldY = y;
    const std::size_t before = stripTriangulations();
    const Triangulation handed(std::move(x), std::move(y));
    EXPECT_EQ(stripTriangulations() - before, c.inStrips ? 1u : 0u);
    EXPECT_EQ(heldX.expired() && heldY.expired(), !c.inStrips);
    EXPECT_TRUE(sameBits(handed.x(), c.points.x) && sameBits(handed.y(), c.points.y));
    EXPECT_TRUE(sameBits(read.x(), c.points.x) && sameBits(read.y(), c.points.y));
    EXPECT_EQ(handed.triangles(), read.triangles());
    EXPECT_EQ(handed.neighbours(0), read.neighbours(0));
  }
  setStripPoints(0);
}

}  // namespace
}  // namespace calvian::num
