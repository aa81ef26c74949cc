// The point property dialog as its user meets it: survey points imported, one picked in the pick
// mode, the dialog opened by a right press, its controls pressed by the user.
#include "properties/proppuntos_export.h"

#include "drawing_user.h"
#include "marker_pictures.h"

namespace calvian {
namespace {

using val::Value;

// Drives the point dialog with simulated user input on three imported survey points and checks
// what reaches the drawing. Coordinates and tag texts typed in the dialog change the point at
// once, and Cancel has to put them back; marker style is tried on a sample and reaches the point
// with OK. Two tests call the tag and window-placement helpers directly, without a dialog. A test
// must call open() before the press, type and text helpers, because they all act on the window it
// stores.
const std::vector<test::SurveyPoint> kStakes = {
    {6312.43, 4187.91, 101.7}, {6318.06, 4193.27, 99.85}, {6309.71, 4196.02, 103.12}};

class PropPuntosTest : public test::DrawingUserTest {
 protected:
  void SetUp() override {
    DrawingUserTest::SetUp();
    // The view holds all three stakes and also the empty corner (6325.1, 4184.4) where open()
    // makes its right press.
    view(6304.8, 6326.3, 4183.6, 4199.9);
    points = importPoints(kStakes);
    // A fatal failure in SetUp keeps the test body from running, so tests can index points[0] to
    // points[2] without checking.
    ASSERT_EQ(points.size(), 3u);
  }
  // The point's dialog: the pick mode, the point picked, a right press.
  hg::Handle open(std::size_t i) {
    // Picks at the imported coordinates, so the point must not have been moved before, and
    // points[i] must match kStakes[i].
    pickAndRightPress(kStakes[i].x, kStakes[i].y, 6325.1, 4184.4);
    win = dialog("proppuntos");
    return win;
  }
  hg::Handle c(const char* tag) const { return control(win, tag); }
  void pressIn(const char* tag) { press(win, tag); }
  void typeIn(const char* tag, const std::string& t) { type(win, tag, t); }
  std::string shown(const char* tag) const { return text(c(tag)); }
  static hg::Handle sample() { return properties::proppuntos().sample(); }

  test::MarkerPictures pictures;
  hg::Handles points;
  hg::Handle win = hg::kRoot;
};

TEST_F(PropPuntosTest, TagSplitAndJoin) {
  struct Case {
    const char* tag;
    const char* id;
    const char* label;
    const char* newLabel;
    const char* newId;
  };
  // The first colon splits the tag, so "a:b:c" gives "a" and "b:c", and the blank in " wall" is
  // kept. Without a colon both parts are empty and the old text is lost on a join: "nocolon"
  // becomes ":fence".
  const Case cases[] = {{"17: wall", "17", " wall", "17:fence", "P3: wall"},
                        {"a:b:c", "a", "b:c", "a:fence", "P3:b:c"},
                        {"nocolon", "", "", ":fence", "P3:"},
                        {"", "", "", ":fence", "P3:"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tag);
    const auto [id, label] = properties::splitTag(k.tag);
    EXPECT_EQ(id, k.id);
    EXPECT_EQ(label, k.label);
    EXPECT_EQ(properties::withLabel(k.tag, "fence"), k.newLabel);
    EXPECT_EQ(properties::withIdentifier(k.tag, "P3"), k.newId);
  }
}

TEST_F(PropPuntosTest, TheMarkerChooserOpensBesideTheDialog) {
  const Value flush = properties::markerChooserPlace(Value::row({0.8, 0.5, 0.14, 0.38}),
                                                     Value::row({0.3, 0.3, 0.3, 0.3}));
  // A chooser 0.3 wide does not fit to the right of x = 0.8; at 0.7 its right edge lies exactly on
  // the screen edge, 0.7 + 0.3 = 1.
  const double want[] = {0.7, 0.65, 0.3, 0.3};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(flush.number(i), want[i], 1e-12);
  const Value inside = properties::markerChooserPlace(Value::row({0.2, 0.1, 0.14, 0.38}),
                                                      Value::row({0.3, 0.3, 0.3, 0.3}));
  // With room to spare, both coordinates move 0.03 from the dialog's corner.
  EXPECT_NEAR(inside.number(0), 0.23, 1e-12);
  EXPECT_NEAR(inside.number(1), 0.13, 1e-12);
}

TEST_F(PropPuntosTest, EditsGoToThePointAndCancelPutsThemBack) {
  const hg::Handle p = points[0];
  const std::string tag0 = hg::tagOf(p);
  const auto [id0, label0] = properties::splitTag(tag0);
  const double size0 = hg::get(p, "MarkerSize").number(0);
  ASSERT_NE(open(0), hg::kRoot);
  EXPECT_EQ(shown("edit5"), id0);
  EXPECT_EQ(shown("edit4"), label0);
  EXPECT_DOUBLE_EQ(std::stod(shown("edit1")), 6312.43);
  typeIn("edit1", "6313.5");
  typeIn("edit5", "18");
  // The label is still unedited here, so replacing the identifier must carry label0 over
  // unchanged.
  EXPECT_EQ(hg::tagOf(p), "18:" + label0);
  typeIn("edit4", "fence");
  EXPECT_EQ(hg::tagOf(p), "18:fence");
  // The error dialog's OK is queued in the same run as the bad text, and looked up from the root
  // because that dialog is a separate window.
  user.in(win).type("edit3", "high").in(hg::kRoot).press("OKButton").run();
  EXPECT_EQ(hg::zdataOf(p)[0], 101.7);
  EXPECT_EQ(hg::xdataOf(p)[0], 6313.5);
  pressIn("pushbutton6");
  pressIn("pushbutton2");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::xdataOf(p)[0], 6312.43);
  EXPECT_EQ(hg::tagOf(p), tag0);
  EXPECT_EQ(hg::get(p, "MarkerSize").number(0), size0);
}

TEST_F(PropPuntosTest, CancelledChoosersKeepTheSampleAndOkAppliesIt) {
  const hg::Handle p = points[1];
  open(1);
  const hg::Handle s = sample();
  const Value edge = hg::get(s, "MarkerEdgeColor"), marker = hg::get(s, "Marker");
  const Value storedMarker = prefs().field("Marker");
  dialogs.cancel();
  pressIn("pushbutton1");
  EXPECT_EQ(hg::get(s, "MarkerEdgeColor"), edge);
  user.in(win).press("pushbutton5").in(hg::kRoot).press("pushbutton10").run();  // chooser Cancel
  EXPECT_EQ(hg::get(s, "Marker"), marker);
  EXPECT_EQ(prefs().field("Marker"), storedMarker);
  while (hg::get(s, "MarkerSize").number(0) > 1) pressIn("pushbutton14");
  // One press more at size 1 shows that the size stops there.
  pressIn("pushbutton14");
  EXPECT_EQ(hg::get(s, "MarkerSize").number(0), 1.0);
  user.in(win).press("pushbutton5").in(hg::kRoot).press("pushbutton7").press("pushbutton9").run();
  EXPECT_EQ(hg::get(s, "Marker").str(), "diamond");
  ASSERT_TRUE(enabled(c("pushbutton13")));
  dialogs.chooseColor({0.9, 0.1, 0.1});
  pressIn("pushbutton13");
  hg::set(win, "Position", Value::row({0.62, 0.41, 0.14, 0.38}));  // the user moved it
  pressIn("pushbutton12");
  EXPECT_FALSE(hg::ishandle(win));
  EXPECT_EQ(hg::get(p, "MarkerSize").number(0), 1.0);
  EXPECT_EQ(hg::get(p, "Marker").str(), "diamond");
  EXPECT_EQ(hg::get(p, "MarkerFaceColor"), Value::row({0.9, 0.1, 0.1}));
  // The diamond chosen for this point must not become the stored default marker.
  EXPECT_EQ(prefs().field("Marker"), storedMarker);
  EXPECT_EQ(prefs().field("POSPropPuntos"), Value::row({0.62, 0.41, 0.14, 0.38}));
}

TEST_F(PropPuntosTest, APolylineAndAPointDialogOpenAtOnceKeepTheirOwnObjects) {
  const hg::Handle line = drawPolyline({{6306.2, 4185.3}, {6311.9, 4190.8}});
  const double width = hg::get(line, "LineWidth").number(0);
  // The pick is the segment's midpoint: (6306.2 + 6311.9) / 2 = 6309.05 and (4185.3 + 4190.8) / 2
  // = 4188.05.
  pickAndRightPress(6309.05, 4188.05, 6325.1, 4184.4);
  const hg::Handle lineWin = dialog("proplineas");
  ASSERT_NE(lineWin, hg::kRoot);
  open(2);
  typeIn("edit1", "6400");
  EXPECT_EQ(hg::xdataOf(points[2])[0], 6400);
  // The line dialog is used after the point dialog opened, so a selection shared by both would
  // send this width step to the point.
  press(lineWin, "pushbutton3");
  press(lineWin, "pushbutton12");
  EXPECT_EQ(hg::get(line, "LineWidth").number(0), width + 1);
  EXPECT_EQ(hg::get(points[2], "LineWidth").number(0), 0.5);
  pressIn("pushbutton2");
  EXPECT_EQ(hg::xdataOf(points[2])[0], 6309.71);
}

}  // namespace
}  // namespace calvian
