// What the contour window keeps across the job actions of the File menu: the typed variogram of a
// saved kriging job, the holes the user picked, and the line types built for the whole run.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contour_drops_fixture.h"
#include "contours/line_types.h"
#include "state/drawing_state.h"

namespace calvian::contours {
namespace {

using Vertices = test::ContourWindowFixture::Vertices;

class ContourJobTest : public test::ContourDropsFixture {
 protected:
  // A hole, its patch returned.
  hg::Handle hole(const Vertices& v) {
    addHole(v);
    return terrainState().Agujeros.back();
  }

  // An object of the plan deleted as its user deletes it: Edit › Select › By picking, a press
  // on its edge, Edit › Delete.
  void deleteInPlan(hg::Handle h) {
    const auto x = hg::xdataOf(h), y = hg::ydataOf(h);
    menu("seleccionPorPicado");
    click(0.5 * (x[0] + x[1]), 0.5 * (y[0] + y[1]));
    menu("menuEliminar");
  }

  static bool holeShown(hg::Handle h) { return hg::ishandle(h) && dataObjectAlive(h); }
};

TEST_F(ContourJobTest, AReopenedKrigingJobCalculatesAndTracesWithItsSavedVariogram) {
  surveyOf(bowl);
  menu("menugotas");
  chooseGround();
  typedKriging("1.5", "27.5");
  pick("popupmenu2", 2);
  ASSERT_TRUE(enabled("pushbutton19"));

  const std::string path = (home / "kriging.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_FALSE(enabled("pushbutton19"));
  openJob(path);
  ASSERT_EQ(drawingState().seleccionados.size(), 70u);

  // The saved sill and range are shown as the typed variogram; nothing needs retyping.
  menu("menugotas");
  EXPECT_EQ(hg::get(control("edit4"), "String").str(), "27.5");
  EXPECT_EQ(hg::get(control("edit5"), "String").str(), "1.5");
  EXPECT_EQ(hg::get(control("radiobutton8"), "Value").number(0), 1);
  EXPECT_EQ(hg::get(control("popupmenu2"), "Value").number(0), 2);
  EXPECT_TRUE(enabled("pushbutton19"));
  EXPECT_TRUE(enabled("pushbutton26"));
  // The dimension window's elevation choice stays as the reopened data made it.
  EXPECT_TRUE(enabled(dialogs::GuiHandles::of(toolWindows().acot_fig)["checkbox4"]));

  calculateBowl();
  ASSERT_FALSE(contourState().results.krigeado.H.empty());
  EXPECT_EQ(terrainState().variograma.field("Range").number(0), 27.5);
  EXPECT_EQ(terrainState().variograma.field("model").number(0), 2);
  tracePaths("pushbutton19", {{6.3, 8.9}});
  EXPECT_EQ(contourState().Gotas.size(), 1u);
}

// Three holes; the current one deleted in the plan, then Borrar of the window: no other hole goes.
struct HoleCase {
  int steps;            // presses of the step button before the plan delete
  std::size_t current;  // index (from 0) of the hole then current
};

class CurrentHoleGoneTest : public ContourJobTest,
                            public ::testing::WithParamInterface<HoleCase> {};

TEST_P(CurrentHoleGoneTest, BorrarDeletesNothingWhenTheCurrentHoleIsGoneFromThePlan) {
  const HoleCase c = GetParam();
  surveyOf(bowl);
  menu("menucnivel");
  chooseGround();
  const hg::Handles holes = {hole({{4.3, 5.1}, {9.8, 4.6}, {8.2, 10.3}}),
                             hole({{13.6, 18.2}, {19.1, 17.4}, {18.7, 22.9}, {14.2, 23.5}}),
                             hole({{22.4, 6.7}, {27.3, 8.1}, {24.6, 12.8}})};
  for (int i = 0; i < c.steps; ++i) press("pushbutton23");
  deleteInPlan(holes[c.current]);
  ASSERT_FALSE(holeShown(holes[c.current]));

  press("pushbutton22");
  for (std::size_t i = 0; i < holes.size(); ++i)
    if (i != c.current) {
      EXPECT_TRUE(holeShown(holes[i])) << "hole " << i;
    }
  EXPECT_EQ(terrainState().Agujeros.size(), 2u);

  // The next Borrar deletes the last hole of the list, now current.
  press("pushbutton22");
  EXPECT_EQ(terrainState().Agujeros.size(), 1u);
  EXPECT_TRUE(enabled("pushbutton22"));
}

// The newest hole current, or the first or second after stepping round.
INSTANTIATE_TEST_SUITE_P(Holes, CurrentHoleGoneTest,
                         ::testing::Values(HoleCase{0, 2}, HoleCase{1, 0}, HoleCase{2, 1}));

TEST_F(ContourJobTest, LineTypesBuiltInTheWindowOutliveNewAndOpen) {
  surveyOf(bowl);
  menu("menucnivel");
  chooseGround();
  // A red solid type of width 1.5 and a blue dashed one of width 2.5.
  dialogs.chooseColor({1, 0, 0});
  press("pushbutton12");
  press("pushbutton17");
  press("pushbutton17");
  press("pushbutton14");
  dialogs.chooseColor({0, 0, 1});
  press("pushbutton12");
  press("pushbutton13");
  press("pushbutton17");
  press("pushbutton17");
  press("pushbutton14");
  ASSERT_EQ(lineTypesOf(contourState().TipoLineas).color.size(), 2u);

  const std::string path = (home / "types.tmt").string();
  saveJobAs(path);
  newJob();
  EXPECT_EQ(lineTypesOf(contourState().TipoLineas).color.size(), 2u);
  openJob(path);
  ASSERT_EQ(lineTypesOf(contourState().TipoLineas).color.size(), 2u);

  // The reopened job's contours take the two types in turn.
  menu("menucnivel");
  chooseMethod(1);
  calculateBowl();
  const hg::Handles lines = contourState().results.cubico.H;
  ASSERT_FALSE(lines.empty());
  std::set<std::pair<double, std::string>> drawn;
  for (hg::Handle h : lines)
    drawn.insert({hg::get(h, "LineWidth").number(0), hg::get(h, "LineStyle").str()});
  EXPECT_EQ(drawn, (std::set<std::pair<double, std::string>>{{1.5, "-"}, {2.5, "--"}}));
}

}  // namespace
}  // namespace calvian::contours
