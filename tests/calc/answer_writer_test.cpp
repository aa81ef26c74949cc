/*
 * Pins the exact text of answers: numbers that parse back to the same double, values one to a line
 * after OK, and errors kept to a single line.
 */
#include "calc/answer_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/value/error.h"

namespace calvian::calc {
namespace {

// Requires the parse to use up the whole text, so stray characters after a valid number fail too.
double readBack(const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_EQ(ec, std::errc());
  EXPECT_EQ(end, text.data() + text.size());
  return v;
}

TEST(AnswerNumbers, ReadBackToTheSameDoubleInTheirShortestForm) {
  std::mt19937_64 random(5);
  for (int k = 0; k < 20000; ++k) {
    // Random bit patterns reach every exponent, subnormals and both signs, which a uniform range
    // would hardly touch.
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    const std::string text = formatAnswerNumber(v);
    const double back = readBack(text);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;  // -0 stays -0
  }
  EXPECT_EQ(formatAnswerNumber(20), "20");
  EXPECT_EQ(formatAnswerNumber(0.5), "0.5");
  EXPECT_EQ(formatAnswerNumber(0.1 * 3), "0.30000000000000004");
  EXPECT_EQ(formatAnswerNumber(1e-7), "1e-07");
}

TEST(AnswerNumbers, WriteNaNAndInfinitiesAsTheMissingValue) {
  for (double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(formatAnswerNumber(v), "123412341234");
}

TEST(AnswerWriter, WritesOkThenBlocksRowByRow) {
  AnswerWriter a;
  const double m[] = {1, 2, 3, 4, 5, 6};
  a.block(2, 3, m);
  a.row({});
  const double r[] = {0.25, std::nan("")};
  a.row(r);
  a.number(-1.5);
  // The empty row still writes its sizes, 0 and 0; the row r writes 1 and 2 before its values.
  EXPECT_EQ(a.text(), "OK\n2\n3\n1\n2\n3\n4\n5\n6\n0\n0\n1\n2\n0.25\n123412341234\n-1.5\n");
  // Six values cannot fill a 2 by 2 block.
  EXPECT_THROW(a.block(2, 2, m), Error);
}

TEST(ErrorAnswer, IsOneLine) {
  // CR and LF each become a space, hence two.
  EXPECT_EQ(errorAnswerText("bad\r\nrequest"), "error: bad  request\n");
  EXPECT_EQ(errorAnswerText(""), "error: the calculation failed\n");
}

}  // namespace
}  // namespace calvian::calc
