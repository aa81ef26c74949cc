// The plan's contour lines over the model in the 3-D window: the 3-D contour style and the
// contour switch show the lines the plan holds now, whatever copies an earlier switch, saved view
// or calculation left in the 3-D axes.
#include <set>

#include "mdt_window_fixture.h"
#include "platform/graphics/typed_access.h"

namespace calvian::terrain {
namespace {

using Shapes = std::multiset<std::vector<double>>;

class Contours3D : public MdtWindowTest {
 protected:
  // Linear contour lines of the survey from the contour window: its data polygon, the levels
  // typed, Calculate, and Close, which keeps the lines in the plan.
  void calculateContours(const char* from, const char* step, const char* to) {
    const hg::Handle w = toolWindows().cniv_fig;
    if (!contourData) chooseContourData({{2.3, 1.1}, {37.4, 2.6}, {35.8, 28.2}, {3.1, 29.4}});
    contourData = true;
    openContours();
    UserProgramTest::pick(w, "popupmenu1", 3);
    user.in(w).type("edit1", from).type("edit2", step).type("edit3", to);
    user.press("pushbutton4").in(hg::kRoot).run();
    UserProgramTest::press(w, "pushbutton1");
  }
  // The 3-D window's File › Save, into the user's folder.
  void saveView(const std::string& name) {
    dialogs.chooseFile((home / name).string());
    user.in(viewerState().DEMfig).menu("menuSalvar").in(hg::kRoot).run();
  }
  bool contourData = false;

  static Shapes shapesOf(const hg::Handles& lines, bool shownOnly) {
    Shapes shapes;
    for (hg::Handle l : lines) {
      if (shownOnly && hg::get(l, "Visible").str() != "on") continue;
      std::vector<double> s;
      for (const auto data : {hg::xdataOf(l), hg::ydataOf(l), hg::zdataOf(l)})
        s.insert(s.end(), data.begin(), data.end());
      shapes.insert(s);
    }
    return shapes;
  }
  // Equal line sets; otherwise how many lines each holds at which levels.
  static ::testing::AssertionResult same(const Shapes& shown, const Shapes& plan) {
    if (shown == plan) return ::testing::AssertionSuccess();
    const auto levels = [](const Shapes& s) {
      std::string t = std::to_string(s.size()) + " lines at";
      for (const auto& line : s) t += " " + std::to_string(line.back());
      return t;
    };
    return ::testing::AssertionFailure() << "3-D: " << levels(shown) << "; plan: " << levels(plan);
  }
  static Shapes inPlan() { return shapesOf(hg::findall(ax(), hg::Query().tag("H_TIN")), false); }
  static Shapes shownIn3D() { return shapesOf(taggedIn3D("H_TIN"), true); }
  static Shapes allIn3D() { return shapesOf(taggedIn3D("H_TIN"), false); }
};

TEST_F(Contours3D, TheContourStyleShowsThePlansLinesAfterEachRouteThatLeavesCopiesBehind) {
  survey(70);
  calculateContours("815", "1", "817");
  ASSERT_FALSE(inPlan().empty());
  open();
  chooseAll();

  // The contour switch on and off over the surface leaves hidden copies.
  draw(5);
  press("radiobutton2");
  press("radiobutton2");
  ASSERT_TRUE(same(allIn3D(), inPlan()));
  ASSERT_TRUE(shownIn3D().empty());
  draw(2);
  EXPECT_TRUE(same(shownIn3D(), inPlan())) << "after the switch was turned off";
  EXPECT_TRUE(same(allIn3D(), inPlan()));

  // A saved view keeps hidden copies of the results in the 3-D axes.
  draw(5);
  saveView("slope.fig");
  ASSERT_TRUE(same(allIn3D(), inPlan()));
  ASSERT_TRUE(shownIn3D().empty());
  draw(2);
  EXPECT_TRUE(same(shownIn3D(), inPlan())) << "after the view was saved";

  // New levels in the contour window: the plan's lines change, the old copies must go.
  const Shapes before = inPlan();
  calculateContours("814.5", "0.5", "818");
  ASSERT_FALSE(inPlan() == before);
  draw(2);
  EXPECT_TRUE(same(shownIn3D(), inPlan())) << "after a recalculation";
  EXPECT_TRUE(same(allIn3D(), inPlan()));
  draw(2);
  EXPECT_TRUE(same(allIn3D(), inPlan())) << "a second drawing duplicated the copies";
}

TEST_F(Contours3D, TheContourSwitchShowsRecalculatedLinesAndKeepsCurrentCopies) {
  survey(70);
  calculateContours("815", "1", "817");
  open();
  chooseAll();
  draw(5);
  press("radiobutton2");
  const hg::Handles first = taggedIn3D("H_TIN");
  ASSERT_TRUE(same(shownIn3D(), inPlan()));

  // Off and on again with the same lines in the plan: the same copies are shown again.
  press("radiobutton2");
  press("radiobutton2");
  EXPECT_EQ(taggedIn3D("H_TIN"), first);
  EXPECT_TRUE(same(shownIn3D(), inPlan()));

  // Recalculated with other levels while the switch is on: off and on shows the new lines only.
  calculateContours("815.25", "0.75", "818.25");
  press("radiobutton2");
  press("radiobutton2");
  EXPECT_TRUE(same(shownIn3D(), inPlan()));
  EXPECT_TRUE(same(allIn3D(), inPlan()));
}

}  // namespace
}  // namespace calvian::terrain
