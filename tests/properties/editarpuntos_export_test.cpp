// The point elevation editor as its user reaches it: several objects picked in the pick mode, a
// right press on the plan, a value typed and OK, Cancel or the close box.
#include <gtest/gtest.h>

#include <functional>

#include "drawing_user.h"
#include "platform/graphics/find_objects.h"
#include "shown_texts.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

const std::vector<test::SurveyPoint> kStakes = {
    {354099.02, 6170230.77, 7.0}, {354108.64, 6170236.12, 101.375}, {354103.9, 6170243.41, 98.2}};

class ElevationEditorTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(354094.6, 354121.3, 6170226.8, 6170247.5);
    points = importPoints(kStakes);
    ASSERT_EQ(points.size(), 3u);
    // A polyline drawn through the plan.
    menu("dibujarPoligonoAbierto");
    click(354102.37, 6170233.5);
    click(354110.91, 6170241.08);
    rightClick(354113.45, 6170238.6);
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
      if (hg::xdataOf(h).size() > 1) polyline = h;
    ASSERT_NE(polyline, hg::kRoot);
  }
  static std::vector<double> heights(hg::Handle h) {
    const std::vector<double> z = zs(h);
    return z.empty() ? std::vector<double>(xs(h).size(), 0.0) : z;
  }
  // The pick mode from its toolbar button: the polyline picked, two stakes added with Shift.
  void pickSeveral() {
    press(fig(), "BTNseleccionPorPicado");
    click(354106.64, 6170237.29);  // on the polyline, between its vertices
    const hg::Modifiers shift{.shift = true};
    user.click(kPlan, kStakes[0].x, kStakes[0].y, hg::MouseButton::Left, shift)
        .click(kPlan, kStakes[2].x, kStakes[2].y, hg::MouseButton::Left, shift)
        .run();
  }
  using ScriptedUserSteps = std::function<void(hg::ScriptedUser&)>;
  // A right press on the plan opens the editor; what the user does in it is queued first.
  void rightPressWith(ScriptedUserSteps steps) {
    user.click(kPlan, 354117.2, 6170229.4, hg::MouseButton::Right);
    steps(user);
    user.run();
  }
  static hg::Handle editorWindow() {
    const hg::Handles w = hg::findall(hg::kRoot, hg::Query().tag("proplineas"));
    return w.empty() ? hg::kRoot : w.front();
  }

  hg::Handles points;
  hg::Handle polyline = hg::kRoot;
};

TEST_F(ElevationEditorTest, AddsTheValueToEveryHeightOfThePickedLines) {
  pickSeveral();
  struct Case {
    std::string value;
    double added;
  };
  const Case cases[] = {{"2.5", 2.5}, {"-1", -1}, {"", 0}, {"  1e-3 ", 0.001}};
  for (const Case& c : cases) {
    SCOPED_TRACE("value '" + c.value + "'");
    const std::vector<double> line0 = heights(polyline), first = heights(points[0]),
                              middle = heights(points[1]), last = heights(points[2]);
    const std::vector<double> x0 = xs(polyline);
    rightPressWith([&](hg::ScriptedUser& u) { u.type("edit1", c.value).press("pushbutton1"); });
    EXPECT_EQ(hg::kRoot, editorWindow());
    for (std::size_t i = 0; i < line0.size(); ++i)
      EXPECT_NEAR(heights(polyline)[i], line0[i] + c.added, 1e-9);
    EXPECT_EQ(zs(polyline).size(), xs(polyline).size());
    EXPECT_NEAR(heights(points[0])[0], first[0] + c.added, 1e-9);
    EXPECT_NEAR(heights(points[2])[0], last[0] + c.added, 1e-9);
    EXPECT_EQ(heights(points[1]), middle);  // not picked
    EXPECT_EQ(xs(polyline), x0);
    EXPECT_TRUE(programState().DebeGuardar);
    EXPECT_EQ(programState().OpEnDibujo, "seleccionPorPicado");
  }
  // No undo brings the old heights back.
  const std::vector<double> now = heights(polyline);
  menu("deshacer");
  EXPECT_EQ(heights(polyline), now);
}

TEST_F(ElevationEditorTest, OpensWithItsLabelsAtTheStoredPlace) {
  pickSeveral();
  hg::Handle seen = hg::kRoot;
  rightPressWith([&](hg::ScriptedUser& u) {
    u.then("look", [&] {
       seen = editorWindow();
       EXPECT_EQ(hg::get(seen, "Position"), prefs().field("POSeditarpuntos"));
       EXPECT_NE(test::shownTexts().find(texto("Agregar")), std::string::npos);
       EXPECT_EQ(text(control(seen, "edit1")), "0.0");
       EXPECT_EQ(hg::get(control(seen, "pushbutton1"), "TooltipString").str(), texto("TTAprobar"));
     }).press("pushbutton2");
  });
  EXPECT_NE(seen, hg::kRoot);
  EXPECT_FALSE(hg::ishandle(seen));
}

TEST_F(ElevationEditorTest, TextThatIsNoNumberIsRefusedAndNothingChanges) {
  pickSeveral();
  for (const char* value : {"abc", "1,5", "Inf", "2.5 3"}) {
    SCOPED_TRACE(value);
    const std::vector<double> before = heights(polyline);
    programState().DebeGuardar = false;
    std::string shown;
    rightPressWith([&](hg::ScriptedUser& u) {
      u.type("edit1", value)
          .press("pushbutton1")
          .then("read the error", [&] { shown = test::shownTexts(); })
          .press("OKButton")
          .press("pushbutton2");  // then Cancel
    });
    EXPECT_NE(shown.find(texto("ERRORAlturaNoNumerica")), std::string::npos);
    EXPECT_EQ(heights(polyline), before);
    EXPECT_FALSE(programState().DebeGuardar);
    EXPECT_EQ(user.pending(), 0u);
  }
}

TEST_F(ElevationEditorTest, CancelStoresThePlaceAndTheCloseBoxDoesNot) {
  pickSeveral();
  const std::vector<double> before = heights(polyline);
  auto moveWindow = [](std::vector<double> place) {
    return [place] { hg::set(editorWindow(), "Position", Value::row(place)); };
  };
  rightPressWith([&](hg::ScriptedUser& u) {
    u.type("edit1", "5").then("move it", moveWindow({0.2, 0.1, 0.3, 0.15})).press("pushbutton2");
  });
  EXPECT_EQ(heights(polyline), before);
  EXPECT_EQ(prefs().field("POSeditarpuntos"), Value::row({0.2, 0.1, 0.3, 0.15}));

  rightPressWith([&](hg::ScriptedUser& u) {
    u.type("edit1", "5").then("move it", moveWindow({0.6, 0.6, 0.3, 0.15})).closeCurrent();
  });
  EXPECT_EQ(heights(polyline), before);
  EXPECT_EQ(prefs().field("POSeditarpuntos"), Value::row({0.2, 0.1, 0.3, 0.15}));
  EXPECT_EQ(editorWindow(), hg::kRoot);
}

}  // namespace
}  // namespace calvian
