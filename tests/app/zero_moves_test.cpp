// Edit › Move pressed and released without moving anything: after a move the user undid, a stray
// press in the moving mode (on another point, on a line, on the undone point itself, or a drag
// that comes back to where it began) must leave the undo list as it stands, so that Redo still
// brings the undone move back and Undo never takes a step that changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "case_names.h"
#include "platform/graphics/object_api.h"
#include "state/undo_state.h"
#include "user_program.h"

namespace calvian {
namespace {

constexpr const char* kPlan = "QUELVARAXES";

// A survey of a gully's edge: uneven spacing, two points a few centimetres apart.
const std::vector<test::SurveyPoint> kSurvey = {
    {438236.625, 4282200.902, 1412.37}, {438302.591, 4282192.644, 1398.05},
    {438251.118, 4282143.370, 1405.91}, {438251.161, 4282143.402, 1405.88},
    {438318.804, 4282231.557, 1391.20}, {438207.463, 4282174.019, 1420.66},
    {438279.930, 4282118.745, 1401.13}};

struct Route {
  const char* name;
  // What the user does in the moving mode after the undone move; `moved` is the point moved.
  void (*play)(hg::ScriptedUser& user, std::array<double, 2> moved, std::array<double, 2> other,
               std::array<double, 2> vertex);
};

const Route kRoutes[] = {
    {"a click on another point",
     [](hg::ScriptedUser& u, auto, auto other, auto) { u.click(kPlan, other[0], other[1]).run(); }},
    {"a click on a polyline's vertex",
     [](hg::ScriptedUser& u, auto, auto, auto v) { u.click(kPlan, v[0], v[1]).run(); }},
    {"a click on the point whose move was undone",
     [](hg::ScriptedUser& u, auto m, auto, auto) { u.click(kPlan, m[0], m[1]).run(); }},
    {"a drag that comes back to where it began",
     [](hg::ScriptedUser& u, auto, auto other, auto) {
       u.pressAt(kPlan, other[0], other[1])
           .moveTo(kPlan, other[0] + 7.5, other[1] - 4.25)
           .moveTo(kPlan, other[0] + 11.0, other[1] + 2.5)
           .moveTo(kPlan, other[0], other[1])
           .releaseAt(kPlan, other[0], other[1])
           .run();
     }},
};

std::vector<double> xs(hg::Handle h) {
  return hg::get(h, "XData").toVector();
}

class ZeroMovesTest : public test::UserProgramTest, public ::testing::WithParamInterface<Route> {};

TEST_P(ZeroMovesTest, LeaveTheUndoneMoveToRedo) {
  const hg::Handles points = importPoints(kSurvey);
  ASSERT_EQ(points.size(), kSurvey.size());
  const std::array<double, 2> a{kSurvey[0].x, kSurvey[0].y}, b{kSurvey[1].x, kSurvey[1].y};
  // A polyline of three corners, ended by a right press; each press snaps to a survey point
  // (the north-east one, the west one, the south one), and the polyline lies over them.
  const hg::Handles before = drawing();
  menu("menuDibujarPoligonales");
  click(438317.950, 4282229.860);
  click(438209.020, 4282176.115);
  click(438281.305, 4282120.882);
  rightClick(438281.305, 4282120.882);
  const hg::Handles lines = shownSince(before, hg::Type::Line);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(xs(lines[0]).size(), 3u);
  const std::array<double, 2> vertex{xs(lines[0])[1], hg::get(lines[0], "YData").toVector()[1]};
  // The polyline is left selected: Edit › Move and a right press on open ground let it go.
  menu("moverSeleccion");
  rightClick(438290.017, 4282215.730);

  // Edit › Move, the first point dragged a few metres, Edit › Undo.
  menu("moverSeleccion");
  user.drag(kPlan, a[0], a[1], a[0] - 2.503, a[1] + 5.576, 3).run();
  const std::vector<double> movedX = xs(points[0]);
  ASSERT_NE(movedX.at(0), a[0]) << "the drag moved nothing";
  menu("deshacer");
  ASSERT_EQ(xs(points[0]).at(0), a[0]);
  const std::size_t undoLength = programState().undoList.size();
  ASSERT_TRUE(enabled(undoState().BTNRedo));

  GetParam().play(user, a, b, vertex);

  EXPECT_EQ(programState().undoList.size(), undoLength) << "a move of nothing was recorded";
  EXPECT_EQ(xs(points[1]).at(0), b[0]);
  ASSERT_TRUE(enabled(undoState().BTNRedo)) << "the undone move can no longer be redone";
  menu("rehacer");
  EXPECT_EQ(xs(points[0]), movedX);
}

INSTANTIATE_TEST_SUITE_P(Routes, ZeroMovesTest, ::testing::ValuesIn(kRoutes),
                         test::caseName<Route>);

}  // namespace
}  // namespace calvian
