#include <gtest/gtest.h>

#include <cmath>

#include "editor/editor_idioms.h"
#include "editor/k72motion.h"
#include "editor/move_record.h"
#include "editor/view_release.h"
#include "editor_program_fixture.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/typed_access.h"

namespace calvian {
namespace {

using test::EditorProgramTest;
using test::moveTo;
using val::Value;

class PreviewsTest : public EditorProgramTest {
 protected:
  PreviewsTest() { setView(-20, 20, -16, 16); }
  // The objects of the drawing other than the tooltip pair.
  std::size_t drawn() const { return drawing().size(); }
  static void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
  }
  void deletePreviewAndArm(const char* mode) {
    for (hg::Handles* p : {&editorState().objPersistente, &editorState().objPersistente2,
                           &editorState().objPersistente3})
      editor::deletePreview(*p);
    arm(mode);
  }
  hg::Handle only(const hg::Handles& preview) const {
    EXPECT_EQ(preview.size(), 1u);
    return preview.empty() ? 0 : preview[0];
  }
  // A dialog window with the controls the previews read, in its handles record.
  hg::Handle dialogWith(const std::vector<std::pair<const char*, hg::PropList>>& controls) {
    const hg::Handle f = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    Value record = Value::structure();
    for (const auto& [tag, props] : controls) {
      const hg::Handle c = hg::create(hg::Type::Uicontrol, f, props);
      hg::set(c, "Tag", Value(tag));
      record.setField(tag, Value(c));
    }
    hg::guidata(f, record);
    hg::makeCurrentFigure(fig());
    return f;
  }
};

TEST_F(PreviewsTest, ShapesFromTheFirstPress) {
  struct Case {
    const char* mode;
    double px, py;
    std::vector<double> position;  // empty: no shape
    std::vector<double> curvature;
  } cases[] = {
      {"dibujarCirculo", 3, -1, {-3, -3, 6, 6}, {1, 1}},
      {"dibujarCirculo", 3, 0, {}, {}},  // level with the first press
      {"dibujarElipse", 3, -1, {-3, -1, 6, 2}, {1, 1}},
      {"dibujarRectangulo", 3, -1, {0, -1, 3, 1}, {0, 0}},
      {"dibujarCuadrado", -2, 5, {-5, 0, 5, 5}, {0, 0}},
      {"dibujarCuadrado", 0, 5, {-5, 0, 5, 5}, {0, 0}},  // drawn plumb above too
      {"dibujarRectanguloc", -2, 5, {-2, 0, 2, 5}, {0.1, 0.3}},
      {"dibujarCuadradoc", -2, 5, {-5, 0, 5, 5}, {0.1, 0.3}},
  };
  programState().redond_fig = dialogWith({{"slider1", {{"Style", "slider"}, {"Value", 0.1}}},
                                          {"slider2", {{"Style", "slider"}, {"Value", 0.3}}}});
  for (const Case& c : cases) {
    editorState().objPersistente.clear();
    editorState().origenSegmento.clear();
    arm(c.mode);
    moveTo(ax(), 1, 1);  // before the first press nothing is drawn
    EXPECT_TRUE(editorState().objPersistente.empty()) << c.mode;
    anchorAt(0, 0);
    const std::size_t before = drawn();
    for (int i = 0; i < 5; ++i) moveTo(ax(), c.px + 0.5, c.py + 0.5);
    moveTo(ax(), c.px, c.py);
    if (c.position.empty()) {
      EXPECT_TRUE(editorState().objPersistente.empty()) << c.mode;
      EXPECT_EQ(drawn(), before) << c.mode;  // the last one went, none came
      continue;
    }
    EXPECT_EQ(drawn(), before + 1) << c.mode;
    const hg::Handle r = only(editorState().objPersistente);
    ASSERT_EQ(hg::typeOf(r), hg::Type::Rectangle);
    const auto pos = positionOf(r);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(pos[i], c.position[i], 1e-9) << c.mode;
    EXPECT_EQ(hg::get(r, "Curvature").toVector(), c.curvature) << c.mode;
    hg::deleteObject(r);
  }
  arm("dibujarCirculo");
  anchorAt(0, 0);
  moveTo(ax(), 3, -1);
  EXPECT_EQ(status(), texto("INFORadio") + " 6.00");
}

TEST_F(PreviewsTest, ThePlacementRectangleOfAProfileIsBlueAndKeptApart) {
  arm("dibujarRectangulo2");
  anchorAt(1, 1);
  moveTo(ax(), 4, 3);
  moveTo(ax(), 5, 3);
  EXPECT_TRUE(editorState().objPersistente.empty());
  const hg::Handle r = only(editorState().objPersistente3);
  EXPECT_EQ(hg::get(r, "EdgeColor").toVector(), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(hg::get(r, "LineWidth").number(0), 4);
  expectNear(positionOf(r), {1, 1, 4, 2});
}

TEST_F(PreviewsTest, RubberLinesArrowsAndTheNorthArrowsMiddleThird) {
  arm("dibujarSegmento");
  moveTo(ax(), 3, 3);
  EXPECT_TRUE(editorState().objPersistente.empty());
  anchorAt(1, 2);
  moveTo(ax(), 3, 3);
  hg::Handle l = only(editorState().objPersistente);
  expectNear(hg::get(l, "XData").toVector(), {1, 3});
  EXPECT_EQ(hg::get(l, "Color"), editor::preferencia("colorRealzado"));
  EXPECT_EQ(hg::userDataOf(l), editor::preferencia("layer"));

  deletePreviewAndArm("dibujarNorte");
  anchorAt(0, 0);
  moveTo(ax(), 3, 0);
  l = only(editorState().objPersistente);
  const auto x = hg::get(l, "XData").toVector();
  EXPECT_NEAR(x[0], 1, 1e-12);
  EXPECT_NEAR(x[1], 2, 1e-12);

  deletePreviewAndArm("dibujarFlecha");
  anchorAt(0, 0);
  moveTo(ax(), 3, 4);
  l = only(editorState().objPersistente);
  EXPECT_NEAR(hg::get(l, "XData").toVector()[1], 3, 1e-9);
}

// The dam's second step: the reservoir outline on the pointer's side of the axis is shown.
TEST_F(PreviewsTest, TheDamShowsTheReservoirOnThePointersSide) {
  arm("dibujarRepresaPaso2");
  const hg::Handle axis =
      hg::create(hg::Type::Line, ax(),
                 {{"XData", Value::row({0, 0, 3.1})}, {"YData", Value::row({0, 10, 12.4})}});
  const auto outline = [&](const char* tag) {
    return hg::create(hg::Type::Patch, ax(),
                      {{"XData", Value::row({-3, -1, -2})},
                       {"YData", Value::row({1, 2, 5})},
                       {"Visible", "off"},
                       {"Tag", tag}});
  };
  const hg::Handle left = outline("Lizq"), right = outline("Lder");
  editorState().objPersistente = {axis};
  // No pending click: nothing is shown.
  moveTo(ax(), -1, 5);
  EXPECT_EQ(hg::get(left, "Visible").str(), "off");
  anchorAt(0, 0);
  struct Case {
    double x, y;
    bool left;
  };
  for (const Case c :
       {Case{-1, 5, true}, Case{1, 5, false}, Case{0, 5, false}, Case{-0.2, 14, true}}) {
    moveTo(ax(), c.x, c.y);
    EXPECT_EQ(hg::get(left, "Visible").str(), c.left ? "on" : "off") << c.x << " " << c.y;
    EXPECT_EQ(hg::get(right, "Visible").str(), c.left ? "off" : "on") << c.x << " " << c.y;
  }
}

TEST_F(PreviewsTest, ThePolygonEdgeIsMadeOnceAndThenFollows) {
  arm("dibujarPoligonoAbierto");
  editorState().ultimoPunto = {{1, 1, 7}};
  moveTo(ax(), 2, 2);
  const hg::Handle edge = only(editorState().objPersistente);
  EXPECT_EQ(hg::xdataOf(edge).size(), 1u);
  for (int i = 0; i < 20; ++i) moveTo(ax(), 2 + i * 0.1, 3);
  EXPECT_EQ(only(editorState().objPersistente), edge);
  EXPECT_NEAR(hg::xdataOf(edge)[1], 3.9, 1e-9);
  EXPECT_EQ(hg::zdataOf(edge)[0], 7);
}

TEST_F(PreviewsTest, TheSplineRunsThroughThePicksToTheNearestVertex) {
  const hg::Handle target = hg::create(
      hg::Type::Line, ax(), {{"XData", Value::row({6, 9})}, {"YData", Value::row({2.5, 7})}});
  auto& picks = editor::modeState<editor::SplinePicks>();
  picks = {
      {0}, {0}, {0}, {0}, {hg::create(hg::Type::Line, ax(), {{"XData", 0.0}, {"YData", 0.0}})}};
  arm("dibujarSpline");
  moveTo(ax(), 5, 2);
  EXPECT_TRUE(editorState().objPersistente.empty());  // one pick: nothing yet
  picks.xx.push_back(3), picks.yy.push_back(1), picks.zz.push_back(0);
  picks.s.push_back(std::hypot(3, 1));
  picks.handles.push_back(hg::create(hg::Type::Line, ax(), {{"XData", 3.0}, {"YData", 1.0}}));
  for (int i = 0; i < 10; ++i) moveTo(ax(), 5 + 0.01 * i, 2);
  const hg::Handle curve = only(editorState().objPersistente);
  const auto x = hg::xdataOf(curve), y = hg::ydataOf(curve);
  ASSERT_EQ(x.size(), 100u);
  EXPECT_NEAR(x[99], 6, 1e-9);
  EXPECT_NEAR(y[99], 2.5, 1e-9);
  (void)target;
}

TEST_F(PreviewsTest, MeasuringAndTheToleranceCircle) {
  arm("medirDinamicamente");
  anchorAt(0, 0);
  moveTo(ax(), 3, 4);
  EXPECT_NEAR(editor::modeState<editor::Measured>().distancia, 5, 1e-9);
  EXPECT_EQ(status(), texto("LEYENDAdistancia") + "= 5.00");
  EXPECT_EQ(editorState().objPersistente.size(), 1u);
  EXPECT_EQ(editorState().objPersistente3.size(), 1u);

  deletePreviewAndArm("setearTolerancia");
  anchorAt(0, 0);
  moveTo(ax(), 1, -3);
  expectNear(positionOf(only(editorState().objPersistente)), {-3, -3, 6, 6});
  EXPECT_EQ(status(), texto("INFOTolerancia") + "6");
  moveTo(ax(), 1, 0);
  EXPECT_TRUE(editorState().objPersistente.empty());

  deletePreviewAndArm("seleccionPorRectangulo");
  anchorAt(0, 0);
  moveTo(ax(), 2, 1);
  const hg::Handle frame = only(editorState().objPersistente);
  expectNear(hg::get(frame, "YData").toVector(), {0, 1, 1, 0, 0});
  EXPECT_EQ(hg::wordOf(frame, hg::prop::LineStyle), ":");
}

TEST_F(PreviewsTest, TheDimensionReadsUprightInTheDrawingAxes) {
  programState().acot_fig =
      dialogWith({{"textoingresado", {{"Style", "edit"}, {"String", "L[]"}}},
                  {"checkbox1", {{"Style", "checkbox"}, {"Value", 1.0}}},
                  {"textosecuencial", {{"Style", "edit"}, {"String", "7"}}},
                  {"acotdistcheckbox", {{"Style", "checkbox"}, {"Value", 1.0}}}});
  // A profile axes the user clicked last is current; it stays visible and gets nothing.
  const hg::Handle profile =
      hg::create(hg::Type::Axes, fig(), {{"Position", Value::row({0.7, 0.7, 0.2, 0.2})}});
  arm("dibujarAcotaciones");
  anchorAt(0, 0);
  for (double x : {5.0, 4.5, 4.0}) moveTo(ax(), x, 0);
  hg::makeCurrentAxes(profile);
  editor::k72motion();
  const auto& e = editorState();
  ASSERT_EQ(e.objPersistente2.size(), 2u);
  const hg::Handle label = e.objPersistente2[0], length = e.objPersistente2[1];
  EXPECT_EQ(hg::get(label, "String").str(), "L7");
  expectNear(positionOf(label), {2, 0, 0});
  EXPECT_EQ(hg::get(length, "String").str(), " 4.00");
  EXPECT_NEAR(positionOf(length)[0], 2, 1e-12);
  EXPECT_LT(positionOf(length)[1], 0);  // one label height below
  EXPECT_NEAR(hg::get(label, "Rotation").number(0), 0, 1e-9);
  EXPECT_NEAR(editor::modeState<editor::Measured>().distancia, 4, 1e-9);
  for (hg::Handle h : {e.objPersistente[0], e.objPersistente3[0], label, length}) {
    EXPECT_EQ(hg::parentOf(h), ax());
    EXPECT_EQ(hg::userDataOf(h).number(0), -1);
  }
  EXPECT_TRUE(hg::isVisible(profile));
  EXPECT_TRUE(hg::children(profile).empty());
  // Drawn from right to left the label still reads upright.
  anchorAt(4, 0);
  moveTo(ax(), 0, 0);
  EXPECT_NEAR(hg::get(editorState().objPersistente2[0], "Rotation").number(0), 0, 1e-9);
  EXPECT_NEAR(editor::modeState<editor::Measured>().angulo, 0, 1e-9);
}

TEST_F(PreviewsTest, TheExplorerLabelFollowsThePointerWithItsLeader) {
  programState().valoresPorDefecto.setField("XplorerStyle", Value(1.0));
  const hg::Handle text =
      hg::create(hg::Type::Text, ax(), {{"Position", Value::row({5, 5, 0})}, {"String", "123.45"}});
  const auto ext = hg::extentOf(text);
  const hg::Handle box = hg::create(hg::Type::Rectangle, ax(),
                                    {{"Position", Value::row({ext[0], ext[1], ext[2], ext[3]})}});
  editorState().objPersistente2 = {text, box};
  arm("xplorar");
  anchorAt(10, 10);
  moveTo(ax(), 0, 0);
  const auto b = positionOf(box);
  EXPECT_NEAR(b[0], 0, 1e-9);
  EXPECT_NEAR(b[1], 0, 1e-9);
  hg::Handle arrow = only(editorState().objPersistente);
  EXPECT_NEAR(hg::xdataOf(arrow)[0], 0, 1e-9);
  EXPECT_NEAR(hg::ydataOf(arrow)[0], ext[3], 1e-9);
  EXPECT_EQ(hg::xdataOf(arrow)[1], 10);
  moveTo(ax(), 0, 12);
  arrow = only(editorState().objPersistente);
  EXPECT_NEAR(hg::ydataOf(arrow)[0], 12, 1e-9);
}

TEST_F(PreviewsTest, TheZoomFrameKeepsTheViewsShape) {
  struct Case {
    double px, py;
    std::array<double, 2> corner;
  } cases[] = {{10, 10, {10, 5}}, {10, 2, {4, 2}},   {-10, -10, {-10, -5}},
               {-10, 2, {-4, 2}}, {4, -10, {4, -2}}, {0, 0, {0, 0}}};
  for (const Case& c : cases)
    EXPECT_EQ(editor::zoomFrameCorner({0, 0}, {c.px, c.py}, 0.5), c.corner) << c.px << "," << c.py;

  setView(0, 100, 0, 50);
  arm("zoomon");
  anchorAt(50, 25);
  moveTo(ax(), 50, 30);  // no area yet: the frame exists but is not seen
  const hg::Handle frame = only(editorState().objPersistente);
  EXPECT_FALSE(hg::isVisible(frame));
  moveTo(ax(), 60, 35);
  moveTo(ax(), 60, 27);
  EXPECT_TRUE(hg::isVisible(frame));
  EXPECT_EQ(only(editorState().objPersistente), frame);
  const auto pos = positionOf(frame);
  EXPECT_NEAR(pos[2], 4, 1e-9);
  EXPECT_NEAR(pos[3], 2, 1e-9);
}

TEST_F(PreviewsTest, ThreeMotionsMoveTheSelectionByTheirSum) {
  const hg::Handle l = hg::create(hg::Type::Line, ax(),
                                  {{"XData", Value::row({1, 2})}, {"YData", Value::row({1, 1})}});
  const hg::Handle t = hg::create(hg::Type::Text, ax(), {{"Position", Value::row({3, 3, 0})}});
  const hg::Handle r =
      hg::create(hg::Type::Rectangle, ax(), {{"Position", Value::row({4, 4, 1, 2})}});
  editorState().objetos = editor::makeMoveRecord({l}, {t}, {r}, l, {5, 5});
  editorState().ptdown = {{5, 5, 0}, {5, 5, 1}};
  arm("moverSeleccion", "k72motion", "k72up");
  for (double x : {6.0, 7.0, 8.0}) moveTo(ax(), x, 5);
  EXPECT_NEAR(hg::xdataOf(l)[0], 4, 1e-9);
  EXPECT_NEAR(hg::xdataOf(l)[1], 5, 1e-9);
  EXPECT_NEAR(positionOf(t)[0], 6, 1e-9);
  EXPECT_NEAR(positionOf(r)[0], 7, 1e-9);
  EXPECT_NEAR(positionOf(r)[2], 1, 1e-12);  // sizes stay
}

}  // namespace
}  // namespace calvian
