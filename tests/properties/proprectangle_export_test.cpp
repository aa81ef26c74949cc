// The rectangle property dialog as its user meets it: a rounded rectangle drawn with its tool,
// its polyline picked in the pick mode, the dialog opened by a right press.
#include "properties/proprectangle_export.h"

#include <algorithm>

#include "drawing_user.h"

namespace calvian {
namespace {

using val::Value;

class PropRectangleTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    view(5305.3, 5322.9, 7215.8, 7228.1);
    // A rounded rectangle 4 wide and 2 high, corners [0.2 0.3], on the current layer.
    const hg::Handles before = drawing();
    menu("dibujarRectanguloc");
    type(toolWindows().redond_fig, "edit1", "0.2");
    type(toolWindows().redond_fig, "edit2", "0.3");
    twoClicks(5310, 7220, 5314, 7222);
    rightClick(5321.5, 7227.2);
    for (hg::Handle r : madeSince(before, hg::Type::Rectangle))
      if (hg::userDataOf(r).numel() == 1 && hg::ishandle(hg::userDataOf(r).number(0))) rect = r;
    ASSERT_NE(rect, hg::kRoot);
    poly = static_cast<hg::Handle>(hg::userDataOf(rect).number(0));
    layer = layerOf(poly);
  }
  void open() {
    pickAndRightPress(5312, 7222, 5321.5, 7216.4);
    win = dialog("proprectangle");
    ASSERT_NE(win, hg::kRoot);
  }
  hg::Handle c(const char* tag) const { return control(win, tag); }
  void pressIn(const char* tag) { press(win, tag); }
  void typeIn(const char* tag, const std::string& t) { type(win, tag, t); }
  double number(const char* tag) const { return std::stod(text(c(tag))); }

  hg::Handle rect = hg::kRoot, poly = hg::kRoot, win = hg::kRoot;
  double layer = 0;
};

TEST_F(PropRectangleTest, EntriesStepsAndApprovalRebuildTheShape) {
  open();
  EXPECT_TRUE(visible(rect));
  EXPECT_FALSE(visible(poly));
  EXPECT_DOUBLE_EQ(number("edit1"), 5312);
  EXPECT_DOUBLE_EQ(number("edit2"), 7221);
  EXPECT_DOUBLE_EQ(number("edit3"), 4);
  EXPECT_DOUBLE_EQ(number("edit4"), 2);
  EXPECT_EQ(text(c("edit5")), "0.2");
  EXPECT_EQ(text(c("edit6")), "0.3");
  typeIn("edit1", "5315.5");
  EXPECT_EQ(hg::get(rect, "Position"), Value::row({5313.5, 7220, 4, 2}));
  // A zero width and a height that is no number are refused.
  user.in(win).type("edit3", "0").in(hg::kRoot).press("OKButton").run();
  user.in(win).type("edit4", "tall").in(hg::kRoot).press("OKButton").run();
  EXPECT_EQ(hg::get(rect, "Position"), Value::row({5313.5, 7220, 4, 2}));
  // Width: thinner stops at 2.
  const hg::Handle s = properties::proprectangle().sample();
  pressIn("pushbutton18");
  pressIn("pushbutton18");
  double w = hg::get(s, "LineWidth").number(0);
  while (enabled(c("pushbutton17"))) pressIn("pushbutton17");
  while (w > 2) w -= 1;
  EXPECT_EQ(hg::get(s, "LineWidth").number(0), w);
  // Curvature steps: down to 0, up to 1, each end disabling its button.
  pressIn("pushbutton20");
  pressIn("pushbutton20");
  EXPECT_EQ(text(c("edit5")), "0");
  EXPECT_FALSE(enabled(c("pushbutton20")));
  while (enabled(c("pushbutton24"))) pressIn("pushbutton24");
  EXPECT_EQ(text(c("edit6")), "1");
  EXPECT_FALSE(enabled(c("pushbutton24")));
  EXPECT_TRUE(enabled(c("pushbutton26")));
  // A curvature out of range is refused with a warning.
  user.in(win).type("edit5", "1.4").in(hg::kRoot).press("OKButton").run();
  EXPECT_EQ(hg::get(s, "Curvature"), Value::row({0, 1}));
  dialogs.chooseColor({0.1, 0.5, 0.9});
  pressIn("pushbutton19");
  pressIn("pushbutton12");
  EXPECT_FALSE(hg::ishandle(win));
  // The line is rebuilt in place: the undo entries that name it go on acting on the shape.
  const hg::Handle line = static_cast<hg::Handle>(hg::userDataOf(rect).number(0));
  EXPECT_EQ(line, poly);
  ASSERT_TRUE(hg::ishandle(line));
  EXPECT_TRUE(visible(line));
  EXPECT_EQ(layerOf(line), layer);
  EXPECT_EQ(hg::get(line, "Color"), Value::row({0.1, 0.5, 0.9}));
  EXPECT_FALSE(visible(rect));
  EXPECT_EQ(hg::get(rect, "Curvature"), Value::row({0, 1}));
  for (double z : hg::zdataOf(line)) EXPECT_EQ(z, 0.0);
  EXPECT_EQ(*std::min_element(hg::xdataOf(line).begin(), hg::xdataOf(line).end()), 5313.5);
}

TEST_F(PropRectangleTest, CancelAndTheCloseBoxRestore) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    open();
    typeIn("edit2", "7226");
    if (closeBox)
      user.close("proprectangle").run();
    else
      pressIn("pushbutton2");
    EXPECT_FALSE(hg::ishandle(win));
    EXPECT_EQ(hg::get(rect, "Position"), Value::row({5310, 7220, 4, 2}));
    EXPECT_FALSE(visible(rect));
    EXPECT_TRUE(visible(poly));
    EXPECT_EQ(hg::userDataOf(rect).number(0), static_cast<double>(poly));
  }
}

}  // namespace
}  // namespace calvian
