// The 3-D view and the job around it: a new job leaves no terrain model behind, and a saved view
// opened by the main window's File › Open asks about a changed plan and comes back whole.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>

#include "documents_fixture.h"
#include "platform/graphics/hg_file.h"
#include "platform/render/figure_painter.h"
#include "shown_texts.h"

namespace calvian {
namespace {

namespace fs = std::filesystem;
using val::Value;

class ViewJob : public test::DocumentsTest {
 protected:
  // A circle drawn in the plan with the drawing tool, inside the survey.
  void drawCircle() {
    menu("dibujarCirculo");
    user.click("QUELVARAXES", 352131.4, 6182077.9)
        .moveTo("QUELVARAXES", 352137.2, 6182081.3)
        .click("QUELVARAXES", 352137.2, 6182081.3)
        .run();
  }
  // The model drawn again as a lit surface, seen from a camera the user turned.
  void drawLitSurface() {
    for (int k = 1; k < 5; ++k) press(terrainWindow(), "pushbutton13");
    press(terrainWindow(), "pushbutton14");
    tool("orbit");
    drag({{-31, 14}, {-47, 22}});
    tool("BTNToggleSceneLight");
  }
  // File › Open of the main window on a file, answering the save question when it comes.
  // Returns whether the question was shown.
  bool openFromMenu(const std::string& path, const char* answer = nullptr) {
    bool asked = false;
    dialogs.chooseFile(path);
    user.menu("abrir");
    if (answer)
      user.then("read the question",
                [&] {
                  asked = test::shownTexts().find(texto("NoGuardoCambios")) != std::string::npos;
                })
          .press(answer);
    user.run();
    return asked;
  }
  // Every property of the saved axes back, but their handles, the pointer's last place and the
  // model record, which goes to the main window.
  static void expectSameAxes(const Value& saved, const Value& reopened) {
    const std::set<std::string> own = {"Children", "Parent", "Title",        "XLabel",
                                       "YLabel",   "ZLabel", "CurrentPoint", "UserData"};
    for (const std::string& f : saved.fieldNames())
      if (!own.count(f)) {
        EXPECT_TRUE(sameValue(saved.field(f), reopened.field(f))) << f;
      }
  }
  static hg::Handles ofType(hg::Handle parent, hg::Type type) {
    return hg::findall(parent, hg::Query().type(type));
  }
  // The x range of every surface and patch in these axes.
  static std::array<double, 2> xRange(hg::Handle axes) {
    double lo = 1e300, hi = -1e300;
    for (hg::Type type : {hg::Type::Surface, hg::Type::Patch})
      for (hg::Handle h : ofType(axes, type)) {
        const Value xs = hg::get(h, "XData");
        for (double x : xs.numbers())
          if (!std::isnan(x)) lo = std::min(lo, x), hi = std::max(hi, x);
      }
    return {lo, hi};
  }
};

TEST_F(ViewJob, AViewOpenedFromTheFileMenuAsksAboutAChangedPlanThenComesBackAsSaved) {
  drawLitSurface();
  const std::string view = (home / "north slope.fig").string();
  saveView(view);
  const QImage saved = render::renderFigure(demfig());
  const Value model = modelRecord();
  const Value props = hg::getAll(demax());

  // The plan saved as a job, then changed with the drawing tool; the view turned on.
  const std::string job = (home / "survey.tmt").string();
  saveJobAs(job);
  const std::size_t before = planObjects().size();
  drawCircle();
  const hg::Handles plan = planObjects();
  const std::size_t circle = plan.size() - before;
  const std::string jobTitle = title();
  tool("orbit");
  drag({{40, -25}});
  const hg::Handle turned = demax();
  ASSERT_NE(render::renderFigure(demfig()), saved);

  // No forgets the plan's changes and leaves everything in place; Yes stores them in the job.
  struct Case {
    const char* name;
    const char* answer;
  };
  for (const Case& c : {Case{"No", "Btn2"}, Case{"Yes", "Btn1"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(job);
    if (c.answer == std::string("Btn1")) drawCircle();
    EXPECT_TRUE(openFromMenu(view, c.answer));
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_EQ(demax(), turned);
    EXPECT_EQ(planObjects().size(), plan.size() + (c.answer == std::string("Btn1") ? circle : 0));
    EXPECT_EQ(title(), jobTitle);
    EXPECT_EQ(fs::exists(job), c.answer == std::string("Btn1"));
  }

  // The next open asks nothing: the plan goes and the view is the one saved, box and all.
  EXPECT_FALSE(openFromMenu(view));
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_TRUE(planObjects().empty());
  EXPECT_NE(demax(), turned);
  EXPECT_TRUE(visible(demfig()));
  EXPECT_TRUE(sameValue(modelRecord(), model));
  EXPECT_EQ(hg::get(demax(), "Visible").str(), "on");
  EXPECT_EQ(control("radiobutton7", "Value"), "1");
  EXPECT_NE(title().find(view), std::string::npos);
  EXPECT_TRUE(render::renderFigure(demfig()) == saved) << "the reopened view differs";
  expectSameAxes(props, hg::getAll(demax()));

  // The background switch of the terrain window hides the box; a view saved so comes back so,
  // and the switch shows the box again.
  press(terrainWindow(), "radiobutton7");
  ASSERT_EQ(hg::get(demax(), "Visible").str(), "off");
  const std::string bare = (home / "no box.fig").string();
  saveView(bare);
  const QImage withoutBox = render::renderFigure(demfig());
  EXPECT_FALSE(openFromMenu(bare));
  EXPECT_EQ(hg::get(demax(), "Visible").str(), "off");
  EXPECT_EQ(control("radiobutton7", "Value"), "0");
  EXPECT_TRUE(render::renderFigure(demfig()) == withoutBox);
  press(terrainWindow(), "radiobutton7");
  EXPECT_TRUE(render::renderFigure(demfig()) == saved);

  // The job answered Yes holds both circles.
  openJob(job);
  EXPECT_EQ(planObjects().size(), plan.size() + circle);
}

TEST_F(ViewJob, NewLeavesNoModelToShowOrSave) {
  const std::string view = (home / "old.fig").string();
  saveView(view);
  const std::array<double, 2> oldRange = xRange(demax());
  for (const char* from : {"a drawn model", "a reopened view"}) {
    SCOPED_TRACE(from);
    if (from != std::string("a drawn model")) {
      EXPECT_FALSE(openFromMenu(view));
    }
    ASSERT_GT(ofType(demax(), hg::Type::Surface).size() + ofType(demax(), hg::Type::Patch).size(),
              0u);
    user.menu("nuevo");
    if (!planObjects().empty()) user.press("Btn2");  // the survey's changes are not kept
    user.run();
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_TRUE(modelRecord().isEmpty());
    EXPECT_TRUE(hg::getappdata(demfig(), "MDT").isEmpty());
    EXPECT_FALSE(visible(demfig()));
    EXPECT_TRUE(hg::children(demax()).empty());

    // Calculate › Terrain model offers only the choice of new data; the 3-D window stays hidden.
    menu("menumdt");
    EXPECT_TRUE(visible(terrainWindow()));
    EXPECT_FALSE(visible(demfig()));
    EXPECT_EQ(control("pushbutton1"), "on");
    for (const char* off :
         {"pushbutton14", "popupmenu1", "radiobutton2", "radiobutton7", "pushbutton12", "slider1"})
      EXPECT_EQ(control(off), "off") << off;
  }

  // A survey elsewhere, its model drawn and saved: the file holds that model and nothing older.
  std::vector<test::SurveyPoint> east = survey();
  for (test::SurveyPoint& p : east) p.x += 412.6, p.y -= 37.9;
  importPoints(east, "east.csv");
  menu("menumdt");
  user.in(terrainWindow()).press("pushbutton1").in(hg::kRoot);
  const auto poly = dataPolygon();
  for (std::size_t i = 0; i < poly.size(); ++i)
    user.click("QUELVARAXES", poly[i][0] + 412.6, poly[i][1] - 37.9,
               i + 1 < poly.size() ? hg::MouseButton::Left : hg::MouseButton::Right);
  user.press("OKButton").run();
  press(terrainWindow(), "pushbutton14");
  ASSERT_TRUE(visible(demfig()));
  const Value model = modelRecord();
  ASSERT_TRUE(model.isStruct());
  saveView((home / "east.fig").string());
  const hg::Handle loaded = hg::hgload(home / "east.fig");
  const hg::Handle saved = hg::findall(loaded, hg::Query().tag("DEMax")).front();
  EXPECT_TRUE(sameValue(hg::get(saved, "UserData"), model));
  const std::array<double, 2> range = xRange(saved);
  EXPECT_GT(range[0], oldRange[1]) << "an old surface went into the file";
  EXPECT_EQ(ofType(saved, hg::Type::Surface).size(), ofType(demax(), hg::Type::Surface).size());
  hg::deleteObject(loaded);
}

}  // namespace
}  // namespace calvian
