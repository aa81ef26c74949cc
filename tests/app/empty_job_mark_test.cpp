// A new job's plan shows a mark of its empty axes, which is no part of the drawing: no way of
// choosing objects may choose it, or a property dialog opened on the choice would turn its
// corners into points of the job.
#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "user_program.h"

namespace calvian {
namespace {

class EmptyJobMarkTest;

struct Route {
  const char* name;
  void (*play)(EmptyJobMarkTest& t);
};

class EmptyJobMarkTest : public test::UserProgramTest, public ::testing::WithParamInterface<Route> {
 public:
  using UserProgramTest::click;
  using UserProgramTest::menu;
  using UserProgramTest::rightClick;
};

// Each route is drawn round the mark's corner at (-0.5, -0.5), so that it holds the mark's
// corner and parts of two of its edges.
const Route kRoutes[] = {
    {"Edit › Select › All", [](EmptyJobMarkTest& t) { t.menu("seleccionarTodo"); }},
    {"a rectangle round the corner",
     [](EmptyJobMarkTest& t) {
       t.menu("seleccionPorRectangulo");
       t.click(-2.25, -1.75);
       t.click(3.1, 12.4);
     }},
    {"a region round the corner",
     [](EmptyJobMarkTest& t) {
       t.menu("seleccionarPorRegion");
       t.click(-2.25, -1.75);
       t.click(3.1, -2.05);
       t.click(2.6, 12.4);
       t.click(-1.9, 11.8);
       t.rightClick(-1.9, 11.8);
     }},
};

TEST_P(EmptyJobMarkTest, IsNeverChosen) {
  const hg::Handles marks = hg::findall(ax(), hg::Query().tag("ejesPorDefault"));
  ASSERT_FALSE(marks.empty()) << "a new job shows no mark of its empty axes";
  GetParam().play(*this);
  for (hg::Handle m : marks)
    EXPECT_NE(hg::get(m, "Selected").str(), "on") << "the mark of the empty job was chosen";
  // A right press on the mark's corner opens no dialog on it.
  const std::size_t windows = hg::allChildren(hg::kRoot).size();
  rightClick(-0.5, -0.5);
  EXPECT_EQ(hg::allChildren(hg::kRoot).size(), windows) << "a window opened on the mark";
}

INSTANTIATE_TEST_SUITE_P(Routes, EmptyJobMarkTest, ::testing::ValuesIn(kRoutes),
                         test::caseName<Route>);

}  // namespace
}  // namespace calvian
