#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/region_completion.h"
#include "selection_fixture.h"
#include "state/drawing_state.h"
#include "state/tool_windows_state.h"
#include "state/volumes_state.h"

namespace calvian {
namespace {

using val::Value;

class SelectionMovesTest : public test::SelectionTest {
 protected:
  // A drag in the plan: a press, two motions, the release.
  void drag(double x0, double y0, double x1, double y1) {
    user.drag(kPlan, X0 + x0, Y0 + y0, X0 + x1, Y0 + y1, 2).run();
  }
  static double firstX(hg::Handle h) { return hg::xdataOf(h)[0]; }
  // The pick tool, the objects under these places picked: the first by a press, the others by
  // shift presses.
  void pick(const std::vector<std::array<double, 2>>& at) {
    menu("seleccionPorPicado");
    for (std::size_t i = 0; i < at.size(); ++i)
      i == 0 ? left(at[i][0], at[i][1]) : shift(at[i][0], at[i][1]);
  }
  // A place on a text the pointer hits: just beside its anchor.
  static std::array<double, 2> onText(hg::Handle t) {
    const auto p = hg::get(t, "Position").toVector();
    return {p[0] - X0 + 0.15, p[1] - Y0 + 0.15};
  }
};

TEST_F(SelectionMovesTest, AGroupMoveIsOneUndoGroup) {
  const hg::Handle a = line({{1.1, 2.3}, {8.7, 3.9}});
  const hg::Handle b = line({{20.4, 14.2}, {27.9, 19.6}, {25.0, 11.3}});
  const hg::Handle t = text(12.2, 21.7);
  pick({{4.9, 3.1}, {24.15, 16.9}, onText(t)});
  ASSERT_EQ(selection().size(), 3u);
  menu("moverSeleccion");
  const std::size_t undos = undoCount();
  const double tx = hg::get(t, "Position").number(0), ty = hg::get(t, "Position").number(1);
  drag(30, 25, 33, 23);  // a press anywhere drags the whole selection
  EXPECT_NEAR(firstX(a), X0 + 4.1, 1e-6);
  EXPECT_NEAR(hg::ydataOf(b)[2], Y0 + 9.3, 1e-6);
  EXPECT_NEAR(hg::get(t, "Position").number(0), tx + 3, 1e-6);
  ASSERT_EQ(undoCount(), undos + 3);
  EXPECT_EQ(lastUndo().field("step").number(0), 3);
  EXPECT_TRUE(selection().empty());
  menu("deshacer");
  EXPECT_NEAR(firstX(a), X0 + 1.1, 1e-6);
  EXPECT_NEAR(hg::get(t, "Position").number(1), ty, 1e-6);
}

TEST_F(SelectionMovesTest, SinglesAndShapesMove) {
  openDrawing([](hg::Handle axes) {
    patch(axes, {2, 6, 4}, {2, 2, 6});
    patch(axes, {20, 26, 23}, {2, 2, 6});
    hg::set(rectangle(axes, 10, 20, 4, 3, 0), "EdgeColor", Value::row({0, 0, 0}));
  });
  const hg::Handle p1 = all(hg::Type::Patch).at(0), p2 = all(hg::Type::Patch).at(1);
  const hg::Handle r = all(hg::Type::Rectangle).at(0);
  const hg::Handle shape = drawRectangle(X0 + 30, Y0 + 20, X0 + 35, Y0 + 24);
  const hg::Handle partner = partnerOf(shape);
  ASSERT_NE(partner, hg::kRoot);
  // Only patches selected: the patch under the pointer moves alone.
  pick({{4, 3}, {23, 3}});
  ASSERT_EQ(selection().size(), 2u);
  menu("moverSeleccion");
  drag(4, 3, 5, 4);
  EXPECT_NEAR(firstX(p1), X0 + 3, 1e-6);
  EXPECT_NEAR(firstX(p2), X0 + 20, 1e-6);
  // An unselected rectangle is selected, flashed and dragged.
  menu("seleccionPorPicado");
  left(38, 28);  // empty ground: nothing selected
  ASSERT_TRUE(selection().empty());
  menu("moverSeleccion");
  const int pauses = user.pauses();
  drag(12, 20, 13, 18);
  EXPECT_GT(user.pauses(), pauses);
  EXPECT_NEAR(hg::get(r, "Position").number(1), Y0 + 18, 1e-6);
  EXPECT_EQ(hg::get(r, "EdgeColor").toVector(), (std::vector<double>{0, 0, 0}));
  // A shape's polyline takes its hidden rectangle along, in the same group.
  const std::size_t undos = undoCount();
  drag(32.5, 20, 30.5, 21);
  EXPECT_NEAR(hg::get(partner, "Position").number(0), X0 + 28, 1e-6);
  EXPECT_NEAR(firstX(shape), X0 + 28, 1e-6);
  EXPECT_EQ(undoCount(), undos + 2);
  menu("deshacer");
  EXPECT_NEAR(hg::get(partner, "Position").number(0), X0 + 30, 1e-6);
  EXPECT_NEAR(firstX(shape), X0 + 30, 1e-6);
  // A right press ends the mode.
  ASSERT_EQ(programState().OpEnDibujo, "moverSeleccion");
  right(1, 1);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(SelectionMovesTest, DeleteCutCopyAndPasteKeepEverythingForUndo) {
  // A text on layer 1, a text on layer 4, a line on layer 3; layer 2 current for the pastes.
  const hg::Handle t1 = text(4.4, 5.5);
  addLayers({"Fences", "Walls", "Notes"});
  const hg::Handle t2 = text(7.4, 9.5);
  currentLayer(3);
  const hg::Handle l = line({{1.1, 2.3}, {8.7, 3.9}});
  currentLayer(2);
  ASSERT_EQ(layerOf(t1), 1);
  ASSERT_EQ(layerOf(t2), 4);
  ASSERT_EQ(layerOf(l), 3);
  ASSERT_EQ(prefs().field("layer").number(0), 2);
  const auto clipboard = [] {
    return hg::findobj(ax(), hg::Query().where("UserData", Value(0.0)));
  };
  // Paste with an empty clipboard: nothing made, nothing recorded.
  const std::size_t objects = drawing().size(), first = undoCount();
  menu("pegar");
  EXPECT_EQ(drawing().size(), objects);
  EXPECT_EQ(undoCount(), first);
  pick({{4.9, 3.1}, onText(t1), onText(t2)});
  ASSERT_EQ(selection().size(), 3u);
  const std::size_t undos = undoCount();
  menu("menuEliminar");
  ASSERT_EQ(undoCount(), undos + 3);
  bool lineRecorded = false;
  for (std::size_t i = undos; i < undoCount(); ++i)
    lineRecorded =
        lineRecorded || programState().undoList[i].field("handles").number(0) == double(l);
  EXPECT_TRUE(lineRecorded);
  EXPECT_EQ(hg::userDataOf(t2).number(0), -2);
  EXPECT_EQ(hg::get(t2, "Visible").str(), "off");
  menu("deshacer");
  EXPECT_EQ(layerOf(l), 3);
  EXPECT_EQ(layerOf(t2), 4);
  EXPECT_EQ(hg::get(t1, "Visible").str(), "on");

  // Cut, then paste twice: two visible sets on the current layer, the clipboard unchanged.
  pick({{4.9, 3.1}});
  ASSERT_EQ(selection(), hg::Handles{l});
  menu("cortar");
  const hg::Handles clip = clipboard();
  ASSERT_EQ(clip.size(), 1u);
  menu("pegar");
  menu("pegar");
  hg::Handles pasted = hg::findobj(ax(), hg::Query().where("UserData", Value(2.0)));
  ASSERT_EQ(pasted.size(), 2u);
  for (hg::Handle h : pasted) {
    EXPECT_EQ(hg::get(h, "XData").toVector(), hg::get(l, "XData").toVector());
    EXPECT_EQ(hg::get(h, "Visible").str(), "on");
  }
  EXPECT_EQ(clipboard(), clip);
  // Paste, undo, redo, undo: the copy ends hidden and soft-deleted.
  menu("deshacer");
  menu("rehacer");
  menu("deshacer");
  EXPECT_EQ(hg::findobj(ax(), hg::Query().where("UserData", Value(2.0))).size(), 1u);
  // With nothing selected nothing changes: clipboard, lists, redo button.
  ASSERT_TRUE(selection().empty());
  ASSERT_EQ(redoTag(), "REDOpegar");
  const std::size_t kept = undoCount();
  for (const char* a : {"cortar", "copiar", "menuEliminar", "seleccionarNada"}) menu(a);
  EXPECT_EQ(undoCount(), kept);
  EXPECT_EQ(redoTag(), "REDOpegar");
  EXPECT_EQ(clipboard(), clip);
  // Cut, undo, redo: the cut object ends hidden, the clipboard holds the cut's copies.
  pick({onText(t1)});
  ASSERT_EQ(selection(), hg::Handles{t1});
  menu("cortar");
  menu("deshacer");
  EXPECT_EQ(hg::get(t1, "Visible").str(), "on");
  menu("rehacer");
  EXPECT_EQ(hg::userDataOf(t1).number(0), -2);
  const hg::Handles clip2 = clipboard();
  ASSERT_EQ(clip2.size(), 1u);
  EXPECT_EQ(hg::typeOf(clip2[0]), hg::Type::Text);
}

TEST_F(SelectionMovesTest, TheDeleteKeyCutsInTheDrawing) {
  const hg::Handle l = line({{1.1, 2.3}, {8.7, 3.9}});
  pick({{4.9, 3.1}});
  ASSERT_EQ(selection(), hg::Handles{l});
  user.in(fig()).key("", "delete").in(hg::kRoot).run();
  EXPECT_EQ(hg::userDataOf(l).number(0), -2);
}

TEST_F(SelectionMovesTest, PointLabelsCycleAndKeepTheirSize) {
  // Two shots of a survey file with their labels: the older point is found last.
  char file[200];
  std::snprintf(file, sizeof file, "P13,%.4f,%.4f,0,tree\nP12,%.4f,%.4f,101.25,fence corner\n",
                X0 + 9.9, Y0 + 2.2, X0 + 3.3, Y0 + 4.4);
  dialogs.chooseFile(home.write("labels.csv", file).string());
  menu("importarDatos");
  showPlan();
  const hg::Handles shots = all(hg::Type::Line);
  ASSERT_EQ(shots.size(), 2u);
  const hg::Handle b = shots[0], a = shots[1];
  ASSERT_EQ(hg::tagOf(a).rfind("P12:", 0), 0u);
  const hg::Handle poly = line({{1, 1}, {2, 2}});
  // Nothing selected: the warning only.
  user.in(fig()).press("BTNverDatosPuntos").in(hg::kRoot).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(programState().verDatosPuntos.empty());
  pick({{3.3, 4.4}, {9.9, 2.2}, {1.5, 1.5}});
  ASSERT_EQ(selection().size(), 3u);
  press(fig(), "BTNverDatosPuntos");
  EXPECT_FALSE(selected(poly));
  const hg::Handles labels = programState().verDatosPuntos;
  ASSERT_EQ(labels.size(), 2u);
  std::vector<std::string> heights;
  for (hg::Handle h : labels) heights.push_back(hg::get(h, "String").str());
  EXPECT_EQ(heights, (std::vector<std::string>{"101.25", "0"}));
  EXPECT_EQ(hg::get(labels[0], "Color").toVector(), (std::vector<double>{0, 0, 1}));
  const double size = hg::get(labels[0], "FontSize").number(0);
  menu("zoomplus");
  click(X0 + 20, Y0 + 15);
  EXPECT_EQ(hg::get(labels[0], "FontSize").number(0), size);
  press(fig(), "BTNverDatosPuntos");
  EXPECT_EQ(hg::get(labels[0], "String").str(), "P12");
  EXPECT_EQ(hg::get(labels[1], "Color").toVector(), (std::vector<double>{1, 0, 0}));
  press(fig(), "BTNverDatosPuntos");
  // The comment: the imported tag after its first colon.
  EXPECT_EQ(hg::get(labels[0], "String").str(), hg::tagOf(a).substr(4));
  EXPECT_NE(hg::get(labels[0], "String").str().find("fence corner"), std::string::npos);
  press(fig(), "BTNverDatosPuntos");
  EXPECT_FALSE(hg::ishandle(labels[0]));
  press(fig(), "BTNverDatosPuntos");
  ASSERT_EQ(programState().verDatosPuntos.size(), 2u);
  EXPECT_NE(programState().verDatosPuntos[0], labels[0]);
  // A new current layer: a new set beside the old one.
  const hg::Handles second = programState().verDatosPuntos;
  addLayers({"Labels"});
  press(fig(), "BTNverDatosPuntos");
  EXPECT_TRUE(hg::ishandle(second[0]));
  EXPECT_NE(programState().verDatosPuntos[0], second[0]);
  (void)b;
}

// The polygons the windows ask for, drawn in the plan after their buttons.
class RegionCompletionTest : public test::SelectionTest {
 protected:
  // The window's button, then the polygon through these vertices, closed by a right press at
  // the last.
  void drawRegion(hg::Handle window, const char* button, std::vector<std::array<double, 2>> v) {
    user.in(window).press(button).in(hg::kRoot);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) user.pressAt(kPlan, X0 + v[i][0], Y0 + v[i][1]);
    user.pressAt(kPlan, X0 + v.back()[0], Y0 + v.back()[1], hg::MouseButton::Right);
  }
  static hg::Handle contourWindow() { return toolWindows().cniv_fig; }
};

TEST_F(RegionCompletionTest, DataSelectionTakesExactlyThePointsInsideAndRestoresTheirLook) {
  // One shot on a layer the user hid; the others on layer 1.
  addLayers({"Old shots"});
  const hg::Handle hidden = points({{12.2, 4.1, 80.0}}).at(0);
  currentLayer(1);
  user.in(hg::kRoot).menu("mostrarLayers").press("lampara2").press("ok_btn").run();
  ASSERT_FALSE(visible(hidden));
  const hg::Handles shots = points({{5.1, 5.3, 101.7},
                                    {15.2, 5.6, 98.4},
                                    {10.1, 9.2, 120.0},  // in the polygon's notch
                                    {10.0, 3.0, 99.9},   // on the bottom edge
                                    // Two points high on both sides: the hull of the selection
                                    // crosses the notch.
                                    {4, 11, 97.3},
                                    {17, 11, 96.8}});
  const hg::Handle in1 = shots[0], in2 = shots[1], notch = shots[2], border = shots[3];
  tolerance();
  const Value face = hg::get(in1, "MarkerFaceColor");
  // While the summary is shown the hatched preview follows the polygon into its notch.
  bool previewInNotch = false;
  menu("menucnivel");
  // A polygon bending inwards at (10, 6).
  drawRegion(contourWindow(), "pushbutton10", {{3, 3}, {18, 3}, {18, 12}, {10, 6}, {3, 12}});
  user.then("preview", [&] {
    // No rubber edge can start while the box is open.
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
    EXPECT_TRUE(editorState().ultimoPunto.empty());
    for (hg::Handle h : drawing()) {
      if (hg::typeOf(h) != hg::Type::Line || hg::get(h, "Visible").str() != "on") continue;
      const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
      for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (std::abs(x[i] - (X0 + 10)) < 1e-6 && std::abs(y[i] - (Y0 + 6)) < 1e-6)
          previewInNotch = previewInNotch || x.size() > 3;
    }
  });
  user.press("OKButton").run();
  const DrawingState& d = drawingState();
  EXPECT_TRUE(previewInNotch);
  ASSERT_EQ(d.seleccionados.size(), 5u);
  hg::Handles owners(d.puntosDatoMDT.owners().begin(), d.puntosDatoMDT.owners().end());
  std::sort(owners.begin(), owners.end());
  EXPECT_TRUE(std::binary_search(owners.begin(), owners.end(), in1));
  EXPECT_TRUE(std::binary_search(owners.begin(), owners.end(), in2));
  EXPECT_TRUE(std::binary_search(owners.begin(), owners.end(), border));
  EXPECT_FALSE(std::binary_search(owners.begin(), owners.end(), notch));
  EXPECT_FALSE(std::binary_search(owners.begin(), owners.end(), hidden));
  EXPECT_EQ(hg::get(in1, "MarkerFaceColor"), face);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_TRUE(hg::ishandle(terrainState().PoligonalPuntosDatoMDT));
  EXPECT_EQ(hg::get(terrainState().PoligonalPuntosDatoMDT, "Visible").str(), "off");
  // A polygon with no point inside keeps the previous selection whole and goes.
  const std::size_t objects = drawing().size();
  drawRegion(contourWindow(), "pushbutton10", {{30, 20}, {35, 20}, {35, 25}});
  user.press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(d.seleccionados.size(), 5u);
  EXPECT_EQ(d.puntosDatoMDT.size(), 5u);
  EXPECT_EQ(drawing().size(), objects);
}

// The check of a border on its own, over data rows of its own.
TEST_F(RegionCompletionTest, AnIntegrationBorderMustLieInTheHull) {
  prefs().setField("tol", Value(0.25));
  auto& rows = drawingState().seleccionados;
  rows = {{X0 + 0, Y0 + 0, 1, 0},
          {X0 + 20, Y0 + 1, 2, 0},
          {X0 + 19, Y0 + 18, 3, 0},
          {X0 + 1, Y0 + 17, 4, 0},
          {X0 + 9, Y0 + 8, 5, 0}};
  auto check = [](std::vector<double> x, std::vector<double> y) {
    for (double& v : x) v += X0;
    for (double& v : y) v += Y0;
    return editor::checkIntegrationBorder(x, y);
  };
  // A vertex 0.2 outside the edge from (0, 0) to (20, 1), within tol 0.25.
  EXPECT_TRUE(check({10, 10, 5, 10}, {0.3, 10, 10, 0.3}).ok);
  EXPECT_FALSE(check({10, 25, 5, 10}, {0.7, 10, 10, 0.7}).ok);
  EXPECT_FALSE(check({5, 6, 5}, {5, 6, 5}).ok);  // two distinct vertices
  rows = {{X0, Y0, 1, 0}, {X0 + 1, Y0 + 1, 1, 0}, {X0 + 2, Y0 + 2, 1, 0}};
  EXPECT_EQ(check({0.5, 1, 1.5, 0.5}, {0.5, 1, 0.5, 0.5}).message, "ERRORDatosSinEnvolvente");
  rows.clear();
}

// Drawn with the volume window's Definir, over data chosen with its own Definir: a border out of
// the hull is refused and sets none; one inside is kept.
TEST_F(RegionCompletionTest, ADrawnIntegrationBorderOutOfTheHullIsRefused) {
  points({{0.4, 0.3, 101.2},
          {20.3, 1.1, 102.9},
          {19.2, 18.4, 104.1},
          {1.3, 17.2, 103.3},
          {9.1, 8.2, 102.6}});
  tolerance();
  menu("menuVolumenes");
  const hg::Handle vol = toolWindows().vol_fig;
  drawRegion(vol, "pushbutton1", {{-1, -1}, {22, -0.5}, {21, 20}, {-0.5, 19}});
  user.press("OKButton").run();
  ASSERT_EQ(drawingState().seleccionados.size(), 5u);
  drawRegion(vol, "pushbutton2", {{5, 5}, {30, 5}, {10, 10}});
  user.press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(volumesState().regionIntegrationBorder.isEmpty());
  drawRegion(vol, "pushbutton2", {{7, 4}, {14, 4}, {10, 8}});
  user.run();
  const Value& border = volumesState().regionIntegrationBorder;
  ASSERT_EQ(border.numel(), 1u);
  EXPECT_TRUE(hg::ishandle(border.number(0)));
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(RegionCompletionTest, AHoleBecomesAnXorPatchAndItsPolygonGoes) {
  points({{1.2, 1.6, 611.4},
          {19.7, 2.6, 612.9},
          {22.3, 17.4, 615.05},
          {6.8, 15.9, 613.2},
          {13.4, 9.3, 612.75}});
  menu("menucnivel");
  drawRegion(contourWindow(), "pushbutton10", {{0.2, 0.1}, {24.6, 0.8}, {25.3, 19.7}, {0.3, 18.9}});
  user.press("OKButton").run();
  const hg::Handles before = drawing();
  drawRegion(contourWindow(), "pushbutton21", {{5, 5}, {15, 5}, {10, 10}});
  user.run();
  ASSERT_EQ(terrainState().Agujeros.size(), 1u);
  EXPECT_EQ(terrainState().numAgujero, 1);
  const hg::Handle hole = terrainState().Agujeros[0];
  EXPECT_EQ(hg::get(hole, "EraseMode").str(), "xor");
  hg::Handles made;
  for (hg::Handle h : drawing())
    if (std::find(before.begin(), before.end(), h) == before.end()) made.push_back(h);
  EXPECT_EQ(made, hg::Handles{hole});
}

}  // namespace
}  // namespace calvian
