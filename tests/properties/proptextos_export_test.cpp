// The text property dialog as its user meets it: a text written with the text tool, picked in
// the pick mode, the dialog opened by a right press.
#include "properties/proptextos_export.h"

#include "drawing_user.h"
#include "state/main_window_state.h"
#include "state/texts.h"

namespace calvian {
namespace {

using val::Value;

// Fixture whose tests start with "Well 3" already on the drawing. SetUp keeps the handle in
// `well`, and open() must run before c(), pressIn() or typeIn(), since these work on the dialog
// handle it stores in `win`.
class PropTextosTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(6305.2, 6325.7, 4181.4, 4196.8);
    // "Well 3" written with the text tool.
    press(fig(), "BTNmenuDibujarTextos");
    click(6312.43, 4187.91);
    type(fig(), "textoingresado", "Well 3");
    click(6312.43, 4187.91);
    rightClick(6324.1, 4195.9);
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
      if (text(h) == "Well 3") well = h;
    ASSERT_NE(well, hg::kRoot);
  }
  // Extent is [left, bottom, width, height], so half the width and height are added to reach the
  // centre. It is read at each call because it follows the text's present size and place.
  void open() {
    const auto e = hg::get(well, "Extent").toVector();  // picked in the middle of its letters
    pickAndRightPress(e[0] + e[2] / 2, e[1] + e[3] / 2, 6324.1, 4182.2);
    win = dialog("proptextos");
    ASSERT_NE(win, hg::kRoot);
  }
  hg::Handle c(const char* tag) const { return control(win, tag); }
  void pressIn(const char* tag) { press(win, tag); }
  void typeIn(const char* tag, const std::string& t) { type(win, tag, t); }

  hg::Handle well = hg::kRoot, win = hg::kRoot;
};

TEST_F(PropTextosTest, CyclesAndAlignmentBands) {
  EXPECT_EQ(properties::nextSlant("normal"), "italic");
  EXPECT_EQ(properties::nextSlant("oblique"), "normal");
  EXPECT_EQ(properties::nextWeight("bold"), "light");
  EXPECT_EQ(properties::nextWeight("light"), "normal");
  // The limits 0.25 and 0.75 belong to the outer bands: 0.25 still gives "right", while 0.26
  // already gives "center".
  const std::pair<double, const char*> h[] = {
      {0.0, "right"}, {0.25, "right"}, {0.26, "center"}, {0.74, "center"}, {0.75, "left"}};
  for (const auto& [v, a] : h) EXPECT_EQ(properties::horizontalBand(v).first, a) << v;
  const std::pair<double, const char*> v[] = {
      {0.9, "bottom"}, {0.85, "baseline"}, {0.6, "middle"}, {0.4, "cap"}, {0.15, "top"}};
  for (const auto& [x, a] : v) EXPECT_EQ(properties::verticalBand(x).first, a) << x;
}

// Zoomed in, the text shows twice its base size; the size the user sets is kept as a base size.
TEST_F(PropTextosTest, OkKeepsTheBaseSizeInTheTag) {
  press(fig(), "BTNzoomplus");
  click(6315.4, 4189.1);
  const double scale = mainWindowState().escala;
  ASSERT_GT(scale, 1);
  const double size = hg::get(well, "FontSize").number(0);
  open();
  const hg::Handle s = properties::proptextos().sample();
  // The expected values are worked out before the buttons are pressed, each one step on from what
  // the text has now.
  const std::string slant = properties::nextSlant(hg::get(well, "FontAngle").str()),
                    weight = properties::nextWeight(hg::get(well, "FontWeight").str());
  pressIn("pushbutton5");
  EXPECT_EQ(hg::get(s, "FontAngle").str(), slant);
  pressIn("pushbutton6");
  EXPECT_EQ(hg::get(s, "FontWeight").str(), weight);
  pressIn("pushbutton8");
  // The slider settles on the value of its band: 0.9 lies in the "left" band, so it reads 1.0
  // afterwards.
  user.in(win).slide("slider2", 0.9).in(hg::kRoot).run();
  EXPECT_EQ(value(c("slider2")), 1.0);
  typeIn("edit4", "30");
  pressIn("pushbutton9");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::get(well, "FontSize").number(0), size + 1);
  // The tag holds the shown size divided by the zoom scale: at scale 2, a shown size of 21 is kept
  // as 10.5.
  EXPECT_NEAR(std::stod(hg::tagOf(well)), (size + 1) / scale, 1e-12);
  EXPECT_EQ(hg::get(well, "Rotation").number(0), 30.0);
  EXPECT_EQ(hg::get(well, "HorizontalAlignment").str(), "left");
  EXPECT_EQ(hg::get(well, "FontAngle").str(), slant);
  EXPECT_EQ(hg::get(well, "FontWeight").str(), weight);
}

TEST_F(PropTextosTest, CancelUndoesTheLiveEditsAndNonNumbersAreRefused) {
  const Value place = hg::get(well, "Position");
  const std::string tag = hg::tagOf(well);
  open();
  typeIn("edit1", "6320.5");
  typeIn("edit5", "Well 4");
  EXPECT_EQ(text(well), "Well 4");
  // The refused y leaves the drawing as it was, with the x typed before still applied. The message
  // has to be closed with its OK button before the dialog goes on.
  user.in(win).type("edit2", "north").in(hg::kRoot).press("OKButton").run();
  EXPECT_EQ(hg::get(well, "Position"), Value::row({6320.5, place.number(1), place.number(2)}));
  // The chooser's answer is set before the press that opens it.
  dialogs.cancel();
  pressIn("pushbutton2");  // the body colour, chooser cancelled
  pressIn("pushbutton10");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::get(well, "Position"), place);
  EXPECT_EQ(text(well), "Well 3");
  EXPECT_EQ(hg::tagOf(well), tag);
}

}  // namespace
}  // namespace calvian
