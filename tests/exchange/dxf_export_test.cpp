/*
 * Draws objects of each kind the export handles, exports them to DXF and checks the entities,
 * tables and header variables parsed from the result. The rules for layer names and colour numbers
 * are tested first, by themselves. The fixture sets up three layers, and an object's UserData
 * holds the number of its layer. The tests then draw, export through exportDXFDWG or writeDxfFile,
 * and read the file back. The last ones cover writes that fail, which must leave the user's folder
 * as it was, and a drawing with nothing in it.
 */
#include <cmath>
#include <limits>
#include <set>

#include "dxf_reading.h"
#include "exchange/dxf_file.h"
#include "exchange/dxf_line_work.h"
#include "exchange/export_dxf_dwg.h"
#include "exchange/fitcolor.h"
#include "exchange/valid_chars.h"
#include "exchange_test.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"

namespace calvian::exchange {
namespace {

using test::DxfFile;
using test::ExchangeTest;
using test::Record;
using V = std::vector<double>;
using val::Value;

// Put among a line's coordinates, this breaks the line into separate pieces.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ValidChars, RestrictsNamesForOldReleasesOnly) {
  struct Case {
    const char* name;
    const char* params;
    const char* expected;
  };
  // Releases 13 and 14, and parameters that name no release, get capitals and underscores;
  // releases 15 and 26 keep the name. The two UTF-8 bytes of the accented letter give one
  // underscore, not two.
  const Case cases[] = {
      {"Capa 1", " -acad14 -dwg", "CAPA_1"},
      {"Curvas de nivel", " -acad14 -dwg", "CURVAS_DE_NIVEL"},
      {"A\xC3\xB1o", " -acad14 -dwg", "A_O"},
      {"a$b-c_d.e&f", "", "A$B-C_D_E_F"},
      {"Capa 1", " -acad13 -dxf", "CAPA_1"},
      {"Capa 1", " -acad15 -dwg", "Capa 1"},
      {"A\xC3\xB1o", " -acad26 -dxf", "A\xC3\xB1o"},
  };
  for (const Case& c : cases) EXPECT_EQ(validChars(c.name, c.params), c.expected) << c.name;
  // The last of several equal names stays as it is and the earlier ones get underscores, one more
  // for each equal name that follows. Three times CAPA_1 thus gives two underscores, one and none.
  EXPECT_EQ(distinctNames({"CAPA_1", "CAPA_1", "CAPA_1"}),
            (std::vector<std::string>{"CAPA_1__", "CAPA_1_", "CAPA_1"}));
  EXPECT_EQ(distinctNames({"CURVAS_1", "CURVAS-1"}),
            (std::vector<std::string>{"CURVAS_1", "CURVAS-1"}));
  // DXF readers compare names without regard to case.
  EXPECT_EQ(distinctNames({"Curvas", "CURVAS"}), (std::vector<std::string>{"Curvas_", "CURVAS"}));
}

TEST(Fitcolor, MapsColoursToTheNearestNumberAndGreysToSeven) {
  struct Case {
    hg::Rgb rgb;
    int number;
  };
  // Black, white and the greys share number 7. The dark green {0, 0.5, 0} lies as far from black
  // as from pure green, and must still give 3.
  const Case cases[] = {
      {{1, 0, 0}, 1},       {{1, 1, 0}, 2},
      {{0, 1, 0}, 3},       {{0, 1, 1}, 4},
      {{0, 0, 1}, 5},       {{1, 0, 1}, 6},
      {{0, 0, 0}, 7},       {{1, 1, 1}, 7},
      {{0.5, 0.5, 0.5}, 7}, {{0.7529, 0.7529, 0.7529}, 7},
      {{0, 0.5, 0}, 3},     {{0.9, 0.1, 0.1}, 1},
      {{0.1, 0.2, 0.8}, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fitcolor(c.rgb), c.number) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
  EXPECT_EQ(fitcolor(std::nullopt), 7);  // "none", "flat", "interp"
}

class DxfExport : public ExchangeTest {
 protected:
  DxfExport() {
    // Layer numbers count from 1 in this order, so UserData 2 means "Curvas de nivel". The
    // visibility list below has one entry for each name.
    hg::setappdata(
        programState().fig, "layers",
        Value::cellRow({Value("Layer 1"), Value("Curvas de nivel"), Value("A\xC3\xB1o")}));
    programState().layersVisibles = {1, 1, 1};
  }

  hg::Handle ax() const { return programState().ax; }

  // Draws a line on the given layer; an empty z leaves it without heights. The properties in
  // `more` come after the defaults, so that a LineWidth given there takes the place of the 1.0.
  hg::Handle line(V x, V y, V z, double layer, hg::PropList more = {}) {
    hg::PropList p = {{"XData", Value::row(x)},
                      {"YData", Value::row(y)},
                      {"ZData", z.empty() ? Value() : Value::row(z)},
                      {"LineWidth", Value(1.0)},
                      {"UserData", Value(layer)}};
    p.insert(p.end(), more.begin(), more.end());
    return hg::create(hg::Type::Line, ax(), p);
  }

  // A drawing with one object of every kind.
  void drawEverything() {
    // Full curvature with equal sides makes a circle. The next rectangle has unequal sides and
    // becomes an ellipse, and the third has no curvature and stays a polyline.
    hg::create(hg::Type::Rectangle, ax(),
               {{"Position", Value::row({0, 0, 4, 4})},
                {"Curvature", Value::row({1, 1})},
                {"EdgeColor", Value::row({1, 0, 0})},
                {"UserData", Value(1.0)}});
    hg::create(hg::Type::Rectangle, ax(),
               {{"Position", Value::row({0, 0, 4, 2})},
                {"Curvature", Value::row({1, 1})},
                {"UserData", Value(1.0)}});
    hg::create(hg::Type::Rectangle, ax(),
               {{"Position", Value::row({10, 10, 5, 3})},
                {"EdgeColor", "none"},
                {"UserData", Value(1.0)}});
    hg::create(hg::Type::Text, ax(),
               {{"String", Value::textRows({"Hello", "A\xC3\xB1o 50%%"})},
                {"Position", Value::row({5, 6})},
                {"Tag", "7"},
                {"FontSize", Value(7.0)},
                {"Color", Value::row({0, 0, 1})},
                {"Rotation", Value(30.0)},
                {"UserData", Value(3.0)}});
    // The layer number -2 is what keeps this text out of the file; it is not hidden.
    hg::create(
        hg::Type::Text, ax(),
        {{"String", "deleted"}, {"Position", Value::row({5, 6})}, {"UserData", Value(-2.0)}});
    // One vertex with a marker is a survey point and is written as a POINT, not as a line.
    line({7}, {8}, {15}, 1, {{"Marker", "+"}, {"Tag", "P1: tree"}});
    // A patch gives two entities: a HATCH for its face and a closed polyline for its outline.
    hg::create(hg::Type::Patch, ax(),
               {{"XData", Value::column({20, 24, 22})},
                {"YData", Value::column({0, 0, 3})},
                {"FaceColor", Value::row({0, 1, 0})},
                {"UserData", Value(1.0)}});
    line({0, 10, 20}, {30, 31, 30}, {100, 100, 100}, 2);  // a contour line
    line({0, 10, 20}, {40, 41, 40}, {100, 101, 102}, 2);  // a profile in 3-D
    // The NaN leaves a piece of two vertices, written as a LINE, and one of three, written as an
    // LWPOLYLINE.
    line({0, 1, kNaN, 2, 3, 4}, {50, 50, 50, 50, 51, 50}, {}, 1, {{"LineWidth", Value(2.0)}});
    line({0, 5}, {60, 60}, {}, 1, {{"LineStyle", "none"}, {"Color", Value::row({1, 1, 1})}});
    line({0, 5}, {61, 61}, {}, 1, {{"LineStyle", "--"}, {"Color", Value::row({0.5, 0.5, 0.5})}});
    line({0, 5}, {62, 62}, {}, -1);                       // a dimension
    line({0, 5}, {63, 63}, {}, 7);                        // a layer that does not exist
    line({0, 5}, {64, 64}, {}, 1, {{"Visible", "off"}});  // hidden: not written
  }

  // Exports as release 14, which needs no converter, and returns the parsed file. `dimensiones` is
  // 3 to keep the heights and 2 for a flat drawing.
  DxfFile exportTo(const std::string& name, int dimensiones) {
    const std::string path = home / name;
    EXPECT_TRUE(exportDXFDWG(path, "DXF", dimensiones, " -acad14 -dxf"));
    return test::parseDxf(test::readFile(path));
  }
};

TEST_F(DxfExport, EveryKindOfObjectBecomesItsEntityWithLayerColourAndLinetype) {
  drawEverything();
  const DxfFile f = exportTo("all.dxf", 3);
  ASSERT_TRUE(f.endsWithEof);

  const auto circles = f.entities("CIRCLE");
  ASSERT_EQ(circles.size(), 1u);
  // The box from 0 to 4 puts the centre at 2 and makes the radius 2.
  EXPECT_EQ(circles[0].numbers(10), V{2});
  EXPECT_EQ(circles[0].numbers(40), V{2});
  EXPECT_EQ(circles[0].first(62), "1");
  EXPECT_EQ(circles[0].first(8), "LAYER_1");

  const auto ellipses = f.entities("ELLIPSE");
  ASSERT_EQ(ellipses.size(), 1u);
  // Groups 11 and 21 hold the end of the long axis measured from the centre, (2, 0) for a box 4
  // wide. Group 40 is the ratio of the axes, 2 / 4 = 0.5, and group 42 ends a full turn.
  EXPECT_EQ(ellipses[0].numbers(11), V{2});
  EXPECT_EQ(ellipses[0].numbers(21), V{0});
  EXPECT_EQ(ellipses[0].numbers(40), V{0.5});
  EXPECT_NEAR(ellipses[0].number(42), 2 * M_PI, 1e-6);

  const auto texts = f.entities("TEXT");
  ASSERT_EQ(texts.size(), 2u);  // two rows; the deleted text is not written
  EXPECT_EQ(texts[0].first(1), "Hello");
  // Each percent sign is written as three, the DXF code for a literal one, so two become six.
  EXPECT_EQ(texts[1].first(1), "A\xF1o 50%%%%%%");  // code page 1252; "%%" kept literal
  EXPECT_EQ(texts[0].first(8), "A_O");
  EXPECT_EQ(texts[0].first(62), "5");
  EXPECT_EQ(texts[0].number(50), 30);
  EXPECT_GT(texts[0].number(40), 0);
  EXPECT_EQ(texts[0].number(40), texts[1].number(40));
  EXPECT_GT(texts[0].number(20), texts[1].number(20));  // first row above the second
  // The last row stands at the text's own position and the rows before it are stacked upwards.
  EXPECT_EQ(texts[1].number(20), 6);

  const auto points = f.entities("POINT");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].numbers(30), V{15});

  const auto hatches = f.entities("HATCH");
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_EQ(hatches[0].first(93), "3");  // three distinct vertices, none lost
  EXPECT_EQ(hatches[0].first(2), "ANSI31");
  EXPECT_EQ(hatches[0].number(53), 30);
  EXPECT_EQ(hatches[0].first(62), "3");

  // Polylines: the rectangle (4 corners, closed; the "none" edge mapped to 7), the closed patch
  // outline, the contour at its elevation, the two-vertex pieces of the broken line as LINEs.
  const auto lw = f.entities("LWPOLYLINE");
  // The order in the file is the rectangle, the contour, the three-vertex piece of the broken line
  // and then the patch outline, which comes last although the patch was drawn before the lines.
  ASSERT_EQ(lw.size(), 4u);
  // The box starts at 10 and is 5 wide, so its corners lie at 10 and 15. The closing corner is not
  // repeated; flag 70 = 1 closes the outline.
  EXPECT_EQ(lw[0].numbers(10), (V{10, 15, 15, 10}));
  EXPECT_EQ(lw[0].first(70), "1");
  EXPECT_EQ(lw[1].first(70), "0");
  EXPECT_EQ(lw[0].first(62), "7");
  EXPECT_FALSE(lw[0].has(43));
  EXPECT_EQ(lw[1].numbers(10), (V{0, 10, 20}));
  // Equal heights fit the single elevation of an LWPOLYLINE, group 38, so the contour needs no 3-D
  // polyline.
  EXPECT_EQ(lw[1].numbers(38), V{100});
  EXPECT_EQ(lw[1].first(8), "CURVAS_DE_NIVEL");
  EXPECT_EQ(lw[1].numbers(43), V{0});
  EXPECT_EQ(lw[2].numbers(10), (V{2, 3, 4}));
  // Group 43 is the constant width: a LineWidth of 2 gives 20 here, while the contour's width of 1
  // gives 0.
  EXPECT_EQ(lw[2].numbers(43), V{20});
  EXPECT_EQ(lw[3].numbers(10), (V{20, 24, 22}));
  EXPECT_EQ(lw[3].first(70), "1");

  const auto polylines = f.entities("POLYLINE");
  ASSERT_EQ(polylines.size(), 1u);
  // Flag 8 marks a 3-D polyline. The profile's heights differ from vertex to vertex, so each
  // VERTEX carries its own.
  EXPECT_EQ(polylines[0].first(70), "8");
  V heights;
  for (const Record& v : f.entities("VERTEX")) heights.push_back(v.number(30));
  EXPECT_EQ(heights, (V{100, 101, 102}));
  EXPECT_EQ(f.entities("SEQEND").size(), 1u);

  const auto lines = f.entities("LINE");
  // One piece of the broken line and the four two-vertex lines after it, in drawing order; the
  // hidden line is left out.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].numbers(10), V{0});
  EXPECT_EQ(lines[0].numbers(11), V{1});
  // The line whose style is "none" is still written, as HIDDEN2, and the dashed one becomes
  // CENTER2. White and middle grey both take colour 7.
  EXPECT_EQ(lines[1].first(6), "HIDDEN2");
  EXPECT_EQ(lines[1].first(62), "7");
  EXPECT_EQ(lines[2].first(6), "CENTER2");
  EXPECT_EQ(lines[2].first(62), "7");
  // Layer -1 goes to DIMENSIONS, and layer 7, beyond the three that exist, falls back to layer 0.
  EXPECT_EQ(lines[3].first(8), "DIMENSIONS");
  EXPECT_EQ(lines[4].first(8), "0");

  // Tables: every layer used has its record, every linetype used is defined.
  std::vector<std::string> layerNames;
  for (const Record& r : f.table("LAYER")) layerNames.push_back(r.first(2));
  EXPECT_EQ(layerNames,
            (std::vector<std::string>{"0", "LAYER_1", "CURVAS_DE_NIVEL", "A_O", "DIMENSIONS"}));
  std::vector<std::string> linetypes;
  for (const Record& r : f.table("LTYPE")) linetypes.push_back(r.first(2));
  for (const char* used : {"CONTINUOUS", "HIDDEN2", "CENTER2", "DOT2", "DASHDOT"})
    EXPECT_NE(std::find(linetypes.begin(), linetypes.end(), used), linetypes.end()) << used;

  // $HANDSEED lies above every handle, and no handle is used twice.
  std::set<unsigned long> handles;
  for (const auto& [section, records] : f.sections) {
    // The header is passed over because $HANDSEED is itself stored under group 5 and would count
    // as a handle in use.
    if (section == "HEADER") continue;
    for (const Record& r : records)
      for (int code : {5, 105})
        for (const std::string& h : r.all(code))
          EXPECT_TRUE(handles.insert(std::stoul(h, nullptr, 16)).second) << h;
  }
  const Record* seed = f.headerVariable("$HANDSEED");
  ASSERT_NE(seed, nullptr);
  // The set is ordered, so its last element is the highest handle.
  EXPECT_GT(std::stoul(seed->first(5), nullptr, 16), *handles.rbegin());
  EXPECT_EQ(f.headerVariable("$DWGCODEPAGE")->first(3), "ANSI_1252");
  EXPECT_EQ(f.headerVariable("$ACADVER")->first(1), "AC1014");
  // Extents of the visible objects, heights included in 3-D.
  EXPECT_LE(f.headerVariable("$EXTMIN")->number(30), 15);
  // The top of the profile, the highest vertex among the visible objects.
  EXPECT_EQ(f.headerVariable("$EXTMAX")->numbers(30), V{102});
  EXPECT_EQ(status(), "The drawing has been exported to DXF.");
}

TEST_F(DxfExport, ATwoDExportIsFlatAndWritesThePointLabels) {
  drawEverything();
  // A hidden text with this tag is a point's label. The flat export writes it all the same, so
  // three texts are expected: the label and the two rows.
  hg::create(hg::Type::Text, ax(),
             {{"String", "P1"},
              {"Position", Value::row({7.5, 8})},
              {"Tag", "Borrame"},
              {"Visible", "off"},
              {"UserData", Value(1.0)}});
  const DxfFile f = exportTo("flat.dxf", 2);
  const auto texts = f.entities("TEXT");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].first(1), "P1");  // the labels come first
  // With its heights dropped, the profile no longer needs a 3-D polyline.
  EXPECT_TRUE(f.entities("POLYLINE").empty());
  for (const Record& r : f.entities("LWPOLYLINE")) EXPECT_FALSE(r.has(38));
  for (const Record& r : f.entities("LINE")) EXPECT_EQ(r.numbers(31), V{0});
  EXPECT_EQ(f.headerVariable("$EXTMAX")->numbers(30), V{0});
}

TEST_F(DxfExport, WhatTheWriterWritesTheReaderReadsBack) {
  line({0, 10, 20}, {30, 31, 30}, {100, 100, 100}, 2);
  line({0, 10, 20}, {40, 41, 40}, {100, 101, 102}, 2);
  line({1, 2}, {3, 4}, {5, 6}, 1);
  // Large coordinates with decimals must come back exactly equal, so the writer may not round
  // them. The line has no heights and is read back with zeros.
  line({412345.678, 412350.125, 412360.5}, {6171234.5, 6171240.25, 6171250}, {}, 1);
  const std::string path = home / "round.dxf";
  ASSERT_TRUE(exportDXFDWG(path, "DXF", 3, " -acad14 -dxf"));
  const DxfLineWork back = readDxfLineWork(test::readFile(path));
  ASSERT_TRUE(back.readable);
  EXPECT_TRUE(back.skipped.empty());
  ASSERT_EQ(back.polylines.size(), 4u);
  std::vector<std::vector<V>> got;
  for (const DxfPolyline& p : back.polylines) got.push_back({p.x, p.y, p.z});
  // In drawing order: the contour (LWPOLYLINE at its elevation), the profile (3-D POLYLINE),
  // the LINE and the flat polyline at survey coordinates.
  EXPECT_EQ(got[0], (std::vector<V>{{0, 10, 20}, {30, 31, 30}, {100, 100, 100}}));
  EXPECT_EQ(got[1], (std::vector<V>{{0, 10, 20}, {40, 41, 40}, {100, 101, 102}}));
  EXPECT_EQ(got[2], (std::vector<V>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(got[3],
            (std::vector<V>{
                {412345.678, 412350.125, 412360.5}, {6171234.5, 6171240.25, 6171250}, {0, 0, 0}}));
}

TEST_F(DxfExport, AnExportThatFailsHalfWayLeavesNoFile) {
  for (int i = 0; i < 25; ++i) line({0, 1, 2}, {double(i), double(i), double(i) + 1}, {}, 1);
  const std::string path = home / "broken.dxf";
  // Throws at its first call, in the middle of the writing. The Error must reach the caller, and
  // neither a partial file nor a temporary one may stay behind.
  const DxfProgress failing = [](double) { throw Error("the drawing went away"); };
  EXPECT_THROW(writeDxfFile(path, currentScene(3, ""), failing), Error);
  EXPECT_TRUE(home.names().empty());

  // An earlier file of that name stays as it was.
  home.write("broken.dxf", "old");
  // Fails in the same way over an existing file, whose contents must not be touched before the new
  // ones are complete.
  EXPECT_THROW(writeDxfFile(path, currentScene(3, ""), failing), Error);
  EXPECT_EQ(home.names(), std::vector<std::string>{"broken.dxf"});
  EXPECT_EQ(test::readFile(path), "old");
}

TEST_F(DxfExport, AFileThatCannotBeWrittenIsReportedAndTheWaitBarClosed) {
  line({0, 1}, {0, 1}, {}, 1);
  const std::string path = home / "missing-folder/plan.dxf";
  std::string shown;
  readNextDialog(shown);
  EXPECT_FALSE(exportDXFDWG(path, "DXF", 3, " -acad14 -dxf"));
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(shows(shown, "The file could not be written: " + path)) << shown;
  // Here the bar had been opened before the write failed, so the export must close it on the way
  // out.
  ASSERT_EQ(dialogs.waitBarCount(), 1u);
  EXPECT_FALSE(dialogs.waitBar(0).open);
  EXPECT_NE(status(), "The drawing has been exported to DXF.");
  EXPECT_TRUE(home.names().empty());
}

TEST_F(DxfExport, AnEmptyDrawingGivesTheWholeDocumentWithZeroExtents) {
  markNewJob();  // the mark of a new job is no drawing
  const DxfFile f = exportTo("empty.dxf", 3);
  EXPECT_TRUE(f.entities().empty());
  // With no object to measure, the extents must come out as 0 and not as whatever a search for the
  // smallest and largest value starts from.
  EXPECT_EQ(f.headerVariable("$EXTMIN")->numbers(10), V{0});
  EXPECT_EQ(f.headerVariable("$EXTMAX")->numbers(20), V{0});
  // Each section is still written when there is no entity to put in it.
  for (const char* section : {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"})
    EXPECT_TRUE(f.sections.count(section)) << section;
}

}  // namespace
}  // namespace calvian::exchange
