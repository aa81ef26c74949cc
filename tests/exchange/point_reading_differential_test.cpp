// The point import's reading and duplicate report against the plain ways they replace, on an
// irregular survey: the file read line by line with the general number conversion, and the
// duplicate report made by one full sort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "exchange/importar_datos_asc.h"
#include "exchange/point_file.h"
#include "platform/value/text_number.h"

namespace calvian::exchange {
namespace {

// A walked survey with shots taken twice (same place, other height; same place, same height),
// shots a hair apart, quoted identifiers, tags with blanks, numbers written every way a point
// file may write them, blank lines and mixed line ends.
std::string irregularSurvey(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::string text;
  double x = 2601374.25, y = 1248862.5, heading = 0.7;
  const char* tags[] = {"ARBOL", "AR BOL", "BORDE", "", "poste", "TN"};
  const char* ends[] = {"\n", "\r\n", "\n", "\n", "\r"};
  char buf[160];
  struct Shot {
    double x, y, z;
  };
  std::vector<Shot> shots;
  for (std::size_t i = 0; i < n; ++i) {
    heading += (u(rng) - 0.5) * 0.4;
    x += 2.5 * std::cos(heading);
    y += 2.5 * std::sin(heading);
    Shot s{x, y, 512.4 + 30 * std::sin(x * 1e-3) * std::cos(y * 7e-4) + u(rng) * 0.02};
    if (u(rng) < 0.03 && !shots.empty()) {
      // The same place again, with its height or another.
      s = shots[static_cast<std::size_t>(u(rng) * static_cast<double>(shots.size()))];
      if (u(rng) < 0.5) s.z += 0.25;
    }
    shots.push_back(s);
    const int form = static_cast<int>(u(rng) * 8);
    const char* fmt = form == 0   ? "%s,%.3f,%.3f,%.2f,%s"
                      : form == 1 ? "%s, %.4f , %.1f ,%.3e,%s"
                      : form == 2 ? "\"%s\",%+.3f,%.0f,%.2f,%s"
                      : form == 3 ? "%s,%.3f,%.3f,%.2f,%s,"
                                  : "%s,%.3f,%.3f,%.2f,%s";
    const std::string id = "P" + std::to_string(1000 + i);
    std::snprintf(buf, sizeof buf, fmt, id.c_str(), s.x, s.y, s.z, tags[i % 6]);
    const std::string line = buf;
    text += line;
    text += ends[i % 5];
    if (i % 97 == 0) text += "  \n";
  }
  return text;
}

// The reading of a file as the general conversion gives it, line by line.
PointFileData readPlainly(const std::string& text) {
  PointFileData d;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::vector<std::string> f;
    for (std::size_t a = 0;;) {
      const std::size_t c = line.find(',', a);
      std::string field = line.substr(a, c == std::string::npos ? std::string::npos : c - a);
      field.erase(0, field.find_first_not_of(" \t"));
      field.erase(field.find_last_not_of(" \t") + 1);
      f.push_back(field);
      if (c == std::string::npos) break;
      a = c + 1;
    }
    if (f.back().empty()) f.pop_back();
    const std::string id = f[0].front() == '"' ? f[0].substr(1, f[0].size() - 2) : f[0];
    d.ids.push_back(id);
    d.first.push_back(val::str2double(f[1]));
    d.second.push_back(val::str2double(f[2]));
    d.height.push_back(val::str2double(f[3]));
    d.tags.push_back(f.size() > 4 ? f[4] : "");
    d.firstDecimals = std::max(d.firstDecimals, decimalsWritten(f[1]));
    d.secondDecimals = std::max(d.secondDecimals, decimalsWritten(f[2]));
    d.heightDecimals = std::max(d.heightDecimals, decimalsWritten(f[3]));
  }
  return d;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::signbit(a[i]) != std::signbit(b[i]) || !(a[i] == b[i])) return false;
  return true;
}

TEST(PointReadingDifferential, TheFileReadsAsTheGeneralConversionReadsItLineByLine) {
  for (const std::size_t runBytes : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{97}}) {
    setPointFileRunBytes(runBytes);
    for (const std::size_t n : {std::size_t{1}, std::size_t{7}, std::size_t{30000}}) {
      const std::string text = irregularSurvey(n, static_cast<unsigned>(n * 31 + runBytes));
      const PointFileResult result = parsePointFile(text);
      ASSERT_TRUE(std::holds_alternative<PointFileData>(result)) << n;
      const PointFileData& got = std::get<PointFileData>(result);
      const PointFileData want = readPlainly(text);
      SCOPED_TRACE("points " + std::to_string(n) + ", runs of " + std::to_string(runBytes));
      EXPECT_EQ(got.ids.strings(), want.ids.strings());
      EXPECT_EQ(got.tags.strings(), want.tags.strings());
      EXPECT_TRUE(sameBits(got.first, want.first));
      EXPECT_TRUE(sameBits(got.second, want.second));
      EXPECT_TRUE(sameBits(got.height, want.height));
      EXPECT_EQ(got.firstDecimals, want.firstDecimals);
      EXPECT_EQ(got.secondDecimals, want.secondDecimals);
      EXPECT_EQ(got.heightDecimals, want.heightDecimals);
    }
  }
  setPointFileRunBytes(std::size_t{1} << 20);
}

// Numbers in every form the conversion takes or refuses, alone in a file: the same number, bit
// for bit, or the same refusal.
TEST(PointReadingDifferential, EachFormOfNumberReadsAsTheGeneralConversion) {
  const char* forms[] = {"12",    "-12",      "+12",     "12.5",  "-0",     "-0.0",   ".5",
                         "+.5",   "-.5",      "5.",      "1e3",   "1.5D-2", "1.5e+2", "0012.50",
                         "1.2.3", "+-1",      "1 5",     "inf",   "NaN",    "-",      ".",
                         "1e",    "12a",      "0x1A",    "1e400", "2601374.2500000000000001",
                         "9007199254740993", "0.1000000000000000055511151231257827"};
  for (const char* f : forms) {
    const std::string text = std::string("P,1,2,") + f + "\n";
    const PointFileResult result = parsePointFile(text);
    const double want = val::str2double(f);
    if (!std::isfinite(want) || std::abs(want) > kLargestPointCoordinate) {
      EXPECT_TRUE(std::holds_alternative<PointFileProblem>(result)) << f;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<PointFileData>(result)) << f;
    const PointFileData& d = std::get<PointFileData>(result);
    EXPECT_TRUE(sameBits(d.height, {want})) << f;
    EXPECT_EQ(d.heightDecimals, decimalsWritten(f)) << f;
  }
}

TEST(PointReadingDifferential, TheDuplicateReportIsTheFullSortsReport) {
  struct Case {
    const char* name;
    std::vector<double> first, second, height;
  };
  std::vector<Case> cases;
  {
    // The irregular survey's own points.
    const PointFileData d =
        std::get<PointFileData>(parsePointFile(irregularSurvey(40000, 5)));
    cases.push_back({"survey", d.first, d.second, d.height});
  }
  {
    // Shots a hair apart, around the tolerance, in runs of several; one place shot five times.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    Case c{"near places", {}, {}, {}};
    for (int i = 0; i < 20000; ++i) {
      const double x = 412000 + u(rng) * 900, y = 6171000 + u(rng) * 700;
      c.first.push_back(x), c.second.push_back(y), c.height.push_back(100 + u(rng));
      if (i % 13 == 0)
        for (int k = 1; k < 1 + i % 5; ++k) {
          const double d = (u(rng) - 0.5) * 0.012 * k;
          c.first.push_back(x + d), c.second.push_back(y - d);
          c.height.push_back(k % 3 ? 100 + u(rng) : c.height.back());
        }
    }
    cases.push_back(c);
  }
  // All on one line of equal second coordinate; one place shot four times; one pair; a NaN.
  cases.push_back({"one row", {5, 1, 3, 1, 5}, {7, 7, 7, 7, 7}, {1, 2, 3, 4, 1}});
  cases.push_back({"one place", {2, 2, 2, 2, 50}, {3, 3, 3, 3, 60}, {9, 8, 9, 8, 1}});
  cases.push_back({"two", {1, 1, 9}, {2, 2, 8}, {3, 4, 5}});
  cases.push_back({"not a number", {1, NAN, 1, 2}, {2, 2, 2, 3}, {3, 4, 5, 6}});
  for (const Case& c : cases) {
    const std::vector<std::string> report = duplicateReport(c.first, c.second, c.height);
    EXPECT_EQ(report, duplicateReportBySort(c.first, c.second, c.height)) << c.name;
    if (std::string(c.name) != "not a number") {
      EXPECT_FALSE(report.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace calvian::exchange
