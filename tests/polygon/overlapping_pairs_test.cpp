#include "polygon/overlapping_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "polygon/box_grid.h"
#include "polygon/overlap_groups.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

// Boxes of widths from nothing to a tenth of the field, a few of them touching within the
// tolerances, one spanning everything and one reaching to infinity.
std::vector<RingBox> randomBoxes(std::mt19937_64& rng, std::size_t count) {
  std::uniform_real_distribution<double> pos(0, 100), width(0, 10);
  std::vector<RingBox> boxes;
  for (std::size_t k = 0; k < count; ++k) {
    const double x = pos(rng), y = pos(rng);
    boxes.push_back({x, x + width(rng), y, y + width(rng), 5 + k % 7});
  }
  boxes[1] = {boxes[0].xhi + 3 * kCoarseTol, boxes[0].xhi + 1, boxes[0].ylo, boxes[0].yhi, 5};
  boxes[2] = {-1000, 1000, -1000, 1000, 4};
  boxes[3] = {50, INFINITY, 50, 51, 4};
  boxes[4] = {INFINITY, -INFINITY, INFINITY, -INFINITY, 0};  // an empty ring
  return boxes;
}

TEST(OverlappingPairs, FindsExactlyThePairsThatMayOverlapInOrder) {
  std::mt19937_64 rng(3);
  const std::vector<RingBox> first = randomBoxes(rng, 300), second = randomBoxes(rng, 200);
  std::vector<OverlapPair> expected;
  for (std::size_t i = 0; i < first.size(); ++i) {
    for (std::size_t j = 0; j < second.size(); ++j) {
      if (mayOverlap(first[i], second[j])) expected.push_back({i, j});
    }
  }
  EXPECT_GT(expected.size(), first.size() + second.size());  // the big boxes meet everything
  EXPECT_EQ(overlappingPairs(first, second), expected);
  EXPECT_TRUE(overlappingPairs({}, second).empty());
}

TEST(BoxGrid, OffersEveryBoxThatMayOverlapAQuery) {
  std::mt19937_64 rng(4);
  const std::vector<RingBox> filed = randomBoxes(rng, 400), queries = randomBoxes(rng, 100);
  for (double cell : {2.5, 40.0, 0.0}) {  // no usable cell size: every box is kept aside
    BoxGrid grid(cell);
    for (std::size_t k = 0; k < filed.size(); ++k) grid.insert(k, filed[k]);
    for (const RingBox& q : queries) {
      const std::vector<std::size_t> offered = grid.candidates(q);
      EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));
      const std::set<std::size_t> set(offered.begin(), offered.end());
      EXPECT_EQ(set.size(), offered.size());
      for (std::size_t k = 0; k < filed.size(); ++k) {
        if (mayOverlap(filed[k], q)) {
          EXPECT_TRUE(set.count(k)) << "cell " << cell << " box " << k;
        }
      }
    }
  }
}

// The grouping rule spelled out step by step on the list itself: take the pairs of the first
// items in hand, then the pairs of the second items so reached, and so on; a group closes when a
// search finds nothing.
std::vector<std::vector<OverlapPair>> groupsByTheRule(std::vector<OverlapPair> rows) {
  std::vector<std::vector<OverlapPair>> groups;
  std::vector<OverlapPair> group;
  std::set<std::size_t> keys;
  int column = 0;
  while (!rows.empty()) {
    if (keys.empty()) {
      keys = {rows.front()[0]};
      column = 0;
    }
    std::vector<OverlapPair> taken, rest;
    for (const OverlapPair& r : rows) (keys.count(r[column]) ? taken : rest).push_back(r);
    rows = rest;
    keys.clear();
    for (const OverlapPair& r : taken) keys.insert(r[1 - column]);
    group.insert(group.end(), taken.begin(), taken.end());
    column = 1 - column;
    if (taken.empty() || rows.empty()) {
      groups.push_back(group);
      group.clear();
      keys.clear();
    }
  }
  return groups;
}

TEST(OverlapGroups, FollowTheGroupingRuleOnRandomPairLists) {
  std::mt19937_64 rng(5);
  for (int trial = 0; trial < 200; ++trial) {
    std::uniform_int_distribution<std::size_t> item(0, 3 + trial % 40);
    std::set<OverlapPair> distinct;
    for (int k = 0; k < 1 + trial % 60; ++k) distinct.insert({item(rng), item(rng)});
    const std::vector<OverlapPair> rows(distinct.begin(), distinct.end());
    EXPECT_EQ(overlapGroups(rows), groupsByTheRule(rows)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace calvian::polygon
