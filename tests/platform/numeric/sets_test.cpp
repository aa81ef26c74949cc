/*
 * Checks the set operations on small hand-worked inputs, comparing values together with the
 * positions that tie them back to the input. Results come out sorted and distinct. Where an input
 * value repeats, the expected index shows which occurrence was chosen.
 */
#include "platform/numeric/sets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calvian::num {
namespace {

TEST(Sets, UniqueWithFirstAndLastOccurrenceAndInverse) {
  const std::vector<double> v = {5, 3, 5, 1, 3, 5};
  // Sorted, the distinct values are 1, 3, 5, and their first occurrences lie at 3, 1, 0.
  const UniqueResult first = unique(v, Occurrence::First);
  EXPECT_EQ(first.values, (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(first.index, (std::vector<std::size_t>{3, 1, 0}));
  // The inverse rebuilds the input: values[inverse[i]] equals v[i], so the leading 5 maps to slot
  // 2.
  EXPECT_EQ(first.inverse, (std::vector<std::size_t>{2, 1, 2, 0, 1, 2}));
  const UniqueResult last = unique(v, Occurrence::Last);
  EXPECT_EQ(last.index, (std::vector<std::size_t>{3, 4, 5}));
  // The inverse points into the sorted values, so the choice of occurrence cannot change it.
  EXPECT_EQ(last.inverse, first.inverse);
}

TEST(Sets, UniqueKeepsEveryNaN) {
  const std::vector<double> v = {NAN, 2, NAN, 2};
  const UniqueResult u = unique(v, Occurrence::First);
  ASSERT_EQ(u.values.size(), 3u);
  // Compared one by one, since NaN never equals NaN and a whole-vector comparison would fail.
  EXPECT_EQ(u.values[0], 2);
  EXPECT_TRUE(std::isnan(u.values[1]) && std::isnan(u.values[2]));
  EXPECT_EQ(u.index, (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(u.inverse, (std::vector<std::size_t>{1, 0, 2, 0}));
}

TEST(Sets, UniqueRowsSortsColumnByColumn) {
  const std::vector<double> table = {1, 2, 3,  //
                                     0, 5, 1,  //
                                     1, 2, 3,  //
                                     1, 2, 0};
  // The 3 is the row width. Rows 0 and 2 are equal, so First reports 0 and Last reports 2.
  const UniqueRowsResult u = uniqueRows(table, 3, Occurrence::First);
  EXPECT_EQ(u.table, (std::vector<double>{0, 5, 1, 1, 2, 0, 1, 2, 3}));
  EXPECT_EQ(u.index, (std::vector<std::size_t>{1, 3, 0}));
  EXPECT_EQ(u.inverse, (std::vector<std::size_t>{2, 0, 2, 1}));
  EXPECT_EQ(uniqueRows(table, 3, Occurrence::Last).index, (std::vector<std::size_t>{1, 3, 2}));
}

TEST(Sets, IsmemberGivesTheLowestLocation) {
  const std::vector<double> set = {4, 2, 9, 2, 4};
  const std::vector<double> v = {2, 7, 4, NAN, 9};
  const MembershipResult m = ismember(v, set);
  EXPECT_EQ(m.found, (std::vector<bool>{true, false, true, false, true}));
  // 2 stands at 1 and 3 in the set, and the lower position is expected.
  EXPECT_EQ(m.location[0], 1u);
  EXPECT_EQ(m.location[1], MembershipResult::kNotFound);
  EXPECT_EQ(m.location[2], 0u);
  EXPECT_EQ(m.location[4], 2u);
}

TEST(Sets, SetdiffIsSortedAndDistinct) {
  const std::vector<double> a = {5, 1, 3, 5, 7, 1}, b = {3, 8};
  // The repeated 1 and 5 appear once each, and the 8 found only in b has no effect.
  EXPECT_EQ(setdiff(a, b), (std::vector<double>{1, 5, 7}));
  EXPECT_TRUE(setdiff(b, b).empty());
}

}  // namespace
}  // namespace calvian::num
