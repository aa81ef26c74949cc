// The order a strip or the seam inserts its points in, put in place: against the order drawn
// plainly, as the whole draws its own (indices shuffled, the points gathered in their order).
#include "platform/numeric/triangulation_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "survey_families.h"

namespace calvian::num {
namespace {

using detail::HilbertOrder;
using detail::IndexedPoint;

// The points of each round in the order, by index, sorted: the rounds the shuffle deals out.
std::vector<std::vector<int>> roundsOf(std::span<IndexedPoint> points) {
  std::vector<std::vector<int>> rounds;
  IndexedPoint* begin = points.data();
  IndexedPoint* end = begin + points.size();
  for (IndexedPoint* last; (last = HilbertOrder::lastRound(begin, end)) != begin; end = last) {
    rounds.emplace_back();
    for (const IndexedPoint* p = last; p != end; ++p) rounds.back().push_back(p->index);
  }
  rounds.emplace_back();
  for (const IndexedPoint* p = begin; p != end; ++p) rounds.back().push_back(p->index);
  for (auto& r : rounds) std::sort(r.begin(), r.end());
  return rounds;
}

// Shuffled where they lie and each round put along the curve in place, the points are the same
// points, each once with its own coordinates, dealt into the same rounds as the plain shuffle
// of their indices deals them; and each round is in the curve's order, not as dealt. On survey
// layouts with points taken twice and rounds of every size.
TEST(TriangulationOrder, InPlaceOrderDealsThePlainShufflesRounds) {
  for (const auto family : {testing::SurveyFamily::Clustered, testing::SurveyFamily::RoadSections,
                            testing::SurveyFamily::SquareLattice}) {
    for (const std::size_t n :
         {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{70001}}) {
      const testing::Scatter s = testing::surveyFamily(family, n, 5);
      SCOPED_TRACE(std::string(testing::familyName(family)) + ", " + std::to_string(s.x.size()) +
                   " points");
      std::vector<IndexedPoint> given(s.x.size());
      for (std::size_t i = 0; i < given.size(); ++i) given[i] = {s.x[i], s.y[i], int(i)};
      std::vector<int> order(given.size());
      std::iota(order.begin(), order.end(), 0);
      HilbertOrder::shuffle(std::span<int>(order));
      std::vector<IndexedPoint> plain(given.size());
      for (std::size_t k = 0; k < order.size(); ++k) plain[k] = given[std::size_t(order[k])];
      std::vector<IndexedPoint> ordered = given;
      detail::orderForInsertion(ordered);
      for (const IndexedPoint& p : ordered) {
        ASSERT_GE(p.index, 0);
        ASSERT_LT(std::size_t(p.index), s.x.size());
        ASSERT_EQ(p.x, s.x[std::size_t(p.index)]);
        ASSERT_EQ(p.y, s.y[std::size_t(p.index)]);
      }
      EXPECT_EQ(roundsOf(ordered), roundsOf(plain));
      if (n > 1000) {
        const auto sameAsDealt = [&] {
          for (std::size_t k = 0; k < ordered.size(); ++k)
            if (ordered[k].index != plain[k].index) return false;
          return true;
        };
        EXPECT_FALSE(sameAsDealt());
      }
    }
  }
}

}  // namespace
}  // namespace calvian::num
