// Every reading of a point file weighed over the whole file: files read wrong before, a seeded
// sample of generated files, the quick reader against the plain one, and the order of the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "exchange/point_file.h"
#include "point_file_generator.h"
#include "thread_counts.h"

namespace calvian::exchange {
namespace {

using Kind = PointFileProblem::Kind;

// Whole coordinates after a numeric identifier: the identifier may stand first or after the
// height, and the field after the height may be a code or a height's decimals.
const std::vector<PointReading> kEveryReading = {PointReading::DecimalPoint,
                                                 PointReading::DecimalComma, PointReading::IdLast,
                                                 PointReading::IdLastDecimalComma};

enum class Outcome { Read, Asked, Refused };

struct ReadingCase {
  const char* what;
  std::string text;
  Outcome outcome;
  // Read or asked: the heights and codes of the reading taken (asked: the decimal-point one),
  // and asked: the heights of the decimal-comma one.
  std::vector<double> heights;
  std::vector<std::string> codes;
  std::vector<double> commaHeights;
  // Refused: the kind, the line and the text named.
  Kind kind = Kind::NoPoints;
  std::size_t line = 0;
  std::string named;
  // Read or asked: the identifiers of the reading taken, when they are checked; asked: the
  // readings offered, in order, when not the decimal-point one and the decimal-comma one.
  std::vector<std::string> ids = {};
  std::vector<PointReading> offered = {PointReading::DecimalPoint, PointReading::DecimalComma};
  // Asked: the lines named as doubtful (a coordinate lost or a stray value may read so).
  std::vector<std::size_t> doubtful = {};
};

// One file of the table read as it says; a failure ends the check of that file only.
void checkReading(const ReadingCase& c) {
  const PointFileResult result = parsePointFile(c.text);
  if (c.outcome == Outcome::Refused) {
    ASSERT_TRUE(std::holds_alternative<PointFileProblem>(result));
    const PointFileProblem& p = std::get<PointFileProblem>(result);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.text, c.named);
    return;
  }
  ASSERT_TRUE(std::holds_alternative<PointFileData>(result));
  const PointFileData& d = std::get<PointFileData>(result);
  EXPECT_EQ(d.height, c.heights);
  EXPECT_EQ(d.tags.strings(), c.codes);
  if (!c.ids.empty()) {
    EXPECT_EQ(d.ids.strings(), c.ids);
  }
  EXPECT_EQ(d.asks(), c.outcome == Outcome::Asked);
  EXPECT_EQ(d.doubtfulLines, c.doubtful);
  if (c.outcome != Outcome::Asked) return;
  EXPECT_EQ(d.readings, c.offered);
  // One reading offered, with doubtful lines: the point of the first of them is shown (the
  // table's files have no blank line).
  if (c.offered.size() == 1) {
    ASSERT_FALSE(c.doubtful.empty());
    EXPECT_EQ(d.firstDifference, c.doubtful.front() - 1);
    return;
  }
  // The first point that not every reading reads alike is the one shown.
  std::size_t first = d.size();
  for (const PointReading r : c.offered) {
    const PointFileResult other = parsePointFile(c.text, r);
    ASSERT_TRUE(std::holds_alternative<PointFileData>(other));
    const PointFileData& o = std::get<PointFileData>(other);
    EXPECT_EQ(o.reading, r);
    std::size_t i = 0;
    while (i < d.size() && d.ids[i] == o.ids[i] && d.first[i] == o.first[i] &&
           d.second[i] == o.second[i] && d.height[i] == o.height[i] && d.tags[i] == o.tags[i])
      ++i;
    if (r != c.offered[0]) first = std::min(first, i);
    if (r != PointReading::DecimalComma || c.commaHeights.empty()) continue;
    ASSERT_EQ(o.height.size(), c.commaHeights.size());
    for (std::size_t k = 0; k < o.height.size(); ++k)
      EXPECT_NEAR(o.height[k], c.commaHeights[k], 1e-9);
  }
  EXPECT_EQ(d.firstDifference, first);
}

// Files that were read wrong without a word, and files refused without naming their cause.
TEST(PointFileReadings, EachFileIsReadOneWayAskedAboutOrRefusedAtALine) {
  const ReadingCase cases[] = {
      // A spreadsheet of a decimal-comma country drops ",0": one whole number among decimals
      // left the other lines reading as points of the wrong columns.
      {"decimal commas, one number whole",
       "P1,431234,567,4472123,456,812,345\nP2,431240,125,4472130,5,813\n"
       "P3,431251,75,4472119,75,811,95\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "P1,431234,567,4472123,456,812,345"},
      {"decimal commas, one number whole, text codes",
       "P1,431234,567,4472123,456,812,345,BORDE\nP2,431240,125,4472130,5,813,EJE\n"
       "P3,431251,75,4472119,75,811,95,BORDE\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "P1,431234,567,4472123,456,812,345,BORDE"},
      {"decimal commas, an easting written whole",
       "P1,431234,4472123,456,812,345\nP2,431240,125,4472130,5,813,25\n"
       "P3,431251,75,4472119,75,811,95\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "P1,431234,4472123,456,812,345"},
      // One shot without its code: codes with an empty one, or heights with a decimal comma.
      {"one code left out",
       "1,431234,4472123,812,10\n2,431240,4472130,813\n3,431251,4472119,811,12\n"
       "4,431262,4472140,814,31\n",
       Outcome::Asked,
       {812, 813, 811, 814},
       {"10", "", "12", "31"},
       {812.1, 813, 811.12, 814.31},
       Kind::NoPoints,
       0,
       "",
       {},
       kEveryReading,
       {2}},
      {"one code left empty",
       "1,431234,4472123,812,10\n2,431240,4472130,813,\n3,431251,4472119,811,12\n",
       Outcome::Asked,
       {812, 813, 811},
       {"10", "", "12"},
       {812.1, 813, 811.12},
       Kind::NoPoints,
       0,
       "",
       {},
       kEveryReading,
       {2}},
      {"decimal-comma coordinates, whole heights",
       "P1,431234,567,4472123,456,812\nP2,431240,125,4472130,5,813\n"
       "P3,431251,75,4472119,75,811\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "P1,431234,567,4472123,456,812"},
      {"one-digit values, one shot without its fifth field",
       "1,5,3,2,7\n2,4,6,1\n3,2,2,3,5\n",
       Outcome::Asked,
       {2, 1, 3},
       {"7", "", "5"},
       {2.7, 1, 3.5},
       Kind::NoPoints,
       0,
       "",
       {},
       kEveryReading,
       {2}},
      // The first line decides nothing: the short line first reads as the short line later.
      {"the code left out on the first line",
       "2,431240,4472130,813\n1,431234,4472123,812,10\n3,431251,4472119,811,12\n",
       Outcome::Asked,
       {813, 812, 811},
       {"", "10", "12"},
       {813, 812.1, 811.12},
       Kind::NoPoints,
       0,
       "",
       {},
       kEveryReading,
       {1}},
      {"codes with letters, one left out",
       "1,431234,4472123,812,A1\n2,431240,4472130,813\n3,431251,4472119,811,B2\n",
       Outcome::Asked,
       {812, 813, 811},
       {"A1", "", "B2"},
       {},
       Kind::NoPoints,
       0,
       "",
       {"1", "2", "3"},
       {PointReading::DecimalPoint, PointReading::IdLast, PointReading::IdLastDecimalComma},
       {2}},
      // The height of line 2 written whole, or its northing lost ("P2,1010,83,5,BORDE" reads
      // so): asked, the line named.
      {"heights with a decimal comma, codes after them",
       "P1,1000,2000,82,5,BORDE\nP2,1010,2000,83,BORDE\nP3,1020,2000,81,25,EJE\n",
       Outcome::Asked,
       {82.5, 83, 81.25},
       {"BORDE", "BORDE", "EJE"},
       {},
       Kind::NoPoints,
       0,
       "",
       {},
       {PointReading::DecimalComma},
       {2}},
      // With numeric identifiers the file reads in the other order too: line 1 is then five
      // whole numbers and a word, which may be numbers written with a decimal comma, two of them
      // split (1.1, 2000.82, 5 with identifier BORDE), and line 2 reads two ways (X 2, Y 1010,
      // height 2000 with identifier 83, or height 2000.83 with identifier BORDE).
      {"heights with a decimal comma, codes after them, numeric identifiers",
       "1,1000,2000,82,5,BORDE\n2,1010,2000,83,BORDE\n3,1020,2000,81,25,EJE\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "1,1000,2000,82,5,BORDE"},
      // A decimal height whose code was left out reads as a whole height and a code.
      {"heights with a decimal comma, numeric codes, one left out",
       "1,1000,2000,82,5,7\n2,1010,2000,83,4\n3,1020,2000,81,25,7\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "1,1000,2000,82,5,7"},
      {"heights with a decimal comma, text codes, one left out",
       "1,1000,2000,82,5,A\n2,1010,2000,83,4\n3,1020,2000,81,25,B\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "1,1000,2000,82,5,A"},
      {"tabs",
       "P1\t512096.836\t6183420.127\t822.81\nP2\t512101.25\t6183433.904\t823.06\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::Separator,
       1,
       "tab"},
      {"semicolons",
       "P1;512096.836;6183420.127;822.81\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::Separator,
       1,
       "semicolon"},
      {"spaces",
       "P1  512096.836 6183420.127   822.81 BORDE\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::Separator,
       1,
       "space"},
      {"a header line",
       "Point,X,Y,Z\nP1,512096.836,6183420.127,822.81\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::NotANumber,
       1,
       "X"},
      {"a tab-separated line among commas",
       "P1,512096.836,6183420.127,822.81\nP2\t512101.25\t6183433.904\t823.06\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::Separator,
       2,
       "tab"},
      // The identifier after the height, as GIS exports write it: no number with decimals is an
      // identifier, so only that reading takes the file.
      {"identifier last",
       "431234.567,4472123.25,812.34,17\n431240.125,4472130.5,813.06,18\n"
       "431251.75,4472119.75,811.95,19\n",
       Outcome::Read,
       {812.34, 813.06, 811.95},
       {"", "", ""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"17", "18", "19"}},
      {"identifier last, text codes after it",
       "431234.567,4472123.25,812.34,17,BORDE\n431240.125,4472130.5,813.06,18,EJE\n",
       Outcome::Read,
       {812.34, 813.06},
       {"BORDE", "EJE"},
       {},
       Kind::NoPoints,
       0,
       "",
       {"17", "18"}},
      // Whole metres: the identifier may stand first or last; the one whose identifiers count
      // up and whose heights are heights is offered first.
      {"whole metres, identifier last",
       "431240,4472123,812,17\n431234,4472130,813,18\n431251,4472119,811,19\n",
       Outcome::Asked,
       {812, 813, 811},
       {"", "", ""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"17", "18", "19"},
       {PointReading::IdLast, PointReading::DecimalPoint}},
      {"whole metres, identifier first",
       "1,431234,4472123,812\n2,431240,4472130,813\n3,431251,4472119,811\n",
       Outcome::Asked,
       {812, 813, 811},
       {"", "", ""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"1", "2", "3"},
       {PointReading::DecimalPoint, PointReading::IdLast}},
      // Decimals on both sides of the file: neither order reads every line.
      {"numbers with decimals where the identifier goes either way",
       "1.5,10.25,20.5,30.75\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::NumberAsIdentifier,
       1,
       "1.5"},
      // Whole heights after numeric identifiers, and a line that lost its northing: every line,
      // that one too, reads with the identifier after the height (the height as identifier, the
      // code as the identifier of the short line); the identifier first, whose identifiers
      // count up and whose heights are heights, names the line it leaves.
      {"whole heights, a northing lost",
       "1001,512096.84,6183420.13,822,BORDE\n1002,512101.25,6183433.90,823,EJE\n"
       "1003,512088.41,821,BORDE\n1004,512110.07,6183428.33,824,EJE\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::NotANumber,
       3,
       "BORDE"},
      // Decimal commas with the identifier after the height, heights whole: five whole numbers
      // and a word are two coordinates with decimals, a height and the identifier, or one height
      // with decimals, an identifier that is a number and a code. Every reading offered was
      // wrong, or the one that took the file was read without a word.
      {"decimal-comma coordinates, whole heights, identifier last",
       "4413072,33,472184,71,1040,P1\n4413335,55,472154,06,1037,P2\n"
       "4413264,3,472388,19,1062,P3\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::CommaOrCodes,
       1,
       "4413072,33,472184,71,1040,P1"},
      {"decimal-comma coordinates, whole heights, identifier last, codes",
       "277515,57,4617655,883,2064,P1,BORDE\n277342,449,4617369,108,2101,P2,EJE\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "277515,57,4617655,883,2064,P1,BORDE"},
      {"decimal-comma coordinates, identifier last, a coordinate written whole",
       "81,4649,872,-23,P4\n4965,206,5153,226,-9,P10\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       2,
       "4965,206,5153,226,-9,P10"},
      // A file of one line that the identifier first leaves at a word or a stray value where
      // its height goes: the identifier after the height, or a line that lost a coordinate and
      // kept its code, or a stray height; no other line tells. It was refused, an honest point
      // with its identifier last as well: the reading that takes it is offered, the line named.
      {"one line, a coordinate lost",
       "1000,4412102.8223,294424.4354,HTpK\n",
       Outcome::Asked,
       {294424.4354},
       {""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"HTpK"},
       {PointReading::IdLast},
       {1}},
      {"one line, a stray height and a code",
       "1000,348509.4,4096336.7,12a,BORDE\n",
       Outcome::Asked,
       {4096336.7},
       {"BORDE"},
       {},
       Kind::NoPoints,
       0,
       "",
       {"12a"},
       {PointReading::IdLast},
       {1}},
      {"one line, whole metres, identifier last",
       "431234,4472123,812,P17\n",
       Outcome::Asked,
       {812},
       {""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"P17"},
       {PointReading::IdLast},
       {1}},
      {"one line, whole metres, identifier last, a code",
       "431234,4472123,812,P17,BORDE\r\n",
       Outcome::Asked,
       {812},
       {"BORDE"},
       {},
       Kind::NoPoints,
       0,
       "",
       {"P17"},
       {PointReading::IdLast},
       {1}},
      // Two and three lines of the same shape weigh each other: the identifier after the height
      // is the one reading; with numeric identifiers both places read, and it is asked.
      {"two lines, whole metres, identifier last",
       "431234,4472123,812,P17\n431240,4472130,813,P18\n",
       Outcome::Read,
       {812, 813},
       {"", ""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"P17", "P18"}},
      {"three lines, whole metres, identifier last, codes",
       "431234,4472123,812,P17,BORDE\n431240,4472130,813,P18,EJE\n431251,4472119,811,P19,BORDE\n",
       Outcome::Read,
       {812, 813, 811},
       {"BORDE", "EJE", "BORDE"},
       {},
       Kind::NoPoints,
       0,
       "",
       {"P17", "P18", "P19"}},
      {"two lines, whole metres, numeric identifiers last",
       "431240,4472123,812,17\n431234,4472130,813,18\n",
       Outcome::Asked,
       {17, 18},
       {"", ""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"431240", "431234"},
       {PointReading::DecimalPoint, PointReading::IdLast}},
      // A header is no point: refused at it.
      {"a header, whole metres, identifier last",
       "X,Y,Z,Name\n431234,4472123,812,P17\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::NotANumber,
       1,
       "X"},
      // Numeric identifiers after the height and codes: a line that lost a coordinate reads its
      // identifier as its height and its code as its identifier, and was read without a word.
      {"identifier last, numeric, a coordinate lost",
       "605288.223,4655708.620,2077.30,1000,64422878786\n4655740.274,2066.03,1001,enIoP_ubk\n",
       Outcome::Asked,
       {2077.30, 1001},
       {"64422878786", ""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"1000", "enIoP_ubk"},
       {PointReading::IdLast},
       {2}},
      // Heights with a decimal comma: a line that lost a coordinate reads as one with a whole
      // height, its height taken for a coordinate; it was asked about without naming it.
      {"heights with a decimal comma, a coordinate lost",
       "P1,2840,2759,168,9\nP2,3498,137,7\nP3,2872,2755,163,4\n",
       Outcome::Asked,
       {168, 7, 163},
       {"9", "", "4"},
       {168.9, 7, 163.4},
       Kind::NoPoints,
       0,
       "",
       {},
       {PointReading::DecimalPoint, PointReading::DecimalComma},
       {2}},
      // With the identifier after the height, a line that lost a coordinate reads its numeric
      // identifier as a whole height and its code as its identifier.
      {"one line, identifier last, a coordinate lost",
       "4577509.5,779,1000,y\n",
       Outcome::Asked,
       {1000},
       {""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"y"},
       {PointReading::IdLast},
       {1}},
      {"one line, decimals first, identifier last",
       "431234.567,4472123.25,812.34,P17\n",
       Outcome::Read,
       {812.34},
       {""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"P17"}},
      {"one line, whole metres after a number",
       "1,431234,4472123,812\n",
       Outcome::Asked,
       {812},
       {""},
       {},
       Kind::NoPoints,
       0,
       "",
       {"1"},
       {PointReading::DecimalPoint, PointReading::IdLast},
       {1}},
      // Heights with a decimal comma and codes, one line with a field after its code: the
      // decimal-point reading of six fields took every line without a word, its heights cut at
      // the comma. The decimal-comma reading leaves the field unread and names the line.
      {"heights with a decimal comma, codes, a field after one code",
       "P1,4735,1305,36,1,Z\nP2,4736,1549,61,BORDE,x\nP3,5182,1655,77,3,EJE\n",
       Outcome::Asked,
       {36, 61, 77},
       {"1", "BORDE", "3"},
       {36.1, 61, 77.3},
       Kind::NoPoints,
       0,
       "",
       {},
       {PointReading::DecimalPoint, PointReading::DecimalComma},
       {2}},
      // Heights with a decimal comma and no codes, a word after one whole height: a code, or a
      // field more; the lines of one digit after the height read both ways. It was asked about
      // between codes and the identifier last, neither of which reads the heights.
      {"heights with a decimal comma, a word after one whole height",
       "1000,4625784,540603,607,9\n1001,4625619,539929,567,2\n1002,4625559,540470,610,x\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::DecimalComma,
       1,
       "1000,4625784,540603,607,9"},
      // The identifier after heights with a decimal comma, one height whole and a field after
      // its identifier: the identifier reads as the height's decimals and the field as the
      // identifier, which breaks the count of the others.
      {"identifier last, heights with a decimal comma, a field after one identifier",
       "3747,4347,66,2,1000\n3513,4901,67,6,1001\n3688,4964,60,1002,0\n3593,4911,54,1,1003\n",
       Outcome::Asked,
       {2, 6, 1002, 1},
       {"1000", "1001", "0", "1003"},
       {},
       Kind::NoPoints,
       0,
       "",
       {"3747", "3513", "3688", "3593"},
       kEveryReading,
       {3}},
      // Whole metres and two numeric codes: codes, or numbers written with a decimal comma, one
      // of them whole; the refusal says both.
      {"whole metres and two numeric codes",
       "1,431234,4472123,812,10,20\n2,431240,4472130,813,11,21\n",
       Outcome::Refused,
       {},
       {},
       {},
       Kind::CommaOrCodes,
       1,
       "1,431234,4472123,812,10,20"},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.what);
    checkReading(c);
  }
}

std::string verdictName(testing::Verdict v) {
  switch (v) {
    case testing::Verdict::ReadRight:
      return "read right";
    case testing::Verdict::Asked:
      return "asked";
    case testing::Verdict::Refused:
      return "refused";
    case testing::Verdict::Wrong:
      return "wrong";
  }
  return {};
}

// The seeded sample of generated files.
constexpr std::uint64_t kSampleFiles = 10000;

// Every writer puts every fault in, with the identifier first and after the height, within the
// sample (a GIS export always writes its header: its plain files are those with a header).
TEST(PointFileReadings, TheSampleHoldsEveryFaultOfEveryWriterInBothOrders) {
  using testing::FileFault;
  using testing::FileWriter;
  bool drawn[testing::kFileWriters][testing::kFileFaults][2] = {};
  for (std::uint64_t seed = 1; seed <= kSampleFiles; ++seed) {
    const testing::GeneratedFile file = testing::generatePointFile(seed);
    drawn[static_cast<int>(file.writer)][static_cast<int>(file.fault)][file.idLast] = true;
    // The fault is on a line of the file.
    if (file.fault != FileFault::None) {
      EXPECT_GE(file.faultLine, 1u) << "seed " << seed;
      EXPECT_LE(file.faultLine, file.lines) << "seed " << seed;
    }
  }
  for (int w = 0; w < testing::kFileWriters; ++w)
    for (int f = 0; f < testing::kFileFaults; ++f)
      for (int last = 0; last < 2; ++last) {
        if (static_cast<FileWriter>(w) == FileWriter::Gis &&
            static_cast<FileFault>(f) == FileFault::None)
          continue;
        EXPECT_TRUE(drawn[w][f][last])
            << "writer " << w << ", fault " << f << (last ? ", identifier last" : "");
      }
}

// Files written as instruments, spreadsheets and GIS exports write them, with faults put in: each
// is read exactly, asked about with the true reading among those offered (or, with no true
// reading, naming the faulty line), or refused at a line.
TEST(PointFileReadings, GeneratedFilesAreNeverReadWrongWithoutAWord) {
  std::size_t counts[4] = {0, 0, 0, 0}, idLast[4] = {0, 0, 0, 0};
  for (std::uint64_t seed = 1; seed <= kSampleFiles; ++seed) {
    const testing::GeneratedFile file = testing::generatePointFile(seed);
    const testing::Judgement j = testing::judgePointFile(file);
    ++counts[static_cast<int>(j.verdict)];
    if (file.how.find("identifier last") != std::string::npos)
      ++idLast[static_cast<int>(j.verdict)];
    EXPECT_NE(j.verdict, testing::Verdict::Wrong) << "seed " << seed << ": " << j.why << "\n"
                                                  << file.how << "\n"
                                                  << file.bytes;
  }
  // Every outcome is met in the sample.
  for (int v = 0; v < 3; ++v)
    EXPECT_GT(counts[v], 40u) << verdictName(static_cast<testing::Verdict>(v));
  // Files with the identifier after the height among them, read, asked about and refused.
  for (int v = 0; v < 3; ++v)
    EXPECT_GT(idLast[v], 10u) << "identifier last, "
                              << verdictName(static_cast<testing::Verdict>(v));
}

std::string outcomeOf(const PointFileResult& r) {
  if (const auto* p = std::get_if<PointFileProblem>(&r))
    return "refused " + std::to_string(static_cast<int>(p->kind)) + " at " +
           std::to_string(p->line) + " " + p->text;
  const PointFileData& d = std::get<PointFileData>(r);
  return d.asks() ? "asked" : "read";
}

// Files on which the quick reader once settled what the plain reading refuses: a text identifier
// rules out the identifier after the height on its own line only, and where that reading takes
// half the lines it is weighed.
TEST(PointFileReadings, TheQuickReaderWeighsTheIdentifierLastWhereHalfTheLinesAllowIt) {
  const char* files[] = {
      "p\xF1"
      "1,1.5e2,2.25E-1,-3,cota\xBA\r3,4,5,7\r",
      "P1,431234.5,4472123.25,812.3\n2,431240,4472130,813\n3,431251,4472119,811\n",
      "1,431234.5,4472123.25,812.30\n2,431240,4472130,813\nP3,431251.5,4472119.5,811\n",
      // Both places read every line; the one line read after a whole height is doubtful, as is
      // a whole height among decimal-comma heights, which the quick reader never reads.
      "1,431234.5,4472123,812\n",
      "1,431234.5,4472123.2,812\n2,431240.1,4472130.3,813\n3,431251.7,4472119.1,811\n"
      "4,431251.2,4472119.9,815\n",
  };
  const auto doubts = [](const PointFileResult& r) {
    const auto* d = std::get_if<PointFileData>(&r);
    return d ? d->doubtfulLines : std::vector<std::size_t>{};
  };
  for (const char* bytes : files) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(outcomeOf(parsePointFile(bytes)), outcomeOf(parsePointFileByEveryReading(bytes)));
    EXPECT_EQ(doubts(parsePointFile(bytes)), doubts(parsePointFileByEveryReading(bytes)));
  }
}

// Numeric identifiers and heights written whole: both places of the identifier read every line,
// and the quick reader settles the file as the plain one does, in short runs on several threads
// as in one piece: the two readings in the order offered, the first point they read apart, and
// each reading's points. The survey is irregular: identifiers counting up with a gap and a blank
// line, a shot repeated, a line without its code, negative heights; the identifiers after the
// height count up in the second file, which is then offered that way first; in the third, the
// first lines read alike both ways.
TEST(PointFileReadings, NumericIdentifiersAndWholeHeightsSettleQuicklyAsByEveryReading) {
  std::string first, last, alikeFirst;
  for (int k = -7; k < 80; k += 3)
    alikeFirst += std::to_string(k) + "," + std::to_string(k) + "," + std::to_string(k) + "," +
                  std::to_string(k) + (k == 5 ? "\n\n" : "\n");
  for (int i = 0; i < 300; ++i) {
    const double east = 512096.84 + 13.7 * std::sin(i * 0.37) + i * 0.41;
    const double north = 6183420.13 + 9.1 * std::cos(i * 0.23) - i * 0.17;
    const long height = std::lround(820 + 6 * std::sin(i * 0.05)) - (i % 50 == 7 ? 900 : 0);
    char line[160];
    std::snprintf(line, sizeof line, "%d,%.2f,%.2f,%ld%s\n", 1001 + i + (i > 120 ? 40 : 0), east,
                  north, height,
                  i % 17 == 3 ? ""
                  : i % 2     ? ",BORDE"
                              : ",\"EJE, 2\"");
    first += line;
    if (i == 200) first += line;
    std::snprintf(line, sizeof line, "%.0f,%.2f,%ld,%d,CERCO\n", east, north, height, 1 + i);
    last += line;
    if (i == 90) first += "\n";
  }
  alikeFirst += first;
  struct File {
    const char* what;
    const std::string& text;
    std::vector<PointReading> offered;
  };
  const File files[] = {
      {"identifiers first", first, {PointReading::DecimalPoint, PointReading::IdLast}},
      {"identifiers after the height", last, {PointReading::IdLast, PointReading::DecimalPoint}},
      {"the first lines alike both ways",
       alikeFirst,
       {PointReading::DecimalPoint, PointReading::IdLast}},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.what);
    for (const std::size_t runBytes : {std::size_t{1} << 20, std::size_t{300}, std::size_t{41}}) {
      setPointFileRunBytes(runBytes);
      for (unsigned threads : calvian::testing::kThreadCounts) {
        const calvian::testing::ScopedThreadCount pool(threads);
        SCOPED_TRACE("runs of " + std::to_string(runBytes) + ", threads " +
                     std::to_string(threads));
        for (const PointReading r :
             {PointReading::Either, PointReading::DecimalPoint, PointReading::IdLast}) {
          const PointFileResult q = parsePointFile(f.text, r);
          const PointFileResult p = parsePointFileByEveryReading(f.text, r);
          ASSERT_TRUE(std::holds_alternative<PointFileData>(q));
          ASSERT_TRUE(std::holds_alternative<PointFileData>(p));
          const PointFileData& qd = std::get<PointFileData>(q);
          const PointFileData& pd = std::get<PointFileData>(p);
          EXPECT_EQ(qd.readings, f.offered);
          EXPECT_EQ(qd.readings, pd.readings);
          EXPECT_EQ(qd.reading, pd.reading);
          EXPECT_EQ(qd.firstDifference, pd.firstDifference);
          EXPECT_EQ(qd.doubtfulLines, pd.doubtfulLines);
          EXPECT_TRUE(qd.ids == pd.ids);
          EXPECT_TRUE(qd.tags == pd.tags);
          EXPECT_EQ(qd.first, pd.first);
          EXPECT_EQ(qd.second, pd.second);
          EXPECT_EQ(qd.height, pd.height);
          EXPECT_EQ(qd.firstDecimals, pd.firstDecimals);
          EXPECT_EQ(qd.secondDecimals, pd.secondDecimals);
          EXPECT_EQ(qd.heightDecimals, pd.heightDecimals);
          EXPECT_EQ(qd.farPointCount, pd.farPointCount);
        }
      }
    }
  }
  setPointFileRunBytes(std::size_t{1} << 20);
}

// The quick reader gives what the plain reading of every line by every reading gives, point for
// point; and a file whose lines come in the other order is read, asked about or refused alike.
TEST(PointFileReadings, TheQuickReaderIsThePlainOneAndTheOrderOfLinesDecidesNothing) {
  for (std::uint64_t seed = 1; seed <= 1500; ++seed) {
    const testing::GeneratedFile file = testing::generatePointFile(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + file.how);
    const PointFileResult quick = parsePointFile(file.bytes);
    const PointFileResult plain = parsePointFileByEveryReading(file.bytes);
    ASSERT_EQ(outcomeOf(quick), outcomeOf(plain)) << file.bytes;
    // The file as read, and read again by each reading the import offers.
    std::vector<PointReading> asked = {PointReading::Either};
    if (const auto* p = std::get_if<PointFileData>(&plain); p && p->asks())
      asked.insert(asked.end(), p->readings.begin(), p->readings.end());
    for (const PointReading r : asked) {
      SCOPED_TRACE("reading " + std::to_string(static_cast<int>(r)));
      const PointFileResult q = parsePointFile(file.bytes, r);
      const PointFileResult p = parsePointFileByEveryReading(file.bytes, r);
      ASSERT_EQ(outcomeOf(q), outcomeOf(p)) << file.bytes;
      const auto* qd = std::get_if<PointFileData>(&q);
      if (!qd) continue;
      const PointFileData& pd = std::get<PointFileData>(p);
      EXPECT_TRUE(qd->ids == pd.ids);
      EXPECT_TRUE(qd->tags == pd.tags);
      EXPECT_EQ(qd->first, pd.first);
      EXPECT_EQ(qd->second, pd.second);
      EXPECT_EQ(qd->height, pd.height);
      EXPECT_EQ(qd->firstDecimals, pd.firstDecimals);
      EXPECT_EQ(qd->secondDecimals, pd.secondDecimals);
      EXPECT_EQ(qd->heightDecimals, pd.heightDecimals);
      EXPECT_EQ(qd->farPointCount, pd.farPointCount);
      EXPECT_EQ(qd->reading, pd.reading);
      EXPECT_EQ(qd->readings, pd.readings);
      EXPECT_EQ(qd->firstDifference, pd.firstDifference);
      EXPECT_EQ(qd->doubtfulLines, pd.doubtfulLines);
    }
    // The lines backwards (LF files without blank lines, so that line numbers map simply).
    // (and without a byte order mark, which belongs before the first line only).
    if (file.bytes.find_first_of("\r\xFF") != std::string::npos ||
        file.bytes.starts_with("\xEF\xBB\xBF") || file.bytes.find("\n\n") != std::string::npos)
      continue;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = file.bytes.find('\n'); at != std::string::npos;
         at = file.bytes.find('\n', start)) {
      lines.push_back(file.bytes.substr(start, at - start));
      start = at + 1;
    }
    if (start < file.bytes.size()) lines.push_back(file.bytes.substr(start));
    std::string backwards;
    for (auto l = lines.rbegin(); l != lines.rend(); ++l) backwards += *l + "\n";
    const PointFileResult reversed = parsePointFile(backwards);
    EXPECT_EQ(quick.index(), reversed.index()) << file.bytes;
    if (quick.index() == 0 && reversed.index() == 0) {
      // The same readings; which is offered first may follow the order of the identifiers.
      std::vector<PointReading> a = std::get<PointFileData>(quick).readings,
                                b = std::get<PointFileData>(reversed).readings;
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << file.bytes;
    }
  }
}

}  // namespace
}  // namespace calvian::exchange
