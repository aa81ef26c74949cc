// Reading answers: the error-line rule, the answer numbers, blocks and the elapsed-time text.
#include "remote/answer_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/value/error.h"
#include "remote/elapsed_time.h"
#include "remote/request_writer.h"
#include "remote_test_support.h"
#include "thread_counts.h"

namespace calvian::remote::test {
namespace {

TEST(ErrorLine, OnlyALowerCaseErrorOfFiveCharactersOrMoreCounts) {
  const struct {
    const char* line;
    bool error;
  } cases[] = {
      {"error", true},
      {"error: the data points do not enclose an area", true},
      {"errors everywhere", true},
      {"Error: capital", false},
      {"erro", false},
      {"", false},
      {"OK", false},
      {" error", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isErrorLine(c.line), c.error) << '"' << c.line << '"';
}

class AnswerFile : public ::testing::Test {
 protected:
  RemoteSandbox sandbox;
  fs::path file = sandbox.exchange() / "TEMPORAL";
};

TEST_F(AnswerFile, FirstLineEndsAtTheLineFeed) {
  writeFile(file, "error: bad request\r\n1\n2\n");
  EXPECT_EQ(firstAnswerLine(file), "error: bad request");
  writeFile(file, "");
  EXPECT_EQ(firstAnswerLine(file), "");
  EXPECT_FALSE(isErrorLine(firstAnswerLine(file)));
}

TEST_F(AnswerFile, MyloadSkipsTheStatusLineAndReadsEveryNumber) {
  writeFile(file, "OK\n2\n-3.5\n\n1e-300\n123412341234\nNaN\n-Inf\r\n");
  std::vector<double> numbers = myload(file);
  ASSERT_EQ(numbers.size(), 6u);
  EXPECT_EQ(numbers[1], -3.5);
  EXPECT_EQ(numbers[2], 1e-300);
  EXPECT_EQ(numbers[3], kMissingValue);
  EXPECT_TRUE(std::isnan(numbers[4]));
  EXPECT_EQ(numbers[5], -std::numeric_limits<double>::infinity());
  replaceMissingValues(numbers);
  EXPECT_TRUE(std::isnan(numbers[3]));
  EXPECT_EQ(numbers[0], 2);

  writeFile(file, "");
  EXPECT_TRUE(myload(file).empty());
}

TEST_F(AnswerFile, MyloadRefusesAWordAmongTheNumbers) {
  writeFile(file, "OK\n1\nbanana\n");
  EXPECT_THROW(myload(file), Error);
  EXPECT_THROW(myload(sandbox.exchange() / "missing"), Error);
}

// The lines of an answer as they were found before the reading scanned for line feeds: each
// line ends at the first return or line feed, a return and a line feed together ending one.
std::vector<std::string> linesFoundOneByOne(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

TEST_F(AnswerFile, MyloadEndsLinesAtReturnsAndLineFeedsAlike) {
  // Every answer is read as its lines one by one would be: a number per line, blank lines and
  // the status line skipped, and a fault named by its line as counted there.
  const std::string texts[] = {
      "OK\n1\n2\n",
      "OK\r\n1\r\n2\r\n",
      "OK\r1\r2",
      "OK\n\r\n\r\r\n 3 \t\r\n\t-4.25\n\n",
      "OK\r\r\n\n5\r",
      "7\n8",
      "\r\n\r\n9\n",
      "\n\n\n",
      "\r",
      "OK\n1\r2\rword\r\n3\n",
      "OK\r\n1\n\r\n2 3\n",
      "OK\n1e308\r-inf\rNaN\n-0\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::vector<double> expected;
    std::string fault;
    const std::vector<std::string> lines = linesFoundOneByOne(text);
    for (std::size_t k = 0; k < lines.size() && fault.empty(); ++k) {
      std::string line = lines[k];
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(0, 1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      if (line.empty()) continue;
      writeFile(file, "OK\n" + line + "\n");  // the line alone, where its end is plain
      std::vector<double> one;
      try {
        one = myload(file);
      } catch (const Error&) {
      }
      if (!one.empty())
        expected.push_back(one[0]);
      else if (k != 0)
        fault = "Line " + std::to_string(k + 1) + " of the answer";
    }
    writeFile(file, text);
    if (!fault.empty()) {
      try {
        myload(file);
        ADD_FAILURE() << "read although " << fault << " is a word";
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, fault.size()), fault);
      }
      continue;
    }
    const std::vector<double> numbers = myload(file);
    ASSERT_EQ(numbers.size(), expected.size());
    for (std::size_t k = 0; k < numbers.size(); ++k)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(numbers[k]), std::bit_cast<std::uint64_t>(expected[k]))
          << k;
  }
}

// A large answer is read in runs of lines on all cores: its numbers come out in order whatever
// the runs and the threads, with every kind of line end, blank lines and a status line; a word
// far into it is named by its line as counted from the front.
TEST_F(AnswerFile, MyloadReadsALargeAnswerInOrderAndNamesALateFault) {
  std::mt19937 random(61);
  std::uniform_int_distribution<int> kind(0, 5);
  std::string text = "OK\r\n";
  std::vector<double> want;
  std::size_t lines = 1, wordLine = 0;
  for (int i = 0; i < 400000; ++i) {
    const double v = 431000.25 + 0.37 * double(i % 977) - double(i % 13) * 1e-3;
    want.push_back(v);
    text += realLine(v);
    const int end = kind(random);
    text += end == 0 ? "\r" : end == 1 ? "\r\n" : "\n";
    ++lines;
    if (end == 5) text += "\n", ++lines;  // a blank line
    if (i == 310000) wordLine = lines + 1;
  }
  for (unsigned threads : calvian::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const calvian::testing::ScopedThreadCount pool(threads);
    writeFile(file, text);
    EXPECT_TRUE(myload(file) == want);
  }
  std::string spoilt = text;
  std::size_t at = 0;
  for (std::size_t line = 1; line < wordLine; ++line) {
    at = spoilt.find_first_of("\r\n", at);
    at += spoilt.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  spoilt.insert(at, "word\n");
  writeFile(file, spoilt);
  try {
    myload(file);
    ADD_FAILURE() << "a word was read as a number";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Line " + std::to_string(wordLine) + " of the answer (\"word\") is not a number");
  }
}

TEST(AnswerCursor, BlocksAreFilledRowByRow) {
  const std::vector<double> answer{1, 2, 3, 4, 5, 6, 7};
  AnswerCursor cursor(answer, "test");
  EXPECT_EQ(cursor.matrix(2, 3, "m"), rowsValue({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(cursor.position(), 6u);
  EXPECT_THROW(cursor.matrix(1, 2, "tail"), Error);

  // Every shape, the empty ones and a single number too, is the matrix of its rows.
  const std::vector<double> more{2601505.014125, -0.0, 450.52, 7};
  for (const auto& [m, n] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 0}, {0, 3}, {2, 0}, {1, 1}, {4, 1}, {1, 4}, {2, 2}}) {
    AnswerCursor at(more, "test");
    std::vector<double> columnMajor(m * n);
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < n; ++j) columnMajor[j * m + i] = more[i * n + j];
    EXPECT_TRUE(at.matrix(m, n, "m").identical(val::Value::matrix(m, n, columnMajor)))
        << m << "x" << n;
    EXPECT_EQ(at.position(), m * n);
  }
}

TEST(AnswerCursor, SizesMustBeCountsAndTheAnswerLongEnough) {
  const std::vector<double> answer{2.5, -1, std::nan(""), 1e300};
  AnswerCursor cursor(answer, "test");
  for (int k = 0; k < 4; ++k) EXPECT_THROW(cursor.size("m"), Error) << k;
  const std::vector<double> short_{3, 3, 1};
  AnswerCursor second(short_, "test");
  const std::size_t m = second.size("m"), n = second.size("n");
  try {
    second.matrix(m, n, "block");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("\"block\""), std::string::npos) << e.what();
  }
}

TEST(ElapsedTime, HoursMinutesSecondsOfTwoDigits) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},          {0.9, "00:00:00"},
      {59.99, "00:00:59"},      {3 * 3600 + 7 * 60 + 5, "03:07:05"},
      {86399, "23:59:59"},      {100 * 3600 + 61, "00:01:01"},
      {123 * 3600, "23:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(elapsedTimeText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace calvian::remote::test
