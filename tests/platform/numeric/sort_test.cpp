/*
 * Checks sorting of single vectors and of row-major tables, mostly through the returned index,
 * which tells equal elements apart where the values cannot. Ties must keep their input order in
 * both directions. NaN goes last ascending and first descending.
 */
#include "platform/numeric/sort.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/error.h"

namespace calvian::num {
namespace {

// Vector equality in which two NaNs match. Zeros of either sign also match, so only the index
// checks can reveal their order.
bool sameWithNaN(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

TEST(Sort, StableWithNaNLastAscendingAndFirstDescending) {
  const std::vector<double> v = {3, NAN, 1, 3, -0.0, 0.0, NAN, 1};
  const SortResult up = sort(v);
  EXPECT_TRUE(sameWithNaN(up.values, {-0.0, 0.0, 1, 1, 3, 3, NAN, NAN}));
  EXPECT_EQ(up.index, (std::vector<std::size_t>{4, 5, 2, 7, 0, 3, 1, 6}));
  const SortResult down = sort(v, SortOrder::Descending);
  EXPECT_TRUE(sameWithNaN(down.values, {NAN, NAN, 3, 3, 1, 1, -0.0, 0.0}));
  // Not the ascending index reversed: the equal 3s stay as 0, 3 instead of becoming 3, 0.
  EXPECT_EQ(down.index, (std::vector<std::size_t>{1, 6, 0, 3, 2, 7, 4, 5}));
}

TEST(Sort, SortrowsByChosenColumnsKeepsTiesInOrder) {
  // Rows (x, y): sorted by y then x, as the gridding clean-up does.
  const std::vector<double> table = {2, 1,  //
                                     1, 2,  //
                                     1, 1,  //
                                     2, 1,  //
                                     0, NAN};
  const std::vector<SortKey> keys = {{1, SortOrder::Ascending}, {0, SortOrder::Ascending}};
  const SortRowsResult r = sortrows(table, 2, keys);
  // Rows 2, 0 and 3 share y = 1. Row 2 leads with x = 1, rows 0 and 3 tie completely, and the NaN
  // row ends up last.
  EXPECT_EQ(r.index, (std::vector<std::size_t>{2, 0, 3, 1, 4}));
  EXPECT_EQ(r.table[0], 1);
  EXPECT_EQ(r.table[1], 1);
  const SortRowsResult all = sortrows(table, 2);
  // Without keys, all columns count from the left, ascending.
  EXPECT_EQ(all.index, (std::vector<std::size_t>{4, 2, 1, 0, 3}));
  const std::vector<SortKey> down = {{0, SortOrder::Descending}};
  EXPECT_EQ(sortrows(table, 2, down).index, (std::vector<std::size_t>{0, 3, 1, 2, 4}));
  // Ten values cannot be split into rows of three.
  EXPECT_THROW(sortrows(table, 3), Error);
}

}  // namespace
}  // namespace calvian::num
