/*
 * Pins the conversions between numbers and text, together with the colon ranges and the rounding
 * helpers. Most tests walk a table of inputs and expected results. Where signed zeros or NaN
 * matter, they compare through sameNumber() or identical(), because == cannot tell 0 from -0 and
 * never matches NaN. The last test repeats a sample of the calls under a Spanish locale to show
 * that the decimal point stays a point.
 */
#include "platform/value/text_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/value/error.h"
#include "spanish_locale.h"

namespace calvian::val {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stricter than == on zeros, whose signs must match, and looser on NaN, where two NaN count as the
// same whatever their bits.
bool sameNumber(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(Num2str, DefaultFormatOfScalars) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {M_PI, "3.1416"},      // integer digits + 4
      {123.456, "123.456"},  // up to 7 significant digits here, trailing zeros dropped
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1.0 / 3.0, "0.33333"},
      {12345.6789, "12345.6789"},
      {0.000012345, "1.2345e-05"},
      {5, "5"},
      {-7, "-7"},
      {0, "0"},
      {-0.0, "0"},
      {1e20, "100000000000000000000"},  // integers print all their digits, as "%d" does
      {kNaN, "NaN"},
      {kInf, "Inf"},
      {-kInf, "-Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(num2str(c.x), c.text) << c.x;
}

// The precision counts significant digits, not decimals: 1234.5678 with 6 gives "1234.57". When
// the integer part has more digits than that, the text turns to an exponent, as 100000 with 3
// does.
TEST(Num2str, WithPrecisionUsesThatManySignificantDigits) {
  const struct {
    double x;
    int precision;
    const char* text;
  } cases[] = {
      {M_PI, 8, "3.1415927"},    {100000, 3, "1e+05"}, {0.5, 1, "0.5"},
      {1234.5678, 6, "1234.57"}, {2, 10, "2"},         {kNaN, 3, "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(num2str(c.x, c.precision), c.text) << c.x;
  // Both elements share the width of the widest, "3.14" with 4 characters. The 1 therefore gets
  // three blanks of padding after the two that separate columns.
  EXPECT_EQ(num2str(Value::row({M_PI, 1}), 3).str(), "3.14     1");
}

TEST(Num2str, RowsJoinWithTwoBlanksAndColumnsFormARightAlignedBlock) {
  // Matrix data is listed column by column, so {1, 22, 100, 3} has the rows 1 100 and 22 3. In the
  // mixed row the 2 is padded to the three characters of "0.5", which with the two joining blanks
  // makes four.
  const struct {
    const char* what;
    Value x;
    std::vector<std::string> lines;
  } cases[] = {
      {"integer row", Value::row({1, 2, 3}), {"1  2  3"}},
      {"integer column", Value::column({1, 10, 100}), {"  1", " 10", "100"}},
      {"fraction column", Value::column({1.5, -22.25}), {"   1.5", "-22.25"}},
      {"matrix", Value::matrix(2, 2, {1, 22, 100, 3}), {" 1  100", "22    3"}},
      {"logical row", Value::logicalMatrix(1, 2, {1, 0}), {"1  0"}},
      {"mixed row", Value::row({0.5, 2}), {"0.5    2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Value text = num2str(c.x);
    ASSERT_TRUE(text.isChar());
    EXPECT_EQ(text.textLines(), c.lines);
  }
  // An empty value stays empty, text passes through as it is, and a cell is an error.
  EXPECT_TRUE(num2str(Value()).isEmpty());
  EXPECT_TRUE(num2str(Value("ya")).isText("ya"));
  EXPECT_THROW(num2str(Value::cell(1, 1)), Error);
}

// The default is 15 significant digits, as the text of M_PI shows. Empty numeric values are
// written as zeros(r,c) because "[]" would lose a shape such as 0x3. A quote inside text is
// doubled, text rows keep their padding blanks, and minus zero loses its sign.
TEST(Mat2str, WritesValuesThatReadBackAsTyped) {
  const struct {
    Value x;
    const char* text;
  } cases[] = {
      {Value(M_PI), "3.14159265358979"},
      {Value::row({1, 2, 3}), "[1 2 3]"},
      {Value::matrix(2, 2, {1, 3, 2, 4}), "[1 2;3 4]"},
      {Value::column({0.1, -5}), "[0.1;-5]"},
      {Value::row({kNaN, kInf, -kInf, -0.0}), "[NaN Inf -Inf 0]"},
      {Value::logical(true), "true"},
      {Value::logicalMatrix(1, 2, {1, 0}), "[true false]"},
      {Value("it's"), "'it''s'"},
      {Value::textRows({"ab", "c"}), "['ab';'c ']"},
      {Value(), "zeros(0,0)"},
      {Value::zeros(0, 3), "zeros(0,3)"},
      {Value::empty(Kind::Char), "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(mat2str(c.x), c.text);
  EXPECT_EQ(mat2str(Value(M_PI), 4), "3.142");
  EXPECT_THROW(mat2str(Value::cell(1, 1)), Error);
  // Three dimensions cannot be written in the bracket notation, so a 1x1x2 array is refused like a
  // cell.
  EXPECT_THROW(mat2str(Value::array({1, 1, 2}, {1, 2})), Error);
}

// The whole text has to be one number, with blanks allowed around it and "d" accepted as an
// exponent letter. Values out of range are still numbers: 1e400 becomes Inf, and -1e-400 becomes a
// zero that keeps its minus sign.
TEST(Str2double, ReadsOneNumberOrGivesNaN) {
  const struct {
    const char* text;
    double x;
  } cases[] = {
      {"3.14", 3.14},
      {"  -2.5e3\t", -2500},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"1d3", 1000},
      {"1E-2", 0.01},
      {"Inf", kInf},
      {"-inf", -kInf},
      {"NaN", kNaN},
      {"1e400", kInf},
      {"-1e-400", -0.0},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"", kNaN},
      {"abc", kNaN},
      {"1,5", kNaN},  // a comma is never a decimal separator
      {"1 2", kNaN},
      {"1e", kNaN},
      {"--1", kNaN},
      {"0x10", kNaN},
      {"1+1", kNaN},
      {"pi", kNaN},
      {"1.2.3", kNaN},
      {".", kNaN},
      {"e5", kNaN},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameNumber(str2double(c.text), c.x)) << c.text;
}

// A cell gives a numeric array of its own shape. An element that is not text, such as the number
// 2.0, yields NaN rather than its value.
TEST(Str2double, OfACellIsElementWise) {
  const Value cells = Value::cellColumn({Value("1.5"), Value(2.0), Value("x"), Value("-3")});
  EXPECT_TRUE(str2double(cells).identical(Value::column({1.5, kNaN, kNaN, -3})));
  EXPECT_TRUE(str2double(Value("8")).identical(Value(8.0)));
}

// Blanks, commas, semicolons and line breaks separate elements, and one trailing separator is
// tolerated. A sign belongs to the number it touches, so "1 -2" is two elements. The result is
// logical only when every element is; "1 true" becomes the doubles 1 and 1.
TEST(Str2num, ReadsNumbersAndListsOnly) {
  const struct {
    const char* text;
    Value x;
  } cases[] = {
      {"1 2 3", Value::row({1, 2, 3})},
      {"1, 2,3", Value::row({1, 2, 3})},
      {"[1 2; 3 4]", Value::matrix(2, 2, {1, 3, 2, 4})},
      {"1;2;3;", Value::column({1, 2, 3})},
      {"1\n2", Value::column({1, 2})},
      {"  -1.5e2  ", Value(-150.0)},
      {"1 -2", Value::row({1, -2})},
      {"[1,2,]", Value::row({1, 2})},
      {"NaN Inf -Inf", Value::row({kNaN, kInf, -kInf})},
      {"true false", Value::logicalMatrix(1, 2, {1, 0})},
      {"1 true", Value::row({1, 1})},
      {"", Value()},
      {"[]", Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto x = str2num(c.text);
    // Empty text is a success holding an empty value, distinct from the missing result that marks
    // a refusal. The assertion also guards the dereference that follows.
    ASSERT_TRUE(x.has_value());
    EXPECT_TRUE(x->identical(c.x));
  }
}

// No expression is evaluated, not even "1-2" or "1 - 2". Rows must have equal lengths: "1,5 ;2"
// fails because the comma separates two elements in the first row and the second has one.
TEST(Str2num, RefusesAnythingThatIsNotNumbers) {
  const char* refused[] = {
      "1+1",    "pi",      "exit",     "[1 2]; system('x')",
      "1 - 2",  "1-2",     "[1 2",     "1 2]",
      "1,,2",   ",1",      "[1 2; 3]", "a=1",
      "1;2 3",  "inf(3)",  "'text'",   "2*3",
      "[[1]]",  "1e",      "@(x)x",    "1 % c",
      "1,5 ;2", "disp(1)", "1.2.3",    "0x1F",
  };
  for (const char* text : refused) EXPECT_FALSE(str2num(text).has_value()) << text;
}

// In doubles 3 * 0.1 is 0.30000000000000004, past 0.3, so a plain comparison with the end would
// drop the last element of 0:0.1:0.3. A zero step, or one that leads away from the end, gives an
// empty range.
TEST(Colon, EndsExactlyAtTheEndWithinTheTolerance) {
  const struct {
    double a, step, b;
    std::vector<double> expected;
  } cases[] = {
      {0, 0.1, 0.3, {0, 0.1, 0.2, 0.3}},
      {1, 1, 3, {1, 2, 3}},
      {1, 1, 3.5, {1, 2, 3}},
      {3, -1, 1, {3, 2, 1}},
      {1, -0.25, 0, {1, 0.75, 0.5, 0.25, 0}},
      {-1, 0.5, 1, {-1, -0.5, 0, 0.5, 1}},
      {5, 1, 5, {5}},
      {1, 1, 0, {}},
      {0, -1, 1, {}},
      {1, 0, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ":" << c.step << ":" << c.b);
    const std::vector<double> v = colon(c.a, c.step, c.b);
    ASSERT_EQ(v.size(), c.expected.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_DOUBLE_EQ(v[i], c.expected[i]);
    if (!v.empty()) {
      EXPECT_EQ(v.front(), c.a);
      EXPECT_EQ(v.back(), c.expected.back());  // exact, not merely close
    }
  }
  // Eleven steps of 0.1 reach 1 exactly and the second half is counted down from it.
  const std::vector<double> tenths = colon(0, 0.1, 1);
  ASSERT_EQ(tenths.size(), 11u);
  EXPECT_EQ(tenths[10], 1.0);
  // Counting up would give 7 * 0.1 = 0.7000000000000001, while counting down from the end gives
  // 0.7.
  EXPECT_EQ(tenths[7], 1.0 - 3 * 0.1);
  EXPECT_EQ(colon(1, 4), (std::vector<double>{1, 2, 3, 4}));
  // A NaN end gives a range that starts with NaN, whereas an infinite end has no finite number of
  // elements and throws.
  EXPECT_TRUE(std::isnan(colon(0, 1, kNaN).at(0)));
  EXPECT_THROW(colon(0, 1, kInf), Error);
}

// Adding 0.5 and taking the floor would fail here: 0.49999999999999994 + 0.5 rounds to 1 in
// doubles, and 4503599627370497 + 0.5 rounds to the next even integer.
TEST(Rounding, HalvesGoAwayFromZero) {
  const struct {
    double x, rounded;
  } cases[] = {
      {0.5, 1},
      {-0.5, -1},
      {2.5, 3},
      {-2.5, -3},
      {1.4999999999999998, 1},
      {0.49999999999999994, 0},
      {-0.0, -0.0},
      {4503599627370497.0, 4503599627370497.0},
  };
  for (const auto& c : cases) EXPECT_TRUE(sameNumber(roundHalfAway(c.x), c.rounded)) << c.x;
}

// Scaling first can hide the stored value: 2.675 lies just below the half, yet 2.675 * 100 rounds
// to exactly 267.5. Negative decimals round to the left of the point, so 1250 with -2 is a half
// between 1200 and 1300 and goes to 1300.
TEST(Rounding, ToDecimalsDecidesOnTheStoredValue) {
  const struct {
    double x;
    int decimals;
    double rounded;
  } cases[] = {
      // 1.005 is stored as 1.00499999999999989..., below the half: it rounds down.
      {1.005, 2, 1.0},
      {2.675, 2, 2.67},
      // 0.125 is stored exactly: a true half, rounded away from zero.
      {0.125, 2, 0.13},
      {-0.125, 2, -0.13},
      {123.456, 1, 123.5},
      {99.96, 1, 100.0},
      {0.5, 0, 1.0},
      {1234.5, -2, 1200},
      {1250, -2, 1300},
      {0.4, -1, 0.0},
      {1e300, 2, 1e300},
      {kNaN, 2, kNaN},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(sameNumber(roundTo(c.x, c.decimals), c.rounded)) << c.x << " to " << c.decimals;
}

// As few digits are written as still identify the double, which can take 17, as for
// 0.30000000000000004. Unlike num2str(), minus zero keeps its sign.
TEST(ShortestText, ReadsBackAsTheSameDouble) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},  {1e300, "1e+300"}, {-0.0, "-0"}, {kNaN, "NaN"},
      {kInf, "Inf"}, {-kInf, "-Inf"},   {123, "123"}, {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortestText(c.x), c.text);
  // The samples include the smallest subnormal and the largest finite double, the two ends of the
  // positive range.
  for (double x : {M_PI, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, -2.5e-7}) {
    const std::string t = shortestText(x);
    double back = 0;
    std::from_chars(t.data(), t.data() + t.size(), back);
    EXPECT_EQ(back, x) << t;
  }
}

TEST(TextNumber, IgnoresTheProcessLocale) {
  test::SpanishLocale spanish;
  if (!spanish.active()) GTEST_SKIP() << "the es_ES.UTF-8 locale is not installed";
  EXPECT_EQ(num2str(M_PI), "3.1416");
  EXPECT_EQ(num2str(2.5, 3), "2.5");
  EXPECT_EQ(mat2str(Value::row({0.5, 1.25})), "[0.5 1.25]");
  EXPECT_EQ(str2double("1.5"), 1.5);
  // The comma is the decimal separator of the active locale, and it must still be refused.
  EXPECT_TRUE(std::isnan(str2double("1,5")));
  EXPECT_EQ(str2double("1e400"), kInf);
  ASSERT_TRUE(str2num("1.5 2").has_value());
  EXPECT_TRUE(str2num("1.5 2")->identical(Value::row({1.5, 2})));
  EXPECT_EQ(shortestText(0.25), "0.25");
  EXPECT_EQ(roundTo(2.345, 1), 2.3);
}

}  // namespace
}  // namespace calvian::val
