#include "editor/snapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "editor_program_fixture.h"
#include "error_of.h"
#include "fill_in_order.h"
#include "irregular_plan.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/typed_access.h"
#include "thread_counts.h"

namespace calvian {
namespace {

using editor::puntoMasCercano;
using editor::tramoMasProximo;
using test::EditorProgramTest;
using val::Value;

// Survey coordinates, as the drawings hold them.
constexpr double E = 512345.25, N = 4612345.75;

class SnappingTest : public EditorProgramTest {
 protected:
  SnappingTest() { setView(E - 50, E + 50, N - 40, N + 40); }
  hg::Handle line(std::vector<double> dx, std::vector<double> dy, std::vector<double> z = {}) {
    for (double& v : dx) v += E;
    for (double& v : dy) v += N;
    hg::PropList props{{"XData", Value::row(dx)}, {"YData", Value::row(dy)}};
    if (!z.empty()) props.push_back({"ZData", Value::row(z)});
    return hg::create(hg::Type::Line, ax(), props);
  }
  static PointRows pick(double dx, double dy) { return {{E + dx, N + dy, 0}, {E + dx, N + dy, 1}}; }
};

TEST_F(SnappingTest, NearestVertexOrderAndTieRules) {
  const hg::Handle marker = line({21}, {-4});  // a point, older than the line through it
  const hg::Handle a = line({0, 10.5, 21}, {0, 3.25, -4}, {101.5, 102, 103});
  const hg::Handle b = line({10.5, 30}, {3.25, 30});  // shares a's vertex, no z
  const hg::Handle newest = line({-30, -31}, {30, 31});

  // a and b tie at (10.5, 3.25): the list runs newest first, so b's vertex comes first.
  auto s = puntoMasCercano(pick(10, 3));
  ASSERT_EQ(s.hh.size(), 1u);
  EXPECT_EQ(s.hh[0], b);
  EXPECT_EQ(s.pt[0][2], 0);  // a vertex without z
  EXPECT_EQ(s.pt[0], s.pt[1]);
  EXPECT_NEAR(s.distance, std::hypot(0.5, 0.25), 1e-9);

  // The marker wins the tie with a's vertex, which comes before it in the list.
  s = puntoMasCercano(pick(20, -3));
  EXPECT_EQ(s.hh[0], marker);

  // z of a vertex with z.
  s = puntoMasCercano(pick(0.1, 0.1));
  EXPECT_EQ(s.hh[0], a);
  EXPECT_EQ(s.pt[0][2], 101.5);

  // A hidden layer leaves the search.
  hg::set(a, "Visible", Value("off"));
  s = puntoMasCercano(pick(0.1, 0.1));
  EXPECT_NE(s.hh[0], a);
  (void)newest;
}

// Lines are searched before patches; without lines the newest patch leads the list.
TEST_F(SnappingTest, PatchesFollowTheLinesInTheSearch) {
  auto patch = [&](std::vector<double> dx, std::vector<double> dy) {
    for (double& v : dx) v += E;
    for (double& v : dy) v += N;
    return hg::create(hg::Type::Patch, ax(),
                      {{"XData", Value::column(dx)},
                       {"YData", Value::column(dy)},
                       {"ZData", Value::column(std::vector<double>(dx.size(), 88.25))}});
  };
  const hg::Handle older = patch({-7.5, 3.25, 3.25}, {1.5, 1.5, 9.75});
  const hg::Handle newer = patch({12.5, 18, 15}, {-6.25, -6.25, -2});
  // Patches only: the newest patch first.
  auto s = puntoMasCercano(pick(3, 1.25));
  EXPECT_EQ(s.hh[0], older);
  EXPECT_EQ(s.pt[0][2], 88.25);
  s = puntoMasCercano(pick(17.5, -6));
  EXPECT_EQ(s.hh[0], newer);

  // A line through the patch's corner wins the tie, being earlier in the list.
  const hg::Handle through = line({3.25, 40}, {1.5, 25}, {71, 72});
  const hg::Handle newest = line({-20, -22}, {-20, -21});
  s = puntoMasCercano(pick(3, 1.25));
  EXPECT_EQ(s.hh[0], through);
  EXPECT_EQ(s.pt[0][2], 71);

  (void)newest;
}

// A survey of tens of thousands of shots with points without coordinates scattered through it:
// ties at one spot across the list keep the list's rule, and a point without coordinates never
// hides the nearest shot behind it.
TEST_F(SnappingTest, ALargeSurveyKeepsTheListOrderAndTieRules) {
  constexpr std::size_t count = 52000;
  const double T1[2] = {20.125, -10.5}, T2[2] = {-15.5, 12.25};
  // Walk positions, newest first: 0 is the newest shot.
  const std::size_t lineAt = 3000, newSingleAt = 20000, oldSingleAt = 40000, nearAt = 45000;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(0, 1);
  const hg::Handles made =
      hg::createMany(hg::Type::Line, ax(), {{"Marker", Value("o")}}, {"XData", "YData", "ZData"},
                     count, test::fillInOrder(count, 3, [&](std::size_t c, hg::NewObject& o) {
                       const std::size_t at = count - 1 - c;
                       std::vector<double> x{0}, y{0};
                       double z = 230 + 0.004 * static_cast<double>(c);
                       if (at == lineAt) {
                         x = {T1[0], T1[0] + 6.5}, y = {T1[1], T1[1] - 3.75}, z = 211.5;
                       } else if (at == newSingleAt || at == oldSingleAt) {
                         x = {T1[0]}, y = {T1[1]}, z = at == newSingleAt ? 212.25 : 213;
                       } else if (at == nearAt) {
                         x = {T2[0] + 0.375}, y = {T2[1] - 0.25}, z = 214.75;
                       } else if (at == 0) {
                         x = {-49.5}, y = {39.25};
                       } else if (at % 64 == 1 && at > 64) {
                         x = {NAN}, y = {T2[1]};
                       } else {
                         // Shots along a winding string, none within 2 of the two spots.
                         do {
                           const double t = u(random);
                           x = {-44 + 88 * t + 3 * std::sin(11 * t) + 1.5 * u(random)};
                           y = {-36 + 70 * u(random) + 4 * std::cos(7 * t)};
                         } while (std::hypot(x[0] - T1[0], y[0] - T1[1]) < 2 ||
                                  std::hypot(x[0] - T2[0], y[0] - T2[1]) < 2);
                       }
                       for (double& v : x) v += E;
                       for (double& v : y) v += N;
                       o.values[0] = Value::row(x);
                       o.values[1] = Value::row(y);
                       o.values[2] = x.size() == 1 ? Value(z) : Value::row({z, z + 1});
                     }));
  auto madeAt = [&](std::size_t at) { return made[count - 1 - at]; };

  // The line comes first at the spot, but the first one-vertex shot there wins.
  auto s = puntoMasCercano(pick(T1[0] + 0.3, T1[1] + 0.2));
  ASSERT_EQ(s.hh.size(), 1u);
  EXPECT_EQ(s.hh[0], madeAt(newSingleAt));
  EXPECT_EQ(s.pt[0][2], 212.25);
  EXPECT_NEAR(s.distance, std::hypot(0.3, 0.2), 1e-9);

  // Without the one-vertex shots the line's vertex is taken.
  hg::set(hg::Handles{madeAt(newSingleAt), madeAt(oldSingleAt)}, "Visible", Value("off"));
  s = puntoMasCercano(pick(T1[0] + 0.3, T1[1] + 0.2));
  EXPECT_EQ(s.hh[0], madeAt(lineAt));
  EXPECT_EQ(s.pt[0][2], 211.5);

  // The shot nearest the second spot, deep in the list past many points without coordinates.
  s = puntoMasCercano(pick(T2[0], T2[1]));
  EXPECT_EQ(s.hh[0], madeAt(nearAt));
  EXPECT_EQ(s.pt[0][2], 214.75);
  EXPECT_NEAR(s.distance, std::hypot(0.375, 0.25), 1e-9);
}

// The snap by a walk over the whole drawing: the visible lines, then the visible patches, whose
// handles are shown, newest first, every vertex offered in turn; the newest of them apart, its
// nearest vertex passed over when it is the overall nearest and one of `own`.
editor::SnapResult walkedSnap(hg::Handle ax, const PointRows& pick, const hg::Handles& own) {
  struct Candidate {
    double d = INFINITY, x = 0, y = 0, z = 0;
    hg::Handle owner = 0;
    bool found = false;
  };
  struct Best {
    Candidate first, firstSingle;
    void offer(hg::Handle h, double px, double py, std::size_t skip) {
      const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h), zs = hg::zdataOf(h);
      const std::size_t n = std::min(xs.size(), ys.size());
      for (std::size_t i = 0; i < n; ++i) {
        if (i == skip) continue;
        const double dx = xs[i] - px, dy = ys[i] - py, d = dx * dx + dy * dy;
        const Candidate c{d, xs[i], ys[i], zs.size() >= n ? zs[i] : 0.0, h, true};
        if (!first.found || d < first.d) {
          first = c;
          firstSingle = xs.size() == 1 ? c : Candidate{};
        } else if (d == first.d && xs.size() == 1 && !firstSingle.found) {
          firstSingle = c;
        }
      }
    }
  };
  hg::Handles lines, patches;
  hg::forEachShown(ax, [&](const hg::ShownObject& o) {
    if (o.visible() && o.type() == hg::Type::Line) lines.push_back(o.handle());
    if (o.visible() && o.type() == hg::Type::Patch) patches.push_back(o.handle());
  });
  const hg::Handle newest = !lines.empty() ? lines[0] : !patches.empty() ? patches[0] : 0;
  if (newest == 0) return {};
  const double px = pick[0][0], py = pick[0][1];
  Best rest;
  for (const hg::Handles* list : {&lines, &patches})
    for (hg::Handle h : *list)
      if (h != newest) rest.offer(h, px, py, std::string::npos);
  Best alone;
  alone.offer(newest, px, py, std::string::npos);
  std::size_t skip = std::string::npos;
  if (std::find(own.begin(), own.end(), newest) != own.end() && alone.first.found) {
    const auto xs = hg::xdataOf(newest), ys = hg::ydataOf(newest);
    double d = INFINITY;
    for (std::size_t i = 0; i < std::min(xs.size(), ys.size()); ++i) {
      const double dx = xs[i] - px, dy = ys[i] - py, di = dx * dx + dy * dy;
      if (skip == std::string::npos || di < d) d = di, skip = i;
    }
    if (rest.first.found && !(d <= rest.first.d)) skip = std::string::npos;
  }
  Best first;
  first.offer(newest, px, py, skip);
  auto choice = [](const Best& b) { return b.firstSingle.found ? b.firstSingle : b.first; };
  Candidate c;
  if (!first.first.found) {
    c = choice(rest);
  } else if (!rest.first.found || first.first.d < rest.first.d) {
    c = choice(first);
  } else if (rest.first.d < first.first.d) {
    c = choice(rest);
  } else {
    c = first.firstSingle.found  ? first.firstSingle
        : rest.firstSingle.found ? rest.firstSingle
                                 : first.first;
  }
  if (!c.found) return {};
  return {{{c.x, c.y, c.z}, {c.x, c.y, c.z}}, {c.owner}, std::sqrt(c.d)};
}

// The snap through the axes' grid of points against the walk, on an irregular plan, after each
// change a session makes once the grid is laid, with and without the newest line as the pending
// operation's own, on one, two and eight threads.
TEST_F(SnappingTest, TheGridOfPointsSnapsAsTheWalkAfterEveryChange) {
  const hg::Handle elsewhere = hg::create(hg::Type::Axes, fig(), {{"Visible", "off"}});
  auto expectSame = [&](test::IrregularPlan& plan, const std::string& after) {
    const hg::Handles drawn = hg::children(ax());
    const hg::Handles own{drawn.front()};
    int k = 0;
    for (const auto& q : plan.probes()) {
      const PointRows at{{q[0], q[1], 0}, {q[0], q[1], 1}};
      const hg::Handles mine = ++k % 2 ? own : hg::Handles{};
      const editor::SnapResult got = puntoMasCercano(at, mine), want = walkedSnap(ax(), at, mine);
      ASSERT_EQ(got.hh, want.hh) << "after " << after << ", at " << q[0] << " " << q[1];
      EXPECT_EQ(got.pt, want.pt) << "after " << after;
      EXPECT_TRUE(got.distance == want.distance ||
                  (std::isnan(got.distance) && std::isnan(want.distance)))
          << "after " << after;
    }
  };
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    for (hg::Handle h : hg::allChildren(ax())) hg::deleteObject(h);
    test::IrregularPlan plan(ax(), elsewhere, E, N, 977 + threads);
    expectSame(plan, "the plan was drawn");
    for (auto& [what, change] : plan.changes()) {
      change();
      expectSame(plan, what);
    }
  }
}

TEST_F(SnappingTest, TheRubberBandsFreeEndIsPassedOverButTheSegmentJustDrawnIsReachable) {
  const hg::Handle older = line({0, 5}, {0, 5});
  const hg::Handle drawn = line({20, 40}, {0, 0});  // the segment just drawn, the newest line
  // Its far end is under the pointer and nothing else is near: it is found.
  auto s = puntoMasCercano(pick(40.1, 0));
  EXPECT_EQ(s.hh[0], drawn);
  EXPECT_EQ(s.pt[0][0], E + 40);

  // A rubber line from (40, 0) to the pointer: its free end is passed over, its start is not.
  const hg::Handle rubber = line({40, 38}, {0, 1});
  editorState().objPersistente = {rubber};
  s = puntoMasCercano(pick(38, 1));
  EXPECT_EQ(s.pt[0][0], E + 40);
  EXPECT_EQ(s.pt[0][1], N);
  (void)older;
}

TEST_F(SnappingTest, NoCandidateGivesTheEmptyPoint) {
  auto s = puntoMasCercano(pick(0, 0));
  EXPECT_TRUE(s.pt.empty());
  EXPECT_TRUE(s.hh.empty());
  EXPECT_TRUE(std::isinf(s.distance));
  // The only vertex is the own preview's, and it is passed over.
  editorState().objPersistente = {line({1}, {1})};
  s = puntoMasCercano(pick(0, 0));
  EXPECT_TRUE(s.pt.empty());
}

TEST_F(SnappingTest, APressOnTheEmptyAreaKeepsThePointer) {
  line({0.5}, {0.5});
  user.pressAt("QUELVARAXES", E + 0.4, N + 0.4).run();
  auto s = editor::PuntoActual(ax());
  EXPECT_NEAR(s.pt[0][0], E + 0.4, 1e-6);
  EXPECT_EQ(s.pt[0][2], 0);
  EXPECT_EQ(s.pt[1][2], 0);
  EXPECT_EQ(s.hh, hg::Handles{0});
  EXPECT_TRUE(std::isinf(s.distance));
  const hg::Handle text = hg::create(hg::Type::Text, ax(), {{"Position", Value::row({E, N, 0})}});
  s = editor::PuntoActual(text);
  EXPECT_EQ(s.pt[0][0], E + 0.5);
}

TEST(TramoMasProximo, TiesEndsClosingEdgeAndErrors) {
  // A closed square with survey offsets; the pick is inside, 1 from the left and bottom edges.
  const std::vector<double> x{E, E + 4, E + 4, E, E}, y{N, N, N + 4, N + 4, N}, z{1, 2, 3, 4, 1};
  auto r = tramoMasProximo({E + 1, N + 1}, x, y, z);
  EXPECT_EQ(r.I, 1);  // bottom and left tie: the lower number
  r = tramoMasProximo({E + 0.5, N + 2}, x, y, z);
  EXPECT_EQ(r.I, 4);  // the closing edge
  EXPECT_EQ(r.P, (std::array<double, 6>{E, E, N + 4, N, 4, 1}));
  // Level with a segment's end counts as beside it.
  const std::vector<double> lx{0, 10, 10}, ly{0, 0, 10};
  r = tramoMasProximo({10, 3}, lx, ly, {});
  EXPECT_EQ(r.I, 2);
  r = tramoMasProximo({12, 0}, lx, ly, {});
  EXPECT_EQ(r.I, 2);  // beside segment 2 only (level with its start)
  r = tramoMasProximo({-5, -5}, lx, ly, {});
  EXPECT_EQ(r.I, 1);  // beside none
  EXPECT_EQ(r.P[4], 0);
  EXPECT_EQ(test::errorOf([] {
              tramoMasProximo({0, 0}, std::vector<double>{1}, std::vector<double>{1}, {});
            }),
            "se requieren mas puntos en la poligonal");
  EXPECT_EQ(test::errorOf([] {
              tramoMasProximo({0, 0}, std::vector<double>{1, 2}, std::vector<double>{1}, {});
            }),
            "se requieren mas puntos en la poligonal");
}

}  // namespace
}  // namespace calvian
