/*
 * Checks that saveMat and loadMat agree with each other and with two outside implementations,
 * SciPy and matio. The sample values built at the top go through a save and a load and are
 * compared with identical(), while damaged files and failing saves go through expectErrorNaming,
 * which wants the path in the message. The save tests also look at the folder itself, since a
 * failed save must leave the earlier bytes and no stray files. Files written by SciPy, or through
 * matio directly, cover encodings and classes that a round trip alone would not show.
 */
#include "platform/value/mat_file.h"

#include <gtest/gtest.h>
#include <matio.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "platform/value/error.h"
#include "program_output.h"
#include "scratch_folder.h"

namespace calvian::val {
namespace {

namespace fs = std::filesystem;
using calvian::test::ScratchFolder;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A file that cannot be opened gives an empty string, not an error, so callers compare the result
// with content they know.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller goes on to load it.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Sorted because directory_iterator promises no order, which lets callers compare the result with
// a fixed list.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Sevenths mostly have no exact binary form, so they fill the whole mantissa and a loss of
// precision on the way would show. ramp(18), for example, runs from 0 to 17/7, with 1.0 at index
// 7.
std::vector<double> ramp(std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i) / 7.0;
  return v;
}

// The fields are deliberately out of alphabetical order, so a writer or reader that sorted them
// would be caught.
Value recordWithFieldOrder() {
  Value s = Value::structure();
  s.setField("zeta", Value(1.0));
  s.setField("alfa", Value("ñ"));
  s.setField("media", Value::row({1, 2}));
  return s;
}

// Grows from a default Value by appending, giving x = 0, 1, 2 and nombre = "a", "aa", "aaa". The
// texts differ in length so that elements mixed up or cut to a common size do not compare equal.
Value structArrayOfThree() {
  Value a;
  for (int i = 0; i < 3; ++i) {
    Value e = Value::structure();
    e.setField("x", Value(static_cast<double>(i)));
    e.setField("nombre", Value(std::string(static_cast<std::size_t>(i) + 1, 'a')));
    a.appendElement(e);
  }
  return a;
}

// A struct whose fields hold cells that hold structs and cells again, like a job file.
Value nestedStructOfCells() {
  Value inner = Value::structure();
  inner.setField("etiquetas", Value::cellOfTexts({"cota", "º", ""}));
  inner.setField("vacio", Value::cell(0, 0));
  Value outer = Value::structure();
  // The same struct is stored twice, once directly and once a cell deeper, and the last cell holds
  // an empty value.
  outer.setField("capas", Value::cellRow({inner, Value::cellRow({Value(1.0), inner}), Value()}));
  outer.setField("datos", Value::matrix(2, 2, {1, 2, 3, 4}));
  return outer;
}

// All the entries are saved into one file, so a new one needs a valid variable name not used
// before. Empty values come in several shapes, such as 0x0, 1x0 and 0x3, because the dimensions
// must survive even where there is no data.
std::vector<std::pair<std::string, Value>> everyKind() {
  return {
      {"scalar", Value(3.5)},
      {"row", Value::row({1, 2, 3})},
      {"column", Value::column({4, 5})},
      {"matrix", Value::matrix(2, 3, {1, 2, 3, 4, 5, 6})},
      {"icon", Value::array({2, 3, 3}, ramp(18))},
      {"specials", Value::row({kNaN, kInf, -kInf, -0.0, std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min() / 3, 0.1, 1e308})},
      {"emptyDouble", Value()},
      {"emptyRow", Value::array({1, 0}, {})},
      {"emptyColumns", Value::zeros(0, 3)},
      {"flag", Value::logical(true)},
      {"flags", Value::logicalMatrix(2, 2, {1, 0, 0, 1})},
      {"emptyLogical", Value::empty(Kind::Logical)},
      {"spanish", Value("Ángulo 45º, señal ñ, 3 €")},
      {"astral", Value("clave 𝄞")},
      {"block", Value::textRows({"uno", "cuatro", "ñ"})},
      {"emptyText", Value::empty(Kind::Char)},
      {"cells", Value::cellRow({Value(1.0), Value("dos"), Value::row({3, 4}), Value::cell(0, 0)})},
      {"cellBlock", Value::cell(2, 2)},
      {"emptyCell", Value::empty(Kind::Cell)},
      {"emptyCellRow", Value::cell(1, 0)},
      {"record", recordWithFieldOrder()},
      {"records", structArrayOfThree()},
      {"nested", nestedStructOfCells()},
      {"emptyRecords", Value::structArray(0, 0, {"x", "y"})},
      {"noFields", Value::structure()},
      {"emptyStruct", Value::empty(Kind::Struct)},
  };
}

// Passes only if the action throws an Error whose message contains the full path. Returning
// normally is recorded as a failure, and an exception of another type is not caught here, so it
// ends the test.
void expectErrorNaming(const std::function<void()>& action, const fs::path& file) {
  try {
    action();
    ADD_FAILURE() << "no error for " << file;
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

int run(const std::vector<std::string>& args) {
  return test::programStatus(args);
}

// Importing the module is the whole check: a missing interpreter or a missing scipy both have to
// come back as a status other than 0.
bool haveScipy() {
  return run({"/usr/bin/python3", "-c", "import scipy.io"}) == 0;
}

TEST(MatFile, RoundTripKeepsEveryKindExactly) {
  ScratchFolder folder;
  const MatVariables variables = everyKind();
  // Both passes use the same file name, so the compressed save also replaces the uncompressed file
  // of the first pass.
  for (MatCompression compression : {MatCompression::None, MatCompression::Zlib}) {
    const fs::path file = folder / "every.mat";
    saveMat(file, variables, compression);
    const MatVariables loaded = loadMat(file);
    // Has to be an ASSERT, since the loop below indexes loaded by the positions of variables.
    ASSERT_EQ(loaded.size(), variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) {
      SCOPED_TRACE(variables[i].first);
      EXPECT_EQ(loaded[i].first, variables[i].first);
      // The specials entry contains NaN, which == on doubles would reject, so identical() must
      // take NaN as equal to NaN.
      EXPECT_TRUE(loaded[i].second.identical(variables[i].second));
    }
  }
}

TEST(MatFile, StructFieldsKeepTheirOrder) {
  ScratchFolder folder;
  saveMat(folder / "r.mat", {{"r", recordWithFieldOrder()}});
  const Value r = loadMat(folder / "r.mat").at(0).second;
  EXPECT_EQ(r.fieldNames(), (std::vector<std::string>{"zeta", "alfa", "media"}));
  EXPECT_TRUE(r.field("alfa").isText("ñ"));
}

TEST(MatFile, LoadsNamedVariablesInTheOrderAskedAndSkipsMissingOnes) {
  ScratchFolder folder;
  saveMat(folder / "n.mat", {{"a", Value(1.0)}, {"b", Value("dos")}, {"c", Value::cell(1, 1)}});
  // The file holds a, b, c in that order. Asking for c, missing, a must give c and then a, with no
  // placeholder for the absent name.
  const MatVariables loaded = loadMat(folder / "n.mat", {"c", "missing", "a"});
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].first, "c");
  EXPECT_EQ(loaded[1].first, "a");
  ASSERT_NE(findVariable(loaded, "a"), nullptr);
  EXPECT_EQ(*findVariable(loaded, "a"), Value(1.0));
  // b is in the file but was not asked for, so it must not be in the result.
  EXPECT_EQ(findVariable(loaded, "b"), nullptr);
}

TEST(MatFile, MissingOrCorruptFileGivesAnErrorNamingTheFile) {
  ScratchFolder folder;
  saveMat(folder / "good.mat", {{"big", Value::row(ramp(1000))}, {"t", Value("texto")}});
  const std::string good = bytesOf(folder / "good.mat");
  // The header of a level-5 file takes bytes 0 to 127, so offset 128 is where the tag of the first
  // element begins.
  std::string badTag = good;
  badTag[128] = 99;  // the first element is neither a matrix nor compressed data
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty.mat", ""},
      {"text.mat", "this is not a MAT file, only some text\n"},
      {"truncated.mat", good.substr(0, good.size() / 2)},
      {"headerOnly.mat", good.substr(0, 128) + "\x0e\x00\x00\x00"},
      {"badTag.mat", badTag},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    writeBytes(folder / name, bytes);
    // name = name copies the structured binding into the lambda, as bindings could not be captured
    // directly before C++20.
    expectErrorNaming([&, name = name] { loadMat(folder / name); }, folder / name);
  }
  expectErrorNaming([&] { loadMat(folder / "missing.mat"); }, folder / "missing.mat");
  // A folder exists and on Linux can even be opened for reading, so it fails at a different point
  // from a missing file.
  fs::create_directory(folder / "folder.mat");
  expectErrorNaming([&] { loadMat(folder / "folder.mat"); }, folder / "folder.mat");
}

TEST(MatFile, FailedSaveLeavesTheOldFileByteIdentical) {
  ScratchFolder folder;
  const fs::path file = folder / "prefs.mat";
  saveMat(file, {{"old", Value("the previous preferences")}});
  const std::string before = bytesOf(file);
  // 200000 doubles are 1,600,000 bytes of data, far beyond the 65,536-byte limit set for the last
  // case.
  const MatVariables large = {{"big", Value::row(ramp(200000))}};

  const std::vector<std::pair<std::string, std::function<void()>>> failures = {
      {"invalid name",
       [&] {
         saveMat(file, {{"1x", Value(1.0)}});
       }},
      {"empty name",
       [&] {
         saveMat(file, {{"", Value(1.0)}});
       }},
      {"name given twice",
       [&] {
         saveMat(file, {{"a", Value(1.0)}, {"a", Value(2.0)}});
       }},
      {"write cut short",
       [&] {
         // A file size limit makes the write fail part-way, as a full disk would.
         rlimit old{};
         getrlimit(RLIMIT_FSIZE, &old);
         rlimit small = old;
         // Only the soft limit is lowered. The hard limit stays as it was, so the process may
         // raise the soft one again without privileges.
         small.rlim_cur = 64 * 1024;
         // By default SIGXFSZ kills the process when a write passes the limit. With the signal
         // ignored the write fails with EFBIG instead, and saveMat can report it.
         auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
         setrlimit(RLIMIT_FSIZE, &small);
         try {
           saveMat(file, large);
         } catch (...) {
           // Limit and handler belong to the whole process, so they are put back before the error
           // travels on; otherwise later tests would run under the 64 KiB limit.
           setrlimit(RLIMIT_FSIZE, &old);
           signal(SIGXFSZ, oldHandler);
           throw;
         }
         // Reached only if the save succeeds after all; expectErrorNaming then reports the missing
         // error.
         setrlimit(RLIMIT_FSIZE, &old);
         signal(SIGXFSZ, oldHandler);
       }},
  };
  for (const auto& [what, save] : failures) {
    SCOPED_TRACE(what);
    expectErrorNaming(save, file);
    // EXPECT_TRUE on the comparison keeps the binary contents of both files out of the failure
    // message.
    EXPECT_TRUE(bytesOf(file) == before);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"prefs.mat"});  // no temporaries
  }
}

TEST(MatFile, SavingOverAFolderOrIntoAFileFails) {
  ScratchFolder folder;
  fs::create_directory(folder / "taken.mat");
  // The file inside makes the folder non-empty and shows afterwards that the failed save did not
  // clear it.
  writeBytes(folder / "taken.mat" / "inside", "keep");
  expectErrorNaming(
      [&] {
        saveMat(folder / "taken.mat", {{"a", Value(1.0)}});
      },
      folder / "taken.mat");
  EXPECT_EQ(bytesOf(folder / "taken.mat" / "inside"), "keep");

  // Here the parent of the target is a regular file, so there is no folder in which a.mat could be
  // created.
  writeBytes(folder / "plain", "x");
  expectErrorNaming(
      [&] {
        saveMat(folder / "plain" / "a.mat", {{"a", Value(1.0)}});
      },
      folder / "plain" / "a.mat");
  // Neither failure may leave a temporary file beside the two entries made above.
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"plain", "taken.mat"}));
}

TEST(MatFile, SaveReplacesTheFileAndKeepsItsPermissions) {
  ScratchFolder folder;
  const fs::path file = folder / "p.mat";
  saveMat(file, {{"a", Value(1.0)}});
  // This is mode 0640. A new file under the common umask 022 gets 0644, so a replacement that did
  // not take over the old mode would be noticed.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  saveMat(file, {{"b", Value(2.0)}});
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const MatVariables loaded = loadMat(file);
  // The second save replaces the contents and does not merge them: a is gone and only b remains.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].first, "b");
}

TEST(MatFile, ScipyDecodesTheTextsWeWrite) {
  if (!haveScipy()) GTEST_SKIP() << "/usr/bin/python3 with scipy is not installed";
  ScratchFolder folder;
  saveMat(folder / "ours.mat", {{"texto", Value("Ángulo 45º, señal ñ, 3 €")},
                                {"bloque", Value::textRows({"ñu", "año 2º"})},
                                {"celdas", Value::cellRow({Value("º"), Value(1.0), Value("ü")})}});
  const fs::path out = folder / "texts.txt";
  // The script gets the MAT file and an output path, and the texts come back through that file, so
  // a status of 0 is needed before it is read.
  ASSERT_EQ(run({"/usr/bin/python3", std::string(CALVIAN_FIXTURES) + "/value/read_with_scipy.py",
                 (folder / "ours.mat").string(), out.string()}),
            0);
  // The shorter row of bloque is padded to the six characters of "año 2º", hence four spaces after
  // "ñu". Cells are numbered from 0, and celdas{1} has no line because it holds a number.
  EXPECT_EQ(bytesOf(out),
            "bloque=ñu    \n"
            "bloque=año 2º\n"
            "celdas{0}=º\n"
            "celdas{2}=ü\n"
            "texto=Ángulo 45º, señal ñ, 3 €\n");
}

TEST(MatFile, LoadsAFileWrittenByScipy) {
  const MatVariables v = loadMat(std::string(CALVIAN_FIXTURES) + "/value/scipy_written.mat");
  // Throws for an absent variable, so the test fails with its name instead of dereferencing null.
  // The reference points into v, which lives until the end of the test.
  const auto get = [&](const char* name) -> const Value& {
    const Value* p = findVariable(v, name);
    if (!p) throw Error(std::string("missing ") + name);
    return *p;
  };
  EXPECT_TRUE(get("texto").isText("Ángulo 45º"));
  EXPECT_TRUE(get("astral").isText("clave 𝄞"));
  // Dimensions count UTF-16 units: "clave " takes 6 and the clef, which lies outside the basic
  // plane, takes a surrogate pair, giving 8.
  EXPECT_EQ(get("astral").dims(), (Dims{1, 8}));
  EXPECT_EQ(get("bloque").textLines(), (std::vector<std::string>{"ab ", "cde"}));

  const Value& cells = get("celdas");
  ASSERT_TRUE(cells.isCell());
  EXPECT_EQ(cells.dims(), (Dims{1, 3}));
  EXPECT_TRUE(cells.cellAt(0).isText("ñandú"));
  EXPECT_EQ(cells.cellAt(1), Value::row({1, 2, 3}));
  EXPECT_TRUE(cells.cellAt(2).identical(Value::logicalMatrix(1, 2, {1, 0})));

  const Value& record = get("registro");
  EXPECT_EQ(record.fieldNames(), (std::vector<std::string>{"zeta", "alfa", "interior"}));
  EXPECT_EQ(record.field("zeta"), Value(1.0));
  EXPECT_TRUE(record.field("alfa").isText("ñ"));
  // The cell nested two structs down must equal the top-level one, so depth makes no difference to
  // how it is decoded.
  EXPECT_TRUE(record.field("interior").field("lista").identical(cells));

  const Value& points = get("puntos");
  ASSERT_TRUE(points.isStruct());
  EXPECT_EQ(points.dims(), (Dims{1, 2}));
  // Element indices start at 0, so 1 is the second and last point.
  EXPECT_TRUE(points.field("name", 1).isText("dos"));
  EXPECT_EQ(points.field("value", 1), Value::row({1, 2}));

  EXPECT_TRUE(get("logicos").identical(Value::logicalMatrix(2, 2, {1, 0, 0, 1})));
  // Integer classes load as doubles.
  EXPECT_TRUE(get("octetos").identical(Value::row({0, 128, 255})));
  // 2147483647 is the largest 32-bit signed integer, and a double holds it exactly.
  EXPECT_TRUE(get("enteros").identical(Value::column({-7, 2147483647})));
  EXPECT_TRUE(get("especiales")
                  .identical(Value::row(
                      {kNaN, kInf, -kInf, -0.0, std::numeric_limits<double>::denorm_min()})));
  EXPECT_EQ(get("cubo").dims(), (Dims{2, 2, 3}));
  // 2x2x3 makes 12 elements, so index 11 is the last one, in the final plane.
  EXPECT_EQ(get("cubo").number(11), 11.0);
  EXPECT_TRUE(get("vacio").identical(Value::zeros(0, 3)));
}

// The runtime itself stores characters as 16-bit codes (miUINT16), and old writers as bytes.
TEST(MatFile, LoadsTextsStoredAsSixteenBitCodesOrBytes) {
  ScratchFolder folder;
  const fs::path file = folder / "codes.mat";
  mat_t* mat = Mat_CreateVer(file.c_str(), nullptr, MAT_FT_MAT5);
  ASSERT_NE(mat, nullptr);
  std::uint16_t wide[] = {0xF1, 0xBA, 'a', 'b'};  // "ñº" over "ab": a 2x2 block, column-major
  std::uint8_t narrow[] = {'o', 'k'};
  std::size_t block[] = {2, 2}, row[] = {1, 2};
  // With 0 as the last argument matio copies the data, so Mat_VarFree below releases its own copy
  // and not these local arrays.
  matvar_t* a = Mat_VarCreate("wide", MAT_C_CHAR, MAT_T_UINT16, 2, block, wide, 0);
  matvar_t* b = Mat_VarCreate("narrow", MAT_C_CHAR, MAT_T_UINT8, 2, row, narrow, 0);
  EXPECT_EQ(Mat_VarWrite(mat, a, MAT_COMPRESSION_NONE), 0);
  // The second variable is compressed, so one file exercises both storage forms.
  EXPECT_EQ(Mat_VarWrite(mat, b, MAT_COMPRESSION_ZLIB), 0);
  Mat_VarFree(a);
  Mat_VarFree(b);
  // The file must be closed before loadMat opens it, so that everything written has reached it.
  Mat_Close(mat);

  const MatVariables v = loadMat(file);
  ASSERT_EQ(v.size(), 2u);
  // Characters fill the block by columns: ñ over º, then a over b. Read across, the rows are "ña"
  // and "ºb".
  EXPECT_EQ(v[0].second.textLines(), (std::vector<std::string>{"ña", "ºb"}));
  EXPECT_TRUE(v[1].second.isText("ok"));
}

}  // namespace
}  // namespace calvian::val
