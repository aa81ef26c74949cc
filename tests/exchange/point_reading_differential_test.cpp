// The point import's reading and duplicate report against the plain ways they replace, on an
// irregular survey: the file read line by line with the general number conversion, the text
// checked byte by byte, the far points found by sorting, and the duplicate report made by one
// full sort; the parallel passes on several thread counts and with small blocks, so that short
// files take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exchange/importar_datos_asc.h"
#include "exchange/point_file.h"
#include "exchange/text_encoding.h"
#include "platform/value/text_number.h"
#include "thread_counts.h"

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
  const char* forms[] = {"12",
                         "-12",
                         "+12",
                         "12.5",
                         "-0",
                         "-0.0",
                         ".5",
                         "+.5",
                         "-.5",
                         "5.",
                         "1e3",
                         "1.5D-2",
                         "1.5e+2",
                         "0012.50",
                         "1.2.3",
                         "+-1",
                         "1 5",
                         "inf",
                         "NaN",
                         "-",
                         ".",
                         "1e",
                         "12a",
                         "0x1A",
                         "1e400",
                         "2601374.2500000000000001",
                         "9007199254740993",
                         "0.1000000000000000055511151231257827"};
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

// Whether bytes are UTF-8 as the table of well-formed byte sequences has it.
bool plainlyUtf8(std::string_view s) {
  std::size_t i = 0;
  const auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
    if (i + k >= s.size()) return false;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return b >= lo && b <= hi;
  };
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    if (b <= 0x7F)
      length = 1;
    else if (b >= 0xC2 && b <= 0xDF && in(1, 0x80, 0xBF))
      length = 2;
    else if (b == 0xE0 && in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF))
      length = 3;
    else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(1, 0x80, 0xBF) &&
             in(2, 0x80, 0xBF))
      length = 3;
    else if (b == 0xED && in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF))
      length = 3;
    else if (b == 0xF0 && in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF))
      length = 4;
    else if (b >= 0xF1 && b <= 0xF3 && in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF))
      length = 4;
    else if (b == 0xF4 && in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF))
      length = 4;
    else
      return false;
    i += length;
  }
  return true;
}

// Survey lines with names in several scripts, and every kind of fault a file of another encoding
// or a cut file shows, at every place relative to the parts the text is checked in.
TEST(PointReadingDifferential, TheUtf8VerdictIsTheSameInPartsAsWhole) {
  const std::vector<std::string> good = {"P12,2601374.25,1248862.5,512.4,",
                                         "Cami\xC3\xB1o",
                                         "\xE2\x82\xAC",
                                         "\xF0\x9D\x84\x9E",
                                         "\xEF\xBF\xBF",
                                         "\xF4\x8F\xBF\xBF",
                                         "\xED\x9F\xBF",
                                         "\r\n",
                                         "\xC2\x80",
                                         "\xE0\xA0\x80"};
  const std::vector<std::string> bad = {"Cami\xF1o",
                                        "\x80",
                                        "\xC0\xAF",
                                        "\xC1\xBF",
                                        "\xE0\x80\xAF",
                                        "\xED\xA0\x80",
                                        "\xF4\x90\x80\x80",
                                        "\xF8\x88\x80\x80\x80",
                                        "\xFF",
                                        "\xE2\x82",
                                        "\xBF\xBF\xBF\xBF\xBF",
                                        "\xF0\x9D\x84",
                                        "\xC3\xB1\xB1",
                                        "\xF0\x80\x80\x80"};
  std::mt19937 rng(41);
  std::vector<std::string> texts;
  for (int t = 0; t < 1500; ++t) {
    std::string text;
    const int pieces = 1 + static_cast<int>(rng() % 9);
    for (int k = 0; k < pieces; ++k)
      text += rng() % 6 == 0 ? bad[rng() % bad.size()] : good[rng() % good.size()];
    if (t % 5 == 0) text += bad[rng() % bad.size()];  // a fault at the end
    texts.push_back(text);
  }
  std::size_t valid = 0;
  for (const std::string& text : texts) valid += plainlyUtf8(text);
  ASSERT_GT(valid, 200u);
  ASSERT_LT(valid, 1300u);
  for (unsigned threads : testing::kThreadCounts) {
    const testing::ScopedThreadCount pool(threads);
    for (const std::size_t part : {1, 2, 3, 4, 5, 7, 16, 1 << 20})
      for (const std::string& text : texts)
        ASSERT_EQ(isValidUtf8(text, part), plainlyUtf8(text))
            << threads << " threads, parts of " << part << ": " << text;
  }
}

// A file of names with accents, in Latin-1 and in UTF-8, read in runs of a few bytes: the same
// texts.
TEST(PointReadingDifferential, LatinOneAndUtf8FilesReadAlikeInShortRuns) {
  std::string latin1, utf8;
  const char* names[][2] = {{"Cami\xF1o", "Cami\xC3\xB1o"},
                            {"\xC1lamo", "\xC3\x81lamo"},
                            {"Ca\xF1"
                             "ada alta",
                             "Ca\xC3\xB1"
                             "ada alta"},
                            {"Pe\xF1\xF3n", "Pe\xC3\xB1\xC3\xB3n"}};
  for (int i = 0; i < 400; ++i) {
    char coords[96];
    std::snprintf(coords, sizeof coords, ",%.3f,%.3f,%.2f,", 512096.836 + i * 1.37,
                  6183420.127 - i * 0.91, 822.81 + std::sin(i * 0.1));
    latin1 += names[i % 4][0] + std::string(coords) + names[(i + 1) % 4][0] + "\n";
    utf8 += names[i % 4][1] + std::string(coords) + names[(i + 1) % 4][1] + "\n";
  }
  for (const std::size_t runBytes : {std::size_t{1} << 20, std::size_t{5}, std::size_t{1}}) {
    setPointFileRunBytes(runBytes);
    for (unsigned threads : testing::kThreadCounts) {
      const testing::ScopedThreadCount pool(threads);
      SCOPED_TRACE(std::to_string(threads) + " threads, runs of " + std::to_string(runBytes));
      const PointFileResult a = parsePointFile(latin1), b = parsePointFile(utf8);
      ASSERT_TRUE(std::holds_alternative<PointFileData>(a));
      ASSERT_TRUE(std::holds_alternative<PointFileData>(b));
      const PointFileData& da = std::get<PointFileData>(a);
      const PointFileData& db = std::get<PointFileData>(b);
      ASSERT_EQ(da.size(), 400u);
      EXPECT_EQ(da.ids[3], names[3][1]);
      EXPECT_EQ(da.tags[3], names[0][1]);
      EXPECT_TRUE(da.ids == db.ids);
      EXPECT_TRUE(da.tags == db.tags);
      EXPECT_TRUE(sameBits(da.first, db.first));
    }
  }
  setPointFileRunBytes(std::size_t{1} << 20);
}

// The far points of a file found plainly: quartiles by sorting, every distance by its root, the
// lines counted from the start of the text.
struct PlainFar {
  std::vector<FarPoint> named;
  std::size_t count = 0;
};
PlainFar farPlainly(const std::string& text, const PointFileData& d) {
  PlainFar out;
  const std::size_t n = d.size();
  if (n < 4) return out;
  const auto quartiles = [n](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return std::pair{v[n / 4], v[3 * n / 4]};
  };
  const auto [x1, x2] = quartiles(d.first);
  const auto [y1, y2] = quartiles(d.second);
  const double limit = 100 * std::max(x2 - x1, y2 - y1);
  if (!(limit > 0)) return out;
  const auto off = [](double v, double lo, double hi) {
    return v < lo ? lo - v : v > hi ? v - hi : 0.0;
  };
  std::vector<bool> far(n);
  std::vector<std::size_t> named;
  for (std::size_t i = 0; i < n; ++i) {
    far[i] = std::hypot(off(d.first[i], x1, x2), off(d.second[i], y1, y2)) > limit;
    out.count += far[i];
    if (far[i] && named.size() < kFarPointsNamed) named.push_back(i);
  }
  std::size_t start = 0, line = 0, point = 0, next = 0;
  while (start < text.size() && next < named.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string l = text.substr(start, end - start);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++line;
    if (l.find_first_not_of(" \t") == std::string::npos) continue;
    if (point++ != named[next]) continue;
    const std::size_t i = named[next++];
    FarPoint p{line, std::string(d.ids[i]), std::numeric_limits<double>::infinity()};
    for (std::size_t j = 0; j < n; ++j)
      if (!far[j])
        p.distance =
            std::min(p.distance, std::hypot(d.first[j] - d.first[i], d.second[j] - d.second[i]));
    out.named.push_back(p);
  }
  return out;
}

// Two crews' shots, a kilometre apart, written one line each in turn: a sample of every other
// point sees one crew's site only.
std::string twoCrews(std::size_t n) {
  std::mt19937_64 rng(23);
  std::uniform_real_distribution<double> u(0, 1);
  std::string text;
  char buf[120];
  const double x[2] = {2601374.25, 2602391.5}, y[2] = {1248862.5, 1248702.75};
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t c = i % 2;
    const double px = x[c] + 310 * u(rng), py = y[c] + 190 * u(rng) + 0.2 * px - 0.2 * x[c];
    std::snprintf(buf, sizeof buf, "C%zu-%zu,%.3f,%.3f,%.2f\n", c, i, px, py,
                  640 + 0.01 * (px - x[0]) + std::cos(py * 1e-2));
    text += buf;
  }
  return text;
}

// Lines of points written with a coordinate left out (as 0) or far off, put in after the line
// ends nearest to `count` places spread over the text.
std::string withFarLines(std::string text, int count) {
  const char* far[] = {"F1,0,1248900.5,512.3,BORDE",
                       "F2,2601400.1,0,515.07,EJE",
                       "F3,0,0,510,",
                       "F4,2661374.5,1308862.25,520.5,BM",
                       "F5,2604374.5,1251862.25,517,",
                       "F6,-2601374.25,1248862.5,512.4,X",
                       "F7,2601374.25,-1248862.5,0,X",
                       "F8,2501374.25,1148862.5,500,"};
  for (int k = count; k >= 1; --k) {
    std::size_t at = text.find_first_of(
        "\r\n", text.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(count + 1));
    if (at == std::string::npos) at = text.size();
    text.insert(std::min(text.size(), at + 1), std::string(far[k % 8]) + "\n");
  }
  return text;
}

// The far points named, their lines, ids and distances, and their count, as the plain search
// finds them: on a walked survey with far shots (off on one axis, on both, and a few kilometres
// off, near the bound), and on two crews' interleaved shots that mislead a sample.
TEST(PointReadingDifferential, TheFarPointsAreThePlainSearchs) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"survey", withFarLines(irregularSurvey(6000, 3), 8)},
      {"one far", withFarLines(irregularSurvey(500, 8), 1)},
      {"few", withFarLines(irregularSurvey(3, 2), 2)},
      {"two crews", twoCrews(std::size_t{1} << 16)},
  };
  {
    // Two crews whose shots include far ones, the count of points kept.
    std::string& t = files.back().second;
    for (const auto& [line, number] : {std::pair{"C0-20000,0,1248862.5,512.4", 20000},
                                       std::pair{"C1-40001,2602391.5,0,512.4", 40001}}) {
      std::size_t at = 0;
      for (int k = 0; k < number; ++k) at = t.find('\n', at) + 1;
      const std::size_t end = t.find('\n', at);
      t.replace(at, end - at, line);
    }
  }
  for (const auto& [name, text] : files) {
    setPointFileRunBytes(std::size_t{1} << 20);
    setPointPassSize(std::size_t{1} << 16);
    const PointFileData plain = std::get<PointFileData>(parsePointFile(text));
    const PlainFar want = farPlainly(text, plain);
    if (name != "few") {
      EXPECT_FALSE(want.named.empty()) << name;
    }
    for (const std::size_t runBytes : {std::size_t{1} << 20, std::size_t{97}})
      for (const std::size_t pass : {std::size_t{1} << 16, std::size_t{1000}, std::size_t{7}})
        for (unsigned threads : testing::kThreadCounts) {
          SCOPED_TRACE(name + ": " + std::to_string(threads) + " threads, runs of " +
                       std::to_string(runBytes) + ", blocks of " + std::to_string(pass));
          const testing::ScopedThreadCount pool(threads);
          setPointFileRunBytes(runBytes);
          setPointPassSize(pass);
          const PointFileResult result = parsePointFile(text);
          ASSERT_TRUE(std::holds_alternative<PointFileData>(result));
          const PointFileData& got = std::get<PointFileData>(result);
          EXPECT_EQ(got.farPointCount, want.count);
          ASSERT_EQ(got.farPoints.size(), want.named.size());
          for (std::size_t k = 0; k < want.named.size(); ++k) {
            EXPECT_EQ(got.farPoints[k].line, want.named[k].line);
            EXPECT_EQ(got.farPoints[k].id, want.named[k].id);
            EXPECT_TRUE(sameBits({got.farPoints[k].distance}, {want.named[k].distance}));
          }
        }
  }
  setPointFileRunBytes(std::size_t{1} << 20);
  setPointPassSize(std::size_t{1} << 16);
}

TEST(PointReadingDifferential, TheDuplicateReportIsTheFullSortsReport) {
  struct Case {
    const char* name;
    std::vector<double> first, second, height;
  };
  std::vector<Case> cases;
  {
    // The irregular survey's own points.
    const PointFileData d = std::get<PointFileData>(parsePointFile(irregularSurvey(40000, 5)));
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
  {
    // A long row of equal second coordinate with places shot twice and thrice; zeros of both
    // signs.
    Case c{"long row", {}, {}, {}};
    for (int i = 0; i < 3000; ++i) {
      const double x = i % 7 == 0 ? 0.0 : 1200.5 + (i * 37 % 1009) * 0.25;
      c.first.push_back(i % 2 ? -x : x), c.second.push_back(i % 3 ? 0.0 : -0.0);
      c.height.push_back(400 + (i % 11) * 0.5);
    }
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    const std::vector<std::string> want = duplicateReportBySort(c.first, c.second, c.height);
    if (std::string(c.name) != "not a number") {
      EXPECT_FALSE(want.empty()) << c.name;
    }
    for (const std::size_t pass : {std::size_t{1} << 16, std::size_t{1000}, std::size_t{7}})
      for (unsigned threads : testing::kThreadCounts) {
        const testing::ScopedThreadCount pool(threads);
        setPointPassSize(pass);
        EXPECT_EQ(duplicateReport(c.first, c.second, c.height), want)
            << c.name << ", " << threads << " threads, blocks of " << pass;
      }
  }
  setPointPassSize(std::size_t{1} << 16);
}

}  // namespace
}  // namespace calvian::exchange
