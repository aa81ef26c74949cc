/*
 * Checks the small helpers for letter codes, list membership, logical arrays, blank trimming and
 * column statistics. Code conversion and membership are compared with slow, plain versions written
 * here, over random input from fixed seeds so that a failure repeats. Hand-worked cases then pin
 * down shapes, edge values and error messages. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mainwin/base_conversion.h"
#include "mainwin/column_statistics.h"
#include "mainwin/ismember_morvela.h"
#include "mainwin/logical_constructors.h"
#include "mainwin/noblank.h"
#include "platform/value/error.h"

namespace calvian {
namespace {

using val::Value;
using namespace std::string_literals;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> rowsOf(const Value& chars) {
  return chars.textLines();
}

// The code of n in base b written digit by digit, the plain way.
std::string bruteCode(unsigned long long n, unsigned b) {
  // Digits come out lowest first, so each goes in at the front: 30 in base 26 gives E, then B,
  // hence "BE". The loop tests at its end because 0 must still give one digit, "A". Bases above 26
  // would run past Z.
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('A' + n % b));
    n /= b;
  } while (n);
  return s;
}

TEST(BaseConversion, KnownCodesInBase26) {
  // A stands for 0 and Z for 25, so 675 = 25 * 26 + 25 is the last two-letter code and 676 = 26 *
  // 26 the first with three.
  const std::pair<double, const char*> cases[] = {{0, "A"},   {25, "Z"},   {26, "BA"},
                                                  {27, "BB"}, {675, "ZZ"}, {676, "BAA"}};
  for (const auto& [n, code] : cases) {
    EXPECT_EQ(dec2baseMORVELA(Value(n), 26).str(), code) << n;
    EXPECT_EQ(base2decMORVELA(Value(code), 26).number(0), n) << code;
  }
  // Codes of one call share the width of the longest, filled on the left with A, the zero digit: 1
  // becomes "AB" beside "BE". The third argument in the next check sets a least width in the same
  // way.
  EXPECT_EQ(rowsOf(dec2baseMORVELA(Value::column({1, 30}), 26)),
            (std::vector<std::string>{"AB", "BE"}));
  EXPECT_EQ(dec2baseMORVELA(Value(3.0), 26, 3.0).str(), "AAD");
}

TEST(BaseConversion, AgreesWithDigitByDigitOracleAndReadsBackInEveryBase) {
  std::mt19937_64 rng(7);
  for (unsigned b = 2; b <= 26; ++b) {
    // Values around a change of length are included on purpose: b - 1 and b, and b^5 - 1, which is
    // five copies of the highest digit, such as 31 = "BBBBB" in base 2.
    std::vector<double> values{0, 1, static_cast<double>(b - 1), static_cast<double>(b),
                               std::pow(static_cast<double>(b), 5) - 1};
    for (int k = 0; k < 40; ++k) values.push_back(static_cast<double>(rng() % 5000000));
    const Value codes = dec2baseMORVELA(Value::column(values), b);
    const std::vector<std::string> rows = rowsOf(codes);
    const std::size_t width = rows.front().size();
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::string want = bruteCode(static_cast<unsigned long long>(values[i]), b);
      // The oracle's code is filled up to the common width, which must be at least as long as the
      // code itself.
      want.insert(0, width - want.size(), 'A');
      ASSERT_EQ(rows[i], want) << values[i] << " in base " << b;
    }
    EXPECT_EQ(base2decMORVELA(codes, b).toVector(), values) << "base " << b;
  }
  // This is 2^52, the largest value accepted; it must come back without losing a unit.
  const Value largest = dec2baseMORVELA(Value(4503599627370496.0), 26);
  EXPECT_EQ(base2decMORVELA(largest, 26).number(0), 4503599627370496.0);
}

TEST(BaseConversion, ReadingRules) {
  // Lower case reads like upper case, leading A digits add nothing, and the digit 7 counts as 0.
  // "BC " is 1 * 26 + 2 = 28.
  EXPECT_EQ(base2decMORVELA(Value("ba"), 26).number(0), 26);
  EXPECT_EQ(base2decMORVELA(Value("AAB"), 26).number(0), 1);
  EXPECT_EQ(base2decMORVELA(Value("7"), 26).number(0), 0);
  EXPECT_EQ(base2decMORVELA(Value("BC "), 26).number(0), 28);  // a trailing blank reads as nothing
  EXPECT_EQ(base2decMORVELA(Value::cellColumn({Value("A"), Value("BC")}), 26).toVector(),
            (std::vector<double>{0, 28}));
  EXPECT_TRUE(base2decMORVELA(Value(""), 26).isEmpty());
  // In ASCII '{' comes directly after 'z', so it is the nearest character above the letters and
  // must be refused.
  EXPECT_THROW(base2decMORVELA(Value("A{"), 26), Error);
}

TEST(BaseConversion, RefusesValuesAndBasesOutOfRange) {
  // Covers a negative, a fraction, 2^53 and NaN. The try block is used instead of EXPECT_THROW
  // because the message text is checked too; reaching ADD_FAILURE means nothing was thrown.
  for (double d : {-1.0, 2.5, 9007199254740992.0, kNaN}) {
    try {
      dec2baseMORVELA(Value(d), 26);
      ADD_FAILURE() << d;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "D must be an integer, 0 <= D <= 2^52.");
    }
  }
  for (double b : {1.0, 37.0, 2.5}) {
    try {
      dec2baseMORVELA(Value(3.0), b);
      ADD_FAILURE() << b;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "B must be an integer, 2 <= B <= 36.");
    }
  }
}

// Membership the plain way: the last index of each element, NaN never a member.
std::vector<double> bruteLoc(const std::vector<double>& a, const std::vector<double>& s) {
  std::vector<double> loc(a.size(), 0);
  // The inner loop does not stop at a match, so a later one overwrites an earlier one and the last
  // index wins. Indices count from 1, leaving 0 for "not found".
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < s.size(); ++j)
      if (a[i] == s[j]) loc[i] = static_cast<double>(j + 1);
  return loc;
}

TEST(IsmemberMorvela, AgreesWithAPlainScanForSmallLargeSortedAndNaNLists) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> small(0, 30);
  for (int trial = 0; trial < 200; ++trial) {
    // The first 150 trials use lists of up to 12 elements, the remaining 50 lists of up to 2500.
    const std::size_t na = 1 + rng() % 12, ns = 1 + rng() % (trial < 150 ? 12 : 2500);
    std::vector<double> a(na), s(ns);
    // About one value in 31 becomes NaN. The value itself is a second draw, so 0 still occurs as
    // an ordinary number, and the narrow range makes duplicates frequent.
    for (double& v : a) v = small(rng) == 0 ? kNaN : small(rng);
    for (double& v : s) v = small(rng) == 0 ? kNaN : small(rng);
    if (trial % 3 == 0) {  // a sorted list, NaN last as the runtime sorts them
      // NaN values are moved to the end first and left out of the sort, because std::sort needs a
      // consistent order and NaN compares false with everything.
      auto nan = std::partition(s.begin(), s.end(), [](double v) { return !std::isnan(v); });
      std::sort(s.begin(), nan);
    }
    const Membership m = ismemberMorvela(Value::row(a), Value::row(s));
    const std::vector<double> want = bruteLoc(a, s);
    ASSERT_EQ(m.loc.toVector(), want) << "trial " << trial;
    for (std::size_t i = 0; i < na; ++i) ASSERT_EQ(m.tf.number(i) != 0, want[i] > 0);
    EXPECT_TRUE(m.tf.isLogical());
    EXPECT_EQ(m.tf.dims(), (val::Dims{1, na}));
  }
}

TEST(IsmemberMorvela, KnownCasesAndShapes) {
  // 7 stands at places 1 and 3 of the list, and the later place is reported.
  Membership m = ismemberMorvela(Value::row({2, 7, 9}), Value::row({7, 1, 7, 2}));
  EXPECT_EQ(m.loc.toVector(), (std::vector<double>{4, 3, 0}));
  m = ismemberMorvela(Value::row({5, 5, 1, kNaN, 8, 3, 2}), Value::row({3, 5, 5, 2}));
  EXPECT_EQ(m.loc.toVector(), (std::vector<double>{3, 3, 0, 0, 0, 1, 4}));
  // The answer takes the shape of the first argument, here 2 x 2, whatever the shape of the list.
  m = ismemberMorvela(Value::matrix(2, 2, {1, 2, 3, 4}), Value(4.0));
  EXPECT_EQ(m.tf.dims(), (val::Dims{2, 2}));
  EXPECT_EQ(m.loc.toVector(), (std::vector<double>{0, 0, 0, 1}));
  m = ismemberMorvela(Value::row({1, 2}), Value());
  EXPECT_EQ(m.loc.toVector(), (std::vector<double>{0, 0}));
  EXPECT_TRUE(ismemberMorvela(Value(), Value::row({1})).tf.isEmpty());
  m = ismemberMorvela(Value("abc"), Value("cx"));
  EXPECT_EQ(m.loc.toVector(), (std::vector<double>{0, 0, 1}));
}

TEST(IsmemberMorvela, RowMode) {
  // Data is given column by column: the rows sought are (1,2), (3,4), (1,2) and the list rows are
  // (3,4), (1,2), (1,2). The repeated (1,2) therefore gives 3, its last place. The mode word is
  // accepted in either case.
  Membership m = ismemberMorvela(Value::matrix(3, 2, {1, 3, 1, 2, 4, 2}),
                                 Value::matrix(3, 2, {3, 1, 1, 4, 2, 2}), "ROWS");
  EXPECT_EQ(m.tf.toVector(), (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(m.loc.toVector(), (std::vector<double>{3, 1, 3}));
  // Text rows of different widths can be compared, with trailing blanks not counting: "cd" matches
  // "cd  ". Numeric rows must have the same number of columns, as the next check shows.
  m = ismemberMorvela(Value::textRows({"ab", "cd"}), Value::textRows({"cd  ", "xyzw"}), "rows");
  EXPECT_EQ(m.loc.toVector(), (std::vector<double>{0, 1}));
  EXPECT_THROW(ismemberMorvela(Value::matrix(1, 2, {1, 2}), Value::matrix(1, 3, {1, 2, 3}), "rows"),
               Error);
  EXPECT_THROW(ismemberMorvela(Value(1.0), Value(1.0), "legacy"), Error);
  EXPECT_THROW(ismemberFromArgs({Value(1.0)}), Error);
  EXPECT_THROW(ismemberFromArgs({Value(1.0), Value(1.0), Value("rows"), Value(1.0)}), Error);
}

TEST(LogicalConstructors, SizesAsTheZeroFilledConstructorTakesThem) {
  EXPECT_EQ(logicalFalse().dims(), (val::Dims{1, 1}));
  EXPECT_EQ(logicalTrue().number(0), 1);
  // A single size n makes a square n x n array, while a row of sizes gives each dimension in turn.
  // A size of 0 is kept, making an empty 2 x 0 array.
  EXPECT_EQ(logicalFalse({Value(3.0)}).dims(), (val::Dims{3, 3}));
  const Value t = logicalTrue({Value::row({2, 5})});
  EXPECT_EQ(t.dims(), (val::Dims{2, 5}));
  EXPECT_TRUE(t.isLogical());
  EXPECT_EQ(logicalFalse({Value(2.0), Value(0.0)}).dims(), (val::Dims{2, 0}));
  const Value cube = logicalTrue({Value(2.0), Value(3.0), Value(4.0)});
  EXPECT_EQ(cube.numel(), 24u);
  EXPECT_TRUE(cube.isTrue());
  try {
    // Three sizes are the limit; a fourth is refused.
    logicalFalse({Value(1.0), Value(2.0), Value(3.0), Value(4.0)});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Demasiados argumentos en mi implementacion de false");
  }
}

TEST(Noblank, TrimsRowsAndDropsEmptyOnes) {
  // Blanks go from both ends of a row but stay inside it, and a row of nothing but blanks
  // disappears, so the result can have fewer rows than the input.
  const Value matrix = Value::textRows({"  12.5", "  3   ", "-1.25 "});
  EXPECT_EQ(noblank(matrix).cellTexts(), (std::vector<std::string>{"12.5", "3", "-1.25"}));
  EXPECT_EQ(noblank(Value::cellColumn({Value(" a  b ")})).cellTexts(),
            (std::vector<std::string>{"a  b"}));
  // The s suffix keeps the NUL in the string, where a plain pointer would end at it; tab and NUL
  // are both trimmed like blanks.
  EXPECT_EQ(noblank(Value::cellColumn({Value::fromUtf16(u"x\t\0"s)})).cellTexts(),
            (std::vector<std::string>{"x"}));
  EXPECT_EQ(noblank(Value::textRows({"a ", "   ", "b "})).cellTexts(),
            (std::vector<std::string>{"a", "b"}));
  // Empty input keeps its type: text stays text and a cell stays a cell.
  EXPECT_TRUE(noblank(Value("")).isChar());
  EXPECT_TRUE(noblank(Value::cell(0, 0)).isCell());
}

TEST(ColumnStatistics, RangeAndNanmean) {
  // Rows and columns both count as one list, 7 - (-1) = 8, while a matrix is taken by column: 4 -
  // 1 and 5 - 2.
  EXPECT_EQ(range(Value::row({3, -1, 7})).number(0), 8);
  EXPECT_EQ(range(Value::column({3, -1, 7})).number(0), 8);
  EXPECT_EQ(range(Value::matrix(2, 2, {1, 4, 5, 2})).toVector(), (std::vector<double>{3, 3}));
  EXPECT_EQ(range(Value(4.0)).number(0), 0);
  // NaN is left out of the count as well as the sum: (1 + 3) / 2 = 2. A column with nothing but
  // NaN, or an empty input, gives NaN.
  EXPECT_EQ(nanmean(Value::row({1, kNaN, 3})).number(0), 2);
  const Value m = nanmean(Value::matrix(2, 2, {1, 3, kNaN, kNaN}));
  EXPECT_EQ(m.number(0), 2);
  EXPECT_TRUE(std::isnan(m.number(1)));
  EXPECT_TRUE(std::isnan(nanmean(Value()).number(0)));
  EXPECT_EQ(nanmean(Value::column({2, 4})).number(0), 3);
}

}  // namespace
}  // namespace calvian
