// Each property dialog from the plan to the saved job and back: the object drawn or imported as a
// user does, the job saved, its dialog opened from the plan, restyled and accepted, File › New
// asking to save the change and saving it, the job opened again, and the same dialog opened on
// the reopened object showing what was set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dialogs/listfonts_morvela.h"
#include "drawing_user.h"
#include "marker_pictures.h"
#include "properties/proplineas_export.h"
#include "properties/propnorte_export.h"
#include "properties/proppuntos_export.h"
#include "properties/proprectangle_export.h"
#include "properties/proptextos_export.h"

namespace calvian {
namespace {

using val::Value;

// The tests share one order of steps: save the drawn object, open its dialog, edit, note the
// expected values, accept, reopen the job, and look the object up again. Handles from before
// reopen() are dead afterwards, so objects are found again by geometry, text, tag or link. The
// helpers c, pressIn, typeIn and shown act on win, which each test's open lambda must set first.
class PropertyRoundTripTest : public test::DrawingUserTest {
 protected:
  // The drawing saved before its dialog is opened, so that only the dialog's changes are left
  // to save.
  void saveBeforeTheDialog() { saveJobAs(path()); }
  // File › New asks to save what the dialog changed (the job is saved before, so nothing else is
  // left): Yes saves it under its name and the new job drops the edited object; the saved job
  // opened again holds fresh objects.
  void reopen(hg::Handle edited) {
    user.in(hg::kRoot).menu("nuevo").press("Btn1").run();
    // A fatal assertion leaves only this helper, not the calling test; the job is then not opened
    // again.
    ASSERT_FALSE(hg::ishandle(edited)) << "the new job kept the object";
    openJob(path());
  }
  std::string path() const { return (home / "round trip.tmt").string(); }
  // The lines of the plan with this many vertices, the first at (x, y).
  static hg::Handles linesAt(double x, double y, std::size_t vertices) {
    // Coordinates are compared exactly, so they must come back from the file without any rounding.
    // Heights are not compared, which lets a test change them and still find the object. The count
    // must be at least 1, since the first vertex is read once the sizes agree. An imported point
    // is a line with one vertex.
    hg::Handles out;
    for (hg::Handle h : drawing())
      if (hg::typeOf(h) == hg::Type::Line && hg::xdataOf(h).size() == vertices &&
          hg::xdataOf(h)[0] == x && hg::ydataOf(h)[0] == y)
        out.push_back(h);
    return out;
  }
  hg::Handle c(const char* tag) const { return control(win, tag); }
  void pressIn(const char* tag) { press(win, tag); }
  void typeIn(const char* tag, const std::string& t) { type(win, tag, t); }
  std::string shown(const char* tag) const { return text(c(tag)); }

  test::MarkerPictures pictures;
  // The dialog in use. Accepting closes it, so the handle is stale until open runs again.
  hg::Handle win = hg::kRoot;
};

TEST_F(PropertyRoundTripTest, PolylineStyleMarkerAndHeightsSurviveTheJob) {
  view(6305.2, 6345.8, 4183.1, 4213.4);
  const std::vector<std::array<double, 2>> v = {
      {6312.43, 4187.91}, {6318.06, 4193.27}, {6309.71, 4196.02}, {6331.2, 4205.55}};
  const hg::Handle drawn = drawPolyline(v);
  ASSERT_NE(drawn, hg::kRoot);
  // Picks the middle of the first leg: (6312.43 + 6318.06) / 2 = 6315.245 and (4187.91 + 4193.27)
  // / 2 = 4190.59. The result is returned as a bool so that the caller can stop the test with
  // ASSERT_TRUE.
  auto open = [&] {
    pickAndRightPress(6315.245, 4190.59, 6344.1, 4184.2);
    win = dialog("proplineas");
    return win != hg::kRoot;
  };
  saveBeforeTheDialog();
  ASSERT_TRUE(open());
  pressIn("pushbutton1");
  pressIn("pushbutton1");
  pressIn("pushbutton3");
  pressIn("pushbutton3");
  // The colour answer is set before the press that asks for it; the same order holds for every
  // colour in these tests.
  dialogs.chooseColor({0.62, 0.18, 0.07});
  pressIn("pushbutton14");
  // Square through the point-style window and its marker chooser, one size up.
  user.in(win).press("pushbutton4").in(hg::kRoot);
  // These buttons belong to the windows opened from the dialog, so the search was put back to the
  // root. The steps are queued and played together by run().
  user.press("pushbutton7").press("pushbutton6").press("pushbutton9");
  user.press("pushbutton11").press("pushbutton5").run();
  dialogs.chooseColor({0.1, 0.7, 0.3});
  pressIn("pushbutton6");
  // Moves from the first vertex to the second, so the height typed next belongs to index 1 of the
  // line.
  pressIn("pushbutton11");
  typeIn("edit3", "212.41");
  // The presses only step through styles and sizes, so the expected values are read from the
  // sample instead of being written as constants. This has to happen before pushbutton12 closes
  // the dialog.
  const hg::Handle sample = properties::proplineas().sample();
  const Value style = hg::get(sample, "LineStyle"), width = hg::get(sample, "LineWidth"),
              size = hg::get(sample, "MarkerSize");
  pressIn("pushbutton12");
  ASSERT_FALSE(hg::ishandle(win));

  reopen(drawn);
  const hg::Handles back = linesAt(v[0][0], v[0][1], v.size());
  ASSERT_EQ(back.size(), 1u);
  const hg::Handle line = back[0];
  EXPECT_EQ(hg::zdataOf(line)[1], 212.41);
  ASSERT_TRUE(open());
  // The dialog starts at the first vertex, so the height typed earlier shows only after one step
  // forward.
  EXPECT_EQ(shown("edit1"), "6312.43");
  pressIn("pushbutton11");
  EXPECT_EQ(shown("edit3"), "212.41");
  const hg::Handle s = properties::proplineas().sample();
  EXPECT_EQ(hg::get(s, "LineStyle"), style);
  EXPECT_EQ(hg::get(s, "LineWidth"), width);
  EXPECT_EQ(hg::get(s, "Color"), Value::row({0.62, 0.18, 0.07}));
  EXPECT_EQ(hg::get(s, "Marker").str(), "square");
  EXPECT_EQ(hg::get(s, "MarkerSize"), size);
  EXPECT_EQ(hg::get(s, "MarkerFaceColor"), Value::row({0.1, 0.7, 0.3}));
  EXPECT_TRUE(enabled(c("pushbutton6")));
  // One press makes the line one unit thinner. The dialog still stands at the second vertex, so
  // the typed northing lands in index 1.
  pressIn("pushbutton2");
  typeIn("edit2", "4193.5");
  pressIn("pushbutton12");
  EXPECT_EQ(hg::get(line, "LineWidth").number(0), width.number(0) - 1);
  EXPECT_EQ(hg::ydataOf(line)[1], 4193.5);
  EXPECT_EQ(hg::get(line, "Marker").str(), "square");
}

// Only the second stake is edited; its neighbours make the pick choose among several points.
const std::vector<test::SurveyPoint> kStakes = {
    {6312.43, 4187.91, 101.7}, {6318.06, 4193.27, 99.85}, {6309.71, 4196.02, 103.12}};

TEST_F(PropertyRoundTripTest, PointMarkerColoursAndTagSurviveTheJob) {
  view(6304.8, 6326.3, 4183.6, 4199.9);
  const hg::Handles stakes = importPoints(kStakes);
  ASSERT_EQ(stakes.size(), 3u);
  // A stake is a single point, so the pick falls exactly on its coordinates, which the dialog
  // never changes here.
  auto open = [&] {
    pickAndRightPress(kStakes[1].x, kStakes[1].y, 6325.1, 4184.4);
    win = dialog("proppuntos");
    return win != hg::kRoot;
  };
  saveBeforeTheDialog();
  ASSERT_TRUE(open());
  user.in(win).press("pushbutton5").in(hg::kRoot).press("pushbutton7").press("pushbutton9").run();
  pressIn("pushbutton6");
  dialogs.chooseColor({0.85, 0.35, 0.05});
  pressIn("pushbutton13");
  dialogs.chooseColor({0.05, 0.2, 0.55});
  pressIn("pushbutton1");
  // The two boxes end up in a single tag joined by a colon: "B-17" and "fence corner" give
  // "B-17:fence corner". Reopening must split it back into the same two boxes.
  typeIn("edit5", "B-17");
  typeIn("edit4", "fence corner");
  typeIn("edit3", "98.64");
  const Value size = hg::get(properties::proppuntos().sample(), "MarkerSize");
  pressIn("pushbutton12");
  ASSERT_FALSE(hg::ishandle(win));

  reopen(stakes[1]);
  // The height typed above does not hinder this search, which uses only x, y and the single
  // vertex.
  const hg::Handles back = linesAt(kStakes[1].x, kStakes[1].y, 1);
  ASSERT_EQ(back.size(), 1u);
  const hg::Handle p = back[0];
  EXPECT_EQ(hg::tagOf(p), "B-17:fence corner");
  ASSERT_TRUE(open());
  EXPECT_EQ(shown("edit5"), "B-17");
  EXPECT_EQ(shown("edit4"), "fence corner");
  EXPECT_EQ(shown("edit3"), "98.64");
  const hg::Handle s = properties::proppuntos().sample();
  EXPECT_EQ(hg::get(s, "Marker").str(), "diamond");
  EXPECT_EQ(hg::get(s, "MarkerSize"), size);
  EXPECT_EQ(hg::get(s, "MarkerFaceColor"), Value::row({0.85, 0.35, 0.05}));
  EXPECT_EQ(hg::get(s, "MarkerEdgeColor"), Value::row({0.05, 0.2, 0.55}));
  EXPECT_TRUE(enabled(c("pushbutton13")));
  // Only the second half of the tag is typed again, so the first half must be carried over to give
  // "B-17:gate".
  typeIn("edit4", "gate");
  pressIn("pushbutton14");
  // The size of the step is left open: the sample must shrink, and the accepted point must take
  // exactly the sample's size.
  const double smaller = hg::get(s, "MarkerSize").number(0);
  EXPECT_LT(smaller, size.number(0));
  pressIn("pushbutton12");
  EXPECT_EQ(hg::tagOf(p), "B-17:gate");
  EXPECT_EQ(hg::get(p, "MarkerSize").number(0), smaller);
  EXPECT_EQ(hg::get(p, "Marker").str(), "diamond");
}

TEST_F(PropertyRoundTripTest, TextFontColourAndPlacementSurviveTheJob) {
  view(6305.2, 6325.7, 4181.4, 4196.8);
  press(fig(), "BTNmenuDibujarTextos");
  // The text is typed into the entry box of the main window between two clicks at the same place;
  // the right press elsewhere then ends the tool.
  click(6312.43, 4187.91);
  type(fig(), "textoingresado", "Well 3");
  click(6312.43, 4187.91);
  rightClick(6324.1, 4195.9);
  // Texts are found by their string because handles do not outlive the job. The root stands for no
  // match, so the string must be unique in the plan for the result to be the intended one.
  auto find = [](const std::string& s) {
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Text)))
      if (text(h) == s) return h;
    return hg::kRoot;
  };
  auto open = [&](hg::Handle t) {
    // Extent holds left, bottom, width and height, so the pick falls on the middle of the text
    // wherever it was moved and whatever its font.
    const auto e = hg::get(t, "Extent").toVector();
    pickAndRightPress(e[0] + e[2] / 2, e[1] + e[3] / 2, 6324.1, 4182.2);
    win = dialog("proptextos");
    return win != hg::kRoot;
  };
  saveBeforeTheDialog();
  ASSERT_TRUE(open(find("Well 3")));
  const std::vector<std::string> fonts = dialogs::listfontsMORVELA();
  // The list box counts from 1, so a font at offset 0 is picked as 1. The check for end() comes
  // first, since its offset would give a row past the last font.
  const auto courier = std::find(fonts.begin(), fonts.end(), "Courier");
  ASSERT_NE(courier, fonts.end());
  user.in(win).press("pushbutton4").in(hg::kRoot);
  user.pick("listbox", static_cast<double>(courier - fonts.begin() + 1)).press("ok_btn").run();
  dialogs.chooseColor({0.55, 0.1, 0.45});
  pressIn("pushbutton2");
  pressIn("pushbutton5");
  pressIn("pushbutton6");
  pressIn("pushbutton8");
  pressIn("pushbutton8");
  typeIn("edit5", "Well 3B");
  typeIn("edit4", "37.5");
  typeIn("edit2", "4189.06");
  // Slant, weight and size result from button presses, so they are taken from the sample while the
  // dialog is still open.
  const hg::Handle sample = properties::proptextos().sample();
  const Value angle = hg::get(sample, "FontAngle"), weight = hg::get(sample, "FontWeight");
  const double size = hg::get(sample, "FontSize").number(0);
  pressIn("pushbutton9");
  ASSERT_FALSE(hg::ishandle(win));

  // Accepting has already renamed the object, so it is the new string that finds it both before
  // and after the job is reopened.
  reopen(find("Well 3B"));
  const hg::Handle t = find("Well 3B");
  ASSERT_NE(t, hg::kRoot);
  EXPECT_EQ(hg::get(t, "FontSize").number(0), size);
  ASSERT_TRUE(open(t));
  EXPECT_EQ(shown("edit5"), "Well 3B");
  // Compared as numbers, so the test does not depend on how many decimals the boxes print.
  EXPECT_EQ(std::stod(shown("edit4")), 37.5);
  EXPECT_EQ(std::stod(shown("edit2")), 4189.06);
  const hg::Handle s = properties::proptextos().sample();
  EXPECT_EQ(hg::get(s, "FontName").str(), "Courier");
  EXPECT_EQ(hg::get(s, "Color"), Value::row({0.55, 0.1, 0.45}));
  EXPECT_EQ(hg::get(s, "FontAngle"), angle);
  EXPECT_EQ(hg::get(s, "FontWeight"), weight);
  // One press takes one unit off the font size, while the edit box moves the text in x. The font
  // name is checked again to show that a second edit keeps what the first one set.
  pressIn("pushbutton7");
  typeIn("edit1", "6314.2");
  pressIn("pushbutton9");
  EXPECT_EQ(hg::get(t, "FontSize").number(0), size - 1);
  EXPECT_EQ(hg::get(t, "Position").number(0), 6314.2);
  EXPECT_EQ(hg::get(t, "FontName").str(), "Courier");
}

TEST_F(PropertyRoundTripTest, RectangleGeometryCurvatureAndStyleSurviveTheJob) {
  view(5305.3, 5322.9, 7215.8, 7228.1);
  // A rounded rectangle drawn with its tool, corners [0.2 0.3].
  menu("dibujarRectanguloc");
  type(toolWindows().redond_fig, "edit1", "0.2");
  type(toolWindows().redond_fig, "edit2", "0.3");
  twoClicks(5310.35, 7219.6, 5314.85, 7222.15);
  rightClick(5321.5, 7227.2);
  // The rectangles that keep a shape's geometry (each names its live polyline).
  auto rectangles = [] {
    // User data must hold exactly one handle and that handle must be alive. After reopening, the
    // polyline has a fresh handle, so a rectangle whose link was not renewed would not be counted.
    hg::Handles out;
    for (hg::Handle r : hg::findall(ax(), hg::Query().type(hg::Type::Rectangle)))
      if (hg::userDataOf(r).numel() == 1 && hg::ishandle(hg::userDataOf(r).number(0)))
        out.push_back(r);
    return out;
  };
  ASSERT_EQ(rectangles().size(), 1u);
  auto open = [&](double x, double y) {
    pickAndRightPress(x, y, 5321.5, 7216.4);
    win = dialog("proprectangle");
    return win != hg::kRoot;
  };
  saveBeforeTheDialog();
  // The middle of the top edge: (5310.35 + 5314.85) / 2 = 5312.6, at the upper corner's y of
  // 7222.15.
  ASSERT_TRUE(open(5312.6, 7222.15));
  typeIn("edit3", "5.25");
  typeIn("edit4", "2.75");
  pressIn("pushbutton23");
  pressIn("pushbutton15");  // no line, then dashes
  pressIn("pushbutton15");
  pressIn("pushbutton18");
  dialogs.chooseColor({0.3, 0.45, 0.8});
  pressIn("pushbutton19");
  const hg::Handle sample = properties::proprectangle().sample();
  const Value curvature = hg::get(sample, "Curvature"), style = hg::get(sample, "LineStyle"),
              width = hg::get(sample, "LineWidth");
  // Read before accepting, yet the reopened rectangle must match it and show 5.25 by 2.75. The
  // typed sizes therefore have to be in the plan's rectangle already at this point.
  const Value place = hg::get(rectangles()[0], "Position");
  pressIn("pushbutton12");
  ASSERT_FALSE(hg::ishandle(win));

  reopen(rectangles()[0]);
  ASSERT_EQ(rectangles().size(), 1u);
  const hg::Handle rect = rectangles()[0];
  EXPECT_EQ(hg::get(rect, "Position"), place);
  const hg::Handle poly = static_cast<hg::Handle>(hg::userDataOf(rect).number(0));
  ASSERT_TRUE(hg::ishandle(poly)) << "the reopened rectangle lost its polyline";
  EXPECT_TRUE(visible(poly));
  // The rectangle has been resized, so the pick point is worked out again from its stored place:
  // half the width along, and the bottom plus the height up.
  const double top = place.number(1) + place.number(3);
  ASSERT_TRUE(open(place.number(0) + place.number(2) / 2, top));
  EXPECT_DOUBLE_EQ(std::stod(shown("edit3")), 5.25);
  EXPECT_DOUBLE_EQ(std::stod(shown("edit4")), 2.75);
  EXPECT_DOUBLE_EQ(std::stod(shown("edit5")), curvature.number(0));
  EXPECT_DOUBLE_EQ(std::stod(shown("edit6")), curvature.number(1));
  const hg::Handle s = properties::proprectangle().sample();
  EXPECT_EQ(hg::get(s, "EdgeColor"), Value::row({0.3, 0.45, 0.8}));
  EXPECT_EQ(hg::get(s, "LineStyle"), style);
  EXPECT_EQ(hg::get(s, "LineWidth"), width);
  pressIn("pushbutton24");
  typeIn("edit1", "5316.4");
  pressIn("pushbutton12");
  // The link is read again instead of reusing poly, so the checks follow whichever polyline the
  // rectangle names after accepting.
  const hg::Handle line = static_cast<hg::Handle>(hg::userDataOf(rect).number(0));
  ASSERT_TRUE(hg::ishandle(line));
  EXPECT_TRUE(visible(line));
  EXPECT_EQ(hg::get(line, "Color"), Value::row({0.3, 0.45, 0.8}));
  EXPECT_EQ(hg::get(line, "LineWidth"), width);
  // The typed x is the centre, while Position starts at the left edge: 5316.4 - 5.25 / 2 =
  // 5313.775. The single press of pushbutton24 adds 0.1 to the second curvature.
  EXPECT_NEAR(hg::get(rect, "Position").number(0), 5316.4 - 5.25 / 2, 1e-9);
  EXPECT_NEAR(hg::get(rect, "Curvature").number(1), curvature.number(1) + 0.1, 1e-9);
}

TEST_F(PropertyRoundTripTest, NorthArrowStyleColourAndTurnSurviveTheJob) {
  view(5178.6, 5262.3, 3281.4, 3344.1);
  // The angle is measured clockwise from north, hence sine for x and cosine for y. With r = 21.9
  // and 30 degrees the tip lies 10.95 east and about 18.97 north of the first click.
  const double x = 5217.41, y = 3306.88, r = 21.9, a = 30 * std::numbers::pi / 180;
  menu("dibujarNorte");
  click(x, y);
  moveTo(x + r * std::sin(a), y + r * std::cos(a));
  click(x + r * std::sin(a), y + r * std::cos(a));
  rightClick(5260.9, 3342.7);
  // An arrow is known by the start of its tag; rfind with position 0 matches only there, so
  // whatever follows the prefix may vary.
  auto arrows = [] {
    hg::Handles out;
    for (hg::Handle h : hg::findobj(ax(), hg::Query().type(hg::Type::Line)))
      if (hg::tagOf(h).rfind("NorteNorteNorte", 0) == 0) out.push_back(h);
    return out;
  };
  ASSERT_EQ(arrows().size(), 1u);
  const double layer = layerOf(arrows()[0]);
  auto open = [&](hg::Handle which) {
    // Picks the arrow's second vertex, read from the line itself because its outline changes with
    // the style and the turn.
    pickAndRightPress(hg::xdataOf(which)[1], hg::ydataOf(which)[1], 5180.1, 3282.9);
    win = dialog("proplineas");
    return win != hg::kRoot;
  };
  saveBeforeTheDialog();
  ASSERT_TRUE(open(arrows()[0]));
  pressIn("pushbutton6");
  pressIn("pushbutton4");
  typeIn("edit1", "12.5");
  dialogs.chooseColor({0.7, 0.2, 0.2});
  pressIn("pushbutton5");
  const hg::Handle sample = properties::propnorte().sample();
  // Tag and outline are copied from the sample before accepting closes the dialog; they are what
  // the reopened arrow must have.
  const std::string tag = hg::tagOf(sample);
  const std::vector<double> sx = xs(sample), sy = ys(sample);
  pressIn("pushbutton1");
  ASSERT_FALSE(hg::ishandle(win));

  reopen(arrows()[0]);
  ASSERT_EQ(arrows().size(), 1u);
  const hg::Handle arrow = arrows()[0];
  EXPECT_EQ(hg::tagOf(arrow), tag);
  EXPECT_EQ(layerOf(arrow), layer);
  // The sizes must agree before indexing. NaN entries are skipped because NaN never equals itself,
  // so comparing them would fail even for an identical outline.
  ASSERT_EQ(xs(arrow).size(), sx.size());
  for (std::size_t i = 0; i < sx.size(); ++i)
    if (!std::isnan(sx[i])) {
      EXPECT_EQ(xs(arrow)[i], sx[i]) << i;
    }
  ASSERT_TRUE(open(arrow));
  // The turn is already part of the stored vertices, so the box starts at zero again instead of
  // showing the earlier 12.5.
  EXPECT_EQ(shown("edit1"), "0.0");
  const hg::Handle s = properties::propnorte().sample();
  EXPECT_EQ(hg::tagOf(s), tag);
  EXPECT_EQ(hg::get(s, "Color"), Value::row({0.7, 0.2, 0.2}));
  pressIn("pushbutton3");
  pressIn("pushbutton1");
  // Accepting replaces the arrow with a new object: the old handle dies, exactly one arrow
  // remains, and it takes over colour and layer. This is why the arrow is looked up again after
  // each acceptance.
  ASSERT_EQ(arrows().size(), 1u);
  EXPECT_FALSE(hg::ishandle(arrow));
  EXPECT_EQ(hg::get(arrows()[0], "Color"), Value::row({0.7, 0.2, 0.2}));
  EXPECT_EQ(layerOf(arrows()[0]), layer);
}

TEST_F(PropertyRoundTripTest, ShiftedHeightsSurviveTheJobAndShiftAgain) {
  // The second stake is never picked; its height of 101.375 must stay the same through both
  // shifts.
  const std::vector<test::SurveyPoint> stakes = {
      {354099.02, 6170230.77, 7.0}, {354108.64, 6170236.12, 101.375}, {354103.9, 6170243.41, 98.2}};
  view(354094.6, 354121.3, 6170226.8, 6170247.5);
  ASSERT_EQ(importPoints(stakes).size(), 3u);
  const std::vector<std::array<double, 2>> v = {{354102.37, 6170233.5}, {354110.91, 6170241.08}};
  const hg::Handle drawn = drawPolyline(v);
  ASSERT_NE(drawn, hg::kRoot);
  // The polyline and two stakes picked, a right press, the value typed and OK.
  auto shift = [&](const char* value) {
    press(fig(), "BTNseleccionPorPicado");
    // The middle of the polyline: (354102.37 + 354110.91) / 2 = 354106.64 and (6170233.5 +
    // 6170241.08) / 2 = 6170237.29. This plain click starts the selection, and the shifted clicks
    // add the stakes to it.
    click(354106.64, 6170237.29);
    const hg::Modifiers withShift{.shift = true};
    // The start value is checked as a step inside the run, because the editor has already been
    // accepted by the time run() returns.
    user.click(kPlan, stakes[0].x, stakes[0].y, hg::MouseButton::Left, withShift)
        .click(kPlan, stakes[2].x, stakes[2].y, hg::MouseButton::Left, withShift)
        .click(kPlan, 354117.2, 6170229.4, hg::MouseButton::Right)
        .then("the editor shows its start value",
              [] { EXPECT_EQ(text(control(dialog("proplineas"), "edit1")), "0.0"); })
        .type("edit1", value)
        .press("pushbutton1")
        .run();
  };
  // Anything but exactly one match gives an empty vector, so a lost or doubled object fails the
  // caller's check and no missing element is read.
  auto heights = [&](double x, double y, std::size_t n) {
    const hg::Handles h = linesAt(x, y, n);
    return h.size() == 1 ? zs(h[0]) : std::vector<double>{};
  };
  // The heights the tool gave the new polyline are taken as the baseline, so the test assumes
  // nothing about their value.
  const std::vector<double> line0 = heights(v[0][0], v[0][1], 2);
  ASSERT_EQ(line0.size(), 2u);
  saveBeforeTheDialog();
  shift("2.5");

  reopen(drawn);
  const std::vector<double> line1 = heights(v[0][0], v[0][1], 2);
  ASSERT_EQ(line1.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(line1[i], line0[i] + 2.5, 1e-9);
  // 7.0 + 2.5 is exact in binary, so this can be an equality; the other shifted heights are
  // compared with a small tolerance.
  EXPECT_EQ(heights(stakes[0].x, stakes[0].y, 1), std::vector<double>{9.5});
  EXPECT_EQ(heights(stakes[1].x, stakes[1].y, 1), std::vector<double>{101.375});
  // The second shift adds to the saved result of the first: 2.5 - 0.75 = 1.75 above the starting
  // heights, which takes the third stake from 98.2 to 99.95.
  shift("-0.75");
  const std::vector<double> line2 = heights(v[0][0], v[0][1], 2);
  ASSERT_EQ(line2.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(line2[i], line0[i] + 1.75, 1e-9);
  ASSERT_EQ(heights(stakes[2].x, stakes[2].y, 1).size(), 1u);
  EXPECT_NEAR(heights(stakes[2].x, stakes[2].y, 1)[0], 98.2 + 1.75, 1e-9);
  EXPECT_EQ(heights(stakes[1].x, stakes[1].y, 1), std::vector<double>{101.375});
}

}  // namespace
}  // namespace calvian
