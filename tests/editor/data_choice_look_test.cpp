// Choosing the data points by a polygon in the contour window, as its user does it: the chosen
// points show as small red circles while the summary is read and get back the look each had,
// and the drawing is told of each of the two changes of look at once, not point by point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics/backend.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/typed_access.h"
#include "platform/numeric/inpolygon.h"
#include "platform/value/text_number.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/tool_windows_state.h"
#include "thread_counts.h"
#include "user_program.h"

namespace calvian {
namespace {

using val::Value;

// Counts what the model tells about the marker properties of a set of points.
class MarkerChanges : public hg::ModelObserver {
 public:
  explicit MarkerChanges(hg::Handles watched) : watched_(watched.begin(), watched.end()) {
    hg::addObserver(this);
  }
  ~MarkerChanges() override { hg::removeObserver(this); }
  void propertyChanged(hg::Handle h, hg::PropId id) override {
    if (watched_.count(h) && isMarker(id)) ++single;
  }
  void propertiesChanged(std::span<const hg::PropertyChange> changes) override {
    ++batches;
    for (const hg::PropertyChange& c : changes)
      if (watched_.count(c.object) && isMarker(c.id)) ++batched;
  }
  void objectsChanged(std::span<const hg::Handle> objects,
                      std::span<const hg::PropId> ids) override {
    ++records;
    for (hg::Handle h : objects)
      if (watched_.count(h))
        for (hg::PropId id : ids) batched += isMarker(id);
  }
  int single = 0, batches = 0, records = 0, batched = 0;

 private:
  static bool isMarker(hg::PropId id) {
    return id == hg::prop::Marker || id == hg::prop::MarkerSize || id == hg::prop::MarkerFaceColor;
  }
  std::set<hg::Handle> watched_;
};

struct Look {
  std::string marker;
  double size;
  std::string face;
  bool operator==(const Look&) const = default;
};
Look lookOf(hg::Handle h) {
  return {hg::get(h, "Marker").str(), hg::get(h, "MarkerSize").number(0),
          val::mat2str(hg::get(h, "MarkerFaceColor"))};
}

class DataChoiceLookTest : public test::UserProgramTest {
 protected:
  static constexpr double X0 = 2604317.62, Y0 = 1251208.35;
  static double ground(double x, double y) {
    return 612.4 + 0.31 * x - 0.012 * (y - 14) * (y - 14) + 2.1 * std::sin(x / 5.7);
  }
  // Shots along a walked string and scattered ones over a site about 40 x 30, one shot twice.
  hg::Handles survey() {
    std::mt19937 rng(811);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<test::SurveyPoint> pts;
    auto shot = [&](double x, double y) { pts.push_back({X0 + x, Y0 + y, ground(x, y)}); };
    for (int i = 0; i < 23; ++i) {
      const double y = 5.1 + 0.83 * i + u(rng);
      shot(2.3 + 1.61 * i + 0.4 * u(rng), y);
    }
    for (int i = 0; i < 41; ++i) {
      const double y = 1 + 28 * u(rng);
      shot(1 + 38 * u(rng), y);
    }
    shot(17.77, 12.31);
    shot(17.77, 12.31);
    return importPoints(pts);
  }
  void at(double x, double y, hg::MouseButton b = hg::MouseButton::Left) {
    user.click("QUELVARAXES", X0 + x, Y0 + y, b);
  }
};

TEST_F(DataChoiceLookTest, ChosenPointsAreHighlightedTogetherAndGetTheirOwnLookBack) {
  const hg::Handles points = survey();
  ASSERT_EQ(points.size(), 66u);
  // A few points already drawn otherwise (as a job may bring them): other marker, size, face.
  hg::set(points[3], {{"Marker", Value("s")}, {"MarkerSize", Value(7.5)}});
  hg::set(points[30], {{"MarkerFaceColor", Value::row({0, 0.5, 1})}});
  hg::set(points[64], {{"Marker", Value("^")}, {"MarkerFaceColor", Value("none")}});
  std::map<hg::Handle, Look> before;
  for (hg::Handle h : points) before[h] = lookOf(h);

  MarkerChanges told(points);
  std::vector<hg::Handle> shownRed;
  std::size_t shownOther = 0;
  menu("menucnivel");
  user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
  // A quadrilateral over most of the site, leaving out its western strip.
  at(6.2, -0.4);
  at(40.3, 0.6);
  at(39.1, 30.4);
  at(5.4, 29.7, hg::MouseButton::Right);
  user.then("read the summary", [&] {
    const Look red{"o", 2, "[1 0 0]"};
    for (hg::Handle h : drawingState().puntosDatoMDT.owners())
      if (lookOf(h) == red)
        shownRed.push_back(h);
      else
        ++shownOther;
  });
  user.press("OKButton").run();

  const hg::Handles chosen(drawingState().puntosDatoMDT.owners().begin(),
                           drawingState().puntosDatoMDT.owners().end());
  std::size_t inside = 0;
  for (hg::Handle h : points) inside += hg::xdataOf(h)[0] > X0 + 6.3;
  ASSERT_GE(chosen.size(), inside);
  ASSERT_LT(chosen.size(), points.size());
  EXPECT_EQ(shownRed.size(), chosen.size());
  EXPECT_EQ(shownOther, 0u);
  for (hg::Handle h : points) EXPECT_EQ(lookOf(h), before[h]) << "point " << h;
  // One record for the highlight and one per look given back, each with the three properties of
  // its points, and no change told on its own.
  std::vector<Look> looks;
  for (hg::Handle h : chosen)
    if (std::find(looks.begin(), looks.end(), before[h]) == looks.end()) looks.push_back(before[h]);
  EXPECT_EQ(told.single, 0);
  EXPECT_EQ(told.batches, 0);
  EXPECT_EQ(told.records, 1 + static_cast<int>(looks.size()));
  EXPECT_EQ(told.batched, static_cast<int>(6 * chosen.size()));
}

// A survey of tens of thousands of shots, some drawn otherwise throughout: the chosen points
// come in the drawing's order (newest first) with their numbers, and each gets its look back.
// The drawing is searched in runs spread over one, two and more threads than most machines
// have, so the runs split even on one core and must join into the order found here one shot at
// a time, the looks of each run with them.
TEST_F(DataChoiceLookTest, ALargeSurveyIsChosenInTheDrawingsOrderAndGetsItsLooksBack) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<test::SurveyPoint> pts;
  auto shot = [&](double x, double y) { pts.push_back({X0 + x, Y0 + y, ground(x, y)}); };
  for (int s = 0; s < 60; ++s) {
    // Walked strings across the site, then shots scattered between them.
    const double y0 = 4 + 4.8 * s + 2 * u(rng), bend = 3 + 5 * u(rng);
    for (int i = 0; i < 400; ++i) {
      const double x = 0.7 * i + 0.2 * u(rng);
      shot(x, y0 + bend * std::sin(x / 23 + s));
    }
  }
  for (int i = 0; i < 18000; ++i) {
    const double y = 300 * u(rng);
    shot(290 * u(rng), y);
  }
  for (int i = 0; i < 40; ++i) pts.push_back(pts[static_cast<std::size_t>(997 * i)]);
  const hg::Handles points = importPoints(pts);
  ASSERT_EQ(points.size(), pts.size());
  for (std::size_t i = 11; i < points.size(); i += 4099)
    hg::set(points[i], i % 3 == 0 ? hg::PropList{{"Marker", Value("s")}, {"MarkerSize", 7.5}}
                                  : hg::PropList{{"MarkerFaceColor", Value::row({0, 0.5, 1})}});
  std::map<hg::Handle, Look> before;
  for (hg::Handle h : points) before[h] = lookOf(h);

  // A quadrilateral leaning across the site, its corners pressed clear of every shot.
  const double qx[] = {-12.5, 171.6, 309.7, 58.2}, qy[] = {41.3, -15.2, 238.4, 318.9};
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

  // While the summary is read, the outline of the choice runs through chosen points only and
  // holds every one of them.
  std::size_t outlines = 0;
  auto checkOutline = [&] {
    std::set<std::pair<double, double>> chosen;
    for (const auto& r : expected) chosen.insert({r[0], r[1]});
    for (hg::Handle h : hg::allChildren(hg::parentOf(points[0]))) {
      if (hg::typeOf(h) != hg::Type::Line) continue;
      const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
      if (x.size() < 4 || y.size() != x.size()) continue;
      bool onChosen = true;
      for (std::size_t i = 0; i < x.size() && onChosen; ++i) onChosen = chosen.count({x[i], y[i]});
      if (!onChosen) continue;
      ++outlines;
      const std::size_t n = x.size();
      double area = 0;
      for (std::size_t i = 0; i < n; ++i)
        area += (x[i] - x[0]) * (y[(i + 1) % n] - y[0]) - (x[(i + 1) % n] - x[0]) * (y[i] - y[0]);
      for (const auto& p : chosen)
        for (std::size_t i = 0; i < n; ++i) {
          const std::size_t j = (i + 1) % n;
          const double cross = (x[j] - x[i]) * (p.second - y[i]) - (y[j] - y[i]) * (p.first - x[i]);
          ASSERT_GE(area > 0 ? cross : -cross, -1e-3) << "a chosen point outside the outline";
        }
    }
  };

  menu("menucnivel");
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    MarkerChanges told(points);
    outlines = 0;
    user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
    for (int i = 0; i < 4; ++i)
      at(qx[i], qy[i], i == 3 ? hg::MouseButton::Right : hg::MouseButton::Left);
    user.then("read the summary", checkOutline);
    user.press("OKButton").run();
    EXPECT_EQ(outlines, 1u);

    EXPECT_EQ(drawingState().seleccionados, expected);
    ASSERT_EQ(drawingState().puntosDatoMDT.size(), expected.size());
    for (hg::Handle h : points) ASSERT_EQ(lookOf(h), before[h]) << "point " << h;
    EXPECT_EQ(told.single, 0);
    EXPECT_EQ(told.records, 3 + 1);  // the highlight and the three looks given back
  }
}

// A notched region over shots on a half-metre grid, some of them on its edges, and scattered
// shots: the points chosen, in the drawing's order, are those the region's own test finds inside
// or on its edges, point by point, over the polygon as it was drawn.
TEST_F(DataChoiceLookTest, ANotchedRegionChoosesWhatItsOwnTestFindsPointByPoint) {
  std::mt19937 rng(4411);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<test::SurveyPoint> pts;
  for (int i = 0; i < 124; ++i)
    for (int j = 0; j < 85; ++j) {
      const double x = 0.5 * i, y = 0.5 * j;
      pts.push_back({X0 + x, Y0 + y, ground(x, y)});
    }
  for (int i = 0; i < 3000; ++i) {
    const double x = 62 * u(rng), y = 42 * u(rng);
    pts.push_back({X0 + x, Y0 + y, ground(x, y)});
  }
  const hg::Handles points = importPoints(pts);
  ASSERT_EQ(points.size(), pts.size());

  menu("menucnivel");
  user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
  // Edges along the grid's rows and columns, and a notch cut in from the north.
  const double qx[] = {2.5, 58.5, 58.5, 30.5, 2.5}, qy[] = {1.5, 1.5, 40.5, 32.5, 40.5};
  for (int i = 0; i < 5; ++i)
    at(qx[i], qy[i], i == 4 ? hg::MouseButton::Right : hg::MouseButton::Left);
  user.press("OKButton").run();

  const hg::Handle drawn = terrainState().PoligonalPuntosDatoMDT;
  ASSERT_TRUE(hg::ishandle(drawn));
  const auto vx = hg::xdataOf(drawn), vy = hg::ydataOf(drawn);
  ASSERT_GE(vx.size(), 5u);
  const num::Polygon region(vx, vy);
  std::vector<std::array<double, 4>> expected;
  std::size_t onEdges = 0;
  for (std::size_t i = points.size(); i-- > 0;) {
    const double x = hg::xdataOf(points[i])[0], y = hg::ydataOf(points[i])[0];
    const num::PolygonTest t = region.test(x, y);
    onEdges += t.on;
    if (t.in) expected.push_back({x, y, hg::zdataOf(points[i])[0], points[i]});
  }
  EXPECT_GT(onEdges, 100u);
  EXPECT_EQ(drawingState().seleccionados, expected);
}

// Two surveys imported one after the other, with one-vertex patches, hidden shots, two-vertex
// lines and shots without a height made between and after them, so that every kind lies in
// several of the runs the drawing is searched in. The rows chosen are those of a plain walk over
// the drawing that keeps the patches' rows and the lines' rows apart and puts the patches first,
// each kind in the order met, on any thread count.
TEST_F(DataChoiceLookTest, PatchesAndLinesAmongManyRunsAreChosenAsOneWalkFindsThem) {
  std::mt19937 rng(3307);
  std::uniform_real_distribution<double> u(0, 1);
  auto surveyOf = [&](std::size_t n) {
    std::vector<test::SurveyPoint> pts;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = 250 * u(rng), y = 180 * u(rng) + 0.3 * x;
      pts.push_back({X0 + x, Y0 + y, ground(x, y)});
    }
    return pts;
  };
  const hg::Handle ax = hg::parentOf(importPoints(surveyOf(21000), "first.csv")[0]);
  auto others = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const double x = X0 + 250 * u(rng), y = Y0 + 180 * u(rng) + 75 * u(rng);
      const Value z(ground(x - X0, y - Y0));
      switch (i % 4) {
        case 0:
          hg::create(hg::Type::Patch, ax, {{"XData", Value(x)}, {"YData", Value(y)}, {"ZData", z}});
          break;
        case 1:
          hg::create(hg::Type::Line, ax,
                     {{"XData", Value(x)}, {"YData", Value(y)}, {"ZData", z}, {"Visible", "off"}});
          break;
        case 2:
          hg::create(hg::Type::Line, ax,
                     {{"XData", Value::row({x, x + 1.5})},
                      {"YData", Value::row({y, y - 0.7})},
                      {"ZData", Value::row({z.number(0), z.number(0)})}});
          break;
        default:
          hg::create(hg::Type::Line, ax, {{"XData", Value(x)}, {"YData", Value(y)}});
      }
    }
  };
  others(37);
  importPoints(surveyOf(26000), "second.csv");
  others(22);

  // A leaning quadrilateral that leaves shots out on every side.
  const double qx[] = {8.3, 231.9, 262.4, 21.7}, qy[] = {17.1, 3.6, 301.2, 244.8};
  menu("menucnivel");
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
    for (int i = 0; i < 4; ++i)
      at(qx[i], qy[i], i == 3 ? hg::MouseButton::Right : hg::MouseButton::Left);
    user.press("OKButton").run();

    const hg::Handle drawn = terrainState().PoligonalPuntosDatoMDT;
    ASSERT_TRUE(hg::ishandle(drawn));
    const num::Polygon region(hg::xdataOf(drawn), hg::ydataOf(drawn));
    std::vector<std::array<double, 4>> patches, lines;
    hg::forEachShown(ax, [&](const hg::ShownObject& o) {
      const hg::Handle h = o.handle();
      const hg::Type t = hg::typeOf(h);
      if ((t != hg::Type::Patch && t != hg::Type::Line) || !hg::get(h, "Visible").isText("on"))
        return;
      const auto x = hg::xdataOf(h), y = hg::ydataOf(h), z = hg::zdataOf(h);
      if (x.size() != 1 || y.size() != 1 || z.size() != 1 || !region.test(x[0], y[0]).in) return;
      (t == hg::Type::Patch ? patches : lines).push_back({x[0], y[0], z[0], double(h)});
    });
    ASSERT_GT(patches.size(), 3u);
    ASSERT_GT(lines.size(), 2u * 16384);
    std::vector<std::array<double, 4>> expected = patches;
    expected.insert(expected.end(), lines.begin(), lines.end());
    ASSERT_EQ(drawingState().seleccionados, expected);
    ASSERT_EQ(drawingState().puntosDatoMDT.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(drawingState().puntosDatoMDT.owners()[i], hg::Handle(expected[i][3])) << i;
  }
}

// The chosen rows, row by row and bit for bit those expected.
void expectRows(const DataRows& chosen, const std::vector<std::array<double, 4>>& expected) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  ASSERT_EQ(chosen.size(), expected.size());
  std::size_t i = 0;
  for (const std::array<double, 4>& r : chosen) {
    for (std::size_t k = 0; k < 4; ++k)
      ASSERT_EQ(bits(r[k]), bits(expected[i][k])) << "row " << i << " column " << k;
    ++i;
  }
}

// The points of one import chosen as imported are read where the import keeps their coordinates,
// not copied, their owners worked out from their rows: the whole survey (its rows one after
// another, from the newest down) and a leaning part of it (rows listed), also once a point of the
// part has moved (it is written into its row, of a copy of the table the choice before holds).
// With a survey imported beside, the rows are kept side by side instead. Either way
// the choice reads, row by row and column by column (and in runs cut anywhere), what the points
// held when chosen, bit for bit: a copy of it taken before a chosen point moves keeps reading the
// old coordinates.
TEST_F(DataChoiceLookTest, TheChoiceReadsWhatThePointsHeldWhetherInTheirImportOrCopied) {
  std::mt19937 rng(5309);
  std::uniform_real_distribution<double> u(0, 1);
  auto surveyOf = [&](std::size_t n, double shift) {
    std::vector<test::SurveyPoint> pts;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = shift + 180 * u(rng), y = 140 * u(rng) + 0.2 * x;
      pts.push_back({X0 + x, Y0 + y, ground(x, y)});
    }
    pts.push_back(pts[77]);
    return pts;
  };
  hg::Handles points = importPoints(surveyOf(24000, 0), "first.csv");
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const auto rowsIn = [&](const num::Polygon& region) {
    std::vector<std::array<double, 4>> rows;
    for (std::size_t i = points.size(); i-- > 0;) {
      const double x = hg::xdataOf(points[i])[0], y = hg::ydataOf(points[i])[0];
      if (region.test(x, y).in) rows.push_back({x, y, hg::zdataOf(points[i])[0], points[i]});
    }
    return rows;
  };
  struct Case {
    const char* what;
    std::array<double, 4> qx, qy;
    bool importBeside, inTable;
  };
  // Each case moves a chosen point when done: the first one a point west of the part.
  const Case cases[] = {
      {"whole survey", {-9.6, 212.3, 208.8, -4.1}, {-7.7, -5.2, 191.4, 186.3}, false, true},
      {"leaning part", {21.3, 140.2, 171.9, 37.4}, {12.8, 4.4, 119.5, 151.1}, false, true},
      {"a point moved", {21.3, 140.2, 171.9, 37.4}, {12.8, 4.4, 119.5, 151.1}, false, true},
      {"two imports", {-9.6, 390.3, 388.8, -4.1}, {-7.7, -5.2, 271.4, 186.3}, true, false},
  };
  menu("menucnivel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.importBeside) {
      const hg::Handles beside = importPoints(surveyOf(9000, 200), "second.csv");
      points.insert(points.end(), beside.begin(), beside.end());
    }
    user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
    for (int i = 0; i < 4; ++i)
      at(c.qx[i], c.qy[i], i == 3 ? hg::MouseButton::Right : hg::MouseButton::Left);
    user.press("OKButton").run();

    const DataRows& chosen = drawingState().seleccionados;
    const hg::Handle drawn = terrainState().PoligonalPuntosDatoMDT;
    ASSERT_TRUE(hg::ishandle(drawn));
    const std::vector<std::array<double, 4>> expected =
        rowsIn(num::Polygon(hg::xdataOf(drawn), hg::ydataOf(drawn)));
    ASSERT_GT(expected.size(), 9000u);
    EXPECT_EQ(chosen.readInTable(), c.inTable);
    // The points of an import are numbered in the order of their rows.
    EXPECT_EQ(chosen.ownersWorkedOut(), c.inTable);
    ASSERT_NO_FATAL_FAILURE(expectRows(chosen, expected));
    const auto expectColumn = [&](std::size_t k, const auto& column) {
      for (const auto& [from, count] : {std::pair<std::size_t, std::size_t>{0, expected.size()},
                                        {1, 4998},
                                        {expected.size() - 4097, 4097},
                                        {expected.size() / 3, 65}}) {
        const auto part = column.part(from, count);
        const std::vector<double> read(part.begin(), part.end());
        ASSERT_EQ(read.size(), count);
        for (std::size_t j = 0; j < count; ++j) {
          ASSERT_EQ(bits(read[j]), bits(expected[from + j][k])) << "column " << k << " at " << j;
          ASSERT_EQ(bits(part[j]), bits(read[j]));
        }
      }
    };
    for (std::size_t k = 0; k < 3; ++k) expectColumn(k, chosen.column(k));
    expectColumn(3, chosen.owners());
    // A copy taken now reads the rows as chosen, whatever happens to the points after.
    const DataRows copy = chosen;
    const auto moved = &c == &cases[0] ? std::find_if(expected.begin(), expected.end(),
                                                      [](const auto& r) { return r[0] < X0 + 10; })
                                       : expected.begin() + 1234;
    ASSERT_NE(moved, expected.end());
    hg::set(hg::Handle((*moved)[3]), {{"XData", Value((*moved)[0] - 2.5)}, {"ZData", Value(7.0)}});
    EXPECT_EQ(copy, expected);
  }
}

// A survey of more than two blocks of rows, chosen (the choice holds its table), then moved at a
// block's edge and inside the next block and chosen again: each choice reads the points as they
// were when it was made, point for point as the drawing gives them one by one.
TEST_F(DataChoiceLookTest, ASurveyMovedAfterAChoiceIsChosenAgainAsItsPointsLieNow) {
  std::mt19937 rng(7717);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<test::SurveyPoint> pts;
  for (std::size_t i = 0; i < 150000; ++i) {
    const double x = 260 * u(rng), y = 190 * u(rng) + 0.15 * x;
    pts.push_back({X0 + x, Y0 + y, ground(x, y)});
  }
  pts.push_back(pts[65535]);
  const hg::Handles points = importPoints(pts, "big.csv");
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  menu("menucnivel");
  const auto choose = [&] {
    user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
    const double qx[] = {-7.5, 268.1, 271.9, -3.3}, qy[] = {-6.2, -4.9, 241.7, 198.4};
    for (int i = 0; i < 4; ++i)
      at(qx[i], qy[i], i == 3 ? hg::MouseButton::Right : hg::MouseButton::Left);
    user.press("OKButton").run();
    const num::Polygon region(hg::xdataOf(terrainState().PoligonalPuntosDatoMDT),
                              hg::ydataOf(terrainState().PoligonalPuntosDatoMDT));
    std::vector<std::array<double, 4>> expected;
    for (std::size_t i = points.size(); i-- > 0;) {
      const double x = hg::xdataOf(points[i])[0], y = hg::ydataOf(points[i])[0];
      if (region.test(x, y).in) expected.push_back({x, y, hg::zdataOf(points[i])[0], points[i]});
    }
    return expected;
  };
  const auto expectChosen = [&](const DataRows& chosen, const auto& expected) {
    ASSERT_NO_FATAL_FAILURE(expectRows(chosen, expected));
    for (std::size_t k = 0; k < 3; ++k) {
      const auto column = chosen.column(k).part(0, expected.size());
      const std::vector<double> read(column.begin(), column.end());
      for (std::size_t j = 0; j < read.size(); j += 13)
        ASSERT_EQ(bits(read[j]), bits(expected[j][k])) << "column " << k << " at " << j;
    }
  };
  const auto first = choose();
  ASSERT_GT(first.size(), 140000u);
  const DataRows held = drawingState().seleccionados;
  for (std::size_t r : {std::size_t{65535}, std::size_t{65536}, std::size_t{90001}}) {
    const hg::Handle h = points[r];
    hg::set(h, {{"XData", Value(hg::xdataOf(h)[0] + 1.75)},
                {"YData", Value(hg::ydataOf(h)[0] - 2.5)},
                {"ZData", Value(hg::zdataOf(h)[0] + 0.4)}});
  }
  const auto second = choose();
  expectChosen(drawingState().seleccionados, second);
  expectChosen(held, first);
}

// A survey of four blocks of rows laid in bands by row (so that a block's edge runs across the
// site), with shots taken twice, chosen by several polygons of both turns, some cutting across
// the blocks' edges: once imported as it lies (its columns in one run), and once imported as it
// lay, chosen (the choice holds its table) and moved at the first and last rows of blocks to the
// same places (the table then lies in blocks; the first import is hidden by then). Each polygon
// chooses the same points, bit for bit, and both choices read them in the table rather than
// copying them.
TEST_F(DataChoiceLookTest, ASurveyInBlocksIsChosenAsTheSameSurveyInOneRun) {
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  const std::size_t n = 3 * kBlock + 21011;
  std::mt19937 rng(40961);
  std::uniform_real_distribution<double> u(0, 1);
  // A place as the import reads it back.
  const auto asRead = [](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return std::strtod(text, nullptr);
  };
  std::vector<test::SurveyPoint> pts;
  for (std::size_t r = 0; r < n; ++r) {
    const double x = 260 * u(rng), y = 190 * double(r) / double(n) + 4 * u(rng) + 0.05 * x;
    pts.push_back({asRead(X0 + x), asRead(Y0 + y), asRead(ground(x, y))});
    if (r % 997 == 40) pts.back() = pts[r - 7];
  }
  std::vector<test::SurveyPoint> now = pts;
  const std::size_t moved[] = {0,          kBlock - 1, kBlock, kBlock + 4409, 2 * kBlock - 1,
                               2 * kBlock, 3 * kBlock, n - 1};
  for (std::size_t k = 0; k < std::size(moved); ++k) {
    test::SurveyPoint& p = now[moved[k]];
    p = {asRead(p.x + 1.75 - 0.5 * double(k)), asRead(p.y - 2.5 + 0.3 * double(k)),
         asRead(p.z + 0.4)};
  }
  struct Region {
    std::vector<double> x, y;
  };
  // In the site's frame: rows go north, a block's edge every 57.
  const std::vector<Region> regions = {
      {{-7.5, 268.1, 271.9, -3.3}, {-6.2, -4.9, 211.7, 208.4}},  // the whole site
      {{-3.3, 271.9, 268.1, -7.5}, {208.4, 211.7, -4.9, -6.2}},  // the same, turned the other way
      {{12, 240, 250, 130, 5}, {40, 50, 75, 95, 70}},            // across the first edge
      {{30, 30, 200, 120, 220}, {20, 170, 170, 100, 30}},        // notched, across two
      {{1, 259, 258, 2}, {112, 116.5, 118, 114.5}},              // a sliver along the second
  };
  // The rows each region chooses, with their owners as places in the import.
  const auto chooseAll = [&](const hg::Handles& points,
                             bool inBlocks) -> std::vector<std::vector<std::array<double, 4>>> {
    std::map<hg::Handle, std::size_t> placeOf;
    for (std::size_t i = 0; i < points.size(); ++i) placeOf[points[i]] = i;
    std::vector<std::vector<std::array<double, 4>>> chosen;
    for (const Region& g : regions) {
      user.in(toolWindows().cniv_fig).press("pushbutton10").in(hg::kRoot);
      for (std::size_t i = 0; i < g.x.size(); ++i)
        at(g.x[i], g.y[i], i + 1 == g.x.size() ? hg::MouseButton::Right : hg::MouseButton::Left);
      user.press("OKButton").run();
      const DataRows& rows = drawingState().seleccionados;
      EXPECT_TRUE(rows.readInTable());
      EXPECT_TRUE(rows.ownersWorkedOut());
      std::vector<std::array<double, 4>> got;
      for (const DataRow& r : rows) got.push_back({r[0], r[1], r[2], double(placeOf.at(r[3]))});
      for (std::size_t k = 0; k < 3; ++k) {
        const auto column = rows.column(k);
        std::size_t i = 0;
        std::size_t differ = 0;
        for (double v : column)
          differ += std::bit_cast<std::uint64_t>(v) != std::bit_cast<std::uint64_t>(got[i++][k]);
        EXPECT_EQ(differ, 0u) << "column " << k;
      }
      // The choice after the moves is read in the table as it lies in blocks.
      if (inBlocks && rows.table()) {
        EXPECT_FALSE(rows.table()->at.x.run);
      }
      chosen.push_back(std::move(got));
    }
    return chosen;
  };
  menu("menucnivel");
  hg::Handles points = importPoints(now, "now.csv");
  const auto inOneRun = chooseAll(points, false);
  hg::setMany(points, {{"Visible", Value("off")}});  // out of the choices that follow
  points = importPoints(pts, "then.csv");
  chooseAll(points, false);
  for (std::size_t r : moved)
    hg::set(points[r],
            {{"XData", Value(now[r].x)}, {"YData", Value(now[r].y)}, {"ZData", Value(now[r].z)}});
  const auto inBlocks = chooseAll(points, true);
  for (std::size_t k = 0; k < regions.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_GT(inOneRun[k].size(), 1000u);
    ASSERT_NO_FATAL_FAILURE(expectRows(DataRows(inBlocks[k]), inOneRun[k]));
  }
}

// Rows read in a table, in every form (rows listed, or following one another up or down; owners
// kept, or worked out from the rows; the table's columns in one run or in blocks apart), read as
// the rows they stand for: row by row, by columns, by owners and in runs of them cut anywhere,
// across blocks too; and once edited they are those rows, kept side by side.
TEST(DataRowsTest, RowsReadInATableReadAsTheRowsTheyStandFor) {
  std::mt19937 rng(97);
  std::uniform_real_distribution<double> u(0, 1);
  auto columns = std::make_shared<std::array<std::vector<double>, 3>>();
  for (int r = 0; r < 300; ++r) {
    (*columns)[0].push_back(2604317.62 + 81 * u(rng));
    (*columns)[1].push_back(1251208.35 + 64 * u(rng));
    (*columns)[2].push_back(r == 17 ? -0.0 : 612.4 + 9 * u(rng));
  }
  const hg::Handle base = 4096.0 + 1.0 / 4096;  // the handle of the object of row 0
  std::vector<std::uint32_t> listed;
  for (std::uint32_t r = 3; r < 290; r += 1 + r % 4) listed.push_back(r);
  std::reverse(listed.begin() + 10, listed.begin() + 40);
  struct Form {
    const char* what;
    std::vector<std::uint32_t> rows;  // the rows read, in order
    bool inTurn, back, ownersKept;
  };
  std::vector<std::uint32_t> up(120), down(120);
  std::iota(up.begin(), up.end(), 150u);
  for (std::uint32_t i = 0; i < 120; ++i) down[i] = 280 - i;
  const Form forms[] = {{"listed", listed, false, false, false},
                        {"listed, owners kept", listed, false, false, true},
                        {"up", up, true, false, false},
                        {"down", down, true, true, false},
                        {"down, owners kept", down, true, true, true}};
  // The same columns in blocks of 32 rows, each block a copy of its own; the last one short.
  constexpr unsigned kShift = 5;
  std::array<std::vector<std::unique_ptr<double[]>>, 3> blocks;
  std::array<std::vector<const double*>, 3> blockList;
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t from = 0; from < 300; from += 32) {
      const std::size_t count = std::min<std::size_t>(32, 300 - from);
      blocks[k].push_back(std::make_unique<double[]>(count));
      std::copy_n((*columns)[k].data() + from, count, blocks[k].back().get());
      blockList[k].push_back(blocks[k].back().get());
    }
  for (const bool inBlocks : {false, true})
    for (const Form& f : forms) {
      SCOPED_TRACE(f.what);
      SCOPED_TRACE(inBlocks ? "in blocks" : "in one run");
      std::vector<DataRow> expected;
      for (std::uint32_t r : f.rows)
        expected.push_back({(*columns)[0][r], (*columns)[1][r], (*columns)[2][r], base + r});
      DataRowsInTable points;
      points.at = {columns.get(),
                   {(*columns)[0].data()},
                   {(*columns)[1].data()},
                   {(*columns)[2].data()},
                   hg::RowNumbering(base, 0)};
      if (inBlocks)
        for (std::size_t k = 0; k < 3; ++k)
          (k == 0   ? points.at.x
           : k == 1 ? points.at.y
                    : points.at.z) = {nullptr, blockList[k].data(), kShift};
      points.count = f.rows.size();
      if (f.inTurn)
        points.first = f.rows.front(), points.back = f.back;
      else
        points.rows = f.rows;
      if (f.ownersKept)
        for (const DataRow& r : expected) points.owners.push_back(r[3]);
      DataRows read(std::move(points));
      ASSERT_TRUE(read.readInTable());
      EXPECT_EQ(read.ownersWorkedOut(), !f.ownersKept);
      ASSERT_EQ(read.size(), expected.size());
      const auto same = [](const std::vector<DataRow>& a, const std::vector<DataRow>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
      };
      EXPECT_TRUE(same(std::vector<DataRow>(read.begin(), read.end()), expected));
      for (std::size_t i = 0; i < expected.size(); i += 7) EXPECT_EQ(read[i], expected[i]) << i;
      for (const auto& [from, count] : {std::pair<std::size_t, std::size_t>{0, expected.size()},
                                        {1, 37},
                                        {expected.size() - 5, 5}}) {
        for (std::size_t k = 0; k < 3; ++k) {
          const val::StridedColumn c = read.column(k).part(from, count);
          for (std::size_t j = 0; j < count; ++j)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(c[j]),
                      std::bit_cast<std::uint64_t>(expected[from + j][k]));
        }
        const DataOwners o = read.owners().part(from, count);
        EXPECT_EQ(hg::Handles(o.begin(), o.end()),
                  hg::Handles(read.owners().begin() + std::ptrdiff_t(from),
                              read.owners().begin() + std::ptrdiff_t(from + count)));
        for (std::size_t j = 0; j < count; ++j) ASSERT_EQ(o[j], expected[from + j][3]);
      }
      const DataRows before = read;
      read.edit()[5][2] = 1.5;
      EXPECT_FALSE(read.readInTable());
      EXPECT_TRUE(same(std::vector<DataRow>(before.begin(), before.end()), expected));
      expected[5][2] = 1.5;
      EXPECT_EQ(read, expected);
    }
}

}  // namespace
}  // namespace calvian
