// The searches of the plan that split a large drawing into runs read on several threads, on a
// survey of tens of thousands of shots: the snap of a drawing tool, the data chosen by a polygon
// with the outline of its hull, and the terrain window's look for drawn results. Each is played
// by the user on one, two and eight threads (more than most machines have, so the runs split even
// on one core) and must give the same bits each time, and what a plain walk one shot at a time
// over the drawing finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "dialogs/gui_handles.h"
#include "plan_user_fixture.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/drawing_state.h"
#include "state/shell_state.h"
#include "state/tool_windows_state.h"
#include "thread_counts.h"
#include "walked_strings.h"

namespace calvian {
namespace {

using val::Value;

constexpr double X0 = 2604317.62, Y0 = 1251208.35;

double ground(double x, double y) {
  return 612.4 + 0.031 * x - 0.0012 * (y - 140) * (y - 140) + 2.1 * std::sin(x / 17.3);
}

class ParallelSearchesTest : public test::PlanUserTest {
 protected:
  // Walked strings across a site of about 290 x 300, shots scattered between them, and shots
  // measured again: some repeated as they were, some at the same place with another height, the
  // second reading far from the first in the file (so the two land in different runs).
  static std::vector<test::SurveyPoint> survey() {
    std::mt19937 rng(4471);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    auto shot = [&](double x, double y) { pts.push_back({X0 + x, Y0 + y, ground(x, y)}); };
    test::walkStrings(rng, 55, 5.2, 0.68, shot);
    for (int i = 0; i < 19000; ++i) {
      const double y = 300 * u(rng);
      shot(290 * u(rng), y);
    }
    for (int i = 0; i < 60; ++i) {
      test::SurveyPoint again = pts[static_cast<std::size_t>(613 * i + 5)];
      if (i % 2 == 1) again.z += 0.125 * (1 + i % 5);
      pts.push_back(again);
    }
    return pts;
  }
  static hg::Handle control(hg::Handle window, const char* tag) {
    return dialogs::GuiHandles::of(window)[tag];
  }
};

// The nearest vertex, one shot at a time in the drawing's order (newest first): the first at the
// smallest distance wins.
struct Nearest {
  double x = 0, y = 0, z = 0, d = INFINITY;
};
Nearest nearestShot(const hg::Handles& newestFirst, double px, double py) {
  Nearest best;
  for (hg::Handle h : newestFirst) {
    const double x = hg::xdataOf(h)[0], y = hg::ydataOf(h)[0];
    const double d = (x - px) * (x - px) + (y - py) * (y - py);
    if (d < best.d) best = {x, y, hg::zdataOf(h)[0], d};
  }
  return best;
}

// The segment tool snaps both ends to the nearest shot, measured twice or not.
TEST_F(ParallelSearchesTest, SegmentEndsSnapToTheSameShotOnAnyThreadCount) {
  const std::vector<test::SurveyPoint> pts = survey();
  const hg::Handles points = importPoints(pts);
  ASSERT_EQ(points.size(), pts.size());
  snapTolerance(X0 + 150, Y0 + 150, 3, 0);
  const hg::Handles newestFirst(points.rbegin(), points.rend());
  // The first end on a shot read twice with two heights; the second beside one read twice alike
  // and beside a shot read twice with two heights.
  const test::SurveyPoint a = pts[613 * 7 + 5], b = pts[613 * 12 + 5], c = pts[613 * 31 + 5];
  const std::array<double, 2> presses[] = {{a.x, a.y}, {b.x + 0.031, b.y - 0.027}};
  const std::array<double, 2> later[] = {{a.x, a.y}, {c.x - 0.022, c.y + 0.036}};
  std::vector<std::vector<double>> first;
  for (const auto& ends : {presses, later}) {
    first.clear();
    for (unsigned threads : testing::kThreadCounts) {
      SCOPED_TRACE(threads);
      const testing::ScopedThreadCount pool(threads);
      const hg::Handles before = drawing();
      std::array<double, 2> picked[2];
      menu("dibujarSegmento");
      for (int k = 0; k < 2; ++k) {
        user.click(kPlan, ends[k][0], ends[k][1]).then("read the pointer", [&, k] {
          const Value p = hg::get(ax(), "CurrentPoint");
          picked[k] = {p.number(0), p.number(2)};
        });
      }
      user.click(kPlan, ends[1][0], ends[1][1], hg::MouseButton::Right).run();
      const hg::Handles made = shownSince(before, hg::Type::Line);
      ASSERT_EQ(made.size(), 1u);
      const auto x = hg::xdataOf(made[0]), y = hg::ydataOf(made[0]), z = hg::zdataOf(made[0]);
      ASSERT_EQ(x.size(), 2u);
      ASSERT_EQ(z.size(), 2u);
      for (int k = 0; k < 2; ++k) {
        const Nearest n = nearestShot(newestFirst, picked[k][0], picked[k][1]);
        EXPECT_EQ(x[k], n.x) << "end " << k;
        EXPECT_EQ(y[k], n.y) << "end " << k;
        EXPECT_EQ(z[k], n.z) << "end " << k;
      }
      const std::vector<double> bits{x[0], y[0], z[0], x[1], y[1], z[1]};
      if (first.empty()) first.push_back(bits);
      EXPECT_EQ(bits, first[0]);
      hg::deleteObject(made[0]);
    }
  }
  // The second reading of a shot, the newer, gives its height.
  const double older = hg::zdataOf(points[613 * 7 + 5])[0];
  const double newer = hg::zdataOf(points[pts.size() - 60 + 7])[0];
  EXPECT_NE(newer, older);
  EXPECT_EQ(first[0][2], newer);
}

// The points chosen by a polygon in the contour window, and the outline of their hull shown while
// the summary is read: its corners are found in runs of the chosen points.
TEST_F(ParallelSearchesTest, DataChosenByAPolygonAndItsHullAreTheSameOnAnyThreadCount) {
  const std::vector<test::SurveyPoint> pts = survey();
  const hg::Handles points = importPoints(pts);
  ASSERT_EQ(points.size(), pts.size());
  const double qx[] = {-9.5, 201.6, 306.7, 41.2}, qy[] = {28.3, -11.2, 251.4, 312.9};
  auto inside = [&](double x, double y) {
    bool in = false;
    for (int i = 0, j = 3; i < 4; j = i++)
      if ((qy[i] > y) != (qy[j] > y) && x < (qx[j] - qx[i]) * (y - qy[i]) / (qy[j] - qy[i]) + qx[i])
        in = !in;
    return in;
  };
  std::vector<std::array<double, 4>> expected;
  for (std::size_t i = points.size(); i-- > 0;) {
    const double x = hg::xdataOf(points[i])[0], y = hg::ydataOf(points[i])[0];
    if (inside(x - X0, y - Y0)) expected.push_back({x, y, hg::zdataOf(points[i])[0], points[i]});
  }
  ASSERT_GT(expected.size(), 3u * 8192);

  // The corners of the hull of the chosen points, by the monotone chain over all of them.
  std::vector<std::pair<double, double>> sorted;
  for (const auto& r : expected) sorted.push_back({r[0], r[1]});
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::pair<double, double>> corners(2 * sorted.size());
  std::size_t k = 0;
  auto cross = [](auto o, auto a, auto b) {
    return (a.first - o.first) * (b.second - o.second) -
           (a.second - o.second) * (b.first - o.first);
  };
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    while (k >= 2 && cross(corners[k - 2], corners[k - 1], sorted[i]) <= 0) --k;
    corners[k++] = sorted[i];
  }
  for (std::size_t i = sorted.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(corners[k - 2], corners[k - 1], sorted[i]) <= 0) --k;
    corners[k++] = sorted[i];
  }
  corners.resize(k - 1);
  ASSERT_GE(corners.size(), 4u);

  std::set<std::pair<double, double>> chosen(sorted.begin(), sorted.end());
  std::vector<std::vector<double>> outline, firstOutline;
  menu("menucnivel");
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    outline.clear();
    user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
    for (int i = 0; i < 4; ++i)
      user.click(kPlan, X0 + qx[i], Y0 + qy[i],
                 i == 3 ? hg::MouseButton::Right : hg::MouseButton::Left);
    user.then("read the summary", [&] {
      for (hg::Handle h : drawing()) {
        if (hg::typeOf(h) != hg::Type::Line) continue;
        const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
        if (x.size() < 4 || y.size() != x.size()) continue;
        bool onChosen = true;
        for (std::size_t i = 0; i < x.size() && onChosen; ++i)
          onChosen = chosen.count({x[i], y[i]});
        if (onChosen) outline = {{x.begin(), x.end()}, {y.begin(), y.end()}};
      }
    });
    user.press("OKButton").run();

    EXPECT_EQ(drawingState().seleccionados, expected);
    ASSERT_EQ(outline.size(), 2u) << "no outline through the chosen points";
    std::set<std::pair<double, double>> through;
    for (std::size_t i = 0; i < outline[0].size(); ++i)
      through.insert({outline[0][i], outline[1][i]});
    for (const auto& p : corners)
      EXPECT_TRUE(through.count(p)) << "corner " << p.first - X0 << ", " << p.second - Y0;
    if (firstOutline.empty()) firstOutline = outline;
    EXPECT_EQ(outline, firstOutline);
  }
}

// With the data chosen, the terrain window offers to draw again what the drawing already holds
// of the chosen method's contours, cut areas and drop paths, found by their tags in one search
// of the whole plan: here a cut area among the oldest objects, contours among the middle ones,
// and drop paths under an old tag that counts for nothing.
TEST_F(ParallelSearchesTest, TheTerrainWindowFindsDrawnResultsOnAnyThreadCount) {
  const std::vector<test::SurveyPoint> pts = survey();
  const std::size_t half = pts.size() / 2;
  // As a job made elsewhere brings them: results drawn before and between two imports.
  auto drawTagged = [&](const char* tag, double x, double y) {
    hg::create(hg::Type::Line, ax(),
               {{"XData", Value::row({X0 + x, X0 + x + 7.5})},
                {"YData", Value::row({Y0 + y, Y0 + y + 2.25})},
                {"Tag", Value(tag)}});
  };
  drawTagged("desmonte", 120.5, 80.25);
  hg::Handles points =
      importPoints(std::vector<test::SurveyPoint>(pts.begin(), pts.begin() + half), "north.csv");
  drawTagged("H_TIN", 40.5, 200.75);
  drawTagged("Gotas", 180.25, 30.5);
  const hg::Handles later =
      importPoints(std::vector<test::SurveyPoint>(pts.begin() + half, pts.end()), "south.csv");
  points.insert(points.end(), later.begin(), later.end());
  ASSERT_EQ(points.size(), pts.size());
  shellState().valoresPorDefecto.setField("CNtipo", Value(3.0));

  // The tags the drawing holds, looked for one object at a time.
  std::set<std::string> held;
  for (hg::Handle h : hg::allChildren(ax())) held.insert(hg::tagOf(h));
  const std::pair<const char*, const char*> offers[] = {
      {"radiobutton2", "H_TIN"}, {"radiobutton3", "desmonte"}, {"radiobutton16", "Gota"}};
  ASSERT_TRUE(held.count("H_TIN") && held.count("desmonte") && !held.count("Gota"));

  menu("menumdt");
  const hg::Handle win = toolWindows().mdt_fig;
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    // The offers as a fresh window shows them, before the data are chosen again.
    for (const auto& [tag, result] : offers) hg::set(control(win, tag), "Enable", Value("off"));
    user.in(win).press("pushbutton1").in(hg::kRoot);
    user.click(kPlan, X0 - 4.5, Y0 - 3.25).click(kPlan, X0 + 297.5, Y0 - 5.75);
    user.click(kPlan, X0 + 296.25, Y0 + 304.5);
    user.click(kPlan, X0 - 3.75, Y0 + 305.25, hg::MouseButton::Right);
    user.press("OKButton").run();
    ASSERT_EQ(drawingState().seleccionados.size(), pts.size());
    for (const auto& [tag, result] : offers)
      EXPECT_EQ(enabled(control(win, tag)), held.count(result) == 1) << tag;
  }
}

}  // namespace
}  // namespace calvian
