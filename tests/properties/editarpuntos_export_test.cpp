// The point elevation editor as its user reaches it: several objects picked in the pick mode, a
// right press on the plan, a value typed and OK, Cancel or the close box.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "drawing_user.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/text_extent.h"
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
    stakesAndPolyline();
  }
  // The stakes imported and a polyline drawn through the plan.
  void stakesAndPolyline() {
    points = importPoints(kStakes);
    ASSERT_EQ(points.size(), 3u);
    const hg::Handles before = drawing();
    menu("dibujarPoligonoAbierto");
    click(354102.37, 6170233.5);
    click(354110.91, 6170241.08);
    rightClick(354113.45, 6170238.6);
    const hg::Handles made = shownSince(before, hg::Type::Line);
    ASSERT_EQ(made.size(), 1u);
    polyline = made[0];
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
  // A place the user left it at (the one the program ships opens centred).
  prefs().setField("POSeditarpuntos", Value::row({0.4137, 0.2719, 0.3, 0.15}));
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

namespace calvian {
namespace {

// A selection that mixes the picked lines with a text, a rectangle, a line without heights and
// a patch, the last three from a job made elsewhere: only the lines and the patch change.
class MixedSelectionTest : public ElevationEditorTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    openJob(jobHolding("site.tmt", [](hg::Handle plan) {
      hg::create(hg::Type::Rectangle, plan,
                 {{"Position", Value::row({354097.2, 6170238.6, 3.1, 2.2})}});
      hg::create(hg::Type::Line, plan,
                 {{"XData", Value::row({354097.6, 354100.9, 354099.3})},
                  {"YData", Value::row({6170244.1, 6170242.2, 6170240.4})}});
      hg::create(hg::Type::Patch, plan,
                 {{"XData", Value::column({354104.1, 354106.2, 354104.9})},
                  {"YData", Value::column({6170228.9, 6170230.3, 6170232.4})},
                  {"ZData", Value::column({12.25, 14, 12.75})}});
    }));
    view(354094.6, 354121.3, 6170226.8, 6170247.5);
    rect = only(hg::Type::Rectangle);
    flat = only(hg::Type::Line);
    patch = only(hg::Type::Patch);
    // A text from the text tool, then the stakes and the polyline, which comes first.
    press(fig(), "BTNmenuDibujarTextos");
    click(354100.3, 6170236.4);
    type(fig(), "textoingresado", "P1");
    click(354100.3, 6170236.4);
    rightClick(354118.2, 6170245.1);
    const hg::Handles texts = hg::findobj(ax(), hg::Query().type(hg::Type::Text));
    for (hg::Handle t : texts)
      if (text(t) == "P1") label = t;
    ASSERT_NE(label, hg::kRoot);
    stakesAndPolyline();
  }
  // The one drawn object of this type in the opened job (the new job's axis mark is tagged).
  static hg::Handle only(hg::Type type) {
    hg::Handles found;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(type)))
      if (hg::tagOf(h).empty()) found.push_back(h);
    return found.size() == 1 ? found[0] : hg::kRoot;
  }
  // The polyline and two stakes picked, then the text, the rectangle's lower side, the line
  // without heights and the patch added with Shift.
  void pickMixed() {
    pickSeveral();
    const auto box = hg::extentOf(label);  // the text is picked inside its extent
    const hg::Modifiers shift{.shift = true};
    for (auto [x, y] : {std::pair{box[0] + box[2] / 2, box[1] + box[3] / 2},
                        {354098.75, 6170238.6},
                        {354099.25, 6170243.15},
                        {354105.07, 6170230.53}})
      user.click(kPlan, x, y, hg::MouseButton::Left, shift);
    user.run();
  }

  hg::Handle rect = hg::kRoot, flat = hg::kRoot, patch = hg::kRoot, label = hg::kRoot;
};

TEST_F(MixedSelectionTest, OnlyTheLinesAndPatchesChange) {
  ASSERT_NE(rect, hg::kRoot);
  ASSERT_NE(flat, hg::kRoot);
  ASSERT_NE(patch, hg::kRoot);
  pickMixed();
  const hg::Handles picked = {polyline, label, points[0], points[2], rect, flat, patch};
  for (std::size_t i = 0; i < picked.size(); ++i)
    ASSERT_EQ(hg::get(picked[i], "Selected").str(), "on") << "object " << i;
  EXPECT_EQ(hg::get(points[1], "Selected").str(), "off");
  const Value labelAt = hg::get(label, "Position"), rectAt = hg::get(rect, "Position");
  const Value flatX = hg::get(flat, "XData");
  struct Case {
    std::string value;
    double added;
  };
  // The empty value first, while the line has no heights: it gets zeros in the shape of its x.
  const Case cases[] = {{"", 0}, {"2.5", 2.5}, {"-1", -1}, {"  1e-3 ", 0.001}};
  ASSERT_TRUE(zs(flat).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE("value '" + c.value + "'");
    std::vector<std::vector<double>> before;
    for (hg::Handle h : {polyline, points[0], points[1], points[2], flat, patch})
      before.push_back(heights(h));
    programState().DebeGuardar = false;
    rightPressWith([&](hg::ScriptedUser& u) { u.type("edit1", c.value).press("pushbutton1"); });
    EXPECT_EQ(editorWindow(), hg::kRoot);
    std::size_t k = 0;
    for (hg::Handle h : {polyline, points[0], points[1], points[2], flat, patch}) {
      const std::vector<double>& was = before[k++];
      const double added = h == points[1] ? 0 : c.added;  // the middle stake is not selected
      ASSERT_EQ(heights(h).size(), was.size());
      for (std::size_t i = 0; i < was.size(); ++i) EXPECT_NEAR(heights(h)[i], was[i] + added, 1e-9);
    }
    EXPECT_EQ(hg::get(flat, "ZData").dims(), flatX.dims());
    EXPECT_EQ(hg::get(patch, "ZData").dims(), (val::Dims{3, 1}));
    EXPECT_EQ(hg::get(label, "Position"), labelAt);
    EXPECT_EQ(hg::get(rect, "Position"), rectAt);
    EXPECT_EQ(hg::get(flat, "XData"), flatX);
    EXPECT_TRUE(programState().DebeGuardar);
  }
}

}  // namespace
}  // namespace calvian
