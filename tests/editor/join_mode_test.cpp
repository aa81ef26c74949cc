#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "mainwin/undo_redo.h"
#include "plan_user_fixture.h"
#include "platform/graphics/find_objects.h"
#include "shown_texts.h"
#include "state/editor_state.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// A of four vertices; B of three, its first vertex 0.2 beside A's last.
const std::vector<double> kAx{5032.1, 5034.6, 5036.9, 5039.4}, kAy{7213.2, 7216.4, 7214.8, 7217.9};
const std::vector<double> kAz{101.2, 102.4, 101.9, 103.3};
const std::vector<double> kBx{5039.52, 5042.3, 5045.7}, kBy{7217.74, 7220.6, 7218.1};
const std::vector<double> kBz{103.1, 104.0, 102.2};

// The join tool as the user meets it in the started program: chosen from Draw › Modify, the
// picks played by the scripted user, the 3-D lines brought in by File › Import › DXF, then the
// snap tolerance set to about 0.4 by its drag (the first import of a job sets its own).
class JoinToolsTest : public test::PlanUserTest {
 protected:
  void SetUp() override {
    PlanUserTest::SetUp();
    if (HasFatalFailure()) return;
    showPlan();
  }
  // File › Preferences › Snap tolerance, dragged to about 0.4.
  void snapTolerance() {
    PlanUserTest::snapTolerance(5040.0, 7218.0, 0.2, 0.1);
    ASSERT_NEAR(programState().valoresPorDefecto.field("tol").number(0), 0.4, 0.1);
  }
  static void showPlan() { setView(5030.2, 5050.7, 7210.1, 7226.5); }
  // File › Import › DXF of one 3-D polyline: the line drawn.
  hg::Handle line3d(const std::vector<double>& x, const std::vector<double>& y,
                    const std::vector<double>& z) {
    const hg::Handle h = importLine3d(x, y, z);
    showPlan();
    return h;
  }
  void left(double x, double y) { pressAt(x, y); }
  static std::vector<double> xs(hg::Handle h) { return hg::get(h, "XData").toVector(); }
  static std::vector<double> ys(hg::Handle h) { return hg::get(h, "YData").toVector(); }
  static std::vector<double> zs(hg::Handle h) { return hg::get(h, "ZData").toVector(); }
  static double userdata(hg::Handle h) { return hg::userDataOf(h).number(0); }
  static std::size_t undoCount() { return programState().undoList.size(); }
  static std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(JoinToolsTest, TwoPicksJoinTheLinesAsOneUndoGroup) {
  // A patch as a drawing brings it; the lines imported onto a second layer.
  openJob(jobHolding("patch.tmt", [](hg::Handle axes) {
    hg::create(hg::Type::Patch, axes,
               {{"XData", Value::row({5046.1, 5048.3, 5047.0})},
                {"YData", Value::row({7212.2, 7212.9, 7214.6})},
                {"UserData", 1.0}});
  }));
  const hg::Handles patches = hg::findobj(ax(), hg::Query().type(hg::Type::Patch));
  ASSERT_EQ(patches.size(), 1u);
  const hg::Handle patch = patches[0];
  addLayers({"Breaklines"});
  const hg::Handle a = line3d(kAx, kAy, kAz);
  const hg::Handle b = line3d(kBx, kBy, kBz);
  ASSERT_EQ(userdata(b), 2);
  snapTolerance();
  // The patch and B picked beforehand.
  menu("seleccionPorPicado");
  left(5047.1, 7213.2);
  user.pressAt(kPlan, kBx[1], kBy[1], hg::MouseButton::Left, {.shift = true}).run();
  ASSERT_EQ(hg::get(patch, "Selected").str(), "on");
  ASSERT_EQ(hg::get(b, "Selected").str(), "on");
  menu("unirPoligonales");
  EXPECT_EQ(hg::get(patch, "Selected").str(), "off");
  EXPECT_EQ(programState().OpEnDibujo, "unirPoligonales");
  EXPECT_EQ(status(), texto("LEYENDAUNIRPOLIGONALES1"));
  EXPECT_EQ(hg::get(b, "Selected").str(), "off");
  const std::size_t entries = undoCount();
  left(kAx[1], kAy[1]);
  EXPECT_EQ(status(), texto("LEYENDAUNIRPOLIGONALES2"));
  EXPECT_EQ(hg::get(a, "Selected").str(), "off");
  // The same line again stores nothing.
  left(kAx[2], kAy[2]);
  EXPECT_EQ(status(), texto("LEYENDAUNIRPOLIGONALES2"));
  EXPECT_TRUE(visible(b));
  left(kBx[1], kBy[1]);
  EXPECT_EQ(programState().OpEnDibujo, "unirPoligonales");
  EXPECT_EQ(status(), texto("LEYENDAUNIRPOLIGONALES1"));
  EXPECT_EQ(xs(a), joined(kAx, kBx));
  EXPECT_EQ(zs(a), joined(kAz, kBz));
  EXPECT_FALSE(visible(b));
  EXPECT_EQ(userdata(b), -2);
  EXPECT_EQ(undoCount(), entries + 2);
  menu("deshacer");
  EXPECT_EQ(xs(a), kAx);
  EXPECT_EQ(ys(a), kAy);
  EXPECT_TRUE(visible(b));
  EXPECT_EQ(userdata(b), 2);
  menu("rehacer");
  EXPECT_EQ(ys(a), joined(kAy, kBy));
  EXPECT_FALSE(visible(b));
  pressAt(5040.0, 7220.0, hg::MouseButton::Right);
  EXPECT_EQ(programState().OpEnDibujo, "");
}

TEST_F(JoinToolsTest, PicksThatCannotJoinChangeNothing) {
  // A closed line, and a line that does not come near it: the warning.
  const std::vector<double> cx{5033.2, 5037.9, 5035.6, 5033.2}, cy{7213.1, 7213.9, 7217.2, 7213.1};
  const hg::Handle closed = line3d(cx, cy, {50, 51, 52, 50});
  const hg::Handle far = line3d({5041.3, 5046.8}, {7221.4, 7223.9}, {60, 61});
  snapTolerance();
  menu("unirPoligonales");
  const std::size_t entries = undoCount();
  left(cx[1], cy[1]);
  user.pressAt(kPlan, 5041.3, 7221.4).press("OKButton").run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(xs(closed), cx);
  EXPECT_TRUE(visible(far));
  EXPECT_EQ(undoCount(), entries);
  // The picks were emptied: the next pick is a first pick again.
  left(5046.8, 7223.9);
  EXPECT_EQ(status(), texto("LEYENDAUNIRPOLIGONALES2"));
  pressAt(5040.0, 7220.0, hg::MouseButton::Right);
  // A shift press adds a line to one selected already: the warning, both stay selected and
  // nothing is held. The closed line, picked with the pick tool and let go with Select › None,
  // is selected again by Edit › Undo once the join is chosen.
  menu("seleccionPorPicado");
  left(cx[1], cy[1]);
  menu("seleccionarNada");
  menu("unirPoligonales");
  menu("deshacer");
  ASSERT_EQ(hg::get(closed, "Selected").str(), "on");
  ASSERT_EQ(programState().OpEnDibujo, "unirPoligonales");
  user.pressAt(kPlan, 5041.3, 7221.4, hg::MouseButton::Left, {.shift = true})
      .press("OKButton")
      .run();
  EXPECT_EQ(user.pending(), 0u);
  EXPECT_EQ(hg::get(closed, "Selected").str(), "on");
  EXPECT_EQ(hg::get(far, "Selected").str(), "on");
  EXPECT_EQ(status(), texto("LEYENDAUNIRPOLIGONALES1"));
  left(5046.8, 7223.9);
  EXPECT_EQ(status(), texto("LEYENDAUNIRPOLIGONALES2"));
  EXPECT_EQ(xs(closed), cx);
  EXPECT_TRUE(visible(far));
}

// Ends that close a ring without agreeing exactly, and three ends meeting with one left over:
// each shows its error and changes nothing.
TEST_F(JoinToolsTest, RingsAndLeftoverEndsShowTheirErrors) {
  const std::vector<double> ax_{5033.2, 5037.9, 5041.6}, ay{7213.1, 7218.4, 7214.0};
  const hg::Handle a = line3d(ax_, ay, {10, 11, 12});
  const hg::Handle b = line3d({5041.7, 5037.4, 5033.3}, {7213.9, 7211.2, 7213.2}, {12, 13, 10});
  const std::vector<double> cx{5043.1, 5047.2, 5045.3, 5043.1}, cy{7219.4, 7219.9, 7223.6, 7219.4};
  const hg::Handle closed = line3d(cx, cy, {1, 2, 3, 1});
  const hg::Handle touching = line3d({5043.1, 5040.2}, {7219.4, 7222.8}, {1, 0});
  ASSERT_TRUE(editor::alive(a) && editor::alive(b) && editor::alive(closed) &&
              editor::alive(touching));
  snapTolerance();
  menu("unirPoligonales");
  const std::size_t entries = undoCount();
  // Both texts are fixed, whatever the language of the screen.
  struct Case {
    hg::Handle first, second;
    const char* text;
  };
  for (const Case& c :
       {Case{a, b, "Problemas! los extremos no coinciden"}, Case{closed, touching, "Problemas!"}}) {
    SCOPED_TRACE(c.text);
    std::string shown;
    left(xs(c.first)[1], ys(c.first)[1]);
    user.pressAt(kPlan, xs(c.second)[1], ys(c.second)[1]);
    user.then("read", [&] { shown = test::shownTexts(); }).press("OKButton").run();
    EXPECT_EQ(user.pending(), 0u);
    EXPECT_NE(shown.find(std::string(c.text) + "\n"), std::string::npos) << shown;
    EXPECT_TRUE(visible(c.second));
  }
  EXPECT_EQ(xs(a), ax_);
  EXPECT_EQ(xs(closed), cx);
  EXPECT_EQ(undoCount(), entries);
}

// From the Modify menu to the job on disk: the joined line and the hidden one come back.
TEST_F(JoinToolsTest, AJoinFromTheMenuIsSavedWithTheJob) {
  const hg::Handle a = line3d(kAx, kAy, kAz);
  line3d(kBx, kBy, kBz);
  snapTolerance();
  menu("unirPoligonales");
  EXPECT_EQ(programState().OpEnDibujo, "unirPoligonales");
  left(kAx[0], kAy[0]);
  left(kBx[2], kBy[2]);
  EXPECT_EQ(xs(a), joined(kAx, kBx));
  const std::string path = (home / "joined.tmt").string();
  saveJobAs(path);
  ASSERT_TRUE(std::filesystem::exists(path));
  newJob();
  openJob(path);
  hg::Handle shown = hg::kRoot, hidden = hg::kRoot;
  for (hg::Handle h : hg::findall(ax(), hg::Query().type(hg::Type::Line)))
    if (xs(h).size() == 7)
      shown = h;
    else if (xs(h) == kBx)
      hidden = h;
  ASSERT_TRUE(editor::alive(shown));
  EXPECT_EQ(ys(shown), joined(kAy, kBy));
  EXPECT_EQ(zs(shown), joined(kAz, kBz));
  ASSERT_TRUE(editor::alive(hidden));
  EXPECT_FALSE(visible(hidden));
  EXPECT_EQ(userdata(hidden), -2);
}

}  // namespace
}  // namespace calvian
