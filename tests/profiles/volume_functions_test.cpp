// The volume functions that work without the volume window: the reading of the helper's status,
// the cut areas drawn from an answer and their outline table, the rule and order steps, and the
// result tables and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "profiles/volume_calculation.h"
#include "profiles/volume_cut_areas.h"
#include "profiles/volume_files.h"
#include "profiles/volume_integration_rule.h"
#include "profiles/volume_results_output.h"
#include "remote/volumenes_call_ws.h"
#include "scratch_folder.h"
#include "selection_fixture.h"
#include "shown_texts.h"
#include "state/texts.h"
#include "state/volumes_state.h"

namespace calvian::profiles {
namespace {

using val::Value;

// Calls the volume functions directly on state that each test sets by hand, and checks what they
// return, draw, write or show in a message box. A function that opens a box blocks on it, so
// answerBox has to queue the reading and the OK before the call. Cut areas start as a matrix built
// by blocks, become patches through dibujoDesmontes, and reach exportarDesmontes only through
// volumesState().HDesmontes. The result tables likewise read their numbers and the kind of result
// from volumesState().
class VolumeFunctionsTest : public test::SelectionTest {
 protected:
  // What the next message box shows, then its OK.
  void answerBox(std::string& shown) {
    // This only queues the steps; they run when the tested call opens its box. The string is
    // captured by reference, so it must outlive that call. Line breaks become spaces so that a
    // message wrapped over several lines is still found as one text.
    user.then("look",
              [&shown] {
                shown = test::shownTexts();
                std::replace(shown.begin(), shown.end(), '\n', ' ');
              })
        .press("OKButton");
  }
  // A file that cannot be opened gives an empty string, so a missing export shows up as a failed
  // comparison.
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A contour-layout matrix from blocks of (x, y, z) vertices.
  static Value blocks(const std::vector<std::vector<std::array<double, 3>>>& bs) {
    std::vector<double> data;
    std::size_t cols = 0;
    for (const auto& b : bs) {
      // Each block opens with a header column holding its vertex count in the second row, followed
      // by one column per vertex. The data run column by column, so blocks of 4 and 6 vertices
      // give 5 + 7 = 12 columns.
      data.insert(data.end(), {0, static_cast<double>(b.size()), 0});
      for (const auto& v : b) data.insert(data.end(), v.begin(), v.end());
      cols += b.size() + 1;
    }
    return Value::matrix(3, cols, data);
  }
};

TEST_F(VolumeFunctionsTest, StatusTextsGiveTheirMessagesAndCodes) {
  const Value& T = programState().TEXTOS;
  const std::string variogram = "Variogram structure should be supplied for kriging calculations";
  struct Case {
    std::string errText;
    bool hasResults;
    int code;
    std::string shown;  // "" for no box
  };
  // The message and the code are matched differently. "Not enough points for integration" has
  // exactly 33 characters, so a trailing X is ignored, while the text one letter shorter matches
  // nothing and is shown as it came. The variogram status cut at 40 characters still finds its
  // message, but returns 1 because only the complete text counts as a success.
  std::vector<Case> cases = {
      {"No problem", true, 0, ""},
      {variogram, true, 0, texto("WARNlinajeEstimadoenVariograma")},
      // Without its results the same status is a failure.
      {variogram, false, 1, texto("WARNlinajeEstimadoenVariograma")},
      // The first 33 characters of a status name it; the rest of the text does not count.
      {variogram.substr(0, 40) + " and more", true, 1, texto("WARNlinajeEstimadoenVariograma")},
      {"Not enough points for integrationX", true, 1,
       texto("ERRORNoHaySuficientesPuntosParaIntegrar")},
      {"Not enough points for integratio", true, 1, "Not enough points for integratio"},
      {"error: the helper stopped", true, 1, "error: the helper stopped"},
      {"No problem at all", true, 1, "No problem at all"},
  };
  // Indexed by status - 1. The null entry belongs to status 1, which the loop below never looks
  // up.
  const char* keys[] = {nullptr,
                        "ERRORVectoresConDiferenteNumeroDeElementos",
                        "ERRORCodigoMetodoInterpolacionFueraDeRango",
                        "WARNlinajeEstimadoenVariograma",
                        "ERRORVectoresConDiferenteNumeroDeElementos",
                        "ERRORNoHaySuficientesPuntosParaIntegrar",
                        "ERRORLaRegionDeIntegracionEstaMalDefinida",
                        "ERRORVOLsuperficieDeReferencia",
                        "ERRORNoHaySuficientesPuntosParaTriangular",
                        "ERRORNoEsPosibleTriangularSiHayElevacionesConInfONaN"};
  // Status 4 is the variogram warning, which returns 0 when results came with it; the other eight
  // are failures.
  for (int status = 2; status <= 10; ++status)
    cases.push_back(
        {*remote::volumeStatusText(status), true, status == 4 ? 0 : 1, texto(keys[status - 1])});
  for (const Case& c : cases) {
    std::string shown;
    if (!c.shown.empty()) answerBox(shown);
    EXPECT_EQ(analizo_errores(c.errText, T, c.hasResults), c.code) << c.errText;
    // Steps still queued here would mean that the expected box never opened.
    EXPECT_EQ(user.pending(), 0u) << c.errText;
    if (!c.shown.empty()) {
      EXPECT_NE(shown.find(c.shown), std::string::npos) << c.errText;
    }
  }
  // An empty status is a failure shown as it is.
  std::string shown;
  answerBox(shown);
  EXPECT_EQ(analizo_errores("", T), 1);
}

TEST_F(VolumeFunctionsTest, CutAreasLieBehindTheDrawingInBlockOrder) {
  // Two objects drawn beforehand give the patches something to lie behind.
  const hg::Handle earlier = line({{1, 2}, {9, 3}});
  const hg::Handle before = line({{2, 5}, {8, 6}});
  const hg::Handles order = hg::children(ax());
  // The layer expected in the UserData of each patch further down.
  prefs().setField("layerDesmonte", Value(3.0));
  EXPECT_TRUE(dibujoDesmontes(Value()).empty());
  EXPECT_EQ(hg::children(ax()), order);

  const double X = X0, Y = Y0;
  const Value cs = blocks({{{X + 1.5, Y + 2.25, 100},
                            {X + 4.1, Y + 2.0, 110},
                            {X + 3.7, Y + 5.3, 104},
                            {X + 1.5, Y + 2.25, 100}},
                           {{X + 10, Y + 10, 7.5},
                            {X + 13, Y + 10.2, 7.5},
                            {X + 14, Y + 12, 7.5},
                            {X + 12.2, Y + 14.9, 7.5},
                            {X + 10.1, Y + 13, 7.5},
                            {X + 10, Y + 10, 7.5}}});
  ASSERT_EQ(cs.cols(), 12u);
  const hg::Handles p = dibujoDesmontes(cs);
  ASSERT_EQ(p.size(), 2u);
  const hg::Handles after = hg::children(ax());
  ASSERT_GE(after.size(), 4u);
  // Children are listed front to back, so the last entries lie furthest behind. The size check
  // above keeps these subtractions from wrapping below zero.
  EXPECT_EQ(after[after.size() - 2], p[0]);
  EXPECT_EQ(after[after.size() - 1], p[1]);
  EXPECT_EQ(std::vector<hg::Handle>(after.begin(), after.end() - 2), order);
  for (hg::Handle h : p) {
    EXPECT_EQ(hg::get(h, "Tag").str(), "desmonte");
    EXPECT_EQ(hg::get(h, "UserData").number(0), 3);
  }
  // The first outline has differing heights and is drawn 0.1 higher, so 100 becomes 100.1 and 110
  // becomes 110.1.
  const auto z0 = hg::zdataOf(p[0]);
  EXPECT_DOUBLE_EQ(z0[0], 100.1);
  EXPECT_DOUBLE_EQ(z0[1], 110.1);
  for (double z : hg::zdataOf(p[1])) EXPECT_EQ(z, 7.5);  // a level crest stays at its height
  // Index 2 is the block's third vertex, which shows that the header column was not taken for a
  // point.
  EXPECT_EQ(hg::xdataOf(p[1])[2], X + 14);

  // A matrix that is not made of whole blocks is refused before anything is drawn.
  for (const Value& bad :
       {Value::matrix(3, 4, {0, 5, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3}),  // runs past the end
        Value::matrix(3, 3, {0, 0, 0, 1, 2, 3, 1, 2, 3}),           // a count of 0
        Value::matrix(3, 3, {0, 1.5, 0, 1, 2, 3, 1, 2, 3}),         // not a whole count
        Value::matrix(2, 3, {0, 2, 1, 2, 1, 2})}) {                 // not three rows
    // Counted anew for each matrix, so that a partly drawn patch would be noticed.
    const std::size_t n = hg::children(ax()).size();
    std::string shown;
    answerBox(shown);
    EXPECT_TRUE(dibujoDesmontes(bad).empty());
    EXPECT_NE(shown.find(texto("ERRORDesmontesMalDefinidos")), std::string::npos);
    EXPECT_EQ(hg::children(ax()).size(), n);
  }
  (void)earlier, (void)before;
}

TEST_F(VolumeFunctionsTest, OutlineExportWritesEveryVertexAndNothingForADeletedPatch) {
  // Nine significant digits: the default stream precision of six would lose the decimals and most
  // of the metres.
  const double X = 456789.12, Y = 6123456.75;
  const Value cs = blocks({{{X, Y, 1}, {X + 1, Y, 1}, {X + 1, Y + 1, 1}, {X, Y, 1}},
                           {{X + 5, Y + 5, 2},
                            {X + 6, Y + 5, 2},
                            {NAN, Y + 6, 2},
                            {X + 5.5, Y + 7, 2},
                            {X + 5, Y + 6, 2},
                            {X + 5, Y + 5, 2}}});
  volumesState().HDesmontes = dibujoDesmontes(cs);
  test::ScratchFolder out;
  prefs().setField("DirectorioDatos", Value(out.path().string()));
  // Chosen without an extension; the export adds .csv.
  dialogs.chooseFile((out.path() / "cut").string());
  exportarDesmontes();
  ASSERT_EQ(dialogs.fileRequests().size(), 1u);
  EXPECT_EQ(dialogs.fileRequests()[0].request.folder, out.path().string());
  const std::string text = read(out.path() / "cut.csv");
  // 4 + 6 vertices, each line ended by a line break, the last included. The NaN abscissa is
  // written as 99999 beside its own ordinate, Y + 6 = 6123462.75.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
  EXPECT_EQ(text.substr(0, text.find('\n')), "456789.12,6123456.75");
  EXPECT_NE(text.find("\n99999,6123462.75\n"), std::string::npos) << text;
  EXPECT_NE(status().find((out.path() / "cut.csv").string()), std::string::npos);

  // The first patch still exists, yet one deleted handle is enough to stop the whole export.
  hg::deleteObject(volumesState().HDesmontes[1]);
  exportarDesmontes();  // no dialog is asked for
  EXPECT_EQ(dialogs.fileRequests().size(), 1u);
}

TEST_F(VolumeFunctionsTest, TableFileNamesKeepAnExtensionWrittenAnywhere) {
  // The extension is recognised in either case and anywhere in the name; otherwise it is appended,
  // never swapped for the existing one.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Result.WK1", "wk1", "Result.WK1"}, {"table.txt", "wk1", "table.txt.wk1"},
      {"a.wk1.bak", "wk1", "a.wk1.bak"},   {"cut", "csv", "cut.csv"},
      {"CUT.Csv", "csv", "CUT.Csv"},       {"x.csv.old", "csv", "x.csv.old"}};
  for (const auto& [name, ext, expected] : cases)
    EXPECT_EQ(withTableExtension(name, ext), expected) << name;
}

TEST_F(VolumeFunctionsTest, OrdersStepThroughTheTableAndStopAtItsEnds) {
  // The orders are 1, 2, 5 and 7. A value between them moves to the nearest one in the direction
  // of the step, so 3 goes up to 5 and down to 2; a value outside, such as 12, lands on the nearer
  // end.
  const double up[][2] = {{1, 2}, {2, 5}, {5, 7}, {7, 7}, {3, 5}, {0, 1}, {12, 7}};
  for (const auto& [from, to] : up) EXPECT_EQ(higherOrder(from), to) << from;
  const double down[][2] = {{7, 5}, {5, 2}, {2, 1}, {1, 1}, {3, 2}, {12, 7}, {0.5, 1}};
  for (const auto& [from, to] : down) EXPECT_EQ(lowerOrder(from), to) << from;
}

TEST_F(VolumeFunctionsTest, ResultTablesAndTextsFollowTheKindOfResult) {
  VolumesState& v = volumesState();
  v.tipo = "estandar";
  v.SingleVolEstimate = Value::row({1234.5, 678.25});
  v.quiereDesmontes = 0;
  EXPECT_EQ(resultTable().rows(), 1u);
  EXPECT_EQ(resultTable().number(0, 0), 1234.5);
  v.quiereDesmontes = 1;
  const Value two = resultTable();
  ASSERT_EQ(two.rows(), 2u);
  ASSERT_EQ(two.cols(), 1u);
  EXPECT_EQ(two.number(1, 0), 678.25);

  v.tipo = "avanzado";
  // Stored by columns: lower bound, estimate, upper bound. The volume row is therefore 95.4, 100,
  // 103.6 and the cut row 40, 50, 60.
  v.VolEstimate = Value::matrix(2, 3, {95.4, 40, 100, 50, 103.6, 60});
  v.stdVolEstimate = Value::matrix(2, 3, {2.3, 5, 2.3, 5, 2.3, 5});
  v.quiereDesmontes = 0;  // four rows whatever the cut
  const Value four = resultTable();
  ASSERT_EQ(four.rows(), 4u);
  ASSERT_EQ(four.cols(), 3u);
  // Each estimate is followed by its bounds as signed differences, then by a row with its
  // deviation padded with zeros.
  const double expected[4][3] = {
      {100, 95.4 - 100, 103.6 - 100}, {2.3, 0, 0}, {50, -10, 10}, {5, 0, 0}};
  for (std::size_t r = 0; r < 4; ++r)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(four.number(r, c), expected[r][c]);

  // The differences -4.6 and 3.6 are shown as whole numbers. The next case has -2.5 and 2.5, which
  // become -3 and 3: halves round away from zero.
  EXPECT_EQ(intervalLine(v.VolEstimate, 0), "+ " + texto("AlgoComprendidoEntre") + "[-5, 4]");
  EXPECT_EQ(intervalLine(Value::matrix(1, 3, {7.5, 10, 12.5}), 0),
            "+ " + texto("AlgoComprendidoEntre") + "[-3, 3]");
  EXPECT_EQ(valueLine("Volumen", 1234.5), texto("Volumen") + " = 1234.5 m\u00b3");
}

}  // namespace
}  // namespace calvian::profiles
