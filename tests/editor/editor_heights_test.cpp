#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../profiles/volume_window_fixture.h"
#include "editor/editor_idioms.h"
#include "editor/typed_value_box.h"
#include "plan_user_fixture.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "state/main_window_state.h"

// Heights, sizes and records the plan tools leave behind, each tool chosen from its menu row or
// toolbar button and played by clicks, motions and keys in the plan.
namespace calvian {
namespace {

using val::Value;

std::vector<double> listOf(hg::Handle h, const char* property) {
  return hg::get(h, property).toVector();
}

class EditorHeightsTest : public test::PlanUserTest {
 protected:
  static constexpr double X = 431207.36, Y = 4581934.52;
  void SetUp() override {
    PlanUserTest::SetUp();
    setView(X, X + 60, Y, Y + 45);
  }
  // A freehand line through these points: a press at the first, the pointer over the rest, a
  // right press at the last.
  hg::Handle freehand(const std::vector<std::array<double, 2>>& way) {
    const hg::Handles before = drawing();
    menu("menuDibujarAMano");
    click(way[0][0], way[0][1]);
    for (std::size_t i = 1; i < way.size(); ++i) moveTo(way[i][0], way[i][1]);
    rightClick(way.back()[0], way.back()[1]);
    menu("seleccionPorPicado");  // another tool ends the freehand one
    const hg::Handles made = shownSince(before, hg::Type::Line);
    return made.size() == 1 ? made[0] : hg::kRoot;
  }
};

TEST_F(EditorHeightsTest, AClosedPolygonGetsNoHeightNobodyMeasured) {
  // One corner snaps onto a surveyed point, the others and the right press fall on open ground.
  const hg::Handle shot = importPoints({{X + 12.37, Y + 8.91, 231.46}}).at(0);
  setView(X, X + 60, Y, Y + 45);
  const std::vector<double> zShot = listOf(shot, "ZData");
  const hg::Handles before = drawing();
  menu("dibujarPoligonoCerrado");
  click(X + 12.371, Y + 8.909);
  moveTo(X + 41.2, Y + 11.7);
  click(X + 41.2, Y + 11.7);
  moveTo(X + 33.85, Y + 36.04);
  click(X + 33.85, Y + 36.04);
  moveTo(X + 17.3, Y + 30.6);
  rightClick(X + 17.3, Y + 30.6);
  const hg::Handles made = shownSince(before, hg::Type::Line);
  ASSERT_EQ(made.size(), 1u);
  const std::vector<double> x = listOf(made[0], "XData"), z = listOf(made[0], "ZData");
  // The placed corners, the right-press point, the first corner again.
  ASSERT_EQ(x.size(), 5u);
  EXPECT_NEAR(x[0], X + 12.37, 1e-9);
  EXPECT_NEAR(x[3], X + 17.3, 1e-9);
  EXPECT_EQ(x[4], x[0]);
  // The snapped corner keeps what the point holds; the rest of the ring has no measured height.
  const double z0 = zShot.empty() ? 0.0 : zShot[0];
  EXPECT_EQ(z, (std::vector<double>{z0, 0, 0, 0, z0}));
}

TEST_F(EditorHeightsTest, IntersectingLinesWithoutHeightsKeepsThemWithoutHeights) {
  // Two freehand lines that cross twice, and a measured segment crossing one of them.
  const hg::Handle a = freehand({{X + 4.1, Y + 10.3},
                                 {X + 15.7, Y + 21.9},
                                 {X + 27.2, Y + 17.4},
                                 {X + 39.6, Y + 26.8},
                                 {X + 52.3, Y + 19.1}});
  const hg::Handle b = freehand(
      {{X + 8.4, Y + 24.6}, {X + 21.1, Y + 12.2}, {X + 33.9, Y + 28.5}, {X + 47.5, Y + 13.3}});
  ASSERT_TRUE(editor::alive(a) && editor::alive(b));
  ASSERT_TRUE(hg::zdataOf(a).empty() && hg::zdataOf(b).empty());
  const std::vector<Value> was{hg::get(a, "XData"), hg::get(a, "YData"), hg::get(b, "XData"),
                               hg::get(b, "YData")};
  const hg::Handles before = drawing();
  const std::size_t undoFrom = programState().undoList.size();

  menu("intersectarLineas");
  click(X + 4.1 + 0.5 * (15.7 - 4.1), Y + 10.3 + 0.5 * (21.9 - 10.3));
  click(X + 8.4 + 0.3 * (21.1 - 8.4), Y + 24.6 + 0.3 * (12.2 - 24.6));
  const hg::Handles pieces = madeSince(before, hg::Type::Line);
  ASSERT_GE(pieces.size(), 2u);
  ASSERT_GE(stepsSince(undoFrom).size(), 4u);
  for (hg::Handle h : pieces) {
    if (hg::xdataOf(h).size() == 1) continue;  // a crossing marker
    EXPECT_TRUE(hg::zdataOf(h).empty()) << hg::xdataOf(h).size();
  }
  EXPECT_TRUE(hg::zdataOf(a).empty());
  EXPECT_TRUE(hg::zdataOf(b).empty());

  // Undo, one crossing at a time, gives back exactly what was drawn.
  while (programState().undoList.size() > undoFrom) menu("deshacer");
  const std::vector<Value> now{hg::get(a, "XData"), hg::get(a, "YData"), hg::get(b, "XData"),
                               hg::get(b, "YData")};
  for (std::size_t i = 0; i < was.size(); ++i) EXPECT_EQ(now[i].toVector(), was[i].toVector());
  EXPECT_TRUE(hg::zdataOf(a).empty());
  EXPECT_TRUE(hg::zdataOf(b).empty());
  for (hg::Handle h : pieces) {
    if (editor::alive(h)) {
      EXPECT_FALSE(visible(h));
    }
  }
}

TEST_F(EditorHeightsTest, TheDamAxisFromTwoPressesOpensThePanel) {
  terrainModel(X, Y, 60, 45);
  menu("dibujarRepresa");
  click(X + 14.83, Y + 12.61);
  moveTo(X + 22.1, Y + 19.4);
  moveTo(X + 31.47, Y + 24.95);
  click(X + 31.47, Y + 24.95);
  EXPECT_EQ(programState().OpEnDibujo, "dibujarRepresaPaso2");
  const EditorState& e = editorState();
  ASSERT_EQ(e.objPersistente.size(), 1u);
  EXPECT_EQ(listOf(e.objPersistente[0], "XData"), (std::vector<double>{X + 14.83, X + 31.47}));
  EXPECT_EQ(listOf(e.objPersistente[0], "YData"), (std::vector<double>{Y + 12.61, Y + 24.95}));
  for (const char* tag : {"especificarAncho", "especificarCota", "especificarTaludInterior",
                          "especificarTaludExterior"}) {
    const hg::Handles box = hg::findobj(fig(), hg::Query().tag(tag));
    ASSERT_EQ(box.size(), 1u) << tag;
    EXPECT_TRUE(visible(box[0]) && enabled(box[0])) << tag;
  }
  EXPECT_EQ(hg::findobj(ax(), hg::Query().tag("Lizq")).size(), 1u);
  EXPECT_EQ(hg::findobj(ax(), hg::Query().tag("Lder")).size(), 1u);
}

TEST_F(EditorHeightsTest, TheTextBoxFitsItsTextAfterZoomingIn) {
  press(fig(), "BTNzoomplus");
  for (int k = 0; k < 4; ++k) click(X + 30.2, Y + 22.7);
  rightClick(X + 30.2, Y + 22.7);
  ASSERT_GT(mainWindowState().escala, 2.0);
  const std::array<double, 4> v = view();
  const double px = v[0] + 0.12 * (v[1] - v[0]), py = v[2] + 0.4 * (v[3] - v[2]);
  const hg::Handles before = drawing();
  press(fig(), "BTNmenuDibujarTextos");
  click(px, py);
  const hg::Handle box = editorState().handleUItexto;
  ASSERT_TRUE(editor::alive(box));
  const std::vector<double> shown = positionOf(box);
  click(px, py);  // committed as it stands: the prompt
  rightClick(px, py);
  const hg::Handles texts = madeSince(before, hg::Type::Text);
  ASSERT_EQ(texts.size(), 1u);
  // The text's extent in the window's normalized units, as the box is placed.
  const std::vector<double> e = hg::get(texts[0], "Extent").toVector();
  const std::array<double, 4> a = editor::normalizedAxesPosition(ax());
  const std::array<double, 4> w = view();
  const double width = e[2] * a[2] / (w[1] - w[0]), height = e[3] * a[3] / (w[3] - w[2]);
  // As tall as the text; wider by the room of the box's frame and margins (two letters), so that
  // the prompt shows whole.
  EXPECT_GT(shown[2], width);
  EXPECT_LT(shown[2], 1.3 * width);
  EXPECT_NEAR(shown[3], height, 1e-9);
}

class VolumeLabelsTest : public test::VolumeWindowFixture {
 protected:
  static std::array<double, 2> viewCentre() {
    const auto x = hg::get(ax(), "XLim").toVector(), y = hg::get(ax(), "YLim").toVector();
    return {(x[0] + x[1]) / 2, (y[0] + y[1]) / 2};
  }
};

TEST_F(VolumeLabelsTest, LabelsDrawnAfterARectangleSelectionMoveTogether) {
  survey(90);
  // A rectangle selection round some of the survey first.
  menu("seleccionPorRectangulo");
  click(X0 + 5.3, Y0 + 4.1);
  click(X0 + 19.6, Y0 + 16.8);

  openWindow();
  chooseData();
  chooseRegion({{6.3, 5.2}, {33.7, 4.4}, {31.2, 25.9}, {8.1, 24.3}});
  level("118");
  push("radiobutton1");
  push("pushbutton5");
  ASSERT_TRUE(hg::ishandle(resultsWindow()));
  pushResult("pushbutton3");
  const hg::Handles texts =
      hg::findobj(ax(), hg::Query().type(hg::Type::Text).where("Selected", "on"));
  ASSERT_EQ(texts.size(), 2u);
  pushResult("pushbutton4");
  std::vector<std::vector<double>> was;
  for (hg::Handle t : texts) was.push_back(hg::get(t, "Position").toVector());
  const auto [cx, cy] = viewCentre();
  user.drag("QUELVARAXES", cx + 0.2, cy + 0.1, cx + 3.7, cy - 2.4).run();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_NEAR(hg::get(texts[i], "Position").number(0), was[i][0] + 3.5, 1e-6) << i;
    EXPECT_NEAR(hg::get(texts[i], "Position").number(1), was[i][1] - 2.5, 1e-6) << i;
  }
}

}  // namespace
}  // namespace calvian
