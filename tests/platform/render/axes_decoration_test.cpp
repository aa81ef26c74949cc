/*
 * Renders a small figure to an image and checks ticks, tick labels, grid, box, title and axis
 * labels by reading pixels at computed places. The expected places follow from axes covering
 * columns 50 to 350 and rows 50 to 250, with x from 0 to 30 and y from 0 to 10: 10 pixels per x
 * unit, 20 per y unit. An image is a snapshot, so each property change needs a new render before
 * its checks.
 */
#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;
using val::Value;

// Saturated colours count as dark too: qGray weighs pure green to 127, so a green background would
// also trip the checks.
bool dark(const QImage& img, int x, int y) {
  return qGray(img.pixel(x, y)) < 160;
}

int darkIn(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += dark(img, x, y);
  return n;
}

TEST_F(RenderTest, TicksAndTickLabelsFollowTheLimitsAndDirection) {
  // Automatic ticks 0, 5, ... 30 on x and 0, 1, ... 10 on y; ticks 3 pixels long, inwards.
  QImage img = renderFigure(fig);
  EXPECT_TRUE(dark(img, 100, 248));
  EXPECT_FALSE(dark(img, 75, 248));
  EXPECT_FALSE(dark(img, 100, 245));
  // y = 1 lies 20 pixels above the bottom edge, 250 - 20 = 230; row 240 is y = 0.5, between two
  // ticks.
  EXPECT_TRUE(dark(img, 51, 230));
  EXPECT_FALSE(dark(img, 51, 240));
  // Labels under the x ticks and left of the y ticks.
  EXPECT_GT(darkIn(img, QRect(95, 253, 11, 14)), 3);
  EXPECT_EQ(darkIn(img, QRect(70, 253, 11, 14)), 0);
  EXPECT_GT(darkIn(img, QRect(30, 225, 18, 10)), 3);
  EXPECT_EQ(darkIn(img, QRect(30, 237, 18, 5)), 0);

  hg::set(ax, {{"XTick", row({1, 4})}, {"XDir", "reverse"}});
  img = renderFigure(fig);
  // Reversed, x counts from the right edge: 1 falls at 350 - 10 = 340 and 4 at 350 - 40 = 310.
  // Column 60 is where 1 would stand unreversed.
  EXPECT_TRUE(dark(img, 340, 248));
  EXPECT_TRUE(dark(img, 310, 248));
  EXPECT_FALSE(dark(img, 60, 248));
  EXPECT_GT(darkIn(img, QRect(335, 253, 11, 14)), 3);
  EXPECT_EQ(darkIn(img, QRect(55, 253, 11, 14)), 0);
}

TEST_F(RenderTest, GridAndBoxTakeTheAxisColoursAndLayer) {
  hg::set(
      ax,
      {{"XGrid", "on"}, {"GridLineStyle", "-"}, {"XColor", "r"}, {"YColor", "b"}, {"Box", "on"}});
  QImage img = renderFigure(fig);
  EXPECT_GE(count(img, QRect(100, 51, 1, 198), kRed), 190);  // grid line at x = 5
  EXPECT_EQ(count(img, QRect(75, 51, 1, 198), kRed), 0);
  // Column 75 lies between grid lines, so this red can't come from the grid.
  EXPECT_EQ(rgb(img, {75, 50}), kRed);     // box top, in the x colour
  EXPECT_EQ(rgb(img, {350, 150}), kBlue);  // box right, in the y colour
  // The patch covers the full limits, so the pixel on the x = 5 grid line tells whether grid or
  // children are painted last.
  create(Type::Patch, ax,
         {{"XData", row({0, 30, 30, 0})},
          {"YData", row({0, 0, 10, 10})},
          {"FaceColor", "g"},
          {"EdgeColor", "none"}});
  img = renderFigure(fig);
  EXPECT_EQ(rgb(img, {100, 150}), kGreen);
  hg::set(ax, "Layer", "top");
  img = renderFigure(fig);
  EXPECT_EQ(rgb(img, {100, 150}), kRed);
}

TEST_F(RenderTest, TitleAndAxisLabelsSitOutsideTheTickLabels) {
  auto label = [&](const char* which, const char* text) {
    hg::set(hg::handlesOf(hg::get(ax, which))[0], "String", text);
  };
  label("Title", "Profile");
  label("XLabel", "Distance");
  label("YLabel", "Height");
  const QImage img = renderFigure(fig);
  auto inkBoxIn = [&](const QRect& r) {
    // Starts null and grows by union, so it stays empty when nothing dark is found; the assertions
    // rule that out before the centres are compared.
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (dark(img, x, y)) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QRect title = inkBoxIn(QRect(60, 0, 280, 48));
  const QRect xlabel = inkBoxIn(QRect(60, 268, 280, 32));
  const QRect ylabel = inkBoxIn(QRect(0, 60, 28, 180));
  ASSERT_FALSE(title.isEmpty());
  ASSERT_FALSE(xlabel.isEmpty());
  ASSERT_FALSE(ylabel.isEmpty());
  EXPECT_NEAR(title.center().x(), 200, 4);
  EXPECT_NEAR(xlabel.center().x(), 200, 4);
  EXPECT_NEAR(ylabel.center().y(), 150, 4);
  EXPECT_GT(ylabel.height(), 2 * ylabel.width());  // turned a quarter
  // Hidden axes keep their children and title but lose ticks, labels and background.
  hg::set(ax, {{"Visible", "off"}, {"Color", "g"}});
  const QImage hidden = renderFigure(fig);
  EXPECT_FALSE(dark(hidden, 100, 248));
  EXPECT_EQ(count(hidden, QRect(0, 0, 400, 300), kGreen), 0);
  EXPECT_EQ(darkIn(hidden, QRect(60, 268, 280, 32)), 0);
  EXPECT_GT(darkIn(hidden, QRect(60, 0, 280, 48)), 10);
}

}  // namespace
}  // namespace calvian::render
