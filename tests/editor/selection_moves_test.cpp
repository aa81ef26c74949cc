#include <gtest/gtest.h>

#include "editor/region_completion.h"
#include "platform/graphics/events.h"
#include "selection_fixture.h"
#include "state/drawing_state.h"
#include "state/volumes_state.h"

namespace calvian {
namespace {

using test::moveTo;
using test::releaseAt;
using val::Value;

class SelectionMovesTest : public test::SelectionTest {
 protected:
  void drag(double x0, double y0, double x1, double y1) {
    left(x0, y0);
    moveTo(ax(), X0 + (x0 + x1) / 2, Y0 + (y0 + y1) / 2);
    moveTo(ax(), X0 + x1, Y0 + y1);
    releaseAt(ax(), X0 + x1, Y0 + y1);
  }
  static double firstX(hg::Handle h) { return hg::xdataOf(h)[0]; }
};

TEST_F(SelectionMovesTest, AGroupMoveIsOneUndoGroup) {
  const hg::Handle a = line({1.1, 8.7}, {2.3, 3.9});
  const hg::Handle b = line({20.4, 27.9, 25.0}, {14.2, 19.6, 11.3});
  const hg::Handle t = text(12.2, 21.7);
  hg::set(hg::Handles{a, b, t}, "Selected", Value("on"));
  k72("moverSeleccion");
  const std::size_t undos = undoCount();
  drag(30, 25, 33, 23);  // a press anywhere drags the whole selection
  EXPECT_NEAR(firstX(a), X0 + 4.1, 1e-6);
  EXPECT_NEAR(hg::ydataOf(b)[2], Y0 + 9.3, 1e-6);
  EXPECT_NEAR(hg::get(t, "Position").number(0), X0 + 15.2, 1e-6);
  ASSERT_EQ(undoCount(), undos + 3);
  EXPECT_EQ(lastUndo().field("step").number(0), 3);
  EXPECT_TRUE(selection().empty());
  k72("deshacer");
  EXPECT_NEAR(firstX(a), X0 + 1.1, 1e-6);
  EXPECT_NEAR(hg::get(t, "Position").number(1), Y0 + 21.7, 1e-6);
}

TEST_F(SelectionMovesTest, SinglesAndShapesMove) {
  // Only patches selected: the patch under the pointer moves alone.
  const hg::Handle p1 = hg::create(hg::Type::Patch, ax(),
                                   {{"XData", Value::column({X0 + 2, X0 + 6, X0 + 4})},
                                    {"YData", Value::column({Y0 + 2, Y0 + 2, Y0 + 6})}});
  const hg::Handle p2 = hg::create(hg::Type::Patch, ax(),
                                   {{"XData", Value::column({X0 + 20, X0 + 26, X0 + 23})},
                                    {"YData", Value::column({Y0 + 2, Y0 + 2, Y0 + 6})}});
  hg::set(hg::Handles{p1, p2}, "Selected", Value("on"));
  k72("moverSeleccion");
  drag(4, 3, 5, 4);
  EXPECT_NEAR(firstX(p1), X0 + 3, 1e-6);
  EXPECT_NEAR(firstX(p2), X0 + 20, 1e-6);
  // An unselected rectangle is selected, flashed and dragged.
  const hg::Handle r = rectangle(10, 20, 4, 3, 0);
  hg::set(r, "EdgeColor", Value::row({0, 0, 0}));
  editor::deselectAll();
  const int pauses = user.pauses();
  drag(12, 20, 13, 18);
  EXPECT_GT(user.pauses(), pauses);
  EXPECT_NEAR(hg::get(r, "Position").number(1), Y0 + 18, 1e-6);
  EXPECT_EQ(hg::get(r, "EdgeColor").toVector(), (std::vector<double>{0, 0, 0}));
  // A shape's polyline takes its hidden rectangle along, in the same group.
  const hg::Handle shape = line({30, 35, 35, 30, 30}, {20, 20, 24, 24, 20});
  const hg::Handle partner = rectangle(30, 20, 5, 4, 0);
  hg::set(partner, {{"UserData", Value(shape)}, {"Visible", "off"}});
  const std::size_t undos = undoCount();
  drag(32.5, 20, 30.5, 21);
  EXPECT_NEAR(hg::get(partner, "Position").number(0), X0 + 28, 1e-6);
  EXPECT_NEAR(firstX(shape), X0 + 28, 1e-6);
  EXPECT_EQ(undoCount(), undos + 2);
  k72("deshacer");
  EXPECT_NEAR(hg::get(partner, "Position").number(0), X0 + 30, 1e-6);
  EXPECT_NEAR(firstX(shape), X0 + 30, 1e-6);
  // A right press ends the mode.
  right(1, 1);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(SelectionMovesTest, DeleteCutCopyAndPasteKeepEverythingForUndo) {
  const hg::Handle l = line({1.1, 8.7}, {2.3, 3.9}, 3);
  const hg::Handle t1 = text(4.4, 5.5, 1);
  const hg::Handle t2 = text(7.4, 9.5, 4);
  // Paste with an empty clipboard: nothing made, nothing recorded.
  const std::size_t objects = drawing().size(), first = undoCount();
  k72("pegar");
  EXPECT_EQ(drawing().size(), objects);
  EXPECT_EQ(undoCount(), first);
  hg::set(hg::Handles{l, t1, t2}, "Selected", Value("on"));
  const std::size_t undos = undoCount();
  k72("menuEliminar");
  ASSERT_EQ(undoCount(), undos + 3);
  EXPECT_EQ(programState().undoList[undos].field("handles").number(0), double(l));
  EXPECT_EQ(hg::userDataOf(t2).number(0), -2);
  EXPECT_EQ(hg::get(t2, "Visible").str(), "off");
  k72("deshacer");
  EXPECT_EQ(hg::userDataOf(l).number(0), 3);
  EXPECT_EQ(hg::userDataOf(t2).number(0), 4);
  EXPECT_EQ(hg::get(t1, "Visible").str(), "on");

  // Cut, then paste twice: two visible sets on the default layer, the clipboard unchanged.
  editor::deselectAll();
  hg::set(l, "Selected", Value("on"));
  k72("cortar");
  const hg::Handles clip = hg::findobj(ax(), hg::Query().where("UserData", Value(0.0)));
  ASSERT_EQ(clip.size(), 1u);
  k72("pegar");
  k72("pegar");
  hg::Handles pasted = hg::findobj(ax(), hg::Query().where("UserData", Value(2.0)));
  ASSERT_EQ(pasted.size(), 2u);
  for (hg::Handle h : pasted) {
    EXPECT_EQ(hg::get(h, "XData").toVector(), hg::get(l, "XData").toVector());
    EXPECT_EQ(hg::get(h, "Visible").str(), "on");
  }
  EXPECT_EQ(hg::findobj(ax(), hg::Query().where("UserData", Value(0.0))), clip);
  // Paste, undo, redo, undo: the copy ends hidden and soft-deleted.
  k72("deshacer");
  k72("rehacer");
  k72("deshacer");
  EXPECT_EQ(hg::findobj(ax(), hg::Query().where("UserData", Value(2.0))).size(), 1u);
  // With nothing selected nothing changes: clipboard, lists, redo button.
  editor::deselectAll();
  ASSERT_EQ(redoTag(), "REDOpegar");
  const std::size_t kept = undoCount();
  for (const char* a : {"cortar", "copiar", "menuEliminar", "seleccionarNada"}) k72(a);
  EXPECT_EQ(undoCount(), kept);
  EXPECT_EQ(redoTag(), "REDOpegar");
  EXPECT_EQ(hg::findobj(ax(), hg::Query().where("UserData", Value(0.0))), clip);
  // Cut, undo, redo: the cut object ends hidden, the clipboard holds the cut's copies.
  hg::set(t1, "Selected", Value("on"));
  k72("cortar");
  k72("deshacer");
  EXPECT_EQ(hg::get(t1, "Visible").str(), "on");
  k72("rehacer");
  EXPECT_EQ(hg::userDataOf(t1).number(0), -2);
  const hg::Handles clip2 = hg::findobj(ax(), hg::Query().where("UserData", Value(0.0)));
  ASSERT_EQ(clip2.size(), 1u);
  EXPECT_EQ(hg::typeOf(clip2[0]), hg::Type::Text);
}

TEST_F(SelectionMovesTest, TheDeleteKeyCutsInTheDrawing) {
  const hg::Handle l = line({1.1, 8.7}, {2.3, 3.9});
  hg::set(l, "Selected", Value("on"));
  hg::keyPress(fig(), "", "delete");
  EXPECT_EQ(hg::userDataOf(l).number(0), -2);
}

TEST_F(SelectionMovesTest, PointLabelsCycleAndKeepTheirSize) {
  // The older point is found last.
  const hg::Handle b =
      hg::create(hg::Type::Line, ax(),
                 {{"XData", Value(X0 + 9.9)}, {"YData", Value(Y0 + 2.2)}, {"Tag", "P13:tree"}});
  const hg::Handle a = point(3.3, 4.4, 101.25, "P12:fence corner");
  const hg::Handle poly = line({1, 2}, {1, 2});
  k72("verDatosPuntos");  // nothing selected: the warning only
  EXPECT_TRUE(programState().verDatosPuntos.empty());
  hg::set(hg::Handles{a, b, poly}, "Selected", Value("on"));
  k72("verDatosPuntos");
  EXPECT_FALSE(selected(poly));
  const hg::Handles labels = programState().verDatosPuntos;
  ASSERT_EQ(labels.size(), 2u);
  std::vector<std::string> heights;
  for (hg::Handle h : labels) heights.push_back(hg::get(h, "String").str());
  EXPECT_EQ(heights, (std::vector<std::string>{"101.25", "0"}));
  EXPECT_EQ(hg::get(labels[0], "Color").toVector(), (std::vector<double>{0, 0, 1}));
  const double size = hg::get(labels[0], "FontSize").number(0);
  k72("zoomplus");
  test::pressAt(ax(), X0 + 20, Y0 + 15);
  EXPECT_EQ(hg::get(labels[0], "FontSize").number(0), size);
  k72("verDatosPuntos");
  EXPECT_EQ(hg::get(labels[0], "String").str(), "P12");
  EXPECT_EQ(hg::get(labels[1], "Color").toVector(), (std::vector<double>{1, 0, 0}));
  k72("verDatosPuntos");
  EXPECT_EQ(hg::get(labels[0], "String").str(), "fence corner");
  k72("verDatosPuntos");
  EXPECT_FALSE(hg::ishandle(labels[0]));
  k72("verDatosPuntos");
  ASSERT_EQ(programState().verDatosPuntos.size(), 2u);
  EXPECT_NE(programState().verDatosPuntos[0], labels[0]);
  // A new default layer: a new set beside the old one.
  const hg::Handles second = programState().verDatosPuntos;
  prefs().setField("layer", Value(5.0));
  k72("verDatosPuntos");
  EXPECT_TRUE(hg::ishandle(second[0]));
  EXPECT_NE(programState().verDatosPuntos[0], second[0]);
}

class RegionCompletionTest : public test::SelectionTest {
 protected:
  // Arms the closed polygon for a tool and draws it through the given vertices.
  void drawRegion(const char* tool, std::vector<std::array<double, 2>> v) {
    k72("dibujarPoligonoCerrado");
    editorState().venimosDe = tool;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) left(v[i][0], v[i][1]);
    right(v.back()[0], v.back()[1]);
  }
};

TEST_F(RegionCompletionTest, DataSelectionTakesExactlyThePointsInsideAndRestoresTheirLook) {
  const hg::Handle in1 = point(5.1, 5.3, 101.7);
  const hg::Handle in2 = point(15.2, 5.6, 98.4);
  const hg::Handle notch = point(10.1, 9.2, 120.0);  // in the polygon's notch
  const hg::Handle border = point(10.0, 3.0, 99.9);  // on the bottom edge
  const hg::Handle hidden = point(12.2, 4.1, 80.0);
  hg::set(hidden, "Visible", Value("off"));
  hg::set(in1, "MarkerFaceColor", Value("auto"));
  // Two points high on both sides: the hull of the selection crosses the notch.
  point(4, 11, 97.3);
  point(17, 11, 96.8);
  // While the summary is shown the hatched preview follows the polygon into its notch.
  bool previewInNotch = false;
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
  user.press("OKButton");
  // A polygon bending inwards at (10, 6).
  drawRegion("seleccionarDatos", {{3, 3}, {18, 3}, {18, 12}, {10, 6}, {3, 12}});
  const DrawingState& d = drawingState();
  EXPECT_TRUE(previewInNotch);
  ASSERT_EQ(d.seleccionados.size(), 5u);
  hg::Handles owners = d.puntosDatoMDT;
  std::sort(owners.begin(), owners.end());
  EXPECT_TRUE(std::binary_search(owners.begin(), owners.end(), in1));
  EXPECT_TRUE(std::binary_search(owners.begin(), owners.end(), in2));
  EXPECT_TRUE(std::binary_search(owners.begin(), owners.end(), border));
  EXPECT_EQ(hg::get(in1, "MarkerFaceColor").str(), "auto");
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_TRUE(hg::ishandle(terrainState().PoligonalPuntosDatoMDT));
  EXPECT_EQ(hg::get(terrainState().PoligonalPuntosDatoMDT, "Visible").str(), "off");
  (void)notch;
  // A polygon with no point inside keeps the previous selection whole and goes.
  const std::size_t objects = drawing().size();
  user.press("OKButton");
  drawRegion("seleccionarDatos", {{30, 20}, {35, 20}, {35, 25}});
  EXPECT_EQ(d.seleccionados.size(), 5u);
  EXPECT_EQ(d.puntosDatoMDT.size(), 5u);
  EXPECT_EQ(drawing().size(), objects);
}

TEST_F(RegionCompletionTest, AnIntegrationBorderMustLieInTheHull) {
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
  // Drawn: a rejected border keeps the accepted one.
  rows = {{X0 + 0, Y0 + 0, 1, 0},
          {X0 + 20, Y0 + 1, 2, 0},
          {X0 + 19, Y0 + 18, 3, 0},
          {X0 + 1, Y0 + 17, 4, 0}};
  volumesState().regionIntegrationBorder = Value(1234.0);
  user.press("OKButton");
  drawRegion("definirRegionIntegracion", {{5, 5}, {30, 5}, {10, 10}});
  EXPECT_EQ(volumesState().regionIntegrationBorder.number(0), 1234.0);
  drawRegion("definirRegionIntegracion", {{7, 4}, {14, 4}, {10, 8}});
  EXPECT_NE(volumesState().regionIntegrationBorder.number(0), 1234.0);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(RegionCompletionTest, AHoleBecomesAnXorPatchAndItsPolygonGoes) {
  drawRegion("agregarAgujero", {{5, 5}, {15, 5}, {10, 10}});
  ASSERT_EQ(terrainState().Agujeros.size(), 1u);
  EXPECT_EQ(terrainState().numAgujero, 1);
  const hg::Handle hole = terrainState().Agujeros[0];
  EXPECT_EQ(hg::get(hole, "EraseMode").str(), "xor");
  EXPECT_EQ(drawing().size(), 1u);
  terrainState().Agujeros.clear();
}

}  // namespace
}  // namespace calvian
