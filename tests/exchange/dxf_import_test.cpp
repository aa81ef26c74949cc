#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "exchange/dxf_line_work.h"
#include "exchange/import_actions.h"
#include "exchange_test.h"
#include "platform/graphics/typed_access.h"

namespace calvian::exchange {
namespace {

using test::ExchangeTest;
using V = std::vector<double>;

const std::string kFixture = std::string(CALVIAN_FIXTURES) + "/exchange/line_work.dxf";

// Group pairs as a DXF text, codes right-aligned in three characters.
std::string dxf(const std::vector<std::pair<int, std::string>>& groups, const char* eol = "\n") {
  std::string text;
  for (const auto& [code, value] : groups) {
    std::string c = std::to_string(code);
    text += std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') + c + eol + value + eol;
  }
  return text;
}

TEST(DxfLineWork, ReadsLinesPolylinesAndClosedFlagsOfTheEntitiesSectionOnly) {
  const DxfLineWork work = readDxfLineWork(test::readFile(kFixture));
  ASSERT_TRUE(work.readable);
  EXPECT_TRUE(work.skipped.empty());
  ASSERT_EQ(work.polylines.size(), 4u);  // no CIRCLE, no entity of the block definition
  EXPECT_EQ(work.notRead, (std::map<std::string, std::size_t>{{"CIRCLE", 1}}));

  // A LINE starting at the origin keeps its start.
  EXPECT_EQ(work.polylines[0].type, "LINE");
  EXPECT_EQ(work.polylines[0].x, (V{0, 100}));
  EXPECT_EQ(work.polylines[0].y, (V{0, 50}));
  EXPECT_EQ(work.polylines[0].z, (V{0, 12.5}));
  // A closed LWPOLYLINE gets its first vertex again; its arc is read as its chord, and marked.
  EXPECT_EQ(work.polylines[1].x, (V{10, 50, 50, 10, 10}));
  EXPECT_EQ(work.polylines[1].y, (V{10, 10, 50, 50, 10}));
  EXPECT_EQ(work.polylines[1].z, (V{0, 0, 0, 0, 0}));
  EXPECT_TRUE(work.polylines[1].bulges);
  EXPECT_FALSE(work.polylines[0].bulges);
  // A 2-D POLYLINE: its vertices at the header's elevation, no vertex at the origin.
  EXPECT_EQ(work.polylines[2].x, (V{41, 43, 45}));
  EXPECT_EQ(work.polylines[2].y, (V{2, 4, 1}));
  EXPECT_EQ(work.polylines[2].z, (V{250, 250, 250}));
}

TEST(DxfLineWork, ThreeDPolylinesElevationsAndSmallDrawingsAreKept) {
  const std::string text =
      dxf({{0, "SECTION"}, {2, "ENTITIES"},   {0, "POLYLINE"}, {66, "1"},   {70, "9"},
           {0, "VERTEX"},  {10, "1"},         {20, "1"},       {30, "5"},   {70, "32"},
           {0, "VERTEX"},  {10, "2"},         {20, "1"},       {30, "6"},   {70, "32"},
           {0, "SEQEND"},  {0, "LWPOLYLINE"}, {90, "2"},       {70, "0"},   {38, "120.5"},
           {10, "0.5"},    {20, "0.5"},       {10, "1.5"},     {20, "0.5"}, {0, "ENDSEC"},
           {0, "EOF"}});
  const DxfLineWork work = readDxfLineWork(text);
  ASSERT_EQ(work.polylines.size(), 2u);
  EXPECT_EQ(work.polylines[0].x, (V{1, 2, 1}));  // closed 3-D polyline
  EXPECT_EQ(work.polylines[0].z, (V{5, 6, 5}));
  EXPECT_EQ(work.polylines[1].z, (V{120.5, 120.5}));  // contour line keeps its height
}

// A 2-D entity holds the coordinates of its own plane: seen from below (extrusion (0, 0, -1), as
// a drawing made in a mirrored view writes it) x and z change sign; a 3-D polyline and a LINE
// are in world coordinates whatever their extrusion.
TEST(DxfLineWork, TwoDEntitiesOfAnotherPlaneAreReadInWorldCoordinates) {
  const std::string text =
      dxf({{0, "SECTION"},      {2, "ENTITIES"},     {0, "LWPOLYLINE"},   {38, "-822.81"},
           {10, "-512096.836"}, {20, "6183420.127"}, {10, "-512101.25"},  {20, "6183433.904"},
           {210, "0"},          {220, "0"},          {230, "-1"},         {0, "POLYLINE"},
           {66, "1"},           {70, "8"},           {210, "0"},          {220, "0"},
           {230, "-1"},         {0, "VERTEX"},       {10, "512096.836"},  {20, "6183420.127"},
           {30, "822.81"},      {0, "VERTEX"},       {10, "512101.25"},   {20, "6183433.904"},
           {30, "823.06"},      {0, "SEQEND"},       {0, "LINE"},         {10, "512096.836"},
           {20, "6183420.127"}, {11, "512101.25"},   {21, "6183433.904"}, {230, "-1"},
           {0, "LWPOLYLINE"},   {10, "1"},           {20, "1"},           {10, "2"},
           {20, "2"},           {210, "0"},          {220, "0"},          {230, "0"},
           {0, "ENDSEC"},       {0, "EOF"}});
  const DxfLineWork work = readDxfLineWork(text);
  ASSERT_EQ(work.polylines.size(), 3u);
  EXPECT_EQ(work.polylines[0].x, (V{512096.836, 512101.25}));
  EXPECT_EQ(work.polylines[0].y, (V{6183420.127, 6183433.904}));
  EXPECT_EQ(work.polylines[0].z, (V{822.81, 822.81}));
  for (std::size_t k = 1; k < 3; ++k) {
    EXPECT_EQ(work.polylines[k].x, (V{512096.836, 512101.25}));
    EXPECT_EQ(work.polylines[k].y, (V{6183420.127, 6183433.904}));
  }
  ASSERT_EQ(work.skipped.size(), 1u);
  EXPECT_NE(work.skipped[0].find("extrusion direction has no length"), std::string::npos);
}

// Files of every DXF version ezdxf writes (tests/fixtures/exchange/extrusion/make_fixtures.py):
// mirrored, tilted and nearly upright planes read at the world coordinates ezdxf gives.
TEST(DxfLineWork, EveryVersionOfEzdxfIsReadAtItsWorldCoordinates) {
  const std::string folder = std::string(CALVIAN_FIXTURES) + "/exchange/extrusion/";
  for (const char* version :
       {"AC1009", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"}) {
    SCOPED_TRACE(version);
    const DxfLineWork work = readDxfLineWork(test::readFile(folder + version + ".dxf"));
    ASSERT_TRUE(work.readable);
    EXPECT_TRUE(work.skipped.empty());
    std::istringstream expected(test::readFile(folder + version + ".csv"));
    std::vector<std::size_t> next(work.polylines.size(), 0);
    std::string row;
    std::size_t rows = 0;
    while (std::getline(expected, row)) {
      std::size_t entity;
      double x, y, z;
      ASSERT_EQ(std::sscanf(row.c_str(), "%zu,%lf,%lf,%lf", &entity, &x, &y, &z), 4) << row;
      ASSERT_LT(entity, work.polylines.size());
      const DxfPolyline& p = work.polylines[entity];
      const std::size_t k = next[entity]++;
      ASSERT_LT(k, p.x.size());
      EXPECT_NEAR(p.x[k], x, 1e-6) << row;
      EXPECT_NEAR(p.y[k], y, 1e-6) << row;
      EXPECT_NEAR(p.z[k], z, 1e-6) << row;
      ++rows;
    }
    EXPECT_GE(rows, 5u);
    for (std::size_t e = 0; e < work.polylines.size(); ++e)
      EXPECT_EQ(next[e], work.polylines[e].x.size());
  }
}

TEST(DxfLineWork, AMalformedEntityIsSkippedWithAReasonAndTheRestIsRead) {
  const std::string text = dxf(
      {{0, "SECTION"}, {2, "ENTITIES"},   {0, "LINE"}, {10, "1"}, {20, "abc"},       {11, "2"},
       {21, "2"},      {0, "LWPOLYLINE"}, {10, "1"},   {20, "1"}, {10, "2"},         {0, "LINE"},
       {10, "5"},      {20, "5"},         {11, "6"},   {21, "7"}, {0, "LWPOLYLINE"}, {10, "1"},
       {20, "1"},      {0, "ENDSEC"},     {0, "EOF"}});
  const DxfLineWork work = readDxfLineWork(text);
  ASSERT_EQ(work.polylines.size(), 1u);
  EXPECT_EQ(work.polylines[0].x, (V{5, 6}));
  ASSERT_EQ(work.skipped.size(), 3u);
  EXPECT_NE(work.skipped[0].find("LINE entity is skipped: the value \"abc\" of group 20"),
            std::string::npos)
      << work.skipped[0];
  EXPECT_NE(work.skipped[1].find("an x value without its y"), std::string::npos);
  EXPECT_NE(work.skipped[2].find("fewer than two vertices"), std::string::npos);

  // A damaged group code loses that entity only: the reader finds the next code 0.
  std::string damaged = dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1"}}) + "xx\n1\n" +
                        dxf({{11, "2"},
                             {21, "2"},
                             {0, "LINE"},
                             {10, "3"},
                             {20, "3"},
                             {11, "4"},
                             {21, "4"},
                             {0, "ENDSEC"},
                             {0, "EOF"}});
  const DxfLineWork resynced = readDxfLineWork(damaged);
  ASSERT_EQ(resynced.polylines.size(), 1u);
  EXPECT_EQ(resynced.polylines[0].x, (V{3, 4}));
  ASSERT_EQ(resynced.skipped.size(), 1u);
}

TEST(DxfLineWork, TextThatIsNoDxfIsUnreadable) {
  EXPECT_FALSE(readDxfLineWork("P1,1,2,3\n").readable);
  EXPECT_FALSE(readDxfLineWork("").readable);
  EXPECT_FALSE(readDxfLineWork(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)).readable);
  EXPECT_TRUE(readDxfLineWork(dxf({{0, "EOF"}})).readable);
}

class DxfImport : public ExchangeTest {};

TEST_F(DxfImport, DrawsTheLineWorkOnTheCurrentLayerAndFitsTheDrawing) {
  markNewJob();
  programState().valoresPorDefecto.setField("layer", val::Value(2.0));
  programState().OpEnDibujo = "dibujarSegmento";
  dialogs.chooseFile(kFixture);
  std::string shown;
  readNextDialog(shown);
  importarDXF();
  EXPECT_EQ(user.pending(), 0u);
  // The circle and the line of the drawing's own mark are not drawn, and the warning says so.
  EXPECT_TRUE(shows(shown, "have not been imported: 1 CIRCLE, 1 LINE.")) << shown;
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(dialogs.fileRequests().at(0).request.filters.at(0).patterns, "*.dxf");
  const hg::Handles lines = drawing();
  ASSERT_EQ(lines.size(), 3u);  // the job's mark is gone, and so is the drawing's own mark
  for (hg::Handle h : lines) EXPECT_EQ(hg::userDataOf(h).number(0), 2);
  EXPECT_TRUE(consoleHas("the LWPOLYLINE entity's arcs (bulges) are drawn as straight segments"));
  EXPECT_TRUE(consoleHas("the LINE entity lies wholly inside -40 < x, y < 40 and is not drawn"));
  EXPECT_EQ(std::vector<double>(hg::zdataOf(lines[2]).begin(), hg::zdataOf(lines[2]).end()),
            (V{250, 250, 250}));
  // Extent: x from 0 to 100 widened to 120 %, y from 0 to 50.
  EXPECT_DOUBLE_EQ(programState().RangoValoresX[0], -10);
  EXPECT_DOUBLE_EQ(programState().RangoValoresX[1], 110);
  EXPECT_DOUBLE_EQ(programState().RangoValoresY[0], -5);
  const val::Value xlim = hg::get(programState().ax, "XLim");
  const val::Value ylim = hg::get(programState().ax, "YLim");
  EXPECT_DOUBLE_EQ(
      programState().valoresPorDefecto.field("tol").number(0),
      0.01 * std::max(xlim.number(1) - xlim.number(0), ylim.number(1) - ylim.number(0)));
  EXPECT_EQ(status(), "Ready.");
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioDatos").str(),
            std::string(CALVIAN_FIXTURES) + "/exchange/");
  EXPECT_TRUE(programState().DebeGuardar);
}

// Coordinates of 1e16 are a spacing of 2 apart: the limits of a line there still increase.
TEST_F(DxfImport, ALineFarFromTheOriginIsFittedWithIncreasingLimits) {
  markNewJob();
  dialogs.chooseFile(home.write("far.dxf", dxf({{0, "SECTION"},
                                                {2, "ENTITIES"},
                                                {0, "LINE"},
                                                {10, "2e16"},
                                                {20, "5e15"},
                                                {11, "2e16"},
                                                {21, "5e15"},
                                                {0, "ENDSEC"},
                                                {0, "EOF"}})));
  importarDXF();
  ASSERT_EQ(drawing().size(), 1u);
  const val::Value xlim = hg::get(programState().ax, "XLim");
  const val::Value ylim = hg::get(programState().ax, "YLim");
  EXPECT_LT(xlim.number(0), xlim.number(1));
  EXPECT_LT(ylim.number(0), ylim.number(1));
  EXPECT_EQ(status(), "Ready.");
}

TEST_F(DxfImport, ACancelOrAnUnreadableFileChangesNothingAndSaysSo) {
  markNewJob();
  dialogs.cancel();
  importarDXF();
  EXPECT_EQ(status(), "Nothing has been read.");
  EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioDatos").str(), home.path().string());

  const std::string notDxf = home.write("points.dxf", "P1,1,2,3\n");
  dialogs.chooseFile(notDxf);
  std::string shown;
  readNextDialog(shown);
  importarDXF();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(shows(shown, notDxf + " cannot be read as a DXF drawing.")) << shown;
  EXPECT_EQ(drawing().size(), 1u);  // the job's mark only
  EXPECT_EQ(programState().valoresPorDefecto.field("tol").number(0), 0.1);
  EXPECT_FALSE(programState().DebeGuardar);
}

}  // namespace
}  // namespace calvian::exchange
