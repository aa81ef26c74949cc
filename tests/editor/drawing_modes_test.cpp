#include "editor/drawing_modes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/drawing_actions.h"
#include "editor/editor_idioms.h"
#include "editor/view_modes.h"
#include "mainwin/undo_redo.h"
#include "plan_user_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/typed_access.h"
#include "properties/menuredondeadas_export.h"
#include "state/drawing_state.h"
#include "state/terrain_state.h"
#include "state/undo_state.h"

namespace calvian {
namespace {

using val::Value;

// The lines among these objects, the marker of an empty job left out.
hg::Handles linesOf(const hg::Handles& objects) {
  hg::Handles out;
  for (hg::Handle h : objects)
    if (hg::typeOf(h) == hg::Type::Line && hg::tagOf(h) != "ejesPorDefault") out.push_back(h);
  return out;
}
std::vector<double> xs(hg::Handle h) {
  const auto s = hg::xdataOf(h);
  return {s.begin(), s.end()};
}
std::vector<double> zs(hg::Handle h) {
  const auto s = hg::zdataOf(h);
  return {s.begin(), s.end()};
}
// Whether a rubber band or shape of the armed tool is on screen.
bool anyPreview() {
  for (hg::Handle h : editorState().objPersistente)
    if (editor::alive(h)) return true;
  return false;
}

// The drawing tools as the user meets them in the started program: each chosen from its menu
// row, the presses and motions played by the scripted user in the plan, survey points imported.
// Two layers are added so that the current layer is 3, the snap tolerance is set to about 0.4
// by its drag, and the plan shows survey-like coordinates off any grid.
class DrawingToolsTest : public test::PlanUserTest {
 protected:
  void SetUp() override {
    PlanUserTest::SetUp();
    if (HasFatalFailure()) return;
    addLayers({"Kerbs", "Fences"});
    showPlan();
    snapTolerance();
    ASSERT_EQ(prefs().field("layer").number(0), 3);
  }
  // File › Preferences › Snap tolerance, dragged to about 0.4.
  void snapTolerance() {
    PlanUserTest::snapTolerance(5040.0, 7218.0, 0.2, 0.1);
    ASSERT_NEAR(prefs().field("tol").number(0), 0.4, 0.1);
  }
  static void showPlan() { setView(5030.2, 5050.7, 7210.1, 7226.5); }
  static Value& prefs() { return programState().valoresPorDefecto; }
  void left(double x, double y) { pressAt(x, y); }
  void right(double x, double y) { pressAt(x, y, hg::MouseButton::Right); }
  void doubleLeft(double x, double y) {
    user.click(kPlan, x, y, hg::MouseButton::Left, {}, true).run();
  }
  // The lines of the drawing that are neither previews nor the tooltip pair.
  static hg::Handles lines() { return linesOf(drawing()); }
  // View › Zoom in, one press at (x, y), the tool left by a right press.
  void zoomIn(double x, double y) {
    menu("zoomplus");
    left(x, y);
    right(x, y);
  }
};

TEST_F(DrawingToolsTest, SegmentStartsAtThePressOrTheNearestVertexWithItsZ) {
  const hg::Handle survey = importPoints({{5036.37, 7215.83, 12.5}}).at(0);
  showPlan();
  snapTolerance();
  menu("dibujarSegmento");
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSegmento");
  // Empty ground: the press point, z 0, no flash.
  int pauses = user.pauses();
  left(5041.11, 7219.27);
  EXPECT_EQ(user.pauses(), pauses);
  ASSERT_EQ(editorState().origenSegmento.size(), 2u);
  EXPECT_EQ(editorState().origenSegmento[0][2], 0);
  EXPECT_EQ(handler("WindowButtonMotionFcn"), "k72motion");
  moveTo(5044.0, 7220.0);
  EXPECT_TRUE(anyPreview());
  // The rubber band's free end lies under the pointer and is passed over: the end is the raw
  // point with z 0.
  left(5044.0, 7220.0);
  EXPECT_FALSE(anyPreview());
  hg::Handle first = 0;
  for (hg::Handle h : lines())
    if (xs(h).size() == 2) first = h;
  ASSERT_NE(first, 0);
  EXPECT_EQ(zs(first), (std::vector<double>{0, 0}));
  EXPECT_EQ(hg::userDataOf(first).number(0), 3);

  // A press on the survey point, far from it, starts at it; the flash only within tol.
  hg::set(survey, "Marker", Value("o"));
  pauses = user.pauses();
  left(5036.37 + 0.1, 7215.83 - 0.05);
  EXPECT_EQ(user.pauses(), pauses + 1);
  EXPECT_EQ(editorState().origenSegmento[0][2], 12.5);
  moveTo(5048.9, 7212.4);
  left(5048.9, 7212.4);
  const hg::Handle second = lines().front();
  EXPECT_EQ(zs(second), (std::vector<double>{12.5, 0}));

  // Undo hides it with userdata -2; redo shows it on its layer.
  menu("deshacer");
  EXPECT_EQ(hg::get(second, "Visible").str(), "off");
  EXPECT_EQ(hg::userDataOf(second).number(0), -2);
  menu("rehacer");
  EXPECT_EQ(hg::get(second, "Visible").str(), "on");
  EXPECT_EQ(hg::userDataOf(second).number(0), 3);

  // A right press between the two presses leaves no band and no anchor.
  const std::size_t before = drawing().size();
  left(5033.3, 7222.2);
  moveTo(5035.1, 7224.4);
  right(5035.1, 7224.4);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_TRUE(editorState().origenSegmento.empty());
  EXPECT_EQ(drawing().size(), before);
  EXPECT_EQ(status(), texto("LEYENDAtareaCulminada"));
}

// Adoption: the closed polygon of a data choice, pressed on the user's closed line, hands the
// choice a hidden copy of it; the line is flashed and stays exactly as it was, and the data
// points inside it are chosen.
TEST_F(DrawingToolsTest, AdoptionKeepsTheUsersLine) {
  const hg::Handles shots = importPoints({{5035.62, 7217.31, 101.4},
                                          {5036.47, 7218.58, 101.9},
                                          {5036.91, 7217.62, 102.3},
                                          {5041.83, 7216.12, 103.1},
                                          {5033.26, 7221.74, 100.2},
                                          {5036.47, 7218.58, 101.9}});
  const hg::Handle user_line =
      importPolyline({{5034.1, 7216.2}, {5038.7, 7217.9}, {5036.2, 7220.3}, {5034.1, 7216.2}});
  ASSERT_NE(user_line, hg::kRoot);
  showPlan();
  const Value before = hg::get(user_line, "XData");
  const Value colour = hg::get(user_line, "Color");
  const double width = hg::get(user_line, "LineWidth").number(0);
  menu("menuPerfiles");
  press(toolWindows().perf_fig, "pushbutton1");
  ASSERT_EQ(programState().OpEnDibujo, "dibujarPoligonoCerrado");
  const std::size_t count = drawing().size();
  user.pressAt(kPlan, 5038.7, 7217.9).press("OKButton").run();
  const hg::Handle handed = terrainState().PoligonalPuntosDatoMDT;
  ASSERT_TRUE(editor::alive(handed));
  EXPECT_NE(handed, user_line);
  EXPECT_EQ(hg::get(handed, "XData").toVector(), before.toVector());
  EXPECT_EQ(hg::get(user_line, "XData").toVector(), before.toVector());
  EXPECT_EQ(hg::get(user_line, "Visible").str(), "on");
  EXPECT_EQ(hg::get(user_line, "Color").toVector(), colour.toVector());
  EXPECT_EQ(hg::get(user_line, "LineWidth").number(0), width);
  EXPECT_EQ(width, 0.5);
  EXPECT_EQ(drawing().size(), count + 1);  // the hidden copy the tool works on
  // The three shots inside the line (one of them measured twice) are the data.
  EXPECT_EQ(drawingState().seleccionados.size(), 4u);
  for (const auto& row : drawingState().seleccionados) EXPECT_LT(row[0], 5037.5);
  (void)shots;
}

// Points end at a double press or a shift press; texts are typed in a box at the press and take
// the default font scaled by the zoom, the base size kept as their tag.
TEST_F(DrawingToolsTest, PointsAndTexts) {
  const std::size_t had = lines().size();
  menu("menuDibujarPuntos");
  left(5041.1, 7219.2);
  doubleLeft(5041.1, 7219.2);
  EXPECT_EQ(lines().size(), had + 1);
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_EQ(zs(lines().front()), std::vector<double>{0});
  menu("menuDibujarPuntos");
  user.pressAt(kPlan, 5043.0, 7219.0, hg::MouseButton::Left, {.shift = true}).run();
  EXPECT_EQ(lines().size(), had + 1);
  EXPECT_EQ(programState().OpEnDibujo, "");

  // File › Preferences › Default font of size 7; the plan zoomed in once.
  hg::FontChoice font;
  font.size = 7;
  dialogs.chooseFont(font);
  menu("setearFontDefecto");
  zoomIn(5040.0, 7218.0);
  const double escala = mainWindowState().escala;
  ASSERT_NE(escala, 1);
  menu("menuDibujarTextos");
  left(5035.2, 7214.8);
  EXPECT_EQ(programState().OpEnDibujo, "picarTextos");
  const hg::Handle box = editorState().handleUItexto;
  ASSERT_TRUE(editor::alive(box));
  EXPECT_EQ(hg::get(box, "String").str(), texto("LEYENDAINGRESETEXTO"));
  left(5044.0, 7222.0);
  EXPECT_FALSE(editor::alive(box));
  const hg::Handles texts = hg::findobj(ax(), hg::Query().type(hg::Type::Text));
  hg::Handle text = 0;
  for (hg::Handle t : texts)
    if (hg::get(t, "String").str() == texto("LEYENDAINGRESETEXTO")) text = t;
  ASSERT_NE(text, 0);
  EXPECT_EQ(hg::tagOf(text), "7");
  EXPECT_DOUBLE_EQ(hg::get(text, "FontSize").number(0), 7 * escala);
  EXPECT_NEAR(hg::get(text, "Position").number(0), 5035.2, 0.05);
  // A right press while the box is open discards it.
  left(5038.0, 7216.0);
  const hg::Handle second = editorState().handleUItexto;
  right(5038.0, 7216.0);
  EXPECT_FALSE(editor::alive(second));
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(DrawingToolsTest, ATextsSizeFollowsTheZoomFromItsBaseSize) {
  hg::FontChoice font;
  font.size = 8;
  dialogs.chooseFont(font);
  menu("setearFontDefecto");
  zoomIn(5040.0, 7218.0);
  const double first = mainWindowState().escala;
  menu("menuDibujarTextos");
  left(5035.2, 7214.8);
  type(fig(), "textoingresado", "Mojón 14");
  left(5040.0, 7220.0);
  const hg::Handles texts = hg::findobj(ax(), hg::Query().type(hg::Type::Text).tag("8"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(hg::get(texts[0], "String").str(), "Mojón 14");
  EXPECT_DOUBLE_EQ(hg::get(texts[0], "FontSize").number(0), 8 * first);
  zoomIn(5040.0, 7220.0);
  EXPECT_DOUBLE_EQ(mainWindowState().escala, first * first);
  EXPECT_DOUBLE_EQ(hg::get(texts[0], "FontSize").number(0), 8 * first * first);
}

TEST_F(DrawingToolsTest, ClosedPolygonClosesOnce) {
  menu("dibujarPoligonoCerrado");
  const double px[] = {5031.7, 5039.4, 5045.2}, py[] = {7211.9, 7223.8, 7213.3};
  for (int i = 0; i < 3; ++i) {
    left(px[i], py[i]);
    moveTo(px[i] + 1.3, py[i] + 0.7);
  }
  right(5042.6, 7212.1);
  hg::Handle poly = 0;
  for (hg::Handle h : lines())
    if (xs(h).size() > 2) poly = h;
  ASSERT_NE(poly, 0);
  EXPECT_EQ(xs(poly).size(), 5u);  // three placed, the right-press point, the first again
  EXPECT_EQ(xs(poly).back(), xs(poly).front());
  EXPECT_FALSE(anyPreview());
  EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoCerrado");

  // Closed by snapping onto the first vertex: nothing appended.
  left(5033.05, 7224.61);
  left(5047.9, 7225.3);
  left(5033.05 + 0.1, 7224.61 + 0.1);
  right(5040.0, 7218.0);
  hg::Handle snapped = lines().front();
  EXPECT_EQ(xs(snapped).size(), 3u);

  // One vertex and a right press: a one-vertex polygon.
  left(5049.3, 7221.4);
  right(5049.9, 7221.0);
  EXPECT_EQ(xs(lines().front()).size(), 1u);
}

TEST_F(DrawingToolsTest, DoublePressPlacesTwoVerticesAndTheOtherLineTools) {
  menu("dibujarPoligonoAbierto");
  left(5031.3, 7212.2);
  doubleLeft(5037.8, 7219.1);
  right(5040.0, 7220.0);
  hg::Handle open = lines().front();
  EXPECT_EQ(xs(open).size(), 2u);  // the right-press point is not added
  EXPECT_EQ(hg::get(open, "LineWidth").number(0), prefs().field("LineWidth").number(0));
  // The one-vertex polyline gets the full style and an undo entry.
  const std::size_t entries = programState().undoList.size();
  left(5046.6, 7214.4);
  right(5046.6, 7214.4);
  EXPECT_EQ(xs(lines().front()).size(), 1u);
  EXPECT_EQ(programState().undoList.size(), entries + 1);

  // Polygon by picking: every press takes the nearest vertex, however far.
  press(fig(), "BTNBotoneraFlotanteDibujarLineas");  // the line palette
  press(fig(), "BTNdibujarPoligonoPicando");
  left(5031.0, 7213.0);
  moveTo(5040.0, 7218.0);
  left(5046.0, 7215.0);
  right(5040.0, 7218.0);
  const hg::Handle picked = lines().front();
  EXPECT_EQ(xs(picked), (std::vector<double>{5031.3, 5046.6}));
  EXPECT_TRUE(zs(picked).empty());
  EXPECT_EQ(programState().OpEnDibujo, "dibujarPoligonoPicando");

  // Freehand: the line follows the motions until the right press.
  menu("menuDibujarAMano");
  left(5033.0, 7221.0);
  for (int i = 1; i <= 4; ++i) moveTo(5033.0 + 0.7 * i, 7221.0 - 0.3 * i);
  right(5036.0, 7219.0);
  EXPECT_EQ(xs(lines().front()).size(), 5u);
  moveTo(5039.0, 7218.0);
  EXPECT_EQ(xs(lines().front()).size(), 5u);
}

TEST_F(DrawingToolsTest, TheSixShapes) {
  struct Case {
    const char* action;
    std::size_t vertices;
  } cases[] = {{"dibujarRectangulo", 5}, {"dibujarCuadrado", 5},      {"dibujarCirculo", 405},
               {"dibujarElipse", 405},   {"dibujarRectanguloc", 405}, {"dibujarCuadradoc", 405}};
  for (const Case& c : cases) {
    menu(c.action);
    left(5036.41, 7217.13);
    moveTo(5039.92, 7215.06);
    left(5039.92, 7215.06);
    const hg::Handle poly = lines().front();
    ASSERT_EQ(xs(poly).size(), c.vertices) << c.action;
    EXPECT_EQ(zs(poly), std::vector<double>(c.vertices, 0.0)) << c.action;
    const hg::Handle partner = partnerOf(poly);
    ASSERT_NE(partner, hg::kRoot) << c.action;
    EXPECT_EQ(hg::get(partner, "Visible").str(), "off");
    menu("deshacer");
    EXPECT_EQ(hg::get(poly, "Visible").str(), "off") << c.action;
    EXPECT_EQ(hg::userDataOf(partner).number(0), poly);
    right(5040.0, 7220.0);
    EXPECT_FALSE(editor::alive(programState().redond_fig)) << c.action;
  }
  // The square takes the left side when the pointer is level with the anchor.
  menu("dibujarCuadrado");
  left(5040.0, 7218.0);
  moveTo(5040.0, 7220.5);
  left(5040.0, 7220.5);
  const auto x = xs(lines().front());
  EXPECT_NEAR(*std::min_element(x.begin(), x.end()), 5037.5, 1e-9);
  EXPECT_NEAR(*std::max_element(x.begin(), x.end()), 5040.0, 1e-9);
  // The circle's diameter in the status line.
  menu("dibujarCirculo");
  left(5040.0, 7218.0);
  moveTo(5041.5, 7217.0);
  EXPECT_EQ(status(), texto("INFORadio") + " 3.00");
  // A second press with no shape on screen: the error, the anchor cleared, nothing recorded.
  right(5041.5, 7217.0);
  menu("dibujarRectangulo");
  const std::size_t entries = programState().undoList.size();
  const std::size_t objects = drawing().size();
  left(5041.0, 7218.0);
  user.pressAt(kPlan, 5041.0, 7218.0).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(editorState().origenSegmento.empty());
  EXPECT_EQ(programState().undoList.size(), entries);
  EXPECT_EQ(drawing().size(), objects);
}

TEST_F(DrawingToolsTest, ArmingAnotherToolRemovesTheLeftoversOfTheLastOne) {
  menu("dibujarSegmento");
  left(5041.1, 7219.2);
  moveTo(5044.0, 7220.0);
  const hg::Handle band = editorState().objPersistente.at(0);
  menu("dibujarCirculo");
  EXPECT_FALSE(editor::alive(band));
  EXPECT_TRUE(editorState().origenSegmento.empty());
  left(5036.0, 7216.0);
  moveTo(5037.0, 7217.0);
  const hg::Handle shape = editorState().objPersistente.at(0);
  menu("menuDibujarTextos");
  EXPECT_FALSE(editor::alive(shape));
  left(5036.0, 7216.0);
  const hg::Handle box = editorState().handleUItexto;
  menu("dibujarPoligonoCerrado");
  EXPECT_FALSE(editor::alive(box));
  left(5036.0, 7216.0);
  left(5039.0, 7219.0);
  moveTo(5040.0, 7219.5);
  const std::size_t before = drawing().size();
  dialogs.cancel();
  menu("importarPuntos");
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_LT(drawing().size(), before);
  EXPECT_TRUE(editorState().patchPoligonal.empty());
}

TEST_F(DrawingToolsTest, TheRoundingWindowEndsTheModeWithItsRubberShape) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cerrar");
    menu("dibujarCuadradoc");
    const hg::Handle w = programState().redond_fig;
    ASSERT_TRUE(editor::alive(w));
    left(5036.41, 7217.13);
    moveTo(5039.92, 7215.06);
    const hg::Handle rubber = editorState().objPersistente.at(0);
    hg::set(w, "Position", Value::row({0.25, 0.35, 0.4, 0.2}));  // moved by the user
    if (closeBox) {
      user.in(hg::kRoot).close(hg::get(w, "Name").str()).run();
    } else {
      press(w, "pushbutton1");
    }
    EXPECT_FALSE(hg::ishandle(w));
    EXPECT_FALSE(editor::alive(rubber));
    EXPECT_TRUE(editorState().origenSegmento.empty());
    EXPECT_EQ(programState().OpEnDibujo, "");
    EXPECT_EQ(handler("WindowButtonMotionFcn"), "coords");
    EXPECT_EQ(prefs().field("POSredondeadas").toVector(),
              (std::vector<double>{0.25, 0.35, 0.4, 0.2}));
  }
}

TEST_F(DrawingToolsTest, AShapeKeepsItsPartnerThroughSaveAndReopen) {
  menu("dibujarRectangulo");
  left(5036.41, 7217.13);
  moveTo(5039.92, 7215.06);
  left(5039.92, 7215.06);
  right(5039.92, 7215.06);
  const double west = [] {
    const auto x = xs(lines().front());
    return *std::min_element(x.begin(), x.end());
  }();
  const std::string path = (home / "shape.tmt").string();
  saveJobAs(path);
  newJob();
  openJob(path);
  const hg::Handles polylines = lines();
  ASSERT_EQ(polylines.size(), 1u);
  const auto x = xs(polylines[0]);
  EXPECT_EQ(*std::min_element(x.begin(), x.end()), west);
  EXPECT_NEAR(west, 5036.41, 1e-9);
  const hg::Handles rects = hg::findall(ax(), hg::Query().type(hg::Type::Rectangle));
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(hg::userDataOf(rects[0]).number(0), polylines[0]);
  EXPECT_EQ(hg::get(rects[0], "Visible").str(), "off");
}

TEST_F(DrawingToolsTest, AZoomSuspendsThePendingSegmentAndChoosingAToolEndsIt) {
  menu("dibujarSegmento");
  left(5041.1, 7219.2);
  moveTo(5044.0, 7220.0);
  const hg::Handle band = editorState().objPersistente.at(0);
  menu("zoomon");
  right(5040.0, 7218.0);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarSegmento");
  ASSERT_EQ(editorState().origenSegmento.size(), 2u);
  EXPECT_NEAR(editorState().origenSegmento[0][0], 5041.1, 0.05);
  EXPECT_EQ(editorState().objPersistente, hg::Handles{band});
  // Zoomed again, then another tool: the suspended band and start go.
  menu("zoomplus");
  menu("dibujarElipse");
  EXPECT_FALSE(editor::alive(band));
  EXPECT_TRUE(editorState().origenSegmento.empty());
  EXPECT_FALSE(editorState().suspendido.has_value());
}

TEST_F(DrawingToolsTest, RightPressAndSaveLeaveNoRubberShapeBehind) {
  menu("dibujarRectangulo");
  left(5036.41, 7217.13);
  moveTo(5039.92, 7215.06);
  const hg::Handle rubber = editorState().objPersistente.at(0);
  right(5039.92, 7215.06);
  EXPECT_FALSE(editor::alive(rubber));
  for (hg::Handle h : drawing()) EXPECT_NE(hg::typeOf(h), hg::Type::Rectangle);

  // Saving drops the armed mode with its rubber band.
  menu("dibujarSegmento");
  left(5041.1, 7219.2);
  moveTo(5044.0, 7220.0);
  const hg::Handle band = editorState().objPersistente.at(0);
  saveJobAs((home / "pending.tmt").string());
  EXPECT_EQ(programState().OpEnDibujo, "");
  EXPECT_FALSE(editor::alive(band));
  EXPECT_TRUE(editorState().origenSegmento.empty());
}

}  // namespace
}  // namespace calvian
