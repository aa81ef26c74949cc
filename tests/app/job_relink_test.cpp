#include "app/job_relink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <random>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"

namespace calvian {
namespace {

using val::Value;

// How a reopened job found its selected points before: for each row, a search of the list of
// candidates in search order, each candidate taken once.
std::vector<hg::Handle> searchedOwners(hg::Handle axes,
                                       const std::vector<std::array<double, 4>>& rows) {
  struct Candidate {
    double x, y, z;
    hg::Handle h;
  };
  std::list<Candidate> candidates;
  for (hg::Handle h : hg::findobj(axes, hg::Query().type(hg::Type::Line))) {
    if (!hg::isVisible(h)) continue;
    const auto z = hg::zdataOf(h), x = hg::xdataOf(h), y = hg::ydataOf(h);
    if (z.size() != 1 || x.empty() || y.empty()) continue;
    candidates.push_back({x[0], y[0], z[0], h});
  }
  std::vector<hg::Handle> owners;
  for (const auto& row : rows) {
    auto it = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
      return c.x == row[0] && c.y == row[1] && c.z == row[2];
    });
    if (it == candidates.end()) return {};
    owners.push_back(it->h);
    candidates.erase(it);
  }
  return owners;
}

class JobRelink : public ::testing::Test {
 protected:
  hg::ScopedWorld world;
  hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::Handle ax = hg::create(hg::Type::Axes, fig);

  hg::Handle point(double x, double y, double z, const char* visible = "on") {
    return hg::create(hg::Type::Line, ax,
                      {{"XData", Value(x)},
                       {"YData", Value(y)},
                       {"ZData", Value(z)},
                       {"Visible", visible},
                       {"Marker", "+"}});
  }
};

// A survey on a slope with shots taken twice at one place, a hidden shot, a polyline among them
// and a shot at height -0; the selection in an order of its own.
TEST_F(JobRelink, ASelectionInAnyOrderFindsThePointsASearchOfTheListFinds) {
  std::mt19937 random(20261213);
  std::uniform_real_distribution<double> jitter(-40, 40);
  std::vector<std::array<double, 4>> rows;
  for (int i = 0; i < 3000; ++i) {
    const double x = 412000 + 7.31 * (i % 97) + jitter(random);
    const double y = 6171000 + 5.17 * (i / 97) + jitter(random);
    const double z = 90 + 0.002 * (x - 412000) - 0.0001 * (y - 6171000) * (y - 6171000) / 50;
    const hg::Handle h = point(x, y, z, i % 211 == 5 ? "off" : "on");
    if (i % 211 != 5) rows.push_back({x, y, z, h});
    if (i % 97 == 13) {  // measured again: the same place, another object
      point(x, y, z);
      rows.push_back({x, y, z, 0});
    }
  }
  hg::create(hg::Type::Line, ax,
             {{"XData", Value::row({412001, 412050})},
              {"YData", Value::row({6171001, 6171090})},
              {"ZData", Value::row({91, 93})}});
  point(412333.25, 6171222.5, 0.0);
  rows.push_back({412333.25, 6171222.5, -0.0, 0});
  std::shuffle(rows.begin(), rows.end(), random);

  const std::vector<hg::Handle> owners = relinkSelection(ax, rows);
  ASSERT_EQ(owners.size(), rows.size());
  EXPECT_EQ(owners, searchedOwners(ax, rows));
  std::vector<hg::Handle> sorted = owners;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a point twice";
}

TEST_F(JobRelink, ARowWithNoPointLeftFindsNothing) {
  point(412978.223, 6171318.972, 94.55);
  point(412263.871, 6171308.013, 99.11);
  const std::vector<std::vector<std::array<double, 4>>> cases = {
      {{412978.223, 6171318.972, 94.56, 0}},                                       // no such point
      {{412263.871, 6171308.013, 99.11, 0}, {412263.871, 6171308.013, 99.11, 0}},  // used up
      {{std::nan(""), 6171308.013, 99.11, 0}},                                     // not a number
  };
  for (const auto& rows : cases) {
    EXPECT_TRUE(relinkSelection(ax, rows).empty());
    EXPECT_TRUE(searchedOwners(ax, rows).empty());
  }
}

}  // namespace
}  // namespace calvian
