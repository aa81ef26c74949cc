// The contour helper's request reading, duplicate merging and answer are the same whatever the
// number of threads it runs on, and the same as the terrain model's merge and as the answers the
// helper has always given.
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/answer_writer.h"
#include "calc/contour_service.h"
#include "calc/data_points.h"
#include "calc/progress_report.h"
#include "calc/request_reader.h"
#include "kriging/griddata_duplicates.h"
#include "thread_counts.h"

namespace calvian::calc {
namespace {

double ground(double x, double y) {
  const double u = (x - 431000) / 900, v = (y - 4581000) / 600;
  return 812 + 40 * u + 22 * std::sin(5.3 * v + 1.7 * u) + 9 * std::cos(8.1 * u) * (1 - v) +
         5 * std::sin(19 * u * v);
}

// Walked strings and scattered shots in millimetres at map coordinates, with rows measured
// twice, positions measured twice with another height, shots a hair apart and one shot taken
// three times with three heights.
DataPoints survey(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  DataPoints p;
  const auto add = [&p](double x, double y, double z) {
    p.x.push_back(x), p.y.push_back(y), p.z.push_back(z);
  };
  const auto shot = [&](double x, double y) {
    x = std::round(x * 1000) / 1000, y = std::round(y * 1000) / 1000;
    add(x, y, std::round(ground(x, y) * 1000) / 1000);
  };
  while (p.size() < n) {
    if (u(rng) < 0.5) {
      double x = 431000 + 900 * u(rng), y = 4581000 + 600 * u(rng), heading = 6.28 * u(rng);
      for (int k = 0; k < 150 && p.size() < n; ++k) {
        heading += 0.05 * (u(rng) - 0.5);
        x += std::cos(heading) * (0.7 + 0.6 * u(rng));
        y += std::sin(heading) * (0.7 + 0.6 * u(rng));
        if (x > 431000 && x < 431900 && y > 4581000 && y < 4581600) shot(x, y);
      }
    } else {
      for (int k = 0; k < 60; ++k) {
        const double y = 4581000 + 600 * u(rng);
        shot(431000 + 900 * u(rng), y);
      }
    }
    const std::size_t k = std::size_t(u(rng) * double(p.size() - 1));
    const double again = u(rng);
    if (again < 0.3) add(p.x[k], p.y[k], p.z[k]);
    if (again > 0.3 && again < 0.5) add(p.x[k], p.y[k], p.z[k] + 0.04);
    if (again > 0.5 && again < 0.6) add(p.x[k] + 0.002, p.y[k] - 0.001, p.z[k] - 0.02);
  }
  add(p.x[7], p.y[7], p.z[7] + 0.1);
  add(p.x[7], p.y[7], p.z[7] - 0.3);
  return p;
}

DataPoints terrainMerge(const DataPoints& p) {
  const auto column = [](const std::vector<double>& v) {
    return Eigen::Map<const Eigen::VectorXd>(v.data(), Eigen::Index(v.size()));
  };
  const terrain::GriddataPoints m =
      terrain::mergeDuplicatePoints(column(p.x), column(p.y), column(p.z));
  const auto vector = [](const Eigen::VectorXd& v) {
    return std::vector<double>(v.data(), v.data() + v.size());
  };
  return {vector(m.x), vector(m.y), vector(m.z)};
}

// Equal bit for bit, -0 told from 0.
void expectSameBits(const std::vector<double>& got, const std::vector<double>& want,
                    const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    ASSERT_TRUE(got[i] == want[i] && std::signbit(got[i]) == std::signbit(want[i]))
        << what << " " << i << ": " << got[i] << " against " << want[i];
}

TEST(MergedDataPoints, AreTheTerrainModelsMergeOnAnyThreadCount) {
  DataPoints heightsOnly = survey(3000, 5);
  for (std::size_t i = 0; i < heightsOnly.size(); i += 2) heightsOnly.z[i] = heightsOnly.z[i / 2];
  DataPoints signedZero = survey(500, 9);
  signedZero.z[3] = -0.0, signedZero.z[4] = 0.0;
  signedZero.x[4] = signedZero.x[3], signedZero.y[4] = signedZero.y[3];
  DataPoints distinct;
  for (int i = 0; i < 400; ++i)
    distinct.x.push_back(431000 + 13.7 * (i % 23) + 0.01 * i),
        distinct.y.push_back(4581000 + 9.1 * (i / 23) + 0.003 * i),
        distinct.z.push_back(ground(distinct.x.back(), distinct.y.back()));
  // A local grid: x and y either side of zero, so their order is that of signed numbers.
  DataPoints local = survey(140000, 3);
  for (std::size_t i = 0; i < local.size(); ++i) local.x[i] -= 431400, local.y[i] -= 4581300;
  // A station 40 km beyond a site of 900 m: the rest crowd into a sliver of the range of y. (A
  // mistyped one, 5000 km out, is refused by name: see DuplicateMerge.)
  DataPoints farStation = survey(120000, 4);
  farStation.x.push_back(431500.25), farStation.y.push_back(4621000.5), farStation.z.push_back(790);
  // Levelled lines across the site: many points share each y, repeats among them.
  DataPoints sharedRows = survey(90000, 6);
  for (std::size_t i = 0; i < sharedRows.size(); ++i)
    sharedRows.y[i] = 4581000 + 7.5 * std::floor((sharedRows.y[i] - 4581000) / 7.5);
  const struct {
    const char* name;
    DataPoints points;
  } cases[] = {{"a large survey", survey(150000, 1)},
               {"a station far beyond the site", farStation},
               {"points on shared rows", sharedRows},
               {"a local grid either side of zero", local},
               {"a small survey", survey(700, 2)},
               {"heights repeated across positions", heightsOnly},
               {"a signed zero", signedZero},
               {"no duplicates", distinct},
               {"one point", DataPoints{{431000.5}, {4581000.25}, {812}}},
               {"no points", DataPoints{}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataPoints want = terrainMerge(c.points);
    for (unsigned threads : testing::kThreadCounts) {
      SCOPED_TRACE(threads);
      const testing::ScopedThreadCount pool(threads);
      // Read where they are, and handed over to be written over.
      const DataPoints read = mergedDataPoints(c.points);
      DataPoints handed = c.points;
      const DataPoints written = mergedDataPoints(std::move(handed));
      for (const DataPoints* got : {&read, &written}) {
        expectSameBits(got->x, want.x, "x");
        expectSameBits(got->y, want.y, "y");
        expectSameBits(got->z, want.z, "z");
      }
    }
  }
}

// A long vector field in every numeric form, with CR, LF and CR LF line breaks mixed.
std::string longVectorRequest(std::size_t n, std::vector<std::string>& elements) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-1e4, 1e4);
  const char* forms[] = {"NaN", "-Inf", "Inf", "[]", " 12 ", "0x1.8p1", "123412341234", "2.5e-3"};
  const char* breaks[] = {"\r", "\n", "\r\n"};
  std::string text = "user\r\nkey\r" + std::to_string(n) + "\r";
  for (std::size_t i = 0; i < n; ++i) {
    std::string e;
    if (i % 97 == 0) {
      e = forms[(i / 97) % 8];
    } else {
      char buffer[32];
      e.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, u(rng)).ptr);
    }
    elements.push_back(e);
    text += e + breaks[(i / 3 + i % 5) % 3];
  }
  return text + "after\r";
}

TEST(RequestVectors, ReadOnAnyThreadCountAsOneByOne) {
  std::vector<std::string> elements;
  const std::string text = longVectorRequest(300000, elements);
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    RequestReader request(text);
    const std::vector<double> values = request.vector("X");
    ASSERT_EQ(values.size(), elements.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const double want = parseNumberLine(elements[i])->value;
      ASSERT_TRUE(values[i] == want || (std::isnan(values[i]) && std::isnan(want))) << i;
    }
    EXPECT_EQ(request.text("after"), "after");
    EXPECT_TRUE(request.atEnd());
  }
}

TEST(RequestVectors, ReadOneAfterAnotherAndSkipAcrossBlocks) {
  std::vector<std::string> elements;
  const std::string one = longVectorRequest(120000, elements);
  // Two long vectors, the second starting in the middle of a block, then lines passed over.
  const std::string body = one.substr(one.find('\r', one.find('\r') + 1) + 1);
  const std::string vectorLines = body.substr(0, body.size() - std::string("after\r").size());
  const std::string text = "user\rkey\r" + vectorLines + vectorLines + "a\rb\rc\r";
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    RequestReader request(text);
    const std::vector<double> x = request.vector("X");
    EXPECT_EQ(request.remaining(), elements.size() + 1 + 3);
    const std::vector<double> y = request.vector("Y");
    ASSERT_EQ(x.size(), elements.size());
    ASSERT_EQ(y.size(), elements.size());
    for (std::size_t i = 0; i < x.size(); ++i)
      ASSERT_TRUE(x[i] == y[i] || (std::isnan(x[i]) && std::isnan(y[i]))) << i;
    request.skip(1);
    EXPECT_EQ(request.text("b"), "b");
    EXPECT_EQ(request.remaining(), 1u);
    request.skip(5);
    EXPECT_TRUE(request.atEnd());
  }
  RequestReader again(text);
  again.skip(elements.size() + 1);
  EXPECT_EQ(again.vector("Y").size(), elements.size());
  again.release();
  EXPECT_TRUE(again.atEnd());
}

TEST(RequestVectors, NameTheFirstElementThatIsNoNumber) {
  std::vector<std::string> elements;
  longVectorRequest(200000, elements);
  // Elements 150001 and 190001 spoilt: the first of them is named.
  std::string spoilt = "user\rkey\r200000\r";
  for (std::size_t i = 0; i < elements.size(); ++i)
    spoilt += (i == 150000 ? std::string("1.5.2") : i == 190000 ? "abc" : elements[i]) + "\r";
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const testing::ScopedThreadCount pool(threads);
    RequestReader request(spoilt);
    try {
      request.vector("Y");
      FAIL() << "the spoilt element was read";
    } catch (const RequestError& e) {
      EXPECT_STREQ(
          e.what(),
          "malformed request: field \"Y\": element 150001 (line 150004) \"1.5.2\" is not a "
          "number");
    }
  }
}

TEST(SplitLines, LongTextsSplitAsShortOnes) {
  std::mt19937 rng(3);
  std::string text;
  const char* breaks[] = {"\r", "\n", "\r\n", "\r\n", "\n\r"};
  while (text.size() < (std::size_t(5) << 20))
    text += std::string(rng() % 40, 'a' + char(rng() % 26)) + breaks[rng() % 5];
  text += "tail";
  std::vector<std::string_view> want;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    want.push_back(std::string_view(text).substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  want.push_back(std::string_view(text).substr(start));
  EXPECT_EQ(splitLines(text), want);
}

TEST(AnswerNumbers, WrittenTogetherAsOneByOne) {
  const std::vector<double> values{
      0.1,    -0.0,   1e-320, 123412341234.0, std::nan(""),
      -1e300, 5e-324, 20,     512000.123,     -std::numeric_limits<double>::infinity()};
  AnswerWriter together, oneByOne;
  together.numbers(values);
  for (double v : values) oneByOne.number(v);
  EXPECT_EQ(together.text(), oneByOne.text());
  std::string want = "OK\n";
  for (double v : values) want += formatAnswerNumber(v) + "\n";
  EXPECT_EQ(together.text(), want);
}

// The request of the contour helper as the program writes it.
std::string contourRequest(const char* method, const DataPoints& p) {
  std::string text = "calvian\rlocal\r" + std::string(method) + "\r";
  const auto real = [&text](double v) {
    char buffer[32];
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    text += '\r';
  };
  const auto vector = [&](const std::vector<double>& v) {
    text += std::to_string(v.size()) + "\r";
    for (double x : v) real(x);
  };
  vector(p.x), vector(p.y), vector(p.z);
  std::vector<double> levels{0};
  for (int k = 0; k < 30; ++k) levels.push_back(790 + 2.5 * k);
  vector(levels);
  real(60);
  // A boundary cutting a corner off, and a hole.
  vector({1234, 431020, 431880, 431850, 431010, 1234, 431300, 431380, 431320});
  vector({4, 4581010, 4581030, 4581590, 4581560, 3, 4581200, 4581260, 4581330});
  return text + "0\r0\r";
}

// FNV-1a of a text: a fingerprint to compare answers by.
std::uint64_t fingerprint(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(ContourAnswers, AreTheSameOnAnyThreadCountAndAsTheyHaveBeen) {
  const DataPoints points = survey(40000, 23);
  // The fingerprints of the answers the helper gave before its work was spread over the cores,
  // since shots more than a millimetre apart are no longer taken as one (they were when closer
  // than 6 mm in this site of 900 m: 12456015746521130607 and 242728103274383350).
  const struct {
    const char* method;
    std::uint64_t answer;
  } cases[] = {{"TIN", 3869828261157221030ull}, {"CUBICO", 5255075114583921773ull}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    const std::string request = contourRequest(c.method, points);
    std::string first;
    for (unsigned threads : testing::kThreadCounts) {
      SCOPED_TRACE(threads);
      const testing::ScopedThreadCount pool(threads);
      RequestReader reader(request);
      std::ostringstream progressLines;
      ProgressReport progress("tavrop", progressLines);
      const std::string answer = answerContours(reader, progress).text();
      ASSERT_EQ(answer.substr(0, 3), "OK\n");
      if (first.empty())
        first = answer;
      else
        EXPECT_TRUE(answer == first) << "the answers on one thread and on several differ";
    }
    EXPECT_EQ(fingerprint(first), c.answer) << "the answer is not the one the helper has given";
  }
}

}  // namespace
}  // namespace calvian::calc
