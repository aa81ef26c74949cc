/*
 * Saves figure trees with hgsave, reads them back with hgload and checks that the result equals
 * what was saved, down to the bits of the numbers. Whole drawings are built through the object
 * functions, while odd, earlier or broken files are written field by field with saveMat. In those,
 * hgtree holds a type, a parent and a role column; types count from 0 in hgtypes, but parents and
 * the objects of hgprops are row numbers from 1, with parent 0 for the window. A refused file must
 * leave the root without children, so the tests of bad files delete any good window they loaded
 * first.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/batch_rows.h"
#include "platform/graphics/change_batch.h"
#include "platform/graphics/object_batch.h"
#include "platform/value/mat_file.h"
#include "scratch_folder.h"

namespace calvian::hg {
namespace {

using val::Value;
namespace fs = std::filesystem;

// Gives a test its own folder and a registered function that counts its calls, so that a test can
// tell whether loading ran a callback.
class HgFile : public GraphicsTest {
 protected:
  HgFile() {
    // The function captures this fixture, so the destructor must unregister it before the fixture
    // is gone.
    registerFunction("registraCarga",
                     [this](const std::vector<Value>&, const CallContext&) { ++createCalls; });
  }
  ~HgFile() override { unregisterFunction("registraCarga"); }
  calvian::test::ScratchFolder scratch;
  // Initialised from scratch, so it has to stay declared after it.
  const fs::path dir = scratch.path();
  int createCalls = 0;
};

// Reads in binary so that two saves can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A structure such as a program keeps in UserData, with values that a careless format would lose:
// text beyond ASCII, an empty value, negative zero, and 0.1 + 0.2, which differs from 0.3 in its
// last bits.
Value jobState() {
  Value s = Value::structure();
  s.setField("xlim", row({-10, 10}));
  s.setField("ylim", row({-8, 8}));
  s.setField("tol", Value(0.1));
  s.setField("layers", Value::cellRow({Value("Capa 0"), Value("Curvas ñ")}));
  s.setField("seleccionados", Value::matrix(2, 4, {1, 2, 3.5, 4.25, 0.1 + 0.2, -0.0, 7, 8}));
  s.setField("variograma", Value());
  return s;
}

// A drawing with every kind of object the job files hold.
Handle buildDrawing() {
  // NaN separates the strokes of the polyline below: points 0 and 1 make one stroke, 2 and 3 the
  // other. It must come back as NaN at the same place.
  const double nan = std::nan("");
  // The callbacks are plain text and only have to survive the file. Of the two that name
  // registraCarga, the ResizeFcn here does not run while the drawing is built; the CreateFcn of
  // the polyline does, once.
  const Handle fig = create(Type::Figure, kRoot,
                            {{"Visible", "off"},
                             {"Name", "Calvian - [plano ñº.tmt]"},
                             {"Position", row({100, 100, 800, 600})},
                             {"Colormap", Value::matrix(2, 3, {0, 1, 0, 1, 0, 1})},
                             {"WindowButtonDownFcn", "k72down"},
                             {"KeyPressFcn", "k72('teclazo')"},
                             {"ResizeFcn", "registraCarga"}});
  setappdata(fig, "layers", Value::cellRow({Value("Capa 0"), Value("Curvas")}));
  const Handle ax = create(Type::Axes, fig,
                           {{"Tag", "QUELVARAXES"},
                            {"XLim", row({-10, 10})},
                            {"YLim", row({-8, 8})},
                            {"DataAspectRatio", row({1, 1, 1})},
                            {"XDir", "reverse"},
                            {"XTickLabel", ""},
                            {"UserData", jobState()}});
  set(get(ax, "Title").number(0), "String", "Planta");
  // Made before the polyline because that line refers to it by handle. Handles change on loading,
  // so this reference shows whether they are mapped to the new objects.
  const Handle menu = create(Type::Uicontextmenu, fig, {{"Tag", "menuLinea"}});
  create(Type::Line, ax,
         {{"XData", row({0, 1, nan, 2, 3})},
          {"YData", row({0, 1, nan, 1, 0})},
          {"ZData", row({1, 2, nan, 3, 4})},
          {"Color", row({0.1, 0.2, 0.3})},
          {"LineWidth", 2.0},
          {"UserData", 3.0},
          {"Tag", "poly"},
          {"Selected", "on"},
          {"UIContextMenu", menu},
          {"CreateFcn", "registraCarga"}});
  // A single point, whose data are scalars rather than rows, with a height that is not exactly
  // 0.3.
  create(Type::Line, ax,
         {{"XData", 5.0},
          {"YData", 6.0},
          {"ZData", 0.1 + 0.2},
          {"Marker", "o"},
          {"MarkerFaceColor", "r"},
          {"LineStyle", "none"},
          {"Tag", "12:cota"},
          {"UserData", 1.0}});
  create(Type::Text, ax,
         {{"String", "Cota 12,5 ºñ"},
          {"Position", row({1, 2, 0})},
          {"FontSize", 14.0},
          {"Rotation", 30.0},
          {"HorizontalAlignment", "center"},
          {"Tag", "texto"}});
  // A record inside UserData, where other objects of this drawing keep a number or a logical, so
  // one property has values of several kinds.
  Value link = Value::structure();
  link.setField("xdata", row({1, 5, 5, 1, 1}));
  link.setField("ydata", row({1, 1, 3, 3, 1}));
  create(Type::Rectangle, ax,
         {{"Position", row({1, 1, 4, 2})},
          {"Curvature", row({1, 1})},
          {"EdgeColor", "b"},
          {"UserData", link}});
  create(Type::Patch, ax,
         {{"XData", Value::column({0, 1, 1})},
          {"YData", Value::column({0, 0, 1})},
          {"FaceColor", row({1, 0.5, 0})},
          {"Tag", "desmonte"}});
  // 4 x 5 x 3 = 60 values, from 0 / 59 = 0 to 59 / 59 = 1, all different, so a swapped dimension
  // would show.
  std::vector<double> pixels(4 * 5 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<double>(i) / 59.0;
  create(Type::Image, ax,
         {{"CData", Value::array({4, 5, 3}, pixels)},
          {"XData", row({0, 10})},
          {"YData", row({0, 8})}});
  // Its handle is hidden, so the test looks for it with findall instead of findobj.
  create(Type::Line, ax,
         {{"Tag", "letrerito"},
          {"HandleVisibility", "off"},
          {"Visible", "off"},
          {"UserData", Value::logical(true)}});
  create(Type::Uicontrol, fig,
         {{"Style", "popupmenu"},
          {"Tag", "PopUpDeCapas"},
          {"String", Value::cellOfTexts({"Capa 0", "Curvas"})},
          {"Value", 2.0},
          {"Units", "normalized"},
          {"Position", row({0.1, 0.9, 0.2, 0.05})},
          {"Callback", "k72('setearLayerPorDefectoConPopUp')"}});
  // A menu with an item inside it, so that the tree has nesting outside the axes as well.
  const Handle file = create(Type::Uimenu, fig, {{"Label", "&Archivo"}});
  create(Type::Uimenu, file,
         {{"Label", "Nuevo"},
          {"Callback", "k72('nuevo')"},
          {"Accelerator", "N"},
          {"Separator", "on"}});
  return fig;
}

// Every property of every object of two trees, compared bit for bit (handle-valued and
// session-state properties excepted).
void expectSameTree(Handle a, Handle b) {
  // A failed ASSERT leaves only this call, not the calls above it: the rest of the tree is still
  // compared.
  ASSERT_EQ(typeOf(a), typeOf(b));
  // The two trees must be different objects; comparing a tree with itself would prove nothing.
  EXPECT_NE(a, b);
  // The properties come from the type table, so one added to a type is compared here without
  // changing this function.
  for (const PropertyDef& d : typeTable(typeOf(a)).defs()) {
    // Handle values differ between the trees by design, and transient ones belong to the session.
    // The tests check the handles they care about one by one.
    if (d.kind == PropKind::Handle || d.kind == PropKind::Handles || d.transient()) continue;
    EXPECT_TRUE(get(a, d.id).identical(get(b, d.id)))
        << typeName(typeOf(a)) << "." << d.name << " tag " << tagOf(a);
  }
  EXPECT_TRUE(getappdata(a).identical(getappdata(b)));
  // Children are paired by position, so a change in their stacking order also shows up as a
  // difference.
  const Handles ka = allChildren(a), kb = allChildren(b);
  ASSERT_EQ(ka.size(), kb.size()) << typeName(typeOf(a)) << " " << tagOf(a);
  for (std::size_t i = 0; i < ka.size(); ++i) expectSameTree(ka[i], kb[i]);
}

TEST_F(HgFile, SaveAndLoadGiveTheSameDrawingWithFreshHandles) {
  const Handle fig = buildDrawing();
  // The CreateFcn of the polyline ran as it was created. This sets the count that loading must
  // leave as it is.
  EXPECT_EQ(createCalls, 1);
  const fs::path file = dir / "plano.tmt";
  hgsave(fig, file);
  const Handle loaded = hgload(file);
  EXPECT_EQ(createCalls, 1);  // no callback ran while loading
  expectSameTree(fig, loaded);
  // The loaded window becomes the current figure.
  EXPECT_EQ(gcf(), loaded);

  const Handle ax = findobj(loaded, Query().tag("QUELVARAXES")).at(0);
  EXPECT_EQ(currentAxes(loaded), ax);
  EXPECT_TRUE(get(get(ax, "Title").number(0), "String").isText("Planta"));
  const Handle poly = findobj(loaded, Query().tag("poly")).at(0);
  // The menu reference must lead to the menu of the loaded window, not to the one in the saved
  // window, which still exists.
  EXPECT_EQ(get(poly, "UIContextMenu").number(0), findobj(loaded, Query().tag("menuLinea")).at(0));
  // Compared as bit patterns, so that a height rounded to 0.3 on the way through the file fails.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(zdataOf(findobj(loaded, Query().tag("12:cota")).at(0))[0]),
            std::bit_cast<std::uint64_t>(0.1 + 0.2));
  EXPECT_TRUE(std::isnan(xdataOf(poly)[2]));
  EXPECT_EQ(findall(loaded, Query().tag("letrerito")).size(), 1u);

  // The saved window is still open, so a handle used again by the loaded tree would be found in
  // this set.
  std::set<Handle> before;
  for (Handle h : findall(fig)) before.insert(h);
  for (Handle h : findall(loaded)) EXPECT_EQ(before.count(h), 0u);
}

TEST_F(HgFile, ObjectsThatAreNotSerializableStayOutWithTheirChildren) {
  const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  // The toolbar is switched off only after its child is made, and the child's own Serializable is
  // never set: it must stay out because its parent does.
  const Handle bar = create(Type::Uitoolbar, fig, {{"Tag", "camera"}});
  create(Type::Uitoggletool, bar, {{"Tag", "orbit"}});
  const Handle ax = create(Type::Axes, fig, {{"Tag", "kept"}});
  // This line stays out alone; its parent and the line created after it are still written.
  create(Type::Line, ax, {{"Tag", "transient"}, {"Serializable", "off"}});
  create(Type::Line, ax, {{"Tag", "line"}});
  set(bar, "Serializable", "off");
  EXPECT_EQ(get(ax, "Serializable").str(), "on");
  hgsave(fig, dir / "ventana.fig");
  const Handle loaded = hgload(dir / "ventana.fig");
  EXPECT_TRUE(findall(loaded, Query().type(Type::Uitoolbar)).empty());
  EXPECT_TRUE(findall(loaded, Query().tag("orbit")).empty());
  EXPECT_TRUE(findall(loaded, Query().tag("transient")).empty());
  EXPECT_EQ(findall(loaded, Query().tag("line")).size(), 1u);
  EXPECT_EQ(findall(loaded, Query().tag("kept")).size(), 1u);
}

TEST_F(HgFile, AFailedSaveLeavesThePreviousFileUntouched) {
  const Handle fig = buildDrawing();
  const fs::path file = dir / "plano.tmt";
  hgsave(fig, file);
  const std::string previous = bytesOf(file);

  // A big line, then a file size limit that the new file cannot fit in.
  const Handle ax = findobj(fig, Query().tag("QUELVARAXES")).at(0);
  // Two rows of 200000 doubles are 2 x 1.6 MB of numbers, against a limit of 4096 bytes more than
  // the previous file.
  create(Type::Line, ax, {{"XData", Value::zeros(1, 200000)}, {"YData", Value::zeros(1, 200000)}});
  // By default the signal for passing the file size limit ends the process. Ignored, it lets the
  // write fail with an error that hgsave can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = previous.size() + 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // EXPECT and not ASSERT: the test has to go on to the next line and restore the limit whether or
  // not the save throws.
  EXPECT_THROW(hgsave(fig, file), Error);
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(bytesOf(file), previous);
  // One entry in the folder means that the failed save left no partial file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // Loading twice gives two separate trees, which shows that the old file is still readable as
  // well as unchanged.
  expectSameTree(hgload(file), hgload(file));
}

TEST_F(HgFile, LoadingABadFileCreatesNothing) {
  EXPECT_THROW(hgload(dir / "missing.tmt"), Error);
  // A readable MAT file, but without the hgformat, hgtypes, hgtree and hgprops variables of a
  // drawing.
  val::saveMat(dir / "other.mat", {{"valoresPorDefecto", Value(1.0)}});
  EXPECT_THROW(hgload(dir / "other.mat"), Error);
  // A tree row pointing past itself.
  val::saveMat(
      dir / "bad.tmt",
      {{"hgformat", Value("calvian-hg 1")},
       {"hgtypes", Value::cellOfTexts({"root", "figure", "axes"})},
       {"hgtree", Value::matrix(2, 3, {1, 2, 0, 2, 0, 0})},
       {"hgprops", Value::structArray(1, 0, {"name", "objects", "kind", "data", "sizes"})}});
  // The matrix is stored by columns: types 1 and 2, parents 0 and 2, roles 0 and 0. Row 2 thus
  // names itself as its parent, so it can never hang from the window.
  EXPECT_THROW(hgload(dir / "bad.tmt"), Error);
  // No window may be left over from any of the three attempts.
  EXPECT_TRUE(allChildren(kRoot).empty());
}

// A window with axes and a line, written by hand with the given parent of the axes and the
// given XData sizes and numbers of the line.
void saveHandMade(const fs::path& file, double axesParent, std::vector<double> xSizes,
                  std::vector<double> xNumbers) {
  // One property record: XData of object 3, the line. Sizes and numbers are kept apart, so a test
  // can make them disagree.
  Value props = Value::structArray(1, 1, {"name", "objects", "kind", "data", "sizes"});
  props.setField("name", Value("XData"));
  props.setField("objects", Value(3.0));
  props.setField("kind", Value("num"));
  // Without numbers the data is an empty value, which lets a case claim a size while storing
  // nothing.
  props.setField("data", xNumbers.empty() ? Value() : Value::row(std::move(xNumbers)));
  props.setField("sizes", Value::column(std::move(xSizes)));
  val::saveMat(file, {{"hgformat", Value("calvian-hg 1")},
                      {"hgtypes", Value::cellOfTexts({"figure", "axes", "line"})},
                      {"hgtree", Value::matrix(3, 3, {0, 1, 2, 0, axesParent, 2, 0, 0, 0})},
                      {"hgprops", props}});
}

TEST_F(HgFile, RowsAndSizesMustBeWholeNumbersInRange) {
  // The well-formed file comes first: it shows that the helper writes something hgload accepts, so
  // the refusals below are due to the altered values.
  saveHandMade(dir / "good.tmt", 1, {1, 2}, {3.5, 4.5});
  const Handle good = hgload(dir / "good.tmt");
  EXPECT_EQ(get(findall(good, Query().type(Type::Line)).at(0), "XData"), Value::row({3.5, 4.5}));
  // The root has to be empty again, as the loop checks that no bad file leaves a window behind.
  deleteObject(good);
  // The values are picked to pass a weaker check. Cut to whole numbers, 0.5 becomes 0 and 1.5
  // becomes the valid row 1. Both 2^62 x 4 and 2^32 x 2^32 are 2^64, which wraps to 0 in 64 bits
  // and would match the empty data. 0.5 x 4 is 2, just the count stored, while 1 x 3 asks for one
  // number more than there is.
  const std::tuple<const char*, double, std::vector<double>, std::vector<double>> bad[] = {
      {"parent 0.5", 0.5, {1, 2}, {3.5, 4.5}},
      {"parent 6.4e-314", 6.4e-314, {1, 2}, {3.5, 4.5}},
      {"parent 1.5", 1.5, {1, 2}, {3.5, 4.5}},
      {"parent NaN", std::nan(""), {1, 2}, {3.5, 4.5}},
      {"2^62 x 4 without numbers", 1, {std::ldexp(1.0, 62), 4}, {}},
      {"2^32 x 2^32", 1, {std::ldexp(1.0, 32), std::ldexp(1.0, 32)}, {}},
      {"half a row", 1, {0.5, 4}, {3.5, 4.5}},
      {"more than stored", 1, {1, 3}, {3.5, 4.5}},
  };
  for (const auto& [what, parent, sizes, numbers] : bad) {
    saveHandMade(dir / "bad.tmt", parent, sizes, numbers);
    EXPECT_THROW(hgload(dir / "bad.tmt"), Error) << what;
    EXPECT_TRUE(allChildren(kRoot).empty()) << what;
  }
}

// Files written before a property's values were split by kind keep numbers and records of one
// property in one list of cells: they load as the split files do.
TEST_F(HgFile, AFileKeepingNumbersAndRecordsOfAPropertyInOneListLoads) {
  // A record stored between two numbers of the same property, the mixture that this layout allows.
  Value record = Value::structure();
  record.setField("xdata", row({412015.9, 412263.871}));
  Value props = Value::structArray(1, 2, {"name", "objects", "kind", "data", "sizes"});
  props.setField("name", Value("UserData"), 0);
  props.setField("objects", Value::column({3, 4, 5}), 0);
  // Objects 3, 4 and 5 are the three lines. With kind "cell" there is one cell for each of them,
  // in the same order, and the sizes stay empty because a cell's value has its own size.
  props.setField("kind", Value("cell"), 0);
  props.setField("data", Value::cellColumn({Value(2.0), record, Value(7.5)}), 0);
  props.setField("sizes", Value(), 0);
  props.setField("name", Value("XData"), 1);
  // Object 4 is left out, so the loader must match values to rows through this list and not by
  // counting lines. Each column of sizes is the 1 x 1 size of one object.
  props.setField("objects", Value::column({3, 5}), 1);
  props.setField("kind", Value("num"), 1);
  props.setField("data", Value::column({412978.223, 413102.5}), 1);
  props.setField("sizes", Value::matrix(2, 2, {1, 1, 1, 1}), 1);
  val::saveMat(dir / "earlier.tmt",
               {{"hgformat", Value("calvian-hg 1")},
                {"hgtypes", Value::cellOfTexts({"figure", "axes", "line"})},
                {"hgtree", Value::matrix(5, 3, {0, 1, 2, 2, 2, 0, 1, 2, 2, 2, 0, 0, 0, 0, 0})},
                {"hgprops", props}});
  const Handle loaded = hgload(dir / "earlier.tmt");
  const Handles lines = allChildren(findall(loaded, Query().type(Type::Axes)).at(0));
  ASSERT_EQ(lines.size(), 3u);  // newest first
  // Since the newest child comes first, lines[2] is row 3 of the tree and lines[0] is row 5.
  EXPECT_TRUE(userDataOf(lines[2]).identical(Value(2.0)));
  EXPECT_TRUE(userDataOf(lines[1]).identical(record));
  EXPECT_TRUE(userDataOf(lines[0]).identical(Value(7.5)));
  // The second stored number belongs to row 5, the second object listed for XData.
  EXPECT_EQ(xdataOf(lines[0])[0], 413102.5);

  // Saved again, the numbers and the record go to parts of their kinds and read back alike.
  hgsave(loaded, dir / "again.tmt");
  expectSameTree(loaded, hgload(dir / "again.tmt"));
}

// Points as an import makes them under `ax`: shots on a slope off the grid, some taken twice at
// one place, tagged with their number and code, each with its layer; `first` numbers them.
Handles importedPoints(Handle ax, std::size_t n, std::size_t first) {
  std::vector<double> x, y, z, layer;
  for (std::size_t i = first; i < first + n; ++i) {
    // Points lie in rows of 29, about 4.3 apart along a row and 6.1 between rows, with small
    // shifts. The factors 0.8829 and 0.4695 below turn the whole pattern by about 28 degrees.
    const double along = 4.3 * double(i % 29) + 0.7 * std::sin(1.9 * double(i));
    const double across = 6.1 * double(i / 29) + 0.3 * std::cos(2.3 * double(i));
    // Where i % 41 is 3, as for point 3 or 44, the place of the point before is used again. The
    // first point of a call has none before it, so i > first keeps back() off an empty vector.
    x.push_back(i % 41 == 3 && i > first ? x.back() : 512341.27 + 0.8829 * along - 0.4695 * across);
    y.push_back(i % 41 == 3 && i > first ? y.back()
                                         : 4601228.64 + 0.4695 * along + 0.8829 * across);
    // The height is computed for repeated places too, so two points at one place still differ in
    // z.
    z.push_back(812.4 + 0.031 * along - 1.7 * std::exp(-std::pow((across - 20.0) / 7.0, 2)));
    layer.push_back(double(1 + i % 3));
  }
  std::vector<NumberColumn> columns;
  columns.push_back({"XData", std::move(x)});
  columns.push_back({"YData", std::move(y)});
  columns.push_back({"ZData", std::move(z)});
  columns.push_back({"UserData", std::move(layer)});
  static const char* codes[] = {"BORDE", "EJE", "ARBOL DE RIBERA JUNTO AL CERCO"};
  // Open for the whole creation and closed on return, after the handles are made.
  CreationBatch batch;
  return createMany(Type::Line, ax,
                    {{"Color", row({0, 0, 0})},
                     {"Marker", "+"},
                     {"MarkerSize", Value(3.0)},
                     {"MarkerFaceColor", "none"}},
                    {}, std::move(columns), n, [&](std::size_t i, NewObject& o) {
                      // The number in the tag goes on from `first`, so points of a second call do
                      // not repeat tags of the first. Point 4 gets "4: EJE", and its layer is 1 +
                      // 4 % 3 = 2.
                      o.tag = std::to_string(first + i) + ": " + codes[(first + i) % 3];
                    });
}

// A point drawn by hand with a press, with a height or without.
Handle drawnPoint(Handle ax, double x, double y, std::optional<double> z = std::nullopt) {
  PropList props = {{"XData", Value(x)},
                    {"YData", Value(y)},
                    {"Marker", "o"},
                    {"Color", row({0.8, 0.1, 0})},
                    {"UserData", Value(2.0)}};
  // Without a height ZData is not given at all, so such a point differs from its neighbours in
  // which properties it holds.
  if (z) props.emplace_back("ZData", Value(*z));
  return create(Type::Line, ax, props);
}

// The points of a saved plan open as rows, always: every run of them under one parent, however
// short, split only where a batch could not hold it; every other object opens whole. A point
// holding what its row cannot opens as a row with a record. Each case gives its objects with
// whether each opens as a row, how many batches hold its rows and how many rows have a record.
TEST_F(HgFile, ThePointsOfASavedPlanOpenAsRowsAndEverythingElseWhole) {
  // Collects the objects a case makes along with whether each should open as a row, in step:
  // handles[k] goes with asRow[k]. A list of handles is added as points, all expected as rows.
  struct Made {
    Handles handles;
    std::vector<bool> asRow;
    void add(Handle h, bool row) {
      handles.push_back(h);
      asRow.push_back(row);
    }
    void add(const Handles& hs) {
      for (Handle h : hs) add(h, true);
    }
  };
  // `batches` counts the different batches among the objects the case noted. `records` is 0 unless
  // a case says otherwise.
  struct Case {
    const char* what;
    std::function<void(Handle fig, Made&)> make;
    std::size_t batches;
    std::size_t records = 0;
  };
  const Case cases[] = {
      {"a short run of imported points",
       [](Handle fig, Made& m) { m.add(importedPoints(create(Type::Axes, fig), 3, 0)); }, 1},
      {"a long run of imported points",
       [](Handle fig, Made& m) { m.add(importedPoints(create(Type::Axes, fig), 900, 10)); }, 1},
      {"points with a text and a polyline between them, one batch",
       [](Handle fig, Made& m) {
         // Seven points in three groups, the last with another marker and colour. Neither the
         // objects between them nor the different look may split the batch.
         const Handle ax = create(Type::Axes, fig);
         m.add(importedPoints(ax, 4, 0));
         m.add(create(Type::Text, ax,
                      {{"Position", row({512343.5, 4601230.25})}, {"String", "812.43"}}),
               false);
         m.add(importedPoints(ax, 2, 4));
         m.add(
             create(Type::Line, ax,
                    {{"XData", row({512341.27, 512345.9})}, {"YData", row({4601228.64, 4601231})}}),
             false);
         m.add(drawnPoint(ax, 512344.125, 4601229.5, 812.0), true);
       },
       1},
      {"points under two parents",
       [](Handle fig, Made& m) {
         // Eight points that would fit together, but a batch belongs to one parent, so two are
         // expected.
         m.add(importedPoints(create(Type::Axes, fig), 5, 0));
         m.add(importedPoints(create(Type::Axes, fig), 3, 5));
       },
       2},
      {"points with a callback or application data between others",
       [](Handle fig, Made& m) {
         const Handle ax = create(Type::Axes, fig);
         m.add(drawnPoint(ax, 512341.5, 4601228.75, 812.5), true);
         // The callback is what this row cannot hold. The point still opens as a row within the
         // same batch and adds one record; the application data of the other point adds the
         // second.
         const Handle called = drawnPoint(ax, 512342.25, 4601229.125, 812.75);
         set(called, "ButtonDownFcn", "elegirPunto");
         m.add(called, true);
         m.add(drawnPoint(ax, 512343.0, 4601229.5, 813.0), true);
         const Handle noted = drawnPoint(ax, 512343.5, 4601230.0, 813.25);
         setappdata(noted, "nota", Value("revisar"));
         m.add(noted, true);
       },
       1, 2},
      {"points with a height and without, taken in turn",
       [](Handle fig, Made& m) {
         // Points with and without a height cannot share a batch, yet taking turns must not give
         // one batch per point: the four go into two.
         const Handle ax = create(Type::Axes, fig);
         m.add(drawnPoint(ax, 512341.5, 4601228.75, 812.5), true);
         m.add(drawnPoint(ax, 512342.25, 4601229.125), true);
         m.add(drawnPoint(ax, 512343.0, 4601229.5, 813.0), true);
         m.add(drawnPoint(ax, 512343.75, 4601230.0), true);
       },
       2},
      {"points drawn by hand, each followed by its label",
       [](Handle fig, Made& m) {
         const Handle ax = create(Type::Axes, fig);
         // Forty labels alternate with forty points. Were runs cut at any other object, this would
         // give forty batches instead of one.
         for (int k = 0; k < 40; ++k) {
           const double x = 512341.5 + 0.731 * k, y = 4601228.75 + 0.417 * (k % 7);
           m.add(drawnPoint(ax, x, y, 812.5 + 0.05 * k), true);
           m.add(create(Type::Text, ax,
                        {{"Position", row({x + 0.2, y})}, {"String", std::to_string(k + 1)}}),
                 false);
         }
       },
       1},
      {"a run needing more looks than a batch keeps",
       [](Handle fig, Made& m) {
         // Each point has a MarkerSize of its own, 1 + i / 4096, which a double holds exactly, so
         // there are as many looks as points. That is 37 more than one batch keeps, and the rest
         // need a second.
         const std::size_t n = BatchRows::kMostLooks + 37;
         CreationBatch batch;
         m.add(createMany(Type::Line, create(Type::Axes, fig), {{"Marker", "."}},
                          {"XData", "YData", "MarkerSize"}, n, [](std::size_t i, NewObject& o) {
                            o.values[0] = Value(512341.27 + 0.013 * double(i % 1009));
                            o.values[1] = Value(4601228.64 + 0.011 * double(i / 1009));
                            o.values[2] = Value(1.0 + double(i) / 4096.0);
                          }));
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    Made made;
    c.make(fig, made);
    hgsave(fig, dir / "plan.tmt");
    // Taken after saving and just before loading, so that records made earlier, by building or
    // saving the drawing, are not counted.
    const std::size_t madeWhole = world().rowRecords();
    const Handle loaded = hgload(dir / "plan.tmt");
    // The loaded objects, in the order of the saved ones.
    const Handles saved = findall(fig), opened = findall(loaded);
    ASSERT_EQ(saved.size(), opened.size());
    // A case notes its objects in the order it makes them, which need not be the order of findall.
    // The map gives the place of a saved handle, and the loaded object at that place is its copy.
    std::map<Handle, std::size_t> placeOf;
    for (std::size_t i = 0; i < saved.size(); ++i) placeOf[saved[i]] = i;
    std::set<const void*> batches;
    for (std::size_t k = 0; k < made.handles.size(); ++k) {
      const std::size_t i = placeOf.at(made.handles[k]);
      std::size_t r = 0;
      // Null means that the object opened whole. Otherwise the pointer identifies its batch, and
      // the set below counts each batch once however many rows it has.
      const BatchRows* rows = world().keptRow(opened[i], r);
      EXPECT_EQ(rows != nullptr, made.asRow[k]) << k << " " << tagOf(saved[i]);
      if (rows) batches.insert(rows);
    }
    EXPECT_EQ(batches.size(), c.batches);
    // Has to come before the count of records below: it reads the properties of the loaded points,
    // and that reading must not turn rows into records.
    expectSameTree(fig, loaded);
    EXPECT_EQ(world().rowRecords(), madeWhole + c.records)
        << "the records made as the plan opened, and none as it was read";
    // Both windows go, so that the next case starts without the objects of this one.
    deleteObject(fig);
    deleteObject(loaded);
  }
}

// A window with a chain of menus, each inside the one before.
void saveNestedMenus(const fs::path& file, std::size_t menus) {
  // Built as three columns of menus + 1 rows and then joined, since the matrix is stored by
  // columns. For two menus the types are 0 1 1, the parents 0 1 2 and the roles 0 0 0.
  std::vector<double> codes(menus + 1, 1), parents(menus + 1), roles(menus + 1, 0);
  codes[0] = 0;
  // Rows are numbered from 1 in the file, so r at index r names the row just before it, and the 0
  // of the first row marks the window.
  for (std::size_t r = 0; r <= menus; ++r) parents[r] = double(r);
  std::vector<double> columnMajor = codes;
  columnMajor.insert(columnMajor.end(), parents.begin(), parents.end());
  columnMajor.insert(columnMajor.end(), roles.begin(), roles.end());
  val::saveMat(
      file, {{"hgformat", Value("calvian-hg 1")},
             {"hgtypes", Value::cellOfTexts({"figure", "uimenu"})},
             {"hgtree", Value::matrix(menus + 1, 3, std::move(columnMajor))},
             {"hgprops", Value::structArray(1, 0, {"name", "objects", "kind", "data", "sizes"})}});
}

TEST_F(HgFile, NestingDeeperThanAnyWindowIsRefused) {
  // 64 nested menus are the most that load, and 65 the fewest refused, so the two fix the limit
  // from both sides.
  saveNestedMenus(dir / "deep.tmt", 64);
  const Handle loaded = hgload(dir / "deep.tmt");
  EXPECT_EQ(findall(loaded, Query().type(Type::Uimenu)).size(), 64u);
  deleteObject(loaded);
  // The very long chain must end in the same Error as the one just over the limit, and not exhaust
  // the stack on the way down.
  for (std::size_t menus : {65, 100000}) {
    saveNestedMenus(dir / "deeper.tmt", menus);
    EXPECT_THROW(hgload(dir / "deeper.tmt"), Error) << menus;
    EXPECT_TRUE(allChildren(kRoot).empty());
  }
}

}  // namespace
}  // namespace calvian::hg
