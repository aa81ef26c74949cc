#include "exchange/point_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/value/text_number.h"
#include "thread_counts.h"

namespace calvian::exchange {
namespace {

using Kind = PointFileProblem::Kind;

struct GoodFile {
  const char* name;
  const char* text;
  std::vector<std::string> ids;
  std::vector<double> first, second, height;
  std::vector<std::string> tags;
  int firstDecimals, secondDecimals, heightDecimals;
};

TEST(PointFile, ReadsEachKindOfWellFormedFile) {
  const GoodFile cases[] = {
      {"four fields", "1,10.5,20.25,3.5\n", {"1"}, {10.5}, {20.25}, {3.5}, {""}, 1, 2, 1},
      {"final comma", "1,10.5,20.25,3.5,\n", {"1"}, {10.5}, {20.25}, {3.5}, {""}, 1, 2, 1},
      {"tag", "P7,100,200,15,ARBOL", {"P7"}, {100}, {200}, {15}, {"ARBOL"}, 0, 0, 0},
      // The first shot's code left empty by a final comma; the later shots carry theirs, or none.
      {"tag where the first line has none",
       "A,1.5,2,3,\nB,4,5,6,T\nC,7,8,9\n",
       {"A", "B", "C"},
       {1.5, 4, 7},
       {2, 5, 8},
       {3, 6, 9},
       {"", "T", ""},
       1,
       0,
       0},
      {"empty tag",
       "P1,1,2,3,ARBOL\nP2,4,5,6,\nP3, 7 , 8 ,9,  \n",
       {"P1", "P2", "P3"},
       {1, 4, 7},
       {2, 5, 8},
       {3, 6, 9},
       {"ARBOL", "", ""},
       0,
       0,
       0},
      {"six fields",
       "A,1,2,3,T,extra\nB,4,5,6,U,more\n",
       {"A", "B"},
       {1, 4},
       {2, 5},
       {3, 6},
       {"T", "U"},
       0,
       0,
       0},
      {"CR LF and blank lines",
       "A,1.25,2,3\r\n\r\nB,4,5,6.125\r\n",
       {"A", "B"},
       {1.25, 4},
       {2, 5},
       {3, 6.125},
       {"", ""},
       2,
       0,
       3},
      {"UTM coordinates",
       "1,412345.678,6171234.5,101.25\n2,412350.1,6171240.25,98.5\n",
       {"1", "2"},
       {412345.678, 412350.1},
       {6171234.5, 6171240.25},
       {101.25, 98.5},
       {"", ""},
       3,
       2,
       2},
      {"exponents", "1,1.5e2,2.5E-3,0\n", {"1"}, {150}, {0.0025}, {0}, {""}, 0, 4, 0},
      {"Latin-1 tag", "1,1,2,3,Cami\xF1o\n", {"1"}, {1}, {2}, {3}, {"Cami\xC3\xB1o"}, 0, 0, 0},
      {"UTF-8 tag", "1,1,2,3,Cami\xC3\xB1o\n", {"1"}, {1}, {2}, {3}, {"Cami\xC3\xB1o"}, 0, 0, 0},
  };
  for (const GoodFile& c : cases) {
    SCOPED_TRACE(c.name);
    const PointFileResult result = parsePointFile(c.text);
    ASSERT_TRUE(std::holds_alternative<PointFileData>(result));
    const PointFileData& d = std::get<PointFileData>(result);
    EXPECT_EQ(d.ids.strings(), c.ids);
    EXPECT_EQ(d.first, c.first);
    EXPECT_EQ(d.second, c.second);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.tags.strings(), c.tags);
    EXPECT_EQ(d.firstDecimals, c.firstDecimals);
    EXPECT_EQ(d.secondDecimals, c.secondDecimals);
    EXPECT_EQ(d.heightDecimals, c.heightDecimals);
  }
}

struct BadFile {
  const char* name;
  const char* text;
  Kind kind;
  std::size_t line, found, expected;
  std::string field;
};

TEST(PointFile, ReportsTheFirstFaultyLineAndReadsNothing) {
  const BadFile cases[] = {
      {"two commas", "1,2,3\n", Kind::TooFewFields, 1, 3, 4, ""},
      {"three fields and a final comma", "1,2,3,\n", Kind::TooFewFields, 1, 3, 4, ""},
      // The whole-file token count would be a multiple of 4 again after the long line; each
      // line is checked on its own.
      {"short line", "A,1,2,3\nB,4,5\nC,7,8,9,X\nD,1,2,3\n", Kind::FieldCount, 2, 3, 4, ""},
      {"not a number", "A,1,2,3\nB,4,x5,6\n", Kind::NotANumber, 2, 0, 0, "x5"},
      // Decimal points elsewhere: the whole numbers after the identifier are a number split at
      // a decimal comma, or a point with a code; the file does not tell.
      {"decimal comma splits the field", "A,1.5,2,3\nB,1,5,2,3\n", Kind::DecimalComma, 2, 0, 0,
       "B,1,5,2,3"},
      {"NaN height", "A,1,2,NaN\n", Kind::NotANumber, 1, 0, 0, "NaN"},
      {"empty file", "\n  \n", Kind::NoPoints, 0, 0, 0, ""},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const PointFileResult result = parsePointFile(c.text);
    ASSERT_TRUE(std::holds_alternative<PointFileProblem>(result));
    const PointFileProblem& p = std::get<PointFileProblem>(result);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.line, c.line);
    if (c.kind == Kind::TooFewFields || c.kind == Kind::FieldCount) {
      EXPECT_EQ(p.found, c.found);
      EXPECT_EQ(p.expected, c.expected);
    }
    EXPECT_EQ(p.text, c.field);
  }
}

// A file of several megabytes is read in pieces on several cores: on any thread count and however
// small the pieces, it reads as the same file read in one piece, and a fault far into it is
// reported at its own line, the first of two faults.
TEST(PointFile, ALongFileReadsInPiecesAsOneAndReportsItsFirstFaultyLine) {
  std::string text;
  std::vector<double> easting;
  for (int i = 0; i < 120000; ++i) {
    const std::string e = val::num2str(2667312.417 + (i % 977) * 0.731 + i * 1e-4, 12);
    easting.push_back(std::stod(e));
    text += "P" + std::to_string(i) + "," + e + "," +
            val::num2str(1251890.2 + (i % 613) * 0.913, 12) + "," +
            val::num2str(812.4 + std::sin(i * 0.01) * 14, 8) + (i % 3 ? ",PK\n" : ",ST\n");
  }
  ASSERT_GT(text.size(), 4u << 20);
  // Two faults in different pieces: the earlier line is the one reported.
  std::string spoilt = text;
  const auto lineStart = [&](std::size_t line) {
    std::size_t at = 0;
    for (std::size_t k = 1; k < line; ++k) at = spoilt.find('\n', at) + 1;
    return at;
  };
  for (std::size_t line : {std::size_t{101234}, std::size_t{83017}}) {
    const std::size_t at = spoilt.find(',', lineStart(line)) + 1;
    spoilt.replace(at, 0, "x");
  }

  PointFileData one;
  {
    const testing::ScopedThreadCount pool(1);
    setPointFileRunBytes(std::size_t(1) << 40);
    const PointFileResult whole = parsePointFile(text);
    ASSERT_TRUE(std::holds_alternative<PointFileData>(whole));
    one = std::get<PointFileData>(whole);
  }
  ASSERT_EQ(one.size(), easting.size());
  EXPECT_EQ(one.ids[98765], "P98765");
  EXPECT_EQ(one.tags[98765], "PK");
  EXPECT_EQ(one.tags[98766], "ST");
  for (std::size_t i = 0; i < easting.size(); i += 4999) EXPECT_EQ(one.first[i], easting[i]) << i;

  const auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  };
  for (std::size_t runBytes : {std::size_t(1) << 20, std::size_t(64) << 10}) {
    setPointFileRunBytes(runBytes);
    for (unsigned threads : testing::kThreadCounts) {
      SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(runBytes));
      const testing::ScopedThreadCount pool(threads);
      const PointFileResult whole = parsePointFile(text);
      ASSERT_TRUE(std::holds_alternative<PointFileData>(whole));
      const PointFileData& d = std::get<PointFileData>(whole);
      EXPECT_TRUE(d.ids == one.ids);
      EXPECT_TRUE(d.tags == one.tags);
      EXPECT_TRUE(sameBits(d.first, one.first));
      EXPECT_TRUE(sameBits(d.second, one.second));
      EXPECT_TRUE(sameBits(d.height, one.height));
      EXPECT_EQ(d.firstDecimals, one.firstDecimals);
      EXPECT_EQ(d.secondDecimals, one.secondDecimals);
      EXPECT_EQ(d.heightDecimals, one.heightDecimals);
      EXPECT_EQ(d.farPointCount, one.farPointCount);

      const PointFileResult bad = parsePointFile(spoilt);
      ASSERT_TRUE(std::holds_alternative<PointFileProblem>(bad));
      EXPECT_EQ(std::get<PointFileProblem>(bad).kind, Kind::NotANumber);
      EXPECT_EQ(std::get<PointFileProblem>(bad).line, 83017u);
    }
  }
  setPointFileRunBytes(std::size_t(1) << 20);
}

TEST(PointFile, CountsTheDecimalsAsWritten) {
  EXPECT_EQ(decimalsWritten("12.345"), 3);
  EXPECT_EQ(decimalsWritten("120"), 0);
  EXPECT_EQ(decimalsWritten("1.50"), 2);
  EXPECT_EQ(decimalsWritten("1.5e-3"), 4);
  EXPECT_EQ(decimalsWritten("1.5e2"), 0);
  EXPECT_EQ(decimalsWritten("0.123456789012345"), 10);  // at most 10
}

// A column of texts joined from parts, some of which hold only empty texts (the tags of lines
// without one), reads back text for text, whether the parts are appended one by one or joined all
// at once; equal columns compare equal however they were made.
TEST(TextColumn, PartsOfEmptyTextsJoinInPlace) {
  using Parts = std::vector<std::vector<std::string>>;
  const Parts cases[] = {{{"", ""}, {"ARBOL", ""}, {"", "", ""}, {"TN"}},
                         {{"P1", "P2"}, {"", ""}, {}, {"", "BORDE"}},
                         {{"", ""}, {}, {""}},
                         {{"poste"}, {"AR BOL", "", "TN"}}};
  for (const Parts& parts : cases) {
    TextColumn joined, pushed;
    std::vector<std::string> want;
    std::vector<TextColumn> columns;
    for (const std::vector<std::string>& part : parts) {
      TextColumn c;
      for (const std::string& t : part) c.push_back(t), pushed.push_back(t), want.push_back(t);
      joined.append(c);
      columns.push_back(std::move(c));
    }
    EXPECT_EQ(joined.strings(), want);
    EXPECT_EQ(pushed.strings(), want);
    EXPECT_TRUE(joined == pushed);
    // All the parts at once, on several cores, as appended one after another.
    std::vector<const TextColumn*> all;
    for (const TextColumn& c : columns) all.push_back(&c);
    for (unsigned threads : testing::kThreadCounts) {
      testing::ScopedThreadCount count(threads);
      const TextColumn atOnce = TextColumn::joined(all);
      EXPECT_EQ(atOnce.strings(), want) << threads;
      EXPECT_TRUE(atOnce == pushed) << threads;
      EXPECT_EQ(atOnce.characters(), pushed.characters()) << threads;
    }
  }
}

}  // namespace
}  // namespace calvian::exchange
