// The requests the clients write, to the byte.
#include "remote/request_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/value/strided_column.h"
#include "remote/calculo_perfiles_call_ws.h"
#include "remote/call_ws.h"
#include "remote/fit_call_ws.h"
#include "remote/gota_call_ws.h"
#include "remote/volumenes_call_ws.h"
#include "remote_test_support.h"
#include "thread_counts.h"

namespace calvian::remote::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The requests expected below start with the lines "calvian" and "local", which a writer made with
// these credentials puts first.
const Credentials credentials;

// An integer line shows a whole number as plain digits and anything else with six decimals in
// exponent form, so 0.1 + 0.2 keeps all its digits as a real but shrinks to 3.000000e-01 as an
// integer. Being whole is not enough: 1e20 takes the exponent form too.
TEST(RequestLines, RealsAreShortestRoundTripAndIntegersPlainDigits) {
  const struct {
    double value;
    const char* real;
    const char* integer;
  } cases[] = {
      {20, "20", "20"},
      {0.5, "0.5", "5.000000e-01"},
      {0.1, "0.1", "1.000000e-01"},
      {0.1 + 0.2, "0.30000000000000004", "3.000000e-01"},
      {-1, "-1", "-1"},
      {0, "0", "0"},
      {1234.5678, "1234.5678", "1.234568e+03"},
      {123412341234, "123412341234", "123412341234"},
      {1e20, "1e+20", "1.000000e+20"},
      {kNaN, "NaN", "NaN"},
      {kInf, "Inf", "Inf"},
      {-kInf, "-Inf", "-Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(realLine(c.value), c.real) << c.real;
    EXPECT_EQ(integerLine(c.value), c.integer) << c.real;
  }
}

// A real's line is the shortest text that reads back as it, whichever way it is found: survey
// numbers of a few decimals, their neighbouring doubles, whole numbers that read shorter in
// exponent form or tie with it, values at the edges of the short form's range, and doubles of
// any magnitude and bit pattern all give std::to_chars's text.
TEST(RequestLines, RealsOfEveryKindAreTheShortestTextReadingBackAsThem) {
  // std::to_chars takes the shorter of the plain and exponent forms and the plain one on a tie.
  // 1200000 and 1.2e+06 both have seven characters, so the digits stay plain; 12000000 has eight
  // and becomes 1.2e+07.
  std::vector<double> values = {1,           9,
                                10,          20,
                                100,         1000000,
                                1200000,     12000000,
                                123000000,   150000000,
                                999999999,   999999999.5,
                                1e9,         1e9 - 1e-6,
                                1 - 1e-16,   0.999999,
                                1.000001,    2.5e-7,
                                123456.7891, 4471234.000001,
                                0.1 + 0.2,   987654321.123456,
                                8.5e8 + 0.25};
  // The fixed seed makes each run try the same values, so a failure can be repeated.
  std::mt19937_64 random(43);
  std::uniform_int_distribution<int> places(0, 8), exponent(0, 10);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 200000; ++i) {
    // A decimal of a few places read as a file reads it, and the doubles either side of it.
    const double scale = std::pow(10.0, exponent(random));
    const double decimal = std::stod(std::to_string(std::round(unit(random) * scale * 1e6) / 1e6));
    const int p = places(random);
    char text[64];
    // Printing with 0 to 8 decimals and reading the text back gives the double that a file with
    // that many decimals would hold.
    std::snprintf(text, sizeof text, "%.*f", p, decimal);
    const double read = std::stod(text);
    for (double v : {read, std::nextafter(read, 0.0), std::nextafter(read, 2e9)})
      values.push_back(i % 2 == 0 ? v : -v);
  }
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 200000; ++i) {
    double v = 0;
    const std::uint64_t b = bits(random);
    // Copying the bytes turns 64 random bits into a double without breaking the aliasing rules,
    // and so reaches every exponent, subnormals included.
    std::memcpy(&v, &b, sizeof v);
    // NaN and the infinities are left out because std::to_chars spells them differently from the
    // request's NaN and Inf.
    if (std::isfinite(v)) values.push_back(v);
  }
  for (double v : values) {
    char want[64];
    // std::to_chars writes no terminating null, so the text's length comes from the end pointer it
    // returns.
    const std::string_view expected(want,
                                    std::size_t(std::to_chars(want, want + 64, v).ptr - want));
    // The hexadecimal form identifies the failing double exactly, and the assertion stops at the
    // first one.
    ASSERT_EQ(realLine(v), expected) << std::hexfloat << v;
  }
}

// A family name is matched with its padding to eight characters: "hermite " becomes 2, while
// "tcheb" without blanks goes out as its five character codes 116, 99, 104, 101, 98, with no count
// before them. A number passes unchanged, and "laguerre" fills the eight characters by itself and
// becomes 5.
TEST(RequestLines, DriftFieldsTravelAsCodesAndOtherTextsAsCharacterCodes) {
  RequestWriter w(credentials);
  w.integerDrift(polinCode(std::string("hermite ")))
      .integerDrift(polinCode(std::string("tcheb")))  // no trailing blanks: no family name
      .integerDrift(polinCode(7.0))
      .realDrift(polinCode(std::string("laguerre")));
  EXPECT_EQ(w.bytes(), lines({"calvian", "local", "2", "116", "99", "104", "101", "98", "7", "5"}));
  EXPECT_EQ(linajeCode("estimated"), 1);
  EXPECT_EQ(linajeCode("specified"), 0);
  EXPECT_EQ(linajeCode("calculated"), 0);
  EXPECT_EQ(linajeCode("supplied"), 0);
  // The comparison is sensitive to case: with a capital S the word is not recognised and gets 1,
  // the same code as "estimated".
  EXPECT_EQ(linajeCode("Specified"), 1);
}

// Two points, the second without a height, serve as the base that the contour tests below alter.
ContourInputs tinInputs() {
  // The inputs read the caller's points, which outlive them here.
  static const std::vector<double> x{0, 10}, y{0, 5}, z{1, kNaN};
  ContourInputs in;
  in.tipo = "TIN";
  in.X = x;
  in.Y = y;
  in.Z = z;
  in.levels = {0, 0.1, 0.2};
  in.detail = 20;
  return in;
}

// Each list is preceded by its count: 2 for each coordinate, 3 for the levels. The detail, 20, has
// no count, and the last four zeros are the counts of empty hole lists.
TEST(CallWSRequest, TinWritesNoKrigingLinesAndEndsWithTheHoles) {
  EXPECT_EQ(callWSRequest(credentials, tinInputs()),
            lines({"calvian", "local", "TIN", "2",   "0",   "10", "2", "0", "5", "2", "1",
                   "NaN",     "3",     "0",   "0.1", "0.2", "20", "0", "0", "0", "0"}));
}

TEST(CallWSRequest, KrigingAddsTheVariogramWithThePolinCode) {
  ContourInputs in = tinInputs();
  in.tipo = "KRIGEADO";
  // An empty column still sends its count, a lone 0, so the lines after it keep their meaning.
  in.X = {};
  in.Y = {};
  in.Z = {};
  // The first column is a header whose second row holds the number of vertices that follow, here
  // 3. Each row travels as a list of four.
  in.dentro = {{1234, 0, 1, 0}, {3, 0, 0, 1}};
  in.variogram.Sill = 1.5;
  in.variogram.Rango = 100;
  in.variogram.modelo = 4;
  in.variogram.P = 1;
  in.variogram.Polin = std::string("hermite ");
  in.variogram.b = 0.25;
  // The variogram closes the request as sill, range, model, P, drift code, r and b. The r was left
  // unset and goes out as NaN, which holds its place before b.
  EXPECT_EQ(
      callWSRequest(credentials, in),
      lines({"calvian", "local", "KRIGEADO", "0", "0", "0",   "3",   "0", "0.1", "0.2", "20", "4",
             "1234",    "0",     "1",        "0", "4", "3",   "0",   "0", "1",   "0",   "0",  //
             "1.5",     "100",   "4",        "1", "2", "NaN", "0.25"}));
}

// After the three data columns come P, the drift code, the model, the sill and the range, then the
// call's last argument, r and b. A record without r and b sends 0 for both, where the contour
// request writes NaN for an unset r.
TEST(GotaRequest, FieldsInOrderWithPolinAsARealLineClosedByRAndB) {
  val::Value variograma = val::Value::structure();
  variograma.setField("Sill", 2.0);
  variograma.setField("Range", 50.0);
  variograma.setField("model", 5.0);
  variograma.setField("P", 0.0);
  variograma.setField("Polin", val::Value("monom   "));
  EXPECT_EQ(gotaRequest(credentials, {5}, {6}, {0, 1}, {0, 1}, {-kInf, 2}, variograma, -1),
            lines({"calvian", "local", "1", "5", "1", "6", "2", "0",  "1",  "2", "0", "1",
                   "2",       "-Inf",  "2", "0", "1", "5", "2", "50", "-1", "0", "0"}));
  variograma.setField("model", 7.0);
  variograma.setField("b", 1.14);
  variograma.setField("r", 0.5);
  EXPECT_EQ(gotaRequest(credentials, {5}, {6}, {0, 1}, {0, 1}, {-kInf, 2}, variograma, -1),
            lines({"calvian", "local", "1", "5", "1", "6", "2", "0",  "1",  "2",   "0",   "1",
                   "2",       "-Inf",  "2", "0", "1", "7", "2", "50", "-1", "0.5", "1.14"}));
  // Only 1 and 2 have programs of their own; the other values tried, a negative one among them,
  // fall back to tavrop-gota.
  for (auto [algoritmo, helper] : {std::pair{0.0, "tavrop-gota"},
                                   {1.0, "tavrop-gota1"},
                                   {2.0, "tavrop-gota2"},
                                   {3.0, "tavrop-gota"},
                                   {-1.0, "tavrop-gota"}})
    EXPECT_EQ(dropPathHelper(algoritmo), helper) << algoritmo;
}

// The variogram fields are left at their defaults, so the request built from this shows what is
// sent when none is given.
ProfileInputs referenceProfile() {
  ProfileInputs in;
  in.xcn = {0, 10};
  in.ycn = {0, 0};
  in.X = {1};
  in.Y = {2};
  in.Z = {3};
  in.tipo = 3;
  in.paso = 0.5;
  in.dentro = {{123456}, {0}};
  in.fuera = {{123456}, {0}};
  return in;
}

// The unset sill, range, model and P each go out as 1234. The unset drift is the text "1234",
// which names no family and so becomes the codes 49 to 52, and r and b follow as NaN.
TEST(CalculoPerfilesRequest, ReferenceProfileSendsTheTextPolinAsCharacterCodes) {
  EXPECT_EQ(calculoPerfilesRequest(credentials, referenceProfile()),
            lines({"calvian", "local", "2",  "0",      "10", "2",   "0",    "0",    "1",
                   "1",       "1",     "2",  "1",      "3",  "3",   "0.5",  "1",    "123456",
                   "1",       "0",     "1",  "123456", "1",  "0",   "1234", "1234", "1234",
                   "1234",    "49",    "50", "51",     "52", "NaN", "NaN"}));
}

TEST(CalculoPerfilesRequest, PolygonBlocksKeepTheirHeaderColumns) {
  ProfileInputs in = referenceProfile();
  // The header column's 4 counts the corners of the square that follows. Both rows keep that
  // column, so each goes out as a list of five and not four.
  in.dentro = {{123456, 0, 4, 4, 0}, {4, 0, 0, 4, 4}};
  in.tipo = 2;
  in.Sill = 2;
  in.Rango = 30;
  in.modelo = 5;
  in.P = 0;
  in.Polin = std::string("tcheb   ");
  in.r = 0;
  in.b = 1.14;
  EXPECT_EQ(calculoPerfilesRequest(credentials, in),
            lines({"calvian", "local", "2", "0",  "10", "2",   "0", "0",      "1",   "1",
                   "1",       "2",     "1", "3",  "2",  "0.5", "5", "123456", "0",   "4",
                   "4",       "0",     "5", "4",  "0",  "0",   "4", "4",      "1",   "123456",
                   "1",       "0",     "2", "30", "5",  "0",   "3", "0",      "1.14"}));
}

// The r and b are not set here, which is why the expected volume requests end with two NaN lines.
VolumeInputs volumeInputs() {
  VolumeInputs in;
  in.xcn = {0, 1};
  in.ycn = {2, 3};
  in.zcn = {4, 5};
  in.tipo = 2;
  in.XI = {};
  in.YI = {};
  in.order = 5;
  in.quadMethod = 1;
  in.quiereDesmontes = 1;
  in.detalle = 20;
  in.codigoReferencia = 0;
  in.NivelDeReferencia = 12.5;
  in.X = {0};
  in.Y = {0};
  in.Z = {0};
  in.Sill = 1.5;
  in.Rango = 100;
  in.modelo = 4;
  in.P = 0;
  in.Polin = std::string("tcheb   ");
  in.linaje = "estimated";
  return in;
}

// The mode is the third line, right after the credentials. The reference code is written before
// the level although the parameters come the other way round, and the 1 after the drift code 3
// stands for "estimated".
std::string volumeLines(const char* mode, const char* referenceLine, const char* codigo) {
  return lines({"calvian", "local", mode,          "2", "0", "1", "2",   "2",  "3",
                "2",       "4",     "5",           "2", "0", "0", "5",   "1",  "1",
                "20",      codigo,  referenceLine, "1", "0", "1", "0",   "1",  "0",
                "1.5",     "100",   "4",           "0", "3", "1", "NaN", "NaN"});
}

TEST(VolumeRequest, StandardWritesTheLevelAsARealAndAnEmptyLevelAsBrackets) {
  VolumeInputs in = volumeInputs();
  EXPECT_EQ(volumeRequest(VolumeMode::Standard, credentials, in), volumeLines("1", "12.5", "0"));
  in.codigoReferencia = 1;
  // With no level held, a standard request writes a pair of brackets, so the line is still there
  // and the later ones do not shift.
  in.NivelDeReferencia.reset();
  EXPECT_EQ(volumeRequest(VolumeMode::Standard, credentials, in), volumeLines("1", "[]", "1"));
}

TEST(VolumeRequest, AdvancedMarksASurfaceAndKeepsAFractionalLevelExact) {
  VolumeInputs in = volumeInputs();
  in.NivelDeReferencia = 100;
  EXPECT_EQ(volumeRequest(VolumeMode::Advanced, credentials, in), volumeLines("2", "100", "0"));
  // The level is written as a real. As an integer line it would come out as 1.234568e+03 and lose
  // its last decimals.
  in.NivelDeReferencia = 1234.5678;
  EXPECT_EQ(volumeRequest(VolumeMode::Advanced, credentials, in),
            volumeLines("2", "1234.5678", "0"));
  in.codigoReferencia = 1;
  // In advanced mode a missing level is written as 123412341234 instead of the brackets of
  // standard mode.
  in.NivelDeReferencia.reset();
  EXPECT_EQ(volumeRequest(VolumeMode::Advanced, credentials, in),
            volumeLines("2", "123412341234", "1"));
}

// The x list and the y list each carry their own count, and nothing follows the second one.
TEST(LineFitRequest, ThreePointsGiveTwoCountedLists) {
  EXPECT_EQ(lineFitRequest(credentials, {0, 1, 2}, {1, 3, 5}),
            lines({"calvian", "local", "3", "0", "1", "2", "3", "1", "3", "5"}));
}

// A survey's coordinates go out in blocks written side by side; the text is the one written value
// by value on any thread count, every value reading back to itself.
TEST(RequestLines, LongVectorsAreWrittenValueByValue) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> east(431000, 432000);
  std::vector<double> values;
  for (int i = 0; i < 250000; ++i) values.push_back(i % 1009 == 0 ? kNaN : east(random));
  // The special values are placed by hand far apart along the vector, so they are not all met in
  // its first stretch.
  values[7] = kInf, values[70001] = -kInf, values[131072] = -0.0, values[65536] = 1e-320;
  // The reference text is built in one sequential pass, which makes it independent of how the
  // writer divides the work.
  std::string want = "calvian\rlocal\r250000\r";
  for (double v : values) want += realLine(v) + "\r";
  for (unsigned threads : calvian::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const calvian::testing::ScopedThreadCount pool(threads);
    // The texts are compared inside EXPECT_TRUE, so a mismatch does not print several megabytes of
    // request.
    EXPECT_TRUE(RequestWriter(credentials).vector(values).bytes() == want);
  }
  // The step of 997 samples the vector and passes over index 65536, whose subnormal std::stod may
  // refuse as out of range.
  for (int i = 0; i < 250000; i += 997) {
    // NaN must be skipped since it never equals itself, even when it is read back correctly.
    if (std::isfinite(values[i])) {
      EXPECT_EQ(std::stod(realLine(values[i])), values[i]) << i;
    }
  }
}

// The chosen points go out from the choice's rows [x y z owner], each coordinate a column of the
// table: the request is, to the byte, the one of the same columns as lists, on any thread count,
// and a column's lines are those written value by value. The survey spans several blocks, with
// a duplicate, words for the missing and infinite values, a negative zero and a subnormal.
TEST(CallWSRequest, ColumnsOfTheChoicesRowsWriteTheRequestOfTheirLists) {
  std::mt19937_64 random(41);
  std::uniform_real_distribution<double> east(431000, 432000), north(4471000, 4473000),
      up(600, 700);
  // The fourth number of a row, the owner, must not reach the request. Owners start at 9.5
  // million, far from any coordinate, so a column read with the wrong stride would change the
  // text.
  std::vector<std::array<double, 4>> rows;
  for (int i = 0; i < 150001; ++i)
    rows.push_back({east(random), north(random), i % 997 == 0 ? kNaN : up(random), 9.5e6 + i});
  rows[3] = rows[2];
  rows[7][2] = kInf, rows[140000][2] = -kInf, rows[65536][0] = -0.0, rows[131071][1] = 1e-320;
  std::array<std::vector<double>, 3> lists;
  for (const auto& r : rows)
    for (std::size_t k = 0; k < 3; ++k) lists[k].push_back(r[k]);
  // Both inputs start equal and differ only in where X, Y and Z are read from. The columns look
  // into the rows themselves, so the rows must stay in place and unchanged until the last request
  // is written.
  ContourInputs fromRows = tinInputs(), fromLists = tinInputs();
  fromRows.X = val::StridedColumn::field(rows, 0), fromLists.X = lists[0];
  fromRows.Y = val::StridedColumn::field(rows, 1), fromLists.Y = lists[1];
  fromRows.Z = val::StridedColumn::field(rows, 2), fromLists.Z = lists[2];
  // This is the height column alone: its count, then one line per row.
  std::string want = "calvian\rlocal\r150001\r";
  for (const auto& r : rows) want += realLine(r[2]) + "\r";
  for (unsigned threads : calvian::testing::kThreadCounts) {
    SCOPED_TRACE(threads);
    const calvian::testing::ScopedThreadCount pool(threads);
    EXPECT_TRUE(callWSRequest(credentials, fromRows) == callWSRequest(credentials, fromLists));
    // The two requests compared above could be wrong in the same way, so one column is also
    // checked against the text built value by value.
    EXPECT_TRUE(RequestWriter(credentials).vector(fromRows.Z).bytes() == want);
  }
}

}  // namespace
}  // namespace calvian::remote::test
