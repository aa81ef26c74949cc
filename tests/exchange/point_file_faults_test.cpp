#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "exchange/point_file.h"
#include "platform/graphics/app_data.h"
#include "shown_texts.h"
#include "user_program.h"

namespace calvian::exchange {
namespace {

using Kind = PointFileProblem::Kind;

// The same text as a UTF-16 editor saves it.
std::string utf16(std::string_view ascii, bool bigEndian, bool byteOrderMark) {
  std::string out;
  if (byteOrderMark) out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out += bigEndian ? '\0' : c;
    out += bigEndian ? c : '\0';
  }
  return out;
}

const char* const kSurvey = "P1,512096.836,6183420.127,822.81\nP2,512101.25,6183433.904,823.06\n";

// What a spreadsheet of a decimal-comma country writes for that survey.
const char* const kDecimalComma =
    "P1,512096,836,6183420,127,822,81\nP2,512101,25,6183433,904,823,06\n";
const char* const kQuoted =
    "\"P1\",\"512096.836\",\"6183420.127\",\"822.81\"\n\"P2\",\"512101.25\",\"6183433.904\","
    "\"823.06\"\n";

struct RefusedFile {
  const char* name;
  std::string bytes;
  Kind kind;
  std::size_t line;
  std::string text;
};

TEST(PointFileReader, RecognisesDecimalCommasUtf16AndQuotes) {
  const RefusedFile cases[] = {
      {"every number split", kDecimalComma, Kind::DecimalComma, 1,
       "P1,512096,836,6183420,127,822,81"},
      {"split numbers and tags, negative local coordinates",
       "7,-12,5,40,25,3,75,MURO\n8,-14,75,41,5,3,9,MURO\n", Kind::DecimalComma, 1,
       "7,-12,5,40,25,3,75,MURO"},
      // Whole values lose their comma, so the field count changes with the digits.
      {"field count changing with the digits",
       "P1,512096,6183420,822,BORDE\r\nP2,512101,25,6183433,9,823,06,BORDE\r\n", Kind::DecimalComma,
       2, "P2,512101,25,6183433,9,823,06,BORDE"},
      {"UTF-16 little endian", utf16(kSurvey, false, true), Kind::Utf16, 0, ""},
      {"UTF-16 big endian", utf16(kSurvey, true, true), Kind::Utf16, 0, ""},
      {"UTF-16 without byte order mark", utf16(kSurvey, false, false), Kind::Utf16, 0, ""},
      {"quoted fields", kQuoted, Kind::Quoted, 1, "\"512096.836\""},
      {"quoted fields with decimal commas", "\"P1\",\"512096,836\",\"6183420,127\",\"822,81\"\n",
       Kind::Quoted, 1, "\"512096,836\""},
      {"semicolons and decimal commas", "P1;512096,836;6183420,127;822,81\n",
       Kind::SemicolonDecimalComma, 1, "P1;512096,836;6183420,127;822,81"},
      {"a coordinate beyond 1e15", "P1,512096.836,6183420.127,822.81\nP2,-2e15,6183433.9,823.1\n",
       Kind::OutOfRange, 2, "-2e15"},
      {"a height beyond 1e15", "P1,512096.836,6183420.127,1.5e16\n", Kind::OutOfRange, 1, "1.5e16"},
      {"a quoted height further down", "P1,1.5,2.5,3\nP2,4.5,5.5,\"6\"\n", Kind::Quoted, 2,
       "\"6\""},
      // Whole numbers only, five of them after the identifier: two numeric codes, or numbers
      // written with a decimal comma, one of them whole; nothing tells which, and the refusal
      // says both.
      {"whole metres and two numeric codes",
       "100,512097,6183420,823,0,0\n101,512112,6183420,824,0,1\n", Kind::CommaOrCodes, 1,
       "100,512097,6183420,823,0,0"},
  };
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    const PointFileResult result = parsePointFile(c.bytes);
    ASSERT_TRUE(std::holds_alternative<PointFileProblem>(result));
    const PointFileProblem& p = std::get<PointFileProblem>(result);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.text, c.text);
  }
}

struct KeptFile {
  const char* name;
  const char* text;
  std::vector<std::string> ids;
  std::vector<double> first;
  std::vector<std::string> tags;
};

// Files that only look like the faulty ones read as they always did.
TEST(PointFileReader, WholeNumbersNumericCodesAndQuotedNamesStillRead) {
  const KeptFile cases[] = {
      {"whole coordinates and a numeric code",
       "1,100,200,15,3\n2,110,210,16,4\n",
       {"1", "2"},
       {100, 110},
       {"3", "4"}},
      {"numeric codes after decimal points",
       "1001,512096.836,6183420.127,822.81,12,7\n1002,512101.25,6183433.904,823.06,12,8\n",
       {"1001", "1002"},
       {512096.836, 512101.25},
       {"12", "12"}},
      {"a quoted identifier", "\"P1\",1.5,2,3\n", {"P1"}, {1.5}, {""}},
      // As Python's csv writer quotes every text.
      {"quoted texts, numbers without quotes",
       "\"P1\",512097.1,6183420.2,822.8,\"BM\"\r\n\"P 2\",512101.25,6183433.9,823.06,"
       "\"tree, \"\"oak\"\"\"\r\n",
       {"P1", "P 2"},
       {512097.1, 512101.25},
       {"BM", "tree \"oak\""}},
      {"the largest coordinate", "P1,1e15,-1e15,822.8\n", {"P1"}, {1e15}, {""}},
  };
  for (const KeptFile& c : cases) {
    SCOPED_TRACE(c.name);
    const PointFileResult result = parsePointFile(c.text);
    ASSERT_TRUE(std::holds_alternative<PointFileData>(result));
    const PointFileData& d = std::get<PointFileData>(result);
    EXPECT_EQ(d.ids.strings(), c.ids);
    EXPECT_EQ(d.first, c.first);
    EXPECT_EQ(d.tags.strings(), c.tags);
  }
  // A file with decimal points and a line of whole numbers one field longer: a number split at
  // a decimal comma, or a code; refused at that line.
  const PointFileResult mixed = parsePointFile("A,1.5,2,3\nB,1,5,2,3\n");
  ASSERT_TRUE(std::holds_alternative<PointFileProblem>(mixed));
  EXPECT_EQ(std::get<PointFileProblem>(mixed).kind, Kind::DecimalComma);
  EXPECT_EQ(std::get<PointFileProblem>(mixed).line, 2u);
}

// A point with its easting left out (written as 0) is read, and named with its line and its
// distance from the others; a bench mark three kilometres from the site is not.
TEST(PointFileReader, NamesAPointFarFromAllTheOthers) {
  std::string file;
  const double site[][3] = {
      {512096.836, 6183420.127, 822.81}, {512101.25, 6183433.904, 823.06},
      {512088.412, 6183441.5, 821.7},    {512110.07, 6183428.33, 824.115},
      {512131.9, 6183402.66, 825.4},     {512075.31, 6183466.02, 820.96},
      {512142.77, 6183459.18, 826.02},   {512119.05, 6183391.4, 824.7},
      {512068.6, 6183409.95, 821.33},    {512154.2, 6183437.71, 826.9},
  };
  int id = 1;
  for (const auto& p : site) {
    file += std::to_string(id++) + "," + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
            std::to_string(p[2]) + ",BORDE\n";
    if (id == 4) file += "\n";  // a blank line counts in the line numbers
  }
  file += "BM1,514980.5,6184270.25,851.02,BM\n";
  const PointFileResult kept = parsePointFile(file);
  ASSERT_TRUE(std::holds_alternative<PointFileData>(kept));
  EXPECT_TRUE(std::get<PointFileData>(kept).farPoints.empty());

  file += "12,0,6183437.16,823.38,BORDE\n";
  const PointFileResult result = parsePointFile(file);
  ASSERT_TRUE(std::holds_alternative<PointFileData>(result));
  const PointFileData& d = std::get<PointFileData>(result);
  EXPECT_EQ(d.size(), 12u);
  ASSERT_EQ(d.farPoints.size(), 1u);
  EXPECT_EQ(d.farPointCount, 1u);
  EXPECT_EQ(d.farPoints[0].line, 13u);
  EXPECT_EQ(d.farPoints[0].id, "12");
  EXPECT_NEAR(d.farPoints[0].distance, 512068.6, 1.0);
}

class PointFileFaults : public test::UserProgramTest {
 protected:
  std::set<hg::Handle> drawn() const {
    const hg::Handles h = hg::allChildren(ax());
    return {h.begin(), h.end()};
  }
  std::vector<std::string> layers() const { return hg::getappdata(fig(), "layers").cellTexts(); }
  // File › Import › Points of a file holding these bytes, answering the error dialog when one
  // shows; returns the texts it showed.
  std::string importRefused(const std::string& name, const std::string& bytes) {
    dialogs.chooseFile(home.write(name, bytes).string());
    std::string shown;
    user.in(hg::kRoot)
        .menu("importarDatos")
        .then("read the error", [&] { shown = test::shownTexts(); })
        .press("OKButton")
        .run();
    EXPECT_EQ(user.pending(), 0u);
    return shown;
  }
  // Whether a text shows, wherever the dialog wrapped its lines.
  static bool shows(const std::string& shown, const std::string& text) {
    const auto flat = [](std::string s) {
      std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
      return s;
    };
    return flat(shown).find(flat(text)) != std::string::npos;
  }
};

// A survey with codes imports; then each faulty file is refused with a message that names its
// fault, and the drawing, its layers and formats stay as they were.
TEST_F(PointFileFaults, EachFaultIsNamedAndTheDrawingIsKept) {
  const std::string survey =
      "1001,512096.836,6183420.127,822.81,BORDE\r\n1002,512101.25,6183433.904,823.06,EJE\r\n"
      "1003,512088.412,6183441.5,821.7,BORDE\r\n1004,512110.07,6183428.33,824.115,ARBOL\r\n"
      "1005,512096.836,6183420.127,822.9,BORDE\r\n";
  dialogs.chooseFile(home.write("levantamiento.csv", survey).string());
  menu("importarDatos");
  EXPECT_EQ(layers(), (std::vector<std::string>{"Layer 1", "ARBOL", "BORDE", "EJE"}));
  std::size_t pointCount = 0;
  for (hg::Handle h : hg::allChildren(ax()))
    if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1) ++pointCount;
  EXPECT_EQ(pointCount, 5u);
  const std::set<hg::Handle> before = drawn();
  const std::string formatX = programState().digitos.formatX;

  struct Fault {
    const char* file;
    std::string bytes;
    std::string detail;
  };
  const Fault faults[] = {
      {"coma.csv", kDecimalComma,
       "Line 1 (\"P1,512096,836,6183420,127,822,81\"): the numbers are written with a decimal "
       "comma"},
      {"unicode.txt", utf16(kSurvey, false, true), "The file is written in UTF-16"},
      {"comillas.csv", kQuoted,
       "Line 1: the field \"512096.836\" is written between quotes, and quotes are not read"},
      {"puntoycoma.csv", "P1;512096,836;6183420,127;822,81\n",
       "Line 1 (\"P1;512096,836;6183420,127;822,81\"): the fields are separated by semicolons and "
       "the numbers are written with a decimal comma"},
      {"lejos.csv", "P1,512096.836,6183420.127,822.81\nP2,1e16,6183433.9,823.1\n",
       "Line 2: 1e16 is beyond the largest coordinate or height"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.file);
    const std::string shown = importRefused(f.file, f.bytes);
    EXPECT_TRUE(shows(shown, "The point file has a wrong format: " + (home / f.file).string()))
        << shown;
    EXPECT_TRUE(shows(shown, f.detail)) << shown;
    EXPECT_EQ(shown.find("\"\""), std::string::npos) << shown;
    EXPECT_EQ(drawn(), before);
    EXPECT_EQ(layers(), (std::vector<std::string>{"Layer 1", "ARBOL", "BORDE", "EJE"}));
    EXPECT_EQ(programState().digitos.formatX, formatX);
  }
}

// A point whose easting was left out is imported with the others, and a warning names it.
TEST_F(PointFileFaults, AFarPointIsImportedAndNamed) {
  const std::string survey =
      "1001,512096.836,6183420.127,822.81,BORDE\n1002,512101.25,6183433.904,823.06,EJE\n"
      "1003,512088.412,6183441.5,821.7,BORDE\n1004,512110.07,6183428.33,824.115,ARBOL\n"
      "1005,512131.9,6183402.66,825.4,BORDE\n1006,0,6183466.02,820.96,EJE\n"
      "1007,512142.77,6183459.18,826.02,BORDE\n";
  dialogs.chooseFile(home.write("sin_este.csv", survey).string());
  std::string shown;
  user.in(hg::kRoot)
      .menu("importarDatos")
      .then("read the warning", [&] { shown = test::shownTexts(); })
      .press("OKButton")
      .run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(shows(shown,
                    "Line 6: the point 1006 lies 512088 m from the nearest of the other "
                    "points."))
      << shown;
  std::size_t pointCount = 0;
  for (hg::Handle h : hg::allChildren(ax()))
    if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1) ++pointCount;
  EXPECT_EQ(pointCount, 7u);
}

// Files whose lines read as points unlike the others, as a line that lost a coordinate reads:
// asked about with those lines named and the first of them shown; Cancel keeps the drawing as
// it was, the reading offered imports the file.
TEST_F(PointFileFaults, ADoubtfulLineIsNamedInTheQuestionAndNeverReadWithoutAWord) {
  struct Case {
    const char* what;
    const char* bytes;
    const char* lines;  // as the question names them
    const char* point;  // the first of them as it reads
    std::size_t points;
  };
  const Case cases[] = {
      // One line: its identifier last, or a line that lost a coordinate and kept its code.
      {"one line", "431234,4472123,812,P17\n", "Lines to check: 1.",
       "point P17, X 431234, Y 4472123", 1},
      {"one line, a coordinate lost", "1000,512096.84,822.81,BORDE\n", "Lines to check: 1.",
       "point BORDE, X 1000, Y 512096.84, height 822.81", 1},
      {"one line, a stray height and a code", "1000,2502,932,-,MURO\n", "Lines to check: 1.",
       "point -, X 1000, Y 2502, height 932, code MURO", 1},
      // The identifier after the height, numbers on the other lines: the line that lost its
      // easting reads its identifier as its height.
      {"identifier last, a coordinate lost",
       "605288.223,4655708.620,2077.30,1000,BORDE\n605297.4,4655720.25,2078.11,1001,EJE\n"
       "4655740.274,2066.03,1002,ARBOL\n",
       "Lines to check: 3.", "point ARBOL, X 4655740.274, Y 2066.030", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool cancel : {true, false}) {
      dialogs.chooseFile((home / "caso.tmt").string());
      menu("salvarComo");
      menu("nuevo");
      const std::set<hg::Handle> before = drawn();
      dialogs.chooseFile(home.write("puntos.csv", c.bytes).string());
      std::string shown;
      user.in(hg::kRoot)
          .menu("importarDatos")
          .then("read", [&] { shown = test::shownTexts(); })
          .pressLabelled(texto(cancel ? "Cancelar" : "BotonLecturaIdFinal"))
          .run();
      EXPECT_EQ(user.pending(), 0u);
      EXPECT_TRUE(shows(shown, c.lines)) << shown;
      EXPECT_TRUE(shows(shown, texto("LecturaPuntosUnica"))) << shown;
      EXPECT_TRUE(shows(shown, c.point)) << shown;
      std::size_t points = 0;
      for (hg::Handle h : hg::allChildren(ax()))
        if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1) ++points;
      EXPECT_EQ(points, cancel ? 0u : c.points);
      if (cancel) {
        EXPECT_EQ(drawn(), before);
      }
    }
  }
}

// Whole-metre coordinates and a whole-number fifth field: a code, or the decimals of a height
// written with a decimal comma. Where every line reads both ways the user is asked, the first
// point shown both ways and the code the default; where one reading alone fits every line it is
// taken; where none fits the file is refused with the line and the cause.
TEST_F(PointFileFaults, AFileThatReadsTwoWaysIsAskedAboutAndNeverGuessed) {
  enum class Asked { No, Code, DecimalComma, IdFirst, IdLast, Default };
  struct Case {
    const char* what;
    const char* bytes;
    const char* action;  // the menu row: XYZ or YXZ rows
    bool spanish;
    Asked asked;
    std::vector<double> x, y, z;  // what the drawing holds, in file order
    std::vector<std::string> layers;
    std::string refusal;  // the line and the cause, when the file is refused
  };
  const std::vector<std::string> none{"Layer 1"};
  const Case cases[] = {
      {"one-digit decimal-comma heights",
       "1,512097,6183420,822,8\n2,512104,6183431,823,7\n3,512090,6183440,821,1\n"
       "4,512111,6183427,824,4\n",
       "importarDatos",
       false,
       Asked::DecimalComma,
       {512097, 512104, 512090, 512111},
       {6183420, 6183431, 6183440, 6183427},
       {822.8, 823.7, 821.1, 824.4},
       none,
       ""},
      // A spreadsheet drops the zeros at the end of the decimals, and a whole height loses its
      // comma: or the third shot has no code. Asked, the first point the readings part at shown.
      {"varying-width decimal-comma heights, one whole",
       "1,512097,6183420,822,8\n2,512104,6183431,823,15\n3,512090,6183440,821\n"
       "4,512111,6183427,824,405\n",
       "importarDatos",
       false,
       Asked::DecimalComma,
       {512097, 512104, 512090, 512111},
       {6183420, 6183431, 6183440, 6183427},
       {822.8, 823.15, 821, 824.405},
       none,
       ""},
      {"YXZ rows, one-digit decimal-comma heights",
       "1,6183420,512097,822,8\n2,6183431,512104,823,7\n3,6183440,512090,821,1\n",
       "importarDatosYX",
       false,
       Asked::DecimalComma,
       {512097, 512104, 512090},
       {6183420, 6183431, 6183440},
       {822.8, 823.7, 821.1},
       none,
       ""},
      {"two-digit codes",
       "1,512097,6183420,823,10\n2,512104,6183431,824,12\n",
       "importarDatos",
       false,
       Asked::Code,
       {512097, 512104},
       {6183420, 6183431},
       {823, 824},
       {"Layer 1", "10", "12"},
       ""},
      {"zero-padded codes",
       "1,512097,6183420,823,01\n2,512104,6183431,824,02\n",
       "importarDatos",
       false,
       Asked::Default,
       {512097, 512104},
       {6183420, 6183431},
       {823, 824},
       {"Layer 1", "01", "02"},
       ""},
      {"three-digit codes, YXZ rows",
       "1,6183420,512097,823,100\n2,6183431,512104,824,101\n",
       "importarDatosYX",
       false,
       Asked::Code,
       {512097, 512104},
       {6183420, 6183431},
       {823, 824},
       {"Layer 1", "100", "101"},
       ""},
      {"Spanish, varying-width decimal-comma heights on every line",
       "1,512097,6183420,822,8\n2,512104,6183431,823,15\n3,512090,6183440,821,06\n",
       "importarDatos",
       true,
       Asked::DecimalComma,
       {512097, 512104, 512090},
       {6183420, 6183431, 6183440},
       {822.8, 823.15, 821.06},
       {"Capa 1"},
       ""},
      {"Spanish, codes",
       "1,512097,6183420,823,10\n2,512104,6183431,824,12\n",
       "importarDatos",
       true,
       Asked::Code,
       {512097, 512104},
       {6183420, 6183431},
       {823, 824},
       {"Capa 1", "10", "12"},
       ""},
      // The identifier after the height: with whole metres it may as well be first, and the
      // user is asked; with decimals no number that has them is an identifier, and the file is
      // read without a question.
      {"whole metres, identifier last",
       "512097,6183420,822,1\n512104,6183431,823,2\n",
       "importarDatos",
       false,
       Asked::IdLast,
       {512097, 512104},
       {6183420, 6183431},
       {822, 823},
       none,
       ""},
      {"Spanish, whole metres, identifier last, YXZ rows",
       "6183420,512097,822,1\n6183431,512104,823,2\n",
       "importarDatosYX",
       true,
       Asked::IdLast,
       {512097, 512104},
       {6183420, 6183431},
       {822, 823},
       {"Capa 1"},
       ""},
      {"decimals, identifier last, codes after it",
       "512097.5,6183420.25,822.81,P1,BORDE\n512104.25,6183431.5,823.06,P2,EJE\n",
       "importarDatos",
       false,
       Asked::No,
       {512097.5, 512104.25},
       {6183420.25, 6183431.5},
       {822.81, 823.06},
       {"Layer 1", "BORDE", "EJE"},
       ""},
      // A file of one line: nothing else weighs its line. Whole metres after a number may put
      // the identifier either side, and the user is asked; a number with decimals first rules
      // out the identifier there (a word where the height goes: see the doubtful lines).
      {"one line, whole metres",
       "1,512097,6183420,822\n",
       "importarDatos",
       false,
       Asked::IdFirst,
       {512097},
       {6183420},
       {822},
       none,
       ""},
      {"one line, decimals, identifier last",
       "512097.5,6183420.25,822.81,P1\n",
       "importarDatos",
       false,
       Asked::No,
       {512097.5},
       {6183420.25},
       {822.81},
       none,
       ""},
      // Decimal points: the fifth field can only be a code.
      {"codes after decimal-point heights",
       "1,512097.5,6183420.25,822.81,10\n2,512104.25,6183431.5,823.06,12\n",
       "importarDatos",
       false,
       Asked::No,
       {512097.5, 512104.25},
       {6183420.25, 6183431.5},
       {822.81, 823.06},
       {"Layer 1", "10", "12"},
       ""},
      // The first shot has no code (a comma at the end); the later ones carry theirs.
      {"an empty first code",
       "1,512096.836,6183420.127,822.81,\n2,512101.25,6183433.904,823.06,BORDE\n"
       "3,512088.412,6183441.5,821.7,EJE\n4,512110.07,6183428.33,824.115\n",
       "importarDatos",
       false,
       Asked::No,
       {512096.836, 512101.25, 512088.412, 512110.07},
       {6183420.127, 6183433.904, 6183441.5, 6183428.33},
       {822.81, 823.06, 821.7, 824.115},
       {"Layer 1", "BORDE", "EJE"},
       ""},
      // Line 2 holds a field too many for either reading of line 1; its five whole numbers and
      // the word after them are also the shape of numbers written with a decimal comma before an
      // identifier, and that is the cause named.
      {"neither reading",
       "1,512097,6183420,822,8\n2,512104,6183431,823,7,BORDE,X\n",
       "importarDatos",
       false,
       Asked::No,
       {},
       {},
       {},
       none,
       "Line 2 (\"2,512104,6183431,823,7,BORDE,X\"): the numbers are written with a decimal "
       "comma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the case's language.
    if (programState().valoresPorDefecto.field("Idioma").str() != (c.spanish ? "ES" : "EN")) {
      user.in(hg::kRoot).menu("setearIdioma").press(c.spanish ? "Btn2" : "Btn1").run();
    }
    // The last case's points saved away, and a new job.
    dialogs.chooseFile((home / "caso.tmt").string());
    menu("salvarComo");
    menu("nuevo");
    dialogs.chooseFile(home.write("puntos.csv", c.bytes).string());
    std::string shown;
    user.in(hg::kRoot).menu(c.action);
    if (c.asked != Asked::No || !c.refusal.empty())
      user.then("read", [&] { shown = test::shownTexts(); });
    switch (c.asked) {
      case Asked::Code:
        user.pressLabelled(texto("BotonLecturaCodigo"));
        break;
      case Asked::DecimalComma:
        user.pressLabelled(texto("BotonLecturaComa"));
        break;
      case Asked::IdFirst:
        user.pressLabelled(texto("BotonLecturaIdPrimero"));
        break;
      case Asked::IdLast:
        user.pressLabelled(texto("BotonLecturaIdFinal"));
        break;
      case Asked::Default:
        user.key("\r", "return");
        break;
      case Asked::No:
        if (!c.refusal.empty()) user.press("OKButton");
        break;
    }
    user.run();
    EXPECT_EQ(user.pending(), 0u);
    if (c.asked != Asked::No) {
      EXPECT_TRUE(shows(shown, texto("PREGUNTALecturaPuntos"))) << shown;
      // The first point both ways, as the file's columns give them.
      EXPECT_TRUE(shows(shown, "X 512097, Y 6183420")) << shown;
      const bool placeOnly = c.asked == Asked::IdFirst || c.asked == Asked::IdLast;
      EXPECT_TRUE(shows(shown, texto(placeOnly ? "BotonLecturaIdFinal" : "BotonLecturaComa")))
          << shown;
      // Where only the place of the identifier is in question, the other button says so.
      if (placeOnly) {
        EXPECT_TRUE(shows(shown, texto("BotonLecturaIdPrimero"))) << shown;
      }
    }
    if (!c.refusal.empty()) {
      EXPECT_TRUE(shows(shown, c.refusal)) << shown;
    }
    std::vector<double> x, y, z;
    for (hg::Handle h : hg::allChildren(ax())) {
      if (hg::typeOf(h) != hg::Type::Line || hg::xdataOf(h).size() != 1) continue;
      x.push_back(hg::xdataOf(h)[0]);
      y.push_back(hg::ydataOf(h)[0]);
      z.push_back(hg::zdataOf(h)[0]);
    }
    // The drawing lists its newest first.
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
    std::reverse(z.begin(), z.end());
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    ASSERT_EQ(z.size(), c.z.size());
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], c.z[i], 1e-9) << i;
    EXPECT_EQ(layers(), c.layers);
  }
}

}  // namespace
}  // namespace calvian::exchange
