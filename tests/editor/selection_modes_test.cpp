#include <gtest/gtest.h>

#include "editor/k72down.h"
#include "plan_user_fixture.h"
#include "selection_fixture.h"

namespace calvian {
namespace {

using val::Value;

class SelectionModesTest : public test::SelectionTest {};

TEST_F(SelectionModesTest, PickFindsOutlinesWithinFourTolerancesAndTheLastRectangleWins) {
  k72("seleccionPorPicado");
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  // An ellipse centred at (10.3, 9.7) with half axes 4 and 2.5, a plain rectangle over it.
  const hg::Handle ellipse = rectangle(6.3, 7.2, 8, 5, 1);
  hg::set(ellipse, "EdgeColor", Value::row({0, 0.5, 0}));
  left(14.3 + 0.08, 9.7);  // inside the band
  EXPECT_EQ(selection(), hg::Handles{ellipse});
  // The flash gave it back its colour.
  EXPECT_EQ(hg::get(ellipse, "EdgeColor").toVector(), (std::vector<double>{0, 0.5, 0}));
  left(14.3 + 0.3, 9.7);  // beyond the band: empty ground
  EXPECT_TRUE(selection().empty());
  // A plain rectangle whose left side passes 0.3 from the press, within 4 tol: both outlines
  // pass and the one found last (the older) wins.
  const hg::Handle box = rectangle(14.0, 6.0, 5, 7, 0);
  left(14.3, 9.7);
  EXPECT_EQ(selection(), hg::Handles{ellipse});
  left(19.3, 9.7);
  EXPECT_EQ(selection(), hg::Handles{box});
  left(10.3, 9.7);  // the centre is no outline
  EXPECT_TRUE(selection().empty());
}

TEST_F(SelectionModesTest, TheRightPressRoutesTheSelectionToItsDialog) {
  const hg::Handle pt = point(3.3, 4.4, 101.7);
  const hg::Handle north = line({9, 9, 10}, {3, 6, 5});
  hg::set(north, "Tag", Value("NorteNorteNorte1"));
  const hg::Handle shape = line({14, 19, 19, 14, 14}, {3, 3, 6, 6, 3});
  const hg::Handle partner = rectangle(14, 3, 5, 3, 0);
  hg::set(partner, {{"UserData", Value(shape)}, {"Visible", "off"}});
  // A second rectangle naming the same polyline opens no second dialog.
  const hg::Handle twin = rectangle(14, 3, 5, 3, 0);
  hg::set(twin, {{"UserData", Value(shape)}, {"Visible", "off"}});
  const hg::Handle other = line({23.2, 27.8}, {3.6, 5.1});
  const hg::Handle note = text(30.5, 20.5);
  k72("seleccionPorPicado");
  struct Case {
    hg::Handles select;
    const char* dialog;
    const char* lastPair;
  };
  const Case cases[] = {{{pt}, "proppuntos_export", "pointhandle"},
                        {{north}, "propnorte_export", "pointhandle"},
                        {{other}, "proplineas_export", "pointhandle"},
                        {{pt, other}, "editarpuntos_export", "pointhandle"},
                        {{shape}, "proprectangle_export", "polylineHandle"}};
  for (const Case& c : cases) {
    editor::deselectAll();
    opened.clear();
    hg::set(c.select, "Selected", Value("on"));
    right(35, 2);
    ASSERT_EQ(opened.size(), 1u) << c.dialog;
    EXPECT_EQ(opened[0].dialog, c.dialog);
    EXPECT_EQ(opened[0].pairs.front().first, "name");
    EXPECT_EQ(opened[0].pairs.back().first, c.lastPair);
    EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  }
  // The shape: its polyline hidden, its rectangle shown, both handles given.
  EXPECT_EQ(hg::get(shape, "Visible").str(), "off");
  const auto given =
      static_cast<hg::Handle>(opened[0].pairs[opened[0].pairs.size() - 2].second.number(0));
  ASSERT_TRUE(given == partner || given == twin);
  EXPECT_EQ(hg::get(given, "Visible").str(), "on");
  EXPECT_EQ(hg::get(given == partner ? twin : partner, "Visible").str(), "off");
  EXPECT_EQ(opened[0].pairs.back().second.number(0), double(shape));
  // The point dialog's pairs, in order.
  editor::deselectAll();
  opened.clear();
  hg::set(pt, "Selected", Value("on"));
  right(35, 2);
  const std::vector<std::string> names{"name", "units", "position", "tag", "resize", "pointhandle"};
  ASSERT_EQ(opened[0].pairs.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(opened[0].pairs[i].first, names[i]);
  EXPECT_EQ(opened[0].pairs[3].second.str(), "proppuntos");
  // A text first: every handle goes to the text dialog.
  editor::deselectAll();
  opened.clear();
  hg::set(note, "Selected", Value("on"));
  hg::set(other, "Selected", Value("on"));
  right(35, 2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].dialog, "proptextos_export");
  EXPECT_EQ(opened[0].pairs.back().second.numel(), 2u);
  // Nothing selected: the mode ends.
  editor::deselectAll();
  right(35, 2);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
}

TEST_F(SelectionModesTest, TheRectangleTakesWhatReachesIntoIt) {
  // Rectangle from (10, 10) to (20, 18).
  const hg::Handle crossing = line({5.5, 25.5}, {12.1, 15.3});       // both ends outside
  const hg::Handle beside = line({22.0, 24.0, 23.1}, {11, 12, 17});  // vertex box outside
  const hg::Handle onEdge = text(10.0, 14.0);                        // anchor on the edge
  const hg::Handle inside = text(12.7, 16.2);
  const hg::Handle enclosing = rectangle(2, 2, 30, 25, 0);
  const hg::Handle corner = rectangle(18.5, 16.5, 6, 4, 0);
  const hg::Handle pt = point(15.2, 13.3, 99.1);
  for (int order = 0; order < 2; ++order) {
    k72("seleccionPorRectangulo");
    if (order == 0) {
      left(10, 10);
      left(20, 18);
    } else {
      left(20, 18);
      left(10, 10);
    }
    EXPECT_TRUE(selected(crossing) && selected(inside) && selected(corner) && selected(pt));
    EXPECT_FALSE(selected(beside) || selected(onEdge) || selected(enclosing));
    ASSERT_TRUE(editorState().objetos.has_value());
    EXPECT_EQ(editorState().objetos->punto, hg::Handles{pt});
    EXPECT_EQ(editorState().objetos->linea, hg::Handles{crossing});
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  }
}

TEST_F(SelectionModesTest, TheRegionAddsLinesAndPatchesWithAVertexInsideOrOnItsBorder) {
  const hg::Handle before = line({30.1, 33.3}, {25.2, 27.7});
  hg::set(before, "Selected", Value("on"));
  const hg::Handle longLine = line({1, 4, 9.5, 30}, {20, 21, 12.2, 25});  // one vertex inside
  const hg::Handle onBorder = point(8.0, 9.0, 55);                        // on the border
  const hg::Handle outside = line({25, 29}, {2, 3});
  const hg::Handle label = text(10, 10);
  const hg::Handle patch = hg::create(hg::Type::Patch, ax(),
                                      {{"XData", Value::column({X0 + 11, X0 + 12, X0 + 11.5})},
                                       {"YData", Value::column({Y0 + 9, Y0 + 9, Y0 + 10})}});
  const std::size_t undos = undoCount();
  k72("seleccionarPorRegion");
  left(6, 7);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoCerrado");
  left(16, 7.5);
  left(14, 14);
  right(6, 13.5);
  EXPECT_EQ(programState().OpEnDibujo, "seleccionarPorRegion");
  EXPECT_TRUE(selected(before) && selected(longLine) && selected(patch));
  EXPECT_FALSE(selected(outside) || selected(label));
  (void)onBorder;
  // The polygon went and left nothing to undo.
  EXPECT_EQ(undoCount(), undos);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  for (hg::Handle h : drawing())
    if (hg::typeOf(h) == hg::Type::Line) {
      EXPECT_NE(hg::xdataOf(h).size(), 5u);
    }
}

TEST_F(SelectionModesTest, SelectNothingKeepsThePressHandlerAndTheRedoHistory) {
  const hg::Handle a = line({1.1, 8.7}, {2.3, 3.9});
  k72("seleccionarTodo");
  k72("deshacer");
  ASSERT_EQ(redoTag(), "REDOseleccionarTodo");
  const std::size_t undos = undoCount();
  k72("seleccionarNada");
  EXPECT_EQ(undoCount(), undos);
  EXPECT_EQ(redoTag(), "REDOseleccionarTodo");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
  // A mode armed without a press handler of its own still gets its presses.
  programState().OpEnDibujo = "seleccionPorPicado";
  left(4.9, 3.1);
  EXPECT_TRUE(selected(a));
  k72("seleccionarNada");
  EXPECT_FALSE(selected(a));
  EXPECT_EQ(lastUndo().field("tip").str(), "UNDOseleccionarNada");
}

TEST_F(SelectionModesTest, TheSegmentCopyFlashesAndRefusesWhatHasNoSegment) {
  const hg::Handle poly = line({1, 9, 17}, {2, 10, 2});
  hg::set(poly, "Color", Value::row({0, 0, 1}));
  k72("seleccionarPorTramo");
  const int pauses = user.pauses();
  left(13.2, 6.0);
  EXPECT_GT(user.pauses(), pauses);
  const std::size_t count = drawing().size();
  ASSERT_EQ(count, 2u);
  const hg::Handle copy = drawing()[0] == poly ? drawing()[1] : drawing()[0];
  EXPECT_EQ(hg::get(copy, "XData").toVector(), (std::vector<double>{X0 + 9, X0 + 17}));
  EXPECT_EQ(hg::get(copy, "ZData").toVector(), (std::vector<double>{0, 0}));
  EXPECT_EQ(hg::get(copy, "Color").toVector(), (std::vector<double>{0, 0, 1}));
  const hg::Handle patch = hg::create(hg::Type::Patch, ax(),
                                      {{"XData", Value::column({X0 + 25, X0 + 30, X0 + 27})},
                                       {"YData", Value::column({Y0 + 20, Y0 + 20, Y0 + 25})}});
  const hg::Handle single = point(33.3, 5.5, 12);
  left(27.5, 20.0);
  left(33.3, 5.5);
  EXPECT_EQ(drawing().size(), 4u);
  (void)patch;
  (void)single;
}

// The selection tools as the user meets them in the started program: chosen from the Edit menu,
// pressed through the scripted user, the objects imported or drawn with their tools, cut and
// copied with Edit › Cut.
class SelectionToolsTest : public test::PlanUserTest {
 protected:
  static constexpr double X0 = 6312.4, Y0 = 4187.9;
  void SetUp() override {
    PlanUserTest::SetUp();
    if (HasFatalFailure()) return;
    showPlan();
  }
  static void showPlan() { setView(X0, X0 + 40, Y0, Y0 + 30); }
  hg::Handle line(double x0, double y0, double x1, double y1) {
    const hg::Handle h = importPolyline({{X0 + x0, Y0 + y0}, {X0 + x1, Y0 + y1}});
    showPlan();
    return h;
  }
  void left(double x, double y) { pressAt(X0 + x, Y0 + y); }
  void shift(double x, double y) {
    user.pressAt(kPlan, X0 + x, Y0 + y, hg::MouseButton::Left, {.shift = true}).run();
  }
  void right(double x, double y) { pressAt(X0 + x, Y0 + y, hg::MouseButton::Right); }
  static bool selected(hg::Handle h) { return hg::get(h, "Selected").str() == "on"; }
  static hg::Handles selection() {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().where("Selected", Value("on"))))
      if (h != ax()) out.push_back(h);
    return out;
  }
  static std::size_t windows() {
    return hg::findall(hg::kRoot, hg::Query().type(hg::Type::Figure).depth(1)).size();
  }
  static std::size_t undoCount() { return programState().undoList.size(); }
  static const Value& lastUndo() { return programState().undoList.back(); }
  static std::string redoTag() { return hg::tagOf(programState().BTNRedo); }
};

TEST_F(SelectionToolsTest, PickReplacesTheSelectionAndShiftAddsTheObjectOrTheAxes) {
  const hg::Handle a = line(1.1, 2.3, 8.7, 3.9);
  const hg::Handle b = line(20.4, 14.2, 27.9, 19.6);
  menu("seleccionPorPicado");
  left(4.9, 3.1);
  EXPECT_EQ(selection(), hg::Handles{a});
  shift(24.15, 16.9);
  EXPECT_TRUE(selected(a) && selected(b));
  left(30.0, 2.0);
  EXPECT_TRUE(selection().empty());
  shift(30.0, 2.0);
  EXPECT_TRUE(selected(ax()));
  // The axes first: the right press opens nothing and the mode stays.
  const std::size_t shown = windows();
  right(30.0, 2.0);
  EXPECT_EQ(windows(), shown);
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
}

TEST_F(SelectionToolsTest, SelectAllRecordsOneGroupAndSkipsHiddenObjects) {
  const hg::Handle a = line(1.1, 2.3, 8.7, 3.9);
  menu("seleccionarTodo");
  EXPECT_TRUE(selected(a));
  EXPECT_FALSE(lastUndo().hasField("step"));
  EXPECT_EQ(lastUndo().field("tip").str(), "UNDOseleccionarTodo");
  menu("deshacer");
  const hg::Handle b = drawText(X0 + 4.4, Y0 + 5.5, "cota");
  const hg::Handle c = importPoints({{X0 + 7.7, Y0 + 2.2, 31.4}}).at(0);
  showPlan();
  // A line cut with Edit › Cut: hidden in the job, its copy hidden on the clipboard.
  const hg::Handle cut = line(3, 3, 4, 4);
  const hg::Handles beforeCut = drawing();
  menu("seleccionPorPicado");
  left(3.5, 3.5);
  ASSERT_EQ(selection(), hg::Handles{cut});
  menu("cortar");
  const hg::Handles clips = madeSince(beforeCut, hg::Type::Line);
  ASSERT_EQ(clips.size(), 1u);
  const hg::Handle clip = clips[0];
  ASSERT_EQ(hg::userDataOf(cut).number(0), -2);
  ASSERT_EQ(hg::userDataOf(clip).number(0), 0);
  menu("seleccionarNada");
  const std::size_t before = undoCount();
  menu("seleccionarTodo");
  EXPECT_EQ(undoCount(), before + 3);
  EXPECT_EQ(lastUndo().field("step").number(0), 3);
  EXPECT_FALSE(selected(cut) || selected(clip));
  for (hg::Handle h : programState().letrerito) EXPECT_FALSE(selected(h));
  menu("deshacer");
  EXPECT_FALSE(selected(a) || selected(b) || selected(c));
  EXPECT_EQ(redoTag(), "REDOseleccionarTodo");
  EXPECT_EQ(hg::get(programState().BTNRedo, "Enable").str(), "on");
  menu("rehacer");
  EXPECT_TRUE(selected(a) && selected(b) && selected(c));
  EXPECT_EQ(hg::tagOf(programState().BTNUndo), "UNDOseleccionarTodo");
  EXPECT_EQ(redoTag(), "INFOnadaParaRehacer");
  EXPECT_EQ(hg::get(programState().BTNRedo, "Enable").str(), "off");
}

}  // namespace
}  // namespace calvian

namespace calvian {
namespace {

// The chosen selection tool takes the place of the toolbar-2 button that hosts the selection
// tools; with three corner buttons the corner picture stays and the console says so.
TEST_F(SelectionModesTest, AChosenSelectionToolIsPromotedIntoItsHostSlot) {
  ProgramState& s = programState();
  auto host = [&] {
    for (hg::Handle b : s.sax_botonera2)
      if (hg::get(b, "UserData").str() == "BTNBotoneraFlotanteSeleccionar") return b;
    return hg::Handle(0);
  };
  ASSERT_NE(host(), 0);
  const hg::Handle oldHost = host();
  const std::vector<double> slot = hg::get(oldHost, "Position").toVector();
  k72("BotoneraFlotanteSeleccionar");
  k72("seleccionPorRectangulo");
  EXPECT_EQ(hg::get(host(), "Callback").str(), "k72('seleccionPorRectangulo')");
  EXPECT_EQ(hg::get(host(), "Position").toVector(), slot);
  EXPECT_TRUE(consoleHas("ajustar seleccionPorRectangulo"));
  // The old host now sits in the closed palette.
  bool inPalette = false;
  for (hg::Handle b : s.sax_botonera6) {
    inPalette = inPalette || b == oldHost;
    EXPECT_EQ(hg::get(b, "Visible").str(), "off");
  }
  EXPECT_TRUE(inPalette);
  EXPECT_EQ(s.OpEnDibujo, "seleccionPorRectangulo");
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
  // Choosing it again changes no button.
  const hg::Handle promoted = host();
  k72("seleccionPorRectangulo");
  EXPECT_EQ(host(), promoted);
}

// A right press in select all opens the dialog of the whole selection in the same press and
// leaves the pick mode armed.
TEST_F(SelectionModesTest, TheRightPressOfSelectAllOpensTheDialogAtOnce) {
  line({1.1, 8.7}, {2.3, 3.9});
  line({20.4, 27.9}, {14.2, 19.6});
  k72("seleccionarTodo");
  right(30, 2);
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].dialog, "editarpuntos_export");
}

}  // namespace
}  // namespace calvian
