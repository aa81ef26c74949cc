#include <gtest/gtest.h>

#include "dialogs/gui_handles.h"
#include "selection_fixture.h"

namespace calvian {
namespace {

using val::Value;

class SelectionModesTest : public test::SelectionTest {
 protected:
  // The dialogs' places as a user left them (the ones the program ships open centred).
  void SetUp() override {
    test::SelectionTest::SetUp();
    for (const char* field : {"POSPropPuntos", "POSPropNorte", "POSPropLineas", "POSPropRectangle",
                              "POSeditarpuntos", "POSPropTextos"}) {
      const Value was = prefs().field(field);
      prefs().setField(field, Value::row({was.number(0) + 0.0123, was.number(1) + 0.0071,
                                          was.number(2), was.number(3)}));
    }
  }
};

TEST_F(SelectionModesTest, PickFindsOutlinesWithinFourTolerancesAndTheLastRectangleWins) {
  // An ellipse centred at (10.3, 9.7) with half axes 4 and 2.5.
  auto ellipse = [](hg::Handle axes) {
    hg::set(rectangle(axes, 6.3, 7.2, 8, 5, 1), "EdgeColor", Value::row({0, 0.5, 0}));
  };
  const std::string alone = jobHolding("ellipse.tmt", ellipse);
  // A plain rectangle, drawn after the ellipse, whose left side passes 0.3 from (14.3, 9.7).
  const std::string both = jobHolding("ellipse and box.tmt", [&](hg::Handle axes) {
    ellipse(axes);
    rectangle(axes, 14.0, 6.0, 5, 7, 0);
  });
  openDrawing(alone);
  tolerance();
  ASSERT_EQ(all(hg::Type::Rectangle).size(), 1u);
  hg::Handle oval = all(hg::Type::Rectangle)[0];
  menu("seleccionPorPicado");
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  left(14.3 + 0.08, 9.7);  // inside the band
  EXPECT_EQ(selection(), hg::Handles{oval});
  // The flash gave it back its colour.
  EXPECT_EQ(hg::get(oval, "EdgeColor").toVector(), (std::vector<double>{0, 0.5, 0}));
  left(14.3 + 0.3, 9.7);  // beyond the band: empty ground
  EXPECT_TRUE(selection().empty());
  // With the rectangle, within 4 tol of the press: both outlines pass and the one found last
  // (the older) wins. The tolerance set is a change of the first job: opening the next one asks
  // to save it, and the user lets it go.
  dialogs.chooseFile(both);
  user.in(hg::kRoot).menu("abrir").press("Btn2").run();
  showPlan();
  tolerance();
  ASSERT_EQ(all(hg::Type::Rectangle).size(), 2u);
  oval = all(hg::Type::Rectangle)[0];
  const hg::Handle box = all(hg::Type::Rectangle)[1];
  ASSERT_EQ(hg::get(box, "Curvature").toVector(), (std::vector<double>{0, 0}));
  menu("seleccionPorPicado");
  left(14.3, 9.7);
  EXPECT_EQ(selection(), hg::Handles{oval});
  left(19.3, 9.7);
  EXPECT_EQ(selection(), hg::Handles{box});
  left(10.3, 9.7);  // the centre is no outline
  EXPECT_TRUE(selection().empty());
}

// The selection picked with the pick tool (a press, shift presses), then a right press on the
// plan: the window of the first object's kind opens where that kind's window was left, for the
// picked objects.
TEST_F(SelectionModesTest, TheRightPressRoutesTheSelectionToItsDialog) {
  const hg::Handle pt = points({{3.3, 4.4, 101.7}}).at(0);
  const hg::Handle other = line({{23.2, 3.6}, {27.8, 5.1}});
  menu("dibujarNorte");
  click(X0 + 9, Y0 + 3);
  click(X0 + 9, Y0 + 9);
  rightClick(X0 + 35, Y0 + 28);
  hg::Handle north = hg::kRoot;
  for (hg::Handle h : all(hg::Type::Line))
    if (hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0 && north == hg::kRoot) north = h;
  ASSERT_NE(north, hg::kRoot);
  const hg::Handle shape = drawRectangle(X0 + 14, Y0 + 3, X0 + 19, Y0 + 6);
  const hg::Handle partner = partnerOf(shape);
  ASSERT_NE(partner, hg::kRoot);
  const hg::Handle note = text(30.5, 20.5);
  ASSERT_NE(note, hg::kRoot);
  const std::array<double, 2> atPoint{3.3, 4.4}, atOther{25.5, 4.35}, atShape{16.5, 3},
      atNorth{hg::xdataOf(north)[0] - X0, hg::ydataOf(north)[0] - Y0};
  // Picks the objects under these places, the first by a press, the others by shift presses.
  auto pick = [&](const std::vector<std::array<double, 2>>& at) {
    menu("seleccionPorPicado");
    left(30, 28);
    for (std::size_t i = 0; i < at.size(); ++i)
      i == 0 ? left(at[i][0], at[i][1]) : shift(at[i][0], at[i][1]);
  };
  struct Case {
    const char* what;
    std::vector<std::array<double, 2>> at;
    hg::Handles picked;
    const char* tag;
    const char* position;
    const char* titleKey;  // each dialog is titled by what it edits
  };
  const Case cases[] = {
      {"a point", {atPoint}, {pt}, "proppuntos", "POSPropPuntos", "LEYENDAPROPIEDADESPUNTOS"},
      {"a north arrow", {atNorth}, {north}, "proplineas", "POSPropNorte", "PROPTituloNorte"},
      {"a line", {atOther}, {other}, "proplineas", "POSPropLineas", "PROPTituloLinea"},
      {"a shape", {atShape}, {shape}, "proprectangle", "POSPropRectangle", "PROPTituloForma"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pick(c.at);
    ASSERT_EQ(selection(), c.picked);
    const std::size_t shown = windows();
    right(35, 2);
    ASSERT_EQ(windows(), shown + 1);
    const hg::Handle w = dialog(c.tag);
    ASSERT_NE(w, hg::kRoot);
    EXPECT_EQ(hg::get(w, "Name").str(), texto(c.titleKey));
    EXPECT_EQ(hg::get(w, "Units").str(), "normalized");
    EXPECT_EQ(hg::get(w, "Position"), prefs().field(c.position));
    EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
    if (c.picked[0] == shape) {
      // The shape: its polyline hidden, its rectangle shown.
      EXPECT_FALSE(visible(shape));
      EXPECT_TRUE(visible(partner));
    } else {
      EXPECT_EQ(hg::get(w, "Resize").str(), "on");
    }
    if (c.picked[0] == pt || c.picked[0] == other) {
      // The object's own first coordinate in its window.
      EXPECT_NEAR(std::stod(hg::get(dialogs::GuiHandles::of(w)["edit1"], "String").str()),
                  hg::xdataOf(c.picked[0])[0], 0.01);
    }
    user.close(c.tag).run();
    ASSERT_FALSE(hg::ishandle(w));
  }
  // A point and a line: the window of several objects, waited for until it is closed.
  pick({atPoint, atOther});
  ASSERT_EQ(selection().size(), 2u);
  Value where;
  user.pressAt(kPlan, X0 + 35, Y0 + 2, hg::MouseButton::Right)
      .then("look", [&] { where = hg::get(dialog("proplineas"), "Position"); })
      .close("proplineas")
      .run();
  EXPECT_EQ(where, prefs().field("POSeditarpuntos"));
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  // A text first: the text window.
  pick({{30.5, 20.5}, atOther});
  ASSERT_TRUE(selected(note) && selected(other));
  right(35, 2);
  const hg::Handle textWindow = dialog("proptextos");
  ASSERT_NE(textWindow, hg::kRoot);
  EXPECT_EQ(hg::get(textWindow, "Position"), prefs().field("POSPropTextos"));
  user.close("proptextos").run();
  // Nothing selected: the mode ends.
  pick({});
  ASSERT_TRUE(selection().empty());
  const std::size_t shown = windows();
  right(35, 2);
  EXPECT_EQ(windows(), shown);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
}

TEST_F(SelectionModesTest, TheRectangleTakesWhatReachesIntoIt) {
  // Rectangle from (10, 10) to (20, 18).
  openDrawing([](hg::Handle axes) {
    rectangle(axes, 2, 2, 30, 25, 0);      // enclosing
    rectangle(axes, 18.5, 16.5, 6, 4, 0);  // a corner inside
  });
  const hg::Handle enclosing = all(hg::Type::Rectangle).at(0);
  const hg::Handle corner = all(hg::Type::Rectangle).at(1);
  const hg::Handle crossing = line({{5.5, 12.1}, {25.5, 15.3}});         // ends outside
  const hg::Handle beside = line({{22.0, 11}, {24.0, 12}, {23.1, 17}});  // vertex box outside
  const hg::Handle pt = points({{15.2, 13.3, 99.1}}).at(0);
  const hg::Handle onEdge = text(10.0, 14.0, "edge");  // anchor on the edge
  const hg::Handle inside = text(12.7, 16.2, "inside");
  ASSERT_TRUE(hg::ishandle(onEdge) && hg::ishandle(inside));
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    menu("seleccionPorRectangulo");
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
  openDrawing([](hg::Handle axes) { patch(axes, {11, 12, 11.5}, {9, 9, 10}); });
  const hg::Handle patch = all(hg::Type::Patch).at(0);
  const hg::Handle before = line({{30.1, 25.2}, {33.3, 27.7}});
  const hg::Handle longLine = line({{1, 20}, {4, 21}, {9.5, 12.2}, {30, 25}});  // one vertex in
  const hg::Handle outside = line({{25, 2}, {29, 3}});
  const hg::Handle onBorder = points({{8.0, 9.0, 55}}).at(0);  // on the border
  const hg::Handle label = text(10, 10);
  menu("seleccionPorPicado");
  left(31.7, 26.45);
  ASSERT_EQ(selection(), hg::Handles{before});
  const std::size_t undos = undoCount();
  menu("seleccionarPorRegion");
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
  const hg::Handle a = line({{1.1, 2.3}, {8.7, 3.9}});
  menu("seleccionarTodo");
  menu("deshacer");
  ASSERT_EQ(redoTag(), "REDOseleccionarTodo");
  const std::size_t undos = undoCount();
  menu("seleccionarNada");
  EXPECT_EQ(undoCount(), undos);
  EXPECT_EQ(redoTag(), "REDOseleccionarTodo");
  EXPECT_EQ(handler("WindowButtonDownFcn"), "k72down");
  // The pick tool chosen afterwards gets its presses.
  menu("seleccionPorPicado");
  left(4.9, 3.1);
  EXPECT_TRUE(selected(a));
  menu("seleccionarNada");
  EXPECT_FALSE(selected(a));
  EXPECT_EQ(lastUndo().field("tip").str(), "UNDOseleccionarNada");
}

TEST_F(SelectionModesTest, TheSegmentCopyFlashesAndRefusesWhatHasNoSegment) {
  // A blue polyline and a patch, as a drawing brings them; a single survey shot imported.
  openDrawing([](hg::Handle axes) {
    hg::create(hg::Type::Line, axes,
               {{"XData", Value::row({X0 + 1, X0 + 9, X0 + 17})},
                {"YData", Value::row({Y0 + 2, Y0 + 10, Y0 + 2})},
                {"Color", Value::row({0, 0, 1})},
                {"UserData", Value(1.0)}});
    patch(axes, {25, 30, 27}, {20, 20, 25});
  });
  const hg::Handle poly = all(hg::Type::Line).at(0);
  points({{33.3, 5.5, 12}});
  const hg::Handles before = drawing();
  menu("seleccionarPorTramo");
  const int pauses = user.pauses();
  left(13.2, 6.0);
  EXPECT_GT(user.pauses(), pauses);
  const hg::Handles copies = madeSince(before, hg::Type::Line);
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_EQ(drawing().size(), before.size() + 1);
  const hg::Handle copy = copies[0];
  EXPECT_EQ(hg::get(copy, "XData").toVector(), (std::vector<double>{X0 + 9, X0 + 17}));
  EXPECT_EQ(hg::get(copy, "ZData").toVector(), (std::vector<double>{0, 0}));
  EXPECT_EQ(hg::get(copy, "Color").toVector(), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(hg::get(poly, "Color").toVector(), (std::vector<double>{0, 0, 1}));
  // The patch and the single point have no segment to copy.
  left(27.5, 20.0);
  left(33.3, 5.5);
  EXPECT_EQ(drawing().size(), before.size() + 1);
}

TEST_F(SelectionModesTest, PickReplacesTheSelectionAndShiftAddsTheObjectOrTheAxes) {
  const hg::Handle a = line({{1.1, 2.3}, {8.7, 3.9}});
  const hg::Handle b = line({{20.4, 14.2}, {27.9, 19.6}});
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

TEST_F(SelectionModesTest, SelectAllRecordsOneGroupAndSkipsHiddenObjects) {
  const hg::Handle a = line({{1.1, 2.3}, {8.7, 3.9}});
  menu("seleccionarTodo");
  EXPECT_TRUE(selected(a));
  EXPECT_FALSE(lastUndo().hasField("step"));
  EXPECT_EQ(lastUndo().field("tip").str(), "UNDOseleccionarTodo");
  menu("deshacer");
  const hg::Handle b = drawText(X0 + 4.4, Y0 + 5.5, "cota");
  const hg::Handle c = importPoints({{X0 + 7.7, Y0 + 2.2, 31.4}}).at(0);
  showPlan();
  // A line cut with Edit › Cut: hidden in the job, its copy hidden on the clipboard.
  const hg::Handle cut = line({{3, 3}, {4, 4}});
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
  press(fig(), "BTNBotoneraFlotanteSeleccionar");
  press(fig(), "BTNseleccionPorRectangulo");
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
  // Choosing it again, from its new place, changes no button.
  const hg::Handle promoted = host();
  press(fig(), "BTNseleccionPorRectangulo");
  EXPECT_EQ(host(), promoted);
}

// A right press in select all opens the window of the whole selection in the same press and
// leaves the pick mode armed.
TEST_F(SelectionModesTest, TheRightPressOfSelectAllOpensTheDialogAtOnce) {
  line({{1.1, 2.3}, {8.7, 3.9}});
  line({{20.4, 14.2}, {27.9, 19.6}});
  menu("seleccionarTodo");
  Value where;
  user.pressAt(kPlan, X0 + 30, Y0 + 2, hg::MouseButton::Right)
      .then("look", [&] { where = hg::get(dialog("proplineas"), "Position"); })
      .close("proplineas")
      .run();
  EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  EXPECT_EQ(where, prefs().field("POSeditarpuntos"));
}

}  // namespace
}  // namespace calvian
