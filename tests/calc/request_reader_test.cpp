/*
 * Checks the reading of a calculation request from the bottom up: one line as a number, a text
 * split into lines, the fields taken in order, and the data points built from them. A request is
 * two credential lines followed by fields, where a vector is a count line and then one value per
 * line. The reader moves forward with each call, so the calls in a test must follow the order of
 * the fields in its text. Block size and thread count are settings outside the reader; tests vary
 * them to show that results do not depend on them.
 */
#include "calc/request_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "calc/data_points.h"
#include "platform/value/error.h"
#include "thread_counts.h"

namespace calvian::calc {
namespace {

using Kind = NumberLine::Kind;

struct NumberCase {
  std::string line;
  Kind kind;
  double value;  // NaN: expect NaN
};

class NumberLines : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberLines, ReadEveryNumericForm) {
  const std::optional<NumberLine> n = parseNumberLine(GetParam().line);
  ASSERT_TRUE(n) << GetParam().line;
  EXPECT_EQ(n->kind, GetParam().kind);
  // NaN compares unequal to itself, so EXPECT_EQ could not confirm it.
  if (std::isnan(GetParam().value))
    EXPECT_TRUE(std::isnan(n->value));
  else
    EXPECT_EQ(n->value, GetParam().value);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Three outcomes are kept apart: a value, which may be NaN or infinite, the empty value [], and
// the number 123412341234, which means not given. That number is recognised by its value, since
// its exponent form gives the same kind.
INSTANTIATE_TEST_SUITE_P(
    Forms, NumberLines,
    ::testing::Values(NumberCase{"20", Kind::Value, 20}, NumberCase{"-7", Kind::Value, -7},
                      NumberCase{"0.5", Kind::Value, 0.5}, NumberCase{"+.5", Kind::Value, 0.5},
                      NumberCase{"1e-300", Kind::Value, 1e-300},
                      NumberCase{"2.500000e+00", Kind::Value, 2.5},
                      NumberCase{"6.02E23", Kind::Value, 6.02e23},
                      NumberCase{"0x1.8p1", Kind::Value, 3},
                      NumberCase{"0.30000000000000004", Kind::Value, 0.1 * 3},
                      NumberCase{" 12 ", Kind::Value, 12}, NumberCase{"NaN", Kind::Value, kNaN},
                      NumberCase{"nan", Kind::Value, kNaN}, NumberCase{"Inf", Kind::Value, kInf},
                      NumberCase{"-Inf", Kind::Value, -kInf}, NumberCase{"[]", Kind::Empty, kNaN},
                      NumberCase{"123412341234", Kind::NotGiven, kNaN},
                      NumberCase{"1.23412341234e11", Kind::NotGiven, kNaN}));

TEST(NumberLinesRefused, AreNotNumbers) {
  // 1e400 is beyond the range of a double and is refused, although an infinity spelled out as Inf
  // is accepted.
  for (const char* line : {"", "abc", "1,5", "1.5.2", "--1", "1e", "12 34", "1e400", "[ ]x"})
    EXPECT_FALSE(parseNumberLine(line)) << line;
}

// A line reads the same with blanks around it as without: plain decimals are read as they
// stand, anything else after the blanks are taken off. Lines of survey numbers, of signs, points,
// exponents, words and stray characters, as numbers, missing values, empty values or refusals.
TEST(NumberLines, ReadAlikeWithAndWithoutBlanksAround) {
  std::mt19937_64 random(53);
  std::vector<std::string> lines = {"-0",    "0",     "-123412341234", "123412341234",
                                    "7.",    "-7.e2", "1e5",           "00012.50",
                                    "-0x10", "1-2",   "9e-400",        "-9e999"};
  std::uniform_real_distribution<double> east(431000, 4473000);
  for (int i = 0; i < 20000; ++i) {
    char text[32];
    // Even rounds give numbers of survey size; odd ones give negative numbers scaled by powers of
    // two from 2^-48 to 2^48, which brings in long fractions and exponents.
    const double v = i % 2 == 0 ? east(random) : -std::ldexp(east(random), int(i % 97) - 48);
    // to_chars writes the shortest text that reads back as the same double and adds no terminating
    // zero, so the string is built from the two pointers.
    lines.emplace_back(text, std::to_chars(text, text + sizeof text, v).ptr);
  }
  const std::string alphabet = "0123456789.-+eEx [Nan]";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(1, 9);
  for (int i = 0; i < 20000; ++i) {
    // The first character is a minus or a digit, so that the line starts as a number does and goes
    // wrong, if at all, further on.
    std::string line(1, "-0123456789"[i % 11]);
    for (std::size_t k = length(random); k > 0; --k) line += alphabet[pick(random)];
    lines.push_back(line);
  }
  for (const std::string& line : lines) {
    const std::optional<NumberLine> plain = parseNumberLine(line),
                                    blanked = parseNumberLine(" " + line + "\t");
    ASSERT_EQ(plain.has_value(), blanked.has_value()) << line;
    if (!plain) continue;
    EXPECT_EQ(plain->kind, blanked->kind) << line;
    if (plain->kind == Kind::Value) {
      // Bits are compared because 0 == -0 would hide a lost sign, as in the line "-0", and NaN
      // would fail against itself.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(plain->value),
                std::bit_cast<std::uint64_t>(blanked->value))
          << line;
    }
  }
}

TEST(InputExcerpt, IsShortAndPrintable) {
  // The limit of 32 counts bytes of the input, not characters of the result: 32 bytes of \x01 come
  // out as 128 characters before the dots. The explicit length 6 keeps the zero byte from ending
  // the second text.
  const std::pair<std::string, std::string> cases[] = {
      {"12.5x", "12.5x"},
      {std::string("a\0b\x7f\xc3\xb1", 6), "a\\x00b\\x7f\\xc3\\xb1"},
      {std::string(32, 'z'), std::string(32, 'z')},
      {std::string(33, 'z'), std::string(32, 'z') + "..."},
      {std::string(100000, '\x01'),
       [] {
         std::string s;
         for (int k = 0; k < 32; ++k) s += "\\x01";
         return s + "...";
       }()},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(inputExcerpt(text), want);
}

TEST(SplitLines, AcceptsCrLfAndCrLfPairs) {
  const std::vector<std::string_view> want{"a", "", "b", "c"};
  // An end of line closes a line and does not open another, so a final one adds no empty line, and
  // a last line without one still counts. In the fourth text CR LF closes "a" and the LF after it
  // gives the empty line.
  for (const char* text : {"a\r\rb\rc\r", "a\n\nb\nc\n", "a\r\n\r\nb\r\nc", "a\r\n\nb\rc\r\n"})
    EXPECT_EQ(splitLines(text), want) << text;
}

// Lines of any length ended by CR, LF or CR LF, wherever the ends fall in the words the search
// reads at a time, split as a byte-by-byte reading splits them, also in blocks of a few bytes.
TEST(SplitLines, FindEveryKindOfEndWhereverItFalls) {
  std::mt19937_64 random(59);
  std::uniform_int_distribution<int> length(0, 19), end(0, 3);
  std::string text;
  std::vector<std::string> want;
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    // Characters run from '!' to 'z', so a line cannot itself contain a CR or LF.
    for (int k = length(random); k > 0; --k) line += char('!' + (i * 7 + k) % 90);
    want.push_back(line);
    text += line;
    // An empty line ended by LF after a CR would make a CR LF pair.
    const int kind = line.empty() && text.ends_with('\r') ? 0 : end(random);
    text += kind == 0 ? "\r" : kind == 1 ? "\n" : "\r\n";
  }
  text += "last";
  want.emplace_back("last");
  // Lines have up to 19 characters, so blocks of 5 bytes make lines span several blocks and let CR
  // LF pairs fall across a boundary.
  for (std::size_t block : {std::size_t(1) << 20, std::size_t(5)}) {
    setRequestBlockBytes(block);
    const std::vector<std::string_view> got = splitLines(text);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << block;
  }
  // The setting outlives this test; left at 5 it would carry over into the tests that run after it
  // in the same process.
  setRequestBlockBytes(std::size_t(1) << 20);
}

TEST(RequestReader, ReadsTheFieldsAfterTheCredentials) {
  // After the credentials: the text TIN, a vector of 3, two optional numbers, then two rows, each
  // with its own count of 2.
  RequestReader r("user\rkey\rTIN\r3\r1\r2.5\rNaN\r[]\r123412341234\r2\r1234\r0\r2\r4\r0\r");
  EXPECT_EQ(r.text("tipo"), "TIN");
  const std::vector<double> v = r.vector("X");
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2.5);
  EXPECT_TRUE(std::isnan(v[2]));
  EXPECT_EQ(r.optionalNumber("detail"), std::nullopt);  // []
  EXPECT_EQ(r.optionalNumber("Sill"), std::nullopt);    // not given
  const RequestReader::TwoRows rows = r.twoRows("dentro");
  EXPECT_EQ(rows.first, (std::vector<double>{1234, 0}));
  EXPECT_EQ(rows.second, (std::vector<double>{4, 0}));
  EXPECT_TRUE(r.atEnd());
}

// The request file as the helper reads it, its pages mapped: its fields read as from its text, an
// empty file reads as an empty text, and a file that is not there is refused.
TEST(RequestReader, ReadsAMappedRequestFileAsItsText) {
  // The process id keeps test processes running at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("calvian-request-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string text = "user\rkey\rTIN\r3\r431207.25\r2.5e-3\rNaN\r[]\r";
  // The temporary stream is destroyed at the end of the statement, which writes the text out
  // before the file is mapped.
  std::ofstream(dir / "TEMPORAL", std::ios::binary) << text;
  std::ofstream(dir / "empty", std::ios::binary).flush();
  {
    // The mapped objects live in this inner block, so they are gone before the directory is
    // removed.
    const RequestBytes bytes = RequestBytes::mapped((dir / "TEMPORAL").string());
    EXPECT_EQ(bytes.view(), text);
    RequestReader mapped(RequestBytes::mapped((dir / "TEMPORAL").string()));
    EXPECT_EQ(mapped.text("tipo"), "TIN");
    const std::vector<double> x = mapped.vector("X");
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0], 431207.25);
    EXPECT_EQ(x[1], 2.5e-3);
    EXPECT_TRUE(std::isnan(x[2]));
    EXPECT_EQ(mapped.optionalNumber("detail"), std::nullopt);
    EXPECT_TRUE(mapped.atEnd());
    mapped.release();
    EXPECT_EQ(RequestBytes::mapped((dir / "empty").string()).view(), "");
  }
  EXPECT_THROW(RequestBytes::mapped((dir / "missing").string()), Error);
  std::filesystem::remove_all(dir);
}

struct Malformed {
  std::string request;
  std::string message;  // a part of the error message
};

class MalformedRequests : public ::testing::TestWithParam<Malformed> {};

// The four reads fix the layout that the requests are written for; the first one to fail throws
// and ends the sequence.
TEST_P(MalformedRequests, NameTheField) {
  try {
    RequestReader r(GetParam().request);
    r.text("tipo");
    r.vector("X");
    r.integer("modelo");
    r.twoRows("dentro");
    FAIL() << "no error";
  } catch (const RequestError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedRequests,
    ::testing::Values(Malformed{"", "credential"},
                      Malformed{"u\rk\r", "\"tipo\": the request ends"},
                      Malformed{"u\rk\rTIN\r", "\"X\": the request ends"},
                      Malformed{"u\rk\rTIN\r-1\r", "\"X\": line 4 should hold a count"},
                      Malformed{"u\rk\rTIN\r2.5\r", "\"X\": line 4 should hold a count"},
                      Malformed{"u\rk\rTIN\r9\r1\r", "\"X\": it announces 9 values"},
                      Malformed{"u\rk\rTIN\r2\r1\rone\r", "\"X\": element 2 (line 6) \"one\""},
                      Malformed{"u\rk\rTIN\r0\r4.5\r", "\"modelo\": a whole number"},
                      Malformed{"u\rk\rTIN\r0\r[]\r", "\"modelo\": no value"},
                      Malformed{"u\rk\rTIN\r0\r4\r1\r5\r2\r5\r6\r",
                                "\"dentro\": its two rows have 1 and 2"}));

// The points' checks look at long fields on all cores; the value they name is still the first
// that fails, in X, then Y, then Z, and the same on any thread count.
TEST(DataPointChecks, NameTheFirstFailingValueOfALongField) {
  const std::size_t n = 200000;
  // Builds a request with X, Y and Z of n values each, a NaN in Y at nanAt and an oversized number
  // in Z at farAt and farToo. Indices run from 0, so passing n plants nothing.
  const auto request = [&](std::size_t nanAt, std::size_t farAt, std::size_t farToo) {
    std::string text = "user\rkey\r";
    for (int field = 0; field < 3; ++field) {
      text += std::to_string(n) + "\r";
      for (std::size_t i = 0; i < n; ++i) {
        std::string v = std::to_string(431000.25 + 0.37 * double(i % 977) + double(field));
        if (field == 1 && i == nanAt) v = "NaN";
        if (field == 2 && (i == farAt || i == farToo)) v = "-3e17";
        text += v + "\r";
      }
    }
    return text;
  };
  // Messages count elements from 1, so index 151234 is reported as 151235. In the third case the
  // lower index 70000 must win over 190001, and in the last the final value of Y must win over
  // much earlier ones in Z.
  const struct {
    std::size_t nanAt, farAt, farToo;
    const char* message;
  } cases[] = {
      {n, n, n, ""},
      {151234, n, n, "malformed request: field \"Y\": element 151235 is not a finite number"},
      {n, 190001, 70000,
       "coordinates out of range: field \"Z\": element 70001 is -3e+17; the calculations take "
       "coordinates and heights up to 1e+15 in size"},
      {199999, 3, 4, "malformed request: field \"Y\": element 200000 is not a finite number"},
  };
  for (const auto& c : cases) {
    const std::string text = request(c.nanAt, c.farAt, c.farToo);
    for (unsigned threads : testing::kThreadCounts) {
      SCOPED_TRACE(threads);
      const testing::ScopedThreadCount pool(threads);
      // Reading uses the reader up, so each thread count gets a new one on the same text.
      RequestReader reader(text);
      std::string message;
      try {
        const DataPoints p = readDataPoints(reader);
        EXPECT_EQ(p.size(), n);
      } catch (const Error& e) {
        message = e.what();
      }
      // Without an exception the message stays empty, which is what the first case expects.
      EXPECT_EQ(message, c.message);
    }
  }
}

}  // namespace
}  // namespace calvian::calc
