#include "editor/snapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "editor_program_fixture.h"
#include "error_of.h"
#include "fill_in_order.h"
#include "platform/graphics/object_batch.h"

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
