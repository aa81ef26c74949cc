/*
 * Runs the point import end to end and checks what it leaves in the drawing and the program state.
 * Most tests write a small file into the test's home folder, queue it as the file dialog's answer,
 * run the import, then read back the inserted points, layers, extent, tolerance and number
 * formats. The large-import tests skip the file and hand ready-made columns to the insertion step,
 * repeating it on several thread counts. Drawing and program state outlive a single import, so
 * tests that loop over successful imports reset both before each pass.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "exchange/exchange_actions.h"
#include "exchange/importar_datos_asc.h"
#include "exchange/insert_points.h"
#include "exchange_test.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/typed_access.h"
#include "state/k72.h"
#include "thread_counts.h"

namespace calvian::exchange {
namespace {

using test::ExchangeTest;

class PointImport : public ExchangeTest {
 protected:
  // The dialog's answer has to be queued before the import starts, because the import asks for its
  // file through that dialog. Each call overwrites the same points.csv.
  ImportOutcome import(const std::string& text, ColumnOrder order = ColumnOrder::XYZ) {
    dialogs.chooseFile(home.write("points.csv", text));
    return importardatosASC(order);
  }
  double tol() const { return programState().valoresPorDefecto.field("tol").number(0); }
  struct Point {
    double x, y, z, layer;
    std::string tag;
  };
  // Picks out imported points as line objects with exactly one vertex, so other objects in the
  // drawing are skipped. The layer number comes from the object's user data and the text from its
  // tag. Callers that compare by index rely on the points coming back in file order.
  std::vector<Point> points() const {
    std::vector<Point> out;
    for (hg::Handle h : drawing())
      if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == 1)
        out.push_back({hg::xdataOf(h)[0], hg::ydataOf(h)[0], hg::zdataOf(h)[0],
                       hg::userDataOf(h).number(0), hg::tagOf(h)});
    return out;
  }
};

// One file with everything expected after its import. The coordinates are those of the drawing, so
// for YXZ order x holds the file's second coordinate.
struct ImportCase {
  const char* name;
  const char* file;
  ColumnOrder order;
  std::vector<std::string> layers;  // the layer list afterwards
  std::vector<double> x, y, z, layer;
  std::vector<std::string> tags;
  std::string formatX, formatY, formatZ, formatE;
};

// Each file is imported into a new job: the job's mark goes, the extent is the data span widened
// to 120 %, the tolerance 1 % of the larger side of the limits, and the formats follow the
// decimals written in the file.
TEST_F(PointImport, ImportsEachKindOfFileIntoANewJob) {
  // A format's width counts digits without the decimal point. In the first case 30.5 has two
  // integer digits and one decimal, giving "%3.1f", and 40.25 gives "%4.2f". In these cases
  // formatE has one integer digit and the decimals of the heights, so heights such as 101.25 give
  // "%3.2f". A file whose tags are all the same adds no layer. Unification ignores blanks but not
  // case, so "AR BOL" joins ARBOL while arbol stays apart.
  const ImportCase cases[] = {
      {"four fields and a final comma",
       "1,10.5,20.25,3.5,\n2,30.5,40.25,4.5,\n",
       ColumnOrder::XYZ,
       {"Layer 1"},
       {10.5, 30.5},
       {20.25, 40.25},
       {3.5, 4.5},
       {1, 1},
       {"1: No comment", "2: No comment"},
       "%3.1f",
       "%4.2f",
       "%2.1f",
       "%2.1f"},
      {"tags: count order, blank-insensitive unification, untagged points on the current layer",
       "P1,100,200,15,ARBOL\nP2,110,210,16,ARBOL\nP3,120,190,14,arbol\nP4,105,205,15,\n"
       "P5,101,201,15,AR BOL\n",
       ColumnOrder::XYZ,
       {"Layer 1", "ARBOL", "arbol"},
       {100, 110, 120, 105, 101},
       {200, 210, 190, 205, 201},
       {15, 16, 14, 15, 15},
       {2, 2, 3, 1, 2},
       {"P1: ARBOL", "P2: ARBOL", "P3: arbol", "P4: No comment", "P5: ARBOL"},
       "%3.0f",
       "%3.0f",
       "%2.0f",
       "%1.0f"},
      {"six fields, one tag only: no layer",
       "A,1.5,2,3,ROAD,x\nB,4,5,6,ROAD,y\n",
       ColumnOrder::XYZ,
       {"Layer 1"},
       {1.5, 4},
       {2, 5},
       {3, 6},
       {1, 1},
       {"A: ROAD", "B: ROAD"},
       "%2.1f",
       "%1.0f",
       "%1.0f",
       "%1.0f"},
      {"YXZ order",
       "P7,100,200,15,ARBOL\nP8,101,201,16,ARBOL\n",
       ColumnOrder::YXZ,
       {"Layer 1"},
       {200, 201},
       {100, 101},
       {15, 16},
       {1, 1},
       {"P7: ARBOL", "P8: ARBOL"},
       "%3.0f",
       "%3.0f",
       "%2.0f",
       "%1.0f"},
      {"CR LF and UTM coordinates",
       "1,412345.678,6171234.5,101.25\r\n2,412350.1,6171240.25,98.5\r\n",
       ColumnOrder::XYZ,
       {"Layer 1"},
       {412345.678, 412350.1},
       {6171234.5, 6171240.25},
       {101.25, 98.5},
       {1, 1},
       {"1: No comment", "2: No comment"},
       "%9.3f",
       "%9.2f",
       "%5.2f",
       "%3.2f"},
      {"all heights 0",
       "A,1,2,0\nB,3,4,0\n",
       ColumnOrder::XYZ,
       {"Layer 1"},
       {1, 3},
       {2, 4},
       {0, 0},
       {1, 1},
       {"A: No comment", "B: No comment"},
       "%1.0f",
       "%1.0f",
       "%1.0f",
       "%1.0f"},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: marking a new job puts an object into the drawing, so the old objects
    // must go first or the mark would go with them. Layers and their visibility are reset too,
    // since the previous case may have added some.
    hg::deleteObjects(drawing());
    hg::setappdata(programState().fig, "layers", val::Value::cellRow({val::Value("Layer 1")}));
    programState().layersVisibles = {1.0};
    markNewJob();
    ASSERT_EQ(import(c.file, c.order), ImportOutcome::Imported);

    EXPECT_EQ(layers(), c.layers);
    EXPECT_EQ(programState().layersVisibles, std::vector<double>(c.layers.size(), 1.0));
    const std::vector<Point> got = points();
    ASSERT_EQ(got.size(), c.x.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.x[i]) << i;
      EXPECT_EQ(got[i].y, c.y[i]) << i;
      EXPECT_EQ(got[i].z, c.z[i]) << i;
      EXPECT_EQ(got[i].layer, c.layer[i]) << i;
      EXPECT_EQ(got[i].tag, c.tags[i]) << i;
    }
    // The mark of the new job carries this tag, and a successful import must have removed it.
    EXPECT_TRUE(hg::findall(programState().ax, hg::Query().tag("ejesPorDefault")).empty());

    // Extent: 120 % of the data span about its centre; equal-scale limits around it.
    const auto [xlo, xhi] = std::minmax_element(c.x.begin(), c.x.end());
    const auto [ylo, yhi] = std::minmax_element(c.y.begin(), c.y.end());
    const auto& rx = programState().RangoValoresX;
    const auto& ry = programState().RangoValoresY;
    // For the first case x runs from 10.5 to 30.5: centre 20.5 and span 20, so the extent is 20.5
    // ∓ 12, from 8.5 to 32.5.
    EXPECT_DOUBLE_EQ(rx[0], (*xlo + *xhi) / 2 - 0.6 * (*xhi - *xlo));
    EXPECT_DOUBLE_EQ(rx[1], (*xlo + *xhi) / 2 + 0.6 * (*xhi - *xlo));
    EXPECT_DOUBLE_EQ(ry[0], (*ylo + *yhi) / 2 - 0.6 * (*yhi - *ylo));
    const val::Value xlim = hg::get(programState().ax, "XLim");
    const val::Value ylim = hg::get(programState().ax, "YLim");
    // Equal scale on both axes can make the limits wider than the extent, so they are only
    // required to contain it, with a little slack for rounding.
    EXPECT_LE(xlim.number(0), rx[0] + 1e-9);
    EXPECT_GE(xlim.number(1), rx[1] - 1e-9);
    EXPECT_LE(ylim.number(0), ry[0] + 1e-9);
    EXPECT_GE(ylim.number(1), ry[1] - 1e-9);
    // The tolerance follows the axes limits actually set, not the narrower stored extent.
    EXPECT_DOUBLE_EQ(
        tol(), 0.01 * std::max(xlim.number(1) - xlim.number(0), ylim.number(1) - ylim.number(0)));

    const Digitos& d = programState().digitos;
    EXPECT_EQ(d.formatX, c.formatX);
    EXPECT_EQ(d.formatY, c.formatY);
    EXPECT_EQ(d.formatZ, c.formatZ);
    EXPECT_EQ(d.formatE, c.formatE);
    // The scale factor is ten to the number of decimals. From "%9.3f" the text after the point is
    // "3f", where stoi stops at the letter and gives 3, so X must be 1000.
    EXPECT_EQ(d.X, std::pow(10.0, std::stoi(c.formatX.substr(c.formatX.find('.') + 1))));
    EXPECT_EQ(d.formatA, "%5.2fº");
    EXPECT_EQ(d.formatP, "%5.2f%%");
  }
}

TEST_F(PointImport, ASecondImportWidensTheExtentAndKeepsTheTolerance) {
  markNewJob();
  ASSERT_EQ(import("A,0,0,1\nB,10,10,2\n"), ImportOutcome::Imported);
  // Tolerance and extent are taken here because the second import replaces the extent. No new job
  // is marked in between, which is why that import widens the extent instead of starting again.
  const double first = tol();
  const auto range = programState().RangoValoresX;  // [-1 11]
  ASSERT_EQ(import("C,20,0,1\nD,30,10,2\n"), ImportOutcome::Imported);
  EXPECT_EQ(tol(), first);
  // From the previous extent [-1 11] and the new data [20 30]: [-1 30] widened.
  EXPECT_DOUBLE_EQ(programState().RangoValoresX[0], 14.5 - 0.6 * 31);
  // The stored extent, already widened, enters the union and not the first file's raw 0 to 10. The
  // result is -4.1 to 33.1, where raw data would have given -3 to 33.
  EXPECT_DOUBLE_EQ(programState().RangoValoresX[1], 14.5 + 0.6 * 31);
  EXPECT_EQ(range[0], -1);
  EXPECT_EQ(points().size(), 4u);
}

TEST_F(PointImport, ATagThatNamesALayerReusesItAndNewTagsAreAppended) {
  hg::setappdata(programState().fig, "layers",
                 val::Value::cellRow({val::Value("Layer 1"), val::Value("ROAD"), val::Value("x")}));
  // ROAD starts hidden, so the test also shows that reusing a layer leaves its visibility alone,
  // while appended layers start visible.
  programState().layersVisibles = {1, 0, 1};
  ASSERT_EQ(import("A,1,1,1,ROAD\nB,2,2,2,TREE\nC,3,3,3,FENCE\nD,4,4,4,TREE\n"),
            ImportOutcome::Imported);
  // FENCE comes before TREE although TREE appears first in the file and is used twice.
  EXPECT_EQ(layers(), (std::vector<std::string>{"Layer 1", "ROAD", "x", "FENCE", "TREE"}));
  EXPECT_EQ(programState().layersVisibles, (std::vector<double>{1, 0, 1, 1, 1}));
  std::vector<double> got;
  for (const auto& p : points()) got.push_back(p.layer);
  // Layer numbers are positions in the list counted from 1: ROAD is 2, FENCE 4 and TREE 5.
  EXPECT_EQ(got, (std::vector<double>{2, 5, 4, 5}));
}

struct FaultyFile {
  const char* name;
  const char* file;
  const char* detail;
};

TEST_F(PointImport, AFaultyFileIsReportedWithItsLineAndNothingChanges) {
  const FaultyFile cases[] = {
      {"a short line", "A,1,2,3\nB,4,5\nC,7,8,9\n", "Line 2 has 3 fields instead of 4."},
      {"a non-number", "A,1,2,3\nB,4,x5,6\n", "Line 2: \"x5\" is not a number."},
      {"too few fields", "A,1,2\n", "Line 1 has 3 fields; a point needs at least 4"},
  };
  // The job is marked once for all the cases: a failed import must leave the state as it was, so
  // each case also starts from what the one before left.
  markNewJob();
  const Digitos before = programState().digitos;
  for (const FaultyFile& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown;
    // The reader is set up before the import because the message appears, and is answered, while
    // the import is still running.
    readNextDialog(shown);
    const std::string path = home.write("bad.txt", c.file);
    dialogs.chooseFile(path);
    EXPECT_EQ(importardatosASC(), ImportOutcome::Failed);
    // Nothing left pending means the expected dialog really was shown and answered.
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(shows(shown, "The point file has a wrong format: " + path)) << shown;
    EXPECT_TRUE(shows(shown, c.detail)) << shown;
    EXPECT_EQ(drawing().size(), 1u);  // the job's mark only
    EXPECT_EQ(programState().digitos.formatX, before.formatX);
    EXPECT_EQ(tol(), 0.1);
    EXPECT_EQ(programState().valoresPorDefecto.field("DirectorioDatos").str(),
              home.path().string());
  }
}

TEST_F(PointImport, ACancelledDialogChangesNothingAndSaysSo) {
  dialogs.cancel();
  EXPECT_EQ(importardatosASC(), ImportOutcome::Cancelled);
  EXPECT_EQ(status(), "Nothing has been read.");
  EXPECT_TRUE(drawing().empty());
  const auto& request = dialogs.fileRequests().at(0).request;
  EXPECT_EQ(request.folder, home.path().string());
  // A wrong count must stop the test here, since the lines below index up to the fourth filter.
  ASSERT_EQ(request.filters.size(), 4u);
  EXPECT_EQ(request.filters[0].patterns, "*.mdt");
  EXPECT_EQ(request.filters[3].patterns, "*.csv");
}

TEST_F(PointImport, PointsAtOnePlaceWithDifferentHeightsAreReportedOnTheConsole) {
  // Points that share both place and height are not reported; only differing heights at one place
  // are.
  EXPECT_EQ(duplicateReport({1, 1, 2}, {5, 5, 6}, {10, 10, 3}), std::vector<std::string>{});
  EXPECT_EQ(duplicateReport({1, 2, 1}, {5, 6, 5}, {10, 3, 12}),
            (std::vector<std::string>{
                "Duplicate x-y data points detected: using average of the z values.", "10 12"}));
  ASSERT_EQ(import("A,1,5,10\nB,2,6,3\nC,1,5,12\n"), ImportOutcome::Imported);
  EXPECT_TRUE(consoleHas("Duplicate x-y data points detected"));
  EXPECT_EQ(points().size(), 3u);  // every point is still inserted
}

// A cross-section surveyed along its baseline: chainages as the instrument wrote them, offsets of
// 0 written as "0.000" and "-0.000", a few shots without a chainage. The extent of a large import
// is taken in blocks on several cores; it is the extent one walk over the points gives, down to
// the sign of a zero end (each end keeps the first of equal numbers).
TEST_F(PointImport, TheExtentOfALargeImportIsThatOfOneWalkOverItsPoints) {
  // One full block of 65536 and a short second one, so the extents of two blocks have to be
  // merged.
  const std::size_t n = 65536 + 999;
  // The fixed seed gives the same survey on every run.
  std::mt19937_64 rng(29);
  std::uniform_real_distribution<double> step(0.05, 2.5), wobble(-0.4, 0.4);
  ImportedColumns base;
  double chainage = 1375.25;
  for (std::size_t i = 0; i < n; ++i) {
    chainage += step(rng);
    // Hits 17, 4990 and so on up to 64666: fourteen missing chainages, all in the first block.
    const bool missing = i % 4973 == 17;
    base.x.push_back(missing ? std::numeric_limits<double>::quiet_NaN() : chainage);
    // The first offset of the second block of 65536 is a positive zero, every earlier one
    // negative.
    base.y.push_back(i < 65536 || (i % 3 != 0 && i != 65536) ? -0.0 : 0.0);
    base.z.push_back(310 + 12 * std::sin(chainage / 180) + wobble(rng));
    base.ids.push_back("CS" + std::to_string(i));
  }
  // The reference extent. On equal arguments std::min and std::max return the first, so lo and hi
  // keep the sign of the first zero met. Missing values are skipped, as a NaN has no place in the
  // span.
  const auto walk = [](const std::vector<double>& v) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double x : v)
      if (!std::isnan(x)) lo = std::min(lo, x), hi = std::max(hi, x);
    return std::array<double, 2>{(lo + hi) / 2 - 0.6 * (hi - lo), (lo + hi) / 2 + 0.6 * (hi - lo)};
  };
  const std::array<double, 2> wantX = walk(base.x), wantY = walk(base.y);
  // Confirms that the data can reveal a wrong merge. With both ends -0.0 the lower bound is -0.0,
  // but a +0.0 taken from the second block as either end would turn it positive.
  ASSERT_TRUE(std::signbit(wantY[0]));
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const testing::ScopedThreadCount pool(threads);
    // Without a fresh job, the extent of the previous thread count would be widened again. The
    // columns are passed as a copy so that base serves every pass.
    hg::deleteObjects(drawing());
    markNewJob();
    insertPoints(ImportedColumns(base));
    const auto& rx = programState().RangoValoresX;
    const auto& ry = programState().RangoValoresY;
    ASSERT_EQ(rx.size(), 2u);
    ASSERT_EQ(ry.size(), 2u);
    for (int k = 0; k < 2; ++k) {
      // Compares bit patterns because == treats -0.0 and 0.0 as equal and would miss a wrong sign.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(rx[k]), std::bit_cast<std::uint64_t>(wantX[k])) << k;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(ry[k]), std::bit_cast<std::uint64_t>(wantY[k])) << k;
    }
  }
}

// A tagged survey of three blocks of 65 536 points and a part of a fourth: a road surveyed by
// codes, the codes of each stretch different (kerbs and centre line, then fences and trees, then
// manholes and a code written with a blank), untagged shots among them. The layer numbers are
// written in blocks on several cores; every point carries the number of its code's layer, in
// every block, as the layer list says.
TEST_F(PointImport, EveryBlockOfALargeTaggedImportCarriesItsPointsLayers) {
  const std::size_t n = 3 * 65536 + 4321;
  // Repeated entries weight the draw: in the third block MH has six chances in eight, "C L" and no
  // tag one each. "C L" therefore stays much rarer than CL, which numberOf relies on below.
  const std::vector<std::vector<std::string>> codesOfBlock = {
      {"KERB", "CL", "KERB", ""},
      {"FENCE", "TREE", "TREE", "KERB"},
      {"MH", "C L", "MH", "", "MH", "MH", "MH", "MH"},
      {"TREE", "CL", "FENCE", "MH"}};
  std::mt19937_64 rng(47);
  std::uniform_real_distribution<double> step(0.1, 1.5), u(0, 1);
  ImportedColumns base;
  std::vector<std::string> codes;
  double chainage = 2210.5;
  for (std::size_t i = 0; i < n; ++i) {
    chainage += step(rng);
    const auto& choices = codesOfBlock[i / 65536];
    // The random number lies below 1, so the truncated product stays a valid index.
    const std::string code = choices[std::size_t(u(rng) * double(choices.size()))];
    base.x.push_back(431250 + chainage * 0.6 + 8 * u(rng));
    base.y.push_back(4472100 + chainage * 0.8 - 8 * u(rng));
    base.z.push_back(612 + chainage / 90);
    base.ids.push_back("R" + std::to_string(i));
    base.tags.push_back(code);
    codes.push_back(code);
  }
  for (unsigned threads : testing::kThreadCounts) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const testing::ScopedThreadCount pool(threads);
    hg::deleteObjects(drawing());
    markNewJob();
    hg::setappdata(programState().fig, "layers", val::Value::cellRow({val::Value("Layer 1")}));
    programState().layersVisibles = {1.0};
    insertPoints(ImportedColumns(base));
    const std::vector<std::string> list = layers();
    // Gives the layer number a code should have, from the list this pass produced. A code missing
    // from the list gives -1, so its points count as wrong.
    const auto numberOf = [&](std::string code) {
      if (code.empty()) return 1.0;    // the current layer
      if (code == "C L") code = "CL";  // the less used form takes the more used one's
      const auto at = std::find(list.begin(), list.end(), code);
      return at == list.end() ? -1.0 : double(at - list.begin() + 1);
    };
    const std::vector<Point> got = points();
    ASSERT_EQ(got.size(), n);
    // Each point told by its id, which begins its tag.
    std::vector<std::size_t> wrongInBlock(4, 0);
    std::set<double> seenInLastBlock;
    for (const Point& p : got) {
      // The tag "R123: KERB" has its colon at position 4, so three characters from position 1 give
      // 123. Finding points by id makes the check independent of their order in the drawing.
      const std::size_t i = std::stoul(p.tag.substr(1, p.tag.find(':') - 1));
      ASSERT_LT(i, n);
      // Adds one for each mismatch, so a failure shows which blocks are wrong instead of printing
      // a message for each of some 200000 points.
      wrongInBlock[i / 65536] += p.layer != numberOf(codes[i]);
      if (i / 65536 == 3) seenInLastBlock.insert(p.layer);
    }
    EXPECT_EQ(wrongInBlock, std::vector<std::size_t>(4, 0));
    // The last block draws from TREE, CL, FENCE and MH with no untagged shots, so exactly four
    // layers must appear. This rules out a short final block left on a single number.
    EXPECT_EQ(seenInLastBlock.size(), 4u);
  }
}

}  // namespace
}  // namespace calvian::exchange
