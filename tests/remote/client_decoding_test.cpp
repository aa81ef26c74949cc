// Every answer shape of every client, through a scripted stand-in for its helper program.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "remote/calculo_perfiles_call_ws.h"
#include "remote/call_ws.h"
#include "remote/fit_call_ws.h"
#include "remote/gota_call_ws.h"
#include "remote/mlcv_call_ws.h"
#include "remote/volumenes_call_ws.h"
#include "remote_test_support.h"

namespace calvian::remote::test {
namespace {

using val::Value;
// The number an answer carries where a value is missing. The tests below expect NaN in its place
// once a client has read it.
constexpr double kNA = 123412341234;
const Credentials credentials;

// Names come in the order they are stored in the file, so the comparisons below also fix the order
// in which a client saves its variables.
std::vector<std::string> dumpNames(const fs::path& file) {
  std::vector<std::string> names;
  for (const auto& [name, value] : val::loadMat(file)) names.push_back(name);
  return names;
}

// NaN is unequal to itself, so these elements can't be checked with EXPECT_EQ on a number.
bool isNaNAt(const Value& v, std::size_t i) {
  return std::isnan(v.number(i));
}

// Each test scripts the answer of a helper by name, calls the client that runs it, and then checks
// the decoded fields. The sandbox also gathers the lines the client prints in `console` and shows
// whether it dumped its inputs.
class ClientDecoding : public ::testing::Test {
 protected:
  RemoteSandbox sandbox;

  // The inputs read these points, which outlive them.
  const std::vector<double> x{0, 10, 0}, y{0, 0, 10}, z{1, 2, 3};

  // Three points and two levels that stay the same in every test. Only `tipo` changes, and with it
  // the layout the client expects in the answer.
  ContourInputs contourInputs(const std::string& tipo) const {
    ContourInputs in;
    in.tipo = tipo;
    in.X = x;
    in.Y = y;
    in.Z = z;
    in.levels = {0, 1.5};
    return in;
  }
};

TEST_F(ClientDecoding, CallWSLayoutAGivesTheRowOrientedRecord) {
  // A block is its row count, its column count and then its values row by row: 2, 3 opens a cs of
  // two rows, {1.5, 0, 1} and {2, 0, 1}. The last block, 3 x 4, packs the whole grid: its corner 1
  // is `tipo`, the rest of its first row is ValoresX, the rest of its first column is ValoresY,
  // and what remains is ZI.
  sandbox.script("tavrop", okAnswer({2, 3, 1.5, 0,  1,  2,  0,   1,  // cs
                                     1, 1, 1.5,                      // cnivel
                                     3, 4, 1,   10, 20, 30, 100, 5, 6, 7, 200, 8, 9, 10}));
  const ContourAnswer a = callWS(credentials, contourInputs("TIN"));
  ASSERT_FALSE(a.failed());
  EXPECT_EQ(a.cs, rowsValue({{1.5, 0, 1}, {2, 0, 1}}));
  EXPECT_EQ(a.cnivel, Value(1.5));
  EXPECT_EQ(a.mdt.fieldNames(), (std::vector<std::string>{"ValoresX", "ValoresY", "ZI", "tipo"}));
  EXPECT_EQ(a.mdt.field("ValoresX"), rowsValue({{10, 20, 30}}));
  EXPECT_EQ(a.mdt.field("ValoresY"), rowsValue({{100}, {200}}));
  EXPECT_EQ(a.mdt.field("ZI"), rowsValue({{5, 6, 7}, {8, 9, 10}}));
  EXPECT_EQ(a.mdt.field("tipo"), Value(1.0));
  // This layout ends after the grid, so the fields that only the other layout fills stay empty.
  for (const Value* v : {&a.Csigma, &a.errlevel, &a.body, &a.heads, &a.markers})
    EXPECT_TRUE(v->isEmpty());
  // No block was empty, so nothing is printed and no dump is written.
  EXPECT_TRUE(sandbox.console.empty());
  EXPECT_FALSE(sandbox.dumped("callWS"));
}

TEST_F(ClientDecoding, CallWSEmptyBlocksPrintTheirLineAndDumpTheInputs) {
  // Read as blocks: cs is 0 x 0, cnivel is 1 x 2 with a missing value and 4, and mdt is 0 x 5. A
  // block with no rows counts as empty even when its column count is not zero.
  sandbox.script("tavrop", okAnswer({0, 0, 1, 2, kNA, 4, 0, 5}));
  const ContourAnswer a = callWS(credentials, contourInputs("CUBICO"));
  EXPECT_TRUE(a.cs.isEmpty());
  ASSERT_EQ(a.cnivel.numel(), 2u);
  EXPECT_TRUE(isNaNAt(a.cnivel, 0));
  EXPECT_EQ(a.cnivel.number(1), 4);
  EXPECT_TRUE(a.mdt.isEmpty());
  EXPECT_EQ(sandbox.console, (std::vector<std::string>{"Problemas con \"cs\" en callWS",
                                                       "Problemas con \"mdt\" en callWS"}));
  // The dump goes to the home folder and not to the exchange folder, as the last check of this
  // test confirms.
  const fs::path dump = sandbox.home() / "callWS.mat";
  EXPECT_EQ(dumpNames(dump),
            (std::vector<std::string>{"user", "key", "tipo", "X", "Y", "Z", "levels", "detail",
                                      "dentro", "fuera", "temporal"}));
  const Value temporal = *val::findVariable(val::loadMat(dump), "temporal");
  // `temporal` is the numeric answer as one column, all 8 numbers with the block sizes among them.
  // The fifth is the missing value, already turned to NaN when the dump was written.
  EXPECT_EQ(temporal.rows(), 8u);
  EXPECT_TRUE(isNaNAt(temporal, 4));
  EXPECT_EQ(val::findVariable(val::loadMat(dump), "X")->rows(), 3u);
  EXPECT_FALSE(sandbox.inExchange("callWS.mat"));
}

// The grid comes as flat runs after the counts mX = 2 and mY = 3, and each run is turned on
// reading. ZI is sent as 1, 2, 3 for x = 0 and 4, 5, 6 for x = 10, and becomes the rows {1, 4},
// {2, 5}, {3, 6}, one for each of y = 0, 5, 10.
TEST_F(ClientDecoding, CallWSLayoutBIsTurnedToOneRowPerY) {
  // Grids sent x-major: for x = 0 the values along y, then for x = 10.
  sandbox.script("tavrop",
                 {okAnswer({0,  0,                               // cs
                            1,  1,  7,                           // cnivel
                            1,  29, 2,   3,  0,  10,  0, 5, 10,  // mdt header, mX, mY, x, y
                            1,  2,  3,   4,  5,  6,              // ZI
                            11, 12, 13,  14, 15, 16,             // errZI
                            21, 22, 23,  24, 25, 26,             // slopeZI
                            31, 32, 33,  34, 35, kNA,            // AngleSlopeZI
                            2,  2,  0.5, 0,  1,  1,              // Csigma
                            1,  1,  0.5,                         // errlevel
                            2,  2,  0,   0,  1,  1,              // body
                            0,  0,                               // heads
                            0,  0})});                           // markers
  ContourInputs in = contourInputs("KRIGEADO");
  // The family is given by name here but saved as a number: the dump checked at the end holds 4
  // for "legendre".
  in.variogram.Polin = std::string("legendre");
  const ContourAnswer a = callWS(credentials, in);
  ASSERT_FALSE(a.failed());
  EXPECT_EQ(a.mdt.fieldNames(), (std::vector<std::string>{"ValoresX", "ValoresY", "ZI", "tipo",
                                                          "errZI", "slopeZI", "AngleSlopeZI"}));
  EXPECT_EQ(a.mdt.field("ValoresX"), rowsValue({{0, 10}}));
  EXPECT_EQ(a.mdt.field("ValoresY"), rowsValue({{0}, {5}, {10}}));
  EXPECT_EQ(a.mdt.field("ZI"), rowsValue({{1, 4}, {2, 5}, {3, 6}}));
  EXPECT_EQ(a.mdt.field("errZI"), rowsValue({{11, 14}, {12, 15}, {13, 16}}));
  EXPECT_EQ(a.mdt.field("slopeZI"), rowsValue({{21, 24}, {22, 25}, {23, 26}}));
  // The missing value is sent last, for the largest x and y, so it is element 5 of the 3 x 2
  // matrix after the turn too.
  EXPECT_TRUE(isNaNAt(a.mdt.field("AngleSlopeZI"), 5));
  EXPECT_EQ(a.mdt.field("tipo"), Value(2.0));
  EXPECT_EQ(a.Csigma, rowsValue({{0.5, 0}, {1, 1}}));
  EXPECT_EQ(a.errlevel, Value(0.5));
  // body is a record with the block under `values` and drawing attributes beside it. Its color is
  // an empty text, so its type is checked as well as its content.
  EXPECT_EQ(a.body.field("values"), rowsValue({{0, 0}, {1, 1}}));
  EXPECT_TRUE(a.body.field("color").isChar());
  EXPECT_EQ(a.body.field("color").str(), "");
  EXPECT_EQ(a.body.field("linespec").str(), "-");
  EXPECT_TRUE(a.heads.isEmpty());
  EXPECT_TRUE(a.markers.isEmpty());
  // The empty markers block is silent; heads and cs are reported.
  EXPECT_EQ(sandbox.console, (std::vector<std::string>{"Problemas con \"cs\" en callWS",
                                                       "Problemas con \"heads\" en callWS"}));
  const val::MatVariables dump = val::loadMat(sandbox.home() / "callWS.mat");
  EXPECT_EQ(*val::findVariable(dump, "Polin"), Value(4.0));
  EXPECT_EQ(dump.back().first, "temporal");
}

// An empty mdt is only its two zeros, with no counts or grids after them, so the reader must go
// straight on to Csigma. After 1, 1, 5 twice and 0, 0 come Csigma 9, errlevel 8, empty body and
// heads, and markers 1 x 2 with 3 and 4. A reader that still expected grids would take these for
// the wrong blocks.
TEST_F(ClientDecoding, CallWSKrigingWithAnEmptyGridGoesOnWithCsigma) {
  sandbox.script("tavrop",
                 okAnswer({1, 1, 5, 1, 1, 5, 0, 0, 1, 1, 9, 1, 1, 8, 0, 0, 0, 0, 1, 2, 3, 4}));
  const ContourAnswer a = callWS(credentials, contourInputs("KRIGEADO"));
  EXPECT_TRUE(a.mdt.isEmpty());
  EXPECT_EQ(a.Csigma, Value(9.0));
  EXPECT_EQ(a.errlevel, Value(8.0));
  EXPECT_TRUE(a.body.isEmpty());
  EXPECT_EQ(a.markers.field("values"), rowsValue({{3, 4}}));
}

TEST_F(ClientDecoding, CallWSTooShortAnAnswerIsAnErrorLineNamingTheHelper) {
  // The message text is set here, so the check below does not depend on the program's own wording.
  // The client puts the helper's name in {programa} and the cause in {motivo}.
  programState().TEXTOS.setField("ERRORAyudanteRespuestaIlegible",
                                 Value("{programa} answer unreadable: {motivo}"));
  // cs claims 2 x 2, four values, but only one number follows.
  sandbox.script("tavrop", okAnswer({2, 2, 1}));
  const ContourAnswer a = callWS(credentials, contourInputs("TIN"));
  ASSERT_TRUE(a.failed());
  // rfind with position 0 tests the start of the text only. The error line is returned in cs, so a
  // caller must ask failed() before using cs as a matrix.
  EXPECT_EQ(a.cs.str().rfind("error: tavrop answer unreadable: ", 0), 0u) << a.cs.str();
}

// Seven numbers fill the record: Sill, Range, model, P, Polin, r and b. Here b is missing and
// becomes NaN, and the extra 99 at the end goes into no field.
TEST_F(ClientDecoding, VariogramFitGivesTheRecordWithTheFamilyName) {
  sandbox.script("tavrop_mlcv", okAnswer({1.5, 100, 4, 0, 1, 0, kNA, 99}));
  const Value record = MLCV_remoto({0, 1, 2, 3}, {0, 1, 0, 1}, {1, 2, 3, 4}, {});
  ASSERT_TRUE(record.isStruct());
  EXPECT_EQ(record.fieldNames(),
            (std::vector<std::string>{"Sill", "Range", "model", "P", "Polin", "r", "b"}));
  EXPECT_EQ(record.field("Sill"), Value(1.5));
  EXPECT_EQ(record.field("Range"), Value(100.0));
  EXPECT_EQ(record.field("model"), Value(4.0));
  // Family 1 is replaced by its name, filled with blanks to eight characters. Code that compares
  // the name must allow for the blanks.
  EXPECT_EQ(record.field("Polin").str(), "monom   ");
  EXPECT_TRUE(isNaNAt(record.field("b"), 0));

  // A family number without a name, such as 7, is kept as a number, and a missing one becomes NaN.
  // Polin can therefore be text or a number.
  sandbox.script("tavrop_mlcv", okAnswer({1.5, 100, 4, 0, 7, 0, 0}));
  EXPECT_EQ(MLCV_remoto({0}, {0}, {0}, {4}).field("Polin"), Value(7.0));
  sandbox.script("tavrop_mlcv", okAnswer({1.5, 100, 4, 0, kNA, 0, 0}));
  EXPECT_TRUE(isNaNAt(MLCV_remoto({0}, {0}, {0}, {4}).field("Polin"), 0));
}

TEST_F(ClientDecoding, VariogramFitErrorLineComesBackWhole) {
  const std::string line = "error: all heights are equal: there is no variation";
  sandbox.script("tavrop_mlcv", line + "\n");
  // On failure the result is the error line as text instead of a record, so callers must look at
  // the type before asking for a field.
  const Value result = MLCV_remoto({0, 1}, {0, 1}, {1, 1}, {5});
  ASSERT_TRUE(result.isChar());
  EXPECT_EQ(result.str(), line);
  const VariogramFitAnswer a = mlcv_callWS(credentials, {0}, {0}, {0}, {5});
  EXPECT_TRUE(a.failed());
  // The lower-level client called directly marks the same failure through failed() and leaves the
  // other fields empty.
  for (const Value* v : {&a.Range, &a.model, &a.P, &a.Polin, &a.r, &a.b}) EXPECT_TRUE(v->isEmpty());
}

// The first block is only 0, 0, so the path starts at the third number: 2, 3 and then six values.
// The answer ends there, h stays empty, and the console names only "s".
TEST_F(ClientDecoding, DropPathWithAnEmptySummaryStillReadsThePath) {
  sandbox.script("tavrop-gota", okAnswer({0, 0, 2, 3, 1, 2, 3, 4, 5, 6}));
  val::Value variograma = val::Value::structure();
  variograma.setField("Sill", 1.0);
  const DropPathAnswer a =
      gota_callWS(credentials, {1}, {2}, {0, 1, 2}, {0, 1, 0}, {0, 1, 2}, variograma, 1, 0);
  EXPECT_TRUE(a.s.isEmpty());
  EXPECT_EQ(a.pp, rowsValue({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(a.h.isEmpty());
  EXPECT_EQ(sandbox.console, std::vector<std::string>{"Problemas con \"s\" en gota_callWS"});
  // Here `temporal` is not the last variable saved: `algoritmo` follows it.
  EXPECT_EQ(dumpNames(sandbox.home() / "gota_callWS.mat"),
            (std::vector<std::string>{"user", "key", "Xtest", "Ytest", "X", "Y", "Z", "variograma",
                                      "subeBaja", "temporal", "algoritmo"}));
}

TEST_F(ClientDecoding, ProfileStatusTableAndSizedEmptyBlocks) {
  const struct {
    std::vector<double> code;
    const char* text;
  } cases[] = {
      {{1, 1, 0}, "OK"},
      {{1, 1, 1}, "No hay suficientes datos en calculoPerfiles"},
      {{1, 1, 2}, "Error interno: tipo desconocido"},
      {{1, 1, 3}, "OK"},
      {{2}, "Error interno: tipo desconocido"},  // a lone code, as the helper writes it
      {{0, 0}, "OK"},
  };
  for (const auto& c : cases) {
    // The fixed part is news 1 x 3, newz 1 x 3 with a missing value in the middle, and sigmaNewz 0
    // x 3. The status follows from the table, as a 1 x 1 block, as a number without sizes, or as
    // an empty block, which reads as "OK".
    std::string answer = okAnswer({1, 3, 0, 5, 10, 1, 3, 1, kNA, 3, 0, 3});
    for (double v : c.code) answer += realLine(v) + "\n";
    sandbox.script("tavrop-perfiles", answer);
    const ProfileAnswer a = calculoPerfiles_callWS(credentials, ProfileInputs());
    EXPECT_EQ(a.errMSG, c.text);
    EXPECT_EQ(a.news, rowsValue({{0, 5, 10}}));
    EXPECT_TRUE(isNaNAt(a.newz, 1));
    // An empty block keeps the sizes it was sent with, so 0 x 3 still has three columns.
    EXPECT_EQ(a.sigmaNewz.rows(), 0u);
    EXPECT_EQ(a.sigmaNewz.cols(), 3u);
  }
  // The empty sigmaNewz causes neither a line nor a dump in this client, unlike empty blocks such
  // as cs in callWS.
  EXPECT_TRUE(sandbox.console.empty());
  EXPECT_FALSE(sandbox.dumped("calculoPerfiles_callWS"));
}

// The error line is put in both fields, so a caller that looks at either news or errMSG sees the
// failure.
TEST_F(ClientDecoding, ProfileErrorLineIsBothTheStationsAndTheMessage) {
  sandbox.script("tavrop-perfiles", "error: the step 0 is not a positive number\n");
  const ProfileAnswer a = calculoPerfiles_callWS(credentials, ProfileInputs());
  ASSERT_TRUE(a.failed());
  EXPECT_EQ(a.news.str(), "error: the step 0 is not a positive number");
  EXPECT_EQ(a.errMSG, a.news.str());
  EXPECT_TRUE(a.newz.isEmpty());
  EXPECT_TRUE(a.sigmaNewz.isEmpty());
}

// status 5, SingleVolEstimate [10 3], Vols empty, VolEstimate 2 x 3, stdVolEstimate empty,
// CSdesmontes empty.
const std::string volumeAnswer =
    okAnswer({5, 1, 2, 10, 3, 0, 3, 2, 3, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0});

TEST_F(ClientDecoding, StandardVolumeReportsAllButVols) {
  sandbox.script("tavrop-volumenes", volumeAnswer);
  VolumeInputs in;
  // Cut areas are not wanted, and the empty CSdesmontes then prints no line. The empty Vols prints
  // none here either, which leaves stdVolEstimate as the only one reported.
  in.quiereDesmontes = 0;
  const VolumeAnswer a = volumenes_estandar_callWS(credentials, in);
  // Status 5 gives a message but does not stop the reading: the blocks after it are decoded as
  // usual.
  EXPECT_EQ(a.errText, "(X,Y,Z) data values do not have the same number of elements");
  EXPECT_EQ(a.SingleVolEstimate, rowsValue({{10, 3}}));
  EXPECT_TRUE(a.Vols.isEmpty());
  EXPECT_EQ(a.VolEstimate, rowsValue({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(a.stdVolEstimate.isEmpty());
  EXPECT_TRUE(a.CSdesmontes.isEmpty());
  EXPECT_EQ(sandbox.console,
            std::vector<std::string>{"Problemas con stdVolEstimate en volumenes_estandar_callWS"});
  const std::vector<std::string> names =
      dumpNames(sandbox.home() / "volumenes_estandar_callWS.mat");
  // The variogram is saved as separate variables, Sill to linaje, and the answer comes last.
  EXPECT_EQ(names, (std::vector<std::string>{"user",
                                             "key",
                                             "xcn",
                                             "ycn",
                                             "zcn",
                                             "tipo",
                                             "XI",
                                             "YI",
                                             "order",
                                             "quadMethod",
                                             "quiereDesmontes",
                                             "detalle",
                                             "codigoReferencia",
                                             "NivelDeReferencia",
                                             "X",
                                             "Y",
                                             "Z",
                                             "Sill",
                                             "Rango",
                                             "modelo",
                                             "P",
                                             "Polin",
                                             "linaje",
                                             "temporal"}));
}

TEST_F(ClientDecoding, AdvancedVolumeReportsVolsAndWantedCutAreas) {
  sandbox.script("tavrop-volumenes", volumeAnswer);
  VolumeInputs in;
  // With cut areas wanted, the same answer yields three lines, in the order of the blocks: Vols
  // and CSdesmontes are now reported along with stdVolEstimate.
  in.quiereDesmontes = 1;
  const VolumeAnswer a = volumenes_avanzado_callWS(credentials, in);
  EXPECT_EQ(sandbox.console,
            (std::vector<std::string>{"Problemas con Vols en volumenes_avanzado_callWS",
                                      "Problemas con stdVolEstimate en volumenes_avanzado_callWS",
                                      "Problemas con CSdesmontes en volumenes_avanzado_callWS"}));
  EXPECT_TRUE(sandbox.dumped("volumenes_avanzado_callWS"));
}

TEST_F(ClientDecoding, VolumeStatusTableAndAnUnknownStatus) {
  for (double status = 1; status <= 10; ++status) {
    // After the status come a 1 x 1 SingleVolEstimate holding 1 and four empty blocks, enough for
    // the reader to reach the end of the answer.
    sandbox.script("tavrop-volumenes", okAnswer({status, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    const VolumeAnswer a = volumenes_estandar_callWS(credentials, VolumeInputs());
    // The expected text comes from the same table the client's status is checked against, so this
    // shows only that the two agree. The three literal texts below pin the wording itself.
    EXPECT_EQ(a.errText, *volumeStatusText(status));
  }
  EXPECT_EQ(*volumeStatusText(1), "No problem");
  EXPECT_EQ(*volumeStatusText(3), "interpMethod outside valid range: you specified  XXX");
  EXPECT_EQ(*volumeStatusText(10), "Data containing Inf or NaN cannot be tessellated.");

  // These lie just below and just above the table's range of 1 to 10, and the last is a missing
  // status. The result is an error line, and SingleVolEstimate stays empty although its 1 x 1
  // block was sent.
  for (double status : {0.0, 11.0, kNA}) {
    sandbox.script("tavrop-volumenes", okAnswer({status, 1, 1, 1}));
    const VolumeAnswer a = volumenes_avanzado_callWS(credentials, VolumeInputs());
    EXPECT_EQ(a.errText.rfind("error: unknown status ", 0), 0u) << a.errText;
    EXPECT_TRUE(a.SingleVolEstimate.isEmpty());
  }
}

TEST_F(ClientDecoding, LineFitsReportTheirEmptyBlocksAsTheirOwn) {
  // tls_data is 2 x 2, with rows {0, 2} and {1, 3}, and ABC is 0 x 0. The printed line and the
  // dump carry the name of this client.
  sandbox.script("tavrop-tls", okAnswer({2, 2, 0, 2, 1, 3, 0, 0}));
  const TlsAnswer tls = fit_tls_callWS(credentials, {0, 2}, {1, 3});
  EXPECT_EQ(tls.tls_data, rowsValue({{0, 2}, {1, 3}}));
  EXPECT_TRUE(tls.ABC.isEmpty());
  EXPECT_EQ(sandbox.console, std::vector<std::string>{"Problemas con \"ABC\" en fit_tls_callWS"});
  EXPECT_EQ(dumpNames(sandbox.home() / "fit_tls_callWS.mat"),
            (std::vector<std::string>{"user", "key", "X", "Y", "temporal"}));

  // Printed lines pile up in the sandbox, so the one from the first fit is removed before the next
  // client is checked.
  sandbox.console.clear();
  // The second block is empty here too, but this client returns only the first one and says
  // nothing about the other.
  sandbox.script("tavrop-mcd", okAnswer({2, 2, 0, 2, 1, 3, 0, 0}));
  EXPECT_EQ(fit_mcd_callWS(credentials, {0, 2}, {1, 3}), rowsValue({{0, 2}, {1, 3}}));
  EXPECT_TRUE(sandbox.console.empty());
  EXPECT_FALSE(sandbox.dumped("fit_mcd_callWS"));

  // Now the first block is the empty one, 0 x 2, and the second is filled. This call writes the
  // dump, so the check that there is none has to stand before it.
  sandbox.script("tavrop-mcd", okAnswer({0, 2, 1, 2, 5, 5}));
  EXPECT_TRUE(fit_mcd_callWS(credentials, {5}, {5}).isEmpty());
  EXPECT_EQ(sandbox.console,
            std::vector<std::string>{"Problemas con \"mcd_data\" en fit_mcd_callWS"});
  EXPECT_TRUE(sandbox.dumped("fit_mcd_callWS"));
}

}  // namespace
}  // namespace calvian::remote::test
