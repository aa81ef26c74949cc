/*
 * Draws two-dimensional figures of 400 x 300 pixels and checks the colour of chosen pixels, the
 * box around all ink of a colour, or the number of such pixels. The tests on RenderTest call
 * renderFigure for a new picture each time. Those on CachedRenderTest keep one renderer alive,
 * change objects after a first render, look at the rectangles it asks to have repainted and
 * compare its picture with a fresh one. That order matters: without the first render there would
 * be no earlier picture for a change to spoil.
 */
#include "platform/render/figure_renderer.h"

#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;
using val::Value;

// As a coordinate, this marks a break between parts of a line or between faces of a patch.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(RenderTest, ImageHasTheFigureSizeAndColours) {
  hg::set(fig, "Color", row({0, 0, 1}));
  hg::set(ax, "Color", row({0, 1, 0}));
  const QImage img = renderFigure(fig);
  EXPECT_EQ(img.size(), QSize(400, 300));
  EXPECT_EQ(rgb(img, {10, 10}), kBlue);    // figure
  EXPECT_EQ(rgb(img, at(15, 5)), kGreen);  // axes background
  // The plot box ends 50 pixels short of the right edge, at x = 350, so column 360 shows the
  // figure's colour.
  EXPECT_EQ(rgb(img, {360, 150}), kBlue);  // right of the axes
}

TEST_F(RenderTest, LinePatchRotatedTextAndRoundedRectangleShowAtTheirPlaces) {
  QtTextMetrics metrics;
  hg::installTextMetrics(&metrics);
  create(Type::Line, ax,
         {{"XData", row({2, 10})}, {"YData", row({1, 1})}, {"Color", "r"}, {"LineWidth", 3}});
  create(Type::Patch, ax,
         {{"XData", row({12, 16, 16, 12})},
          {"YData", row({1, 1, 4, 4})},
          {"FaceColor", "b"},
          {"EdgeColor", "none"}});
  const hg::Handle text = create(Type::Text, ax,
                                 {{"Position", row({20, 2})},
                                  {"String", "HHHH"},
                                  {"Color", "g"},
                                  {"FontSize", 20},
                                  {"Rotation", 90},
                                  {"VerticalAlignment", "bottom"}});
  create(Type::Rectangle, ax,
         {{"Position", row({22, 5, 6, 4})},
          {"Curvature", row({1, 1})},
          {"FaceColor", "m"},
          {"EdgeColor", "none"}});
  const QImage img = renderFigure(fig);

  EXPECT_EQ(rgb(img, at(6, 1)), kRed);
  EXPECT_EQ(rgb(img, at(6, 1) + QPoint(0, -4)), kWhite);  // a 3-pixel line
  EXPECT_EQ(rgb(img, at(14, 2.5)), kBlue);
  EXPECT_EQ(rgb(img, at(17, 2.5)), kWhite);
  // An ellipse: its middle is filled, the corners of its box are not.
  EXPECT_EQ(rgb(img, at(25, 7)), kMagenta);
  // The ellipse has its centre at (25, 7) and half axes 3 and 2. For (22.2, 8.8) the sum is (2.8 /
  // 3)^2 + (1.8 / 2)^2, about 1.68, which is more than 1 and so outside.
  EXPECT_EQ(rgb(img, at(22.2, 8.8)), kWhite);
  EXPECT_EQ(rgb(img, at(27.8, 5.2)), kWhite);
  // The rotated text runs upwards, left of its anchor, inside its extent.
  const hg::PixelRect e = hg::textPixelBox(text);
  // The text box is measured from the bottom of the figure, the image from its top. The upper edge
  // is therefore 300 - y - h: a box with y = 60 and h = 80 starts at row 160.
  const QRectF extent(e.x, 300 - e.y - e.h, e.w, e.h);
  const QRect ink = inkBox(img, kGreen);
  ASSERT_FALSE(ink.isEmpty());
  // Four letters side by side are wider than tall, so ink more than twice as high as wide shows
  // that the rotation was applied.
  EXPECT_GT(ink.height(), 2 * ink.width());
  EXPECT_TRUE(extent.adjusted(-1, -1, 1, 1).contains(QRectF(ink))) << ink.x() << " " << ink.y();
  EXPECT_LE(ink.right(), at(20, 2).x());
  EXPECT_LT(ink.bottom(), at(20, 2).y() + 1);
  hg::installTextMetrics(nullptr);
}

TEST_F(RenderTest, ReversedAxesPutAPointAtTheMirroredPixel) {
  struct Case {
    const char* xdir;
    const char* ydir;
    double x, y;  // where data (3, 2) is drawn, in data of a normal axes
  };
  // The limits are 0 to 30 and 0 to 10, so reversing x moves 3 to 30 - 3 = 27 and reversing y
  // moves 2 to 10 - 2 = 8.
  const Case cases[] = {{"normal", "normal", 3, 2},
                        {"reverse", "normal", 27, 2},
                        {"normal", "reverse", 3, 8},
                        {"reverse", "reverse", 27, 8}};
  create(Type::Line, ax,
         {{"XData", 3.0},
          {"YData", 2.0},
          {"Marker", "o"},
          {"MarkerSize", 9},
          {"MarkerFaceColor", "r"},
          {"MarkerEdgeColor", "r"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdir) + " " + c.ydir);
    hg::set(ax, {{"XDir", c.xdir}, {"YDir", c.ydir}});
    const QImage img = renderFigure(fig);
    const QRect ink = inkBox(img, kRed);
    EXPECT_NEAR(ink.center().x(), at(c.x, c.y).x(), 1);
    EXPECT_NEAR(ink.center().y(), at(c.x, c.y).y(), 1);
    // The pixel agrees with the model's mapping, which hit testing uses.
    const auto p = hg::AxesView(ax).toPixel(3, 2);
    EXPECT_NEAR(ink.center().x(), p[0], 1);
    EXPECT_NEAR(ink.center().y(), 300 - p[1], 1);
  }
}

TEST_F(RenderTest, EqualDataAspectKeepsSquaresSquare) {
  // Left to fill its 300 x 200 pixels, the box would have 10 pixels a unit across and 20 up. Equal
  // units allow only 10 both ways, which makes the box 100 pixels high with its top at 50 + (200 -
  // 100) / 2 = 100.
  hg::set(ax, "DataAspectRatio", row({1, 1, 1}));
  create(Type::Patch, ax,
         {{"XData", row({0, 10, 10, 0})},
          {"YData", row({0, 0, 10, 10})},
          {"FaceColor", "b"},
          {"EdgeColor", "none"}});
  const QRect ink = inkBox(renderFigure(fig), kBlue);
  // 10 pixels per unit both ways; the 300 x 100 box is centred vertically.
  EXPECT_EQ(ink, QRect(50, 100, 100, 100));
}

TEST_F(RenderTest, NanBreaksLeaveGapsInLinesAndSplitPatchFaces) {
  create(Type::Line, ax,
         {{"XData", row({2, 8, kNaN, 14, 20})}, {"YData", row({5, 5, 5, 5, 5})}, {"Color", "r"}});
  create(Type::Patch, ax,
         {{"XData", Value::column({2, 6, 6, 2, kNaN, 10, 14, 14, 10})},
          {"YData", Value::column({1, 1, 3, 3, kNaN, 1, 1, 3, 3})},
          {"FaceColor", "b"},
          {"EdgeColor", "none"}});
  const QImage img = renderFigure(fig);
  EXPECT_EQ(rgb(img, at(5, 5)), kRed);
  // The missing third vertex drops both segments that touch it, so nothing joins x = 8 to x = 14.
  EXPECT_EQ(rgb(img, at(11, 5)), kWhite);
  EXPECT_EQ(rgb(img, at(17, 5)), kRed);
  EXPECT_EQ(rgb(img, at(4, 2)), kBlue);
  EXPECT_EQ(rgb(img, at(8, 2)), kWhite);
  EXPECT_EQ(rgb(img, at(12, 2)), kBlue);
}

TEST_F(RenderTest, EveryMarkerIsDrawnAroundItsVertexOnly) {
  const char* markers[] = {"+", "o", "*", ".", "x",         "square",  "diamond",
                           "v", "^", ">", "<", "pentagram", "hexagram"};
  const hg::Handle line =
      create(Type::Line, ax,
             {{"XData", 15.0}, {"YData", 5.0}, {"MarkerSize", 12}, {"MarkerEdgeColor", "b"}});
  const QPoint c = at(15, 5);
  for (const char* m : markers) {
    SCOPED_TRACE(m);
    // The previous marker left a red face behind, so the face is cleared before the outline is
    // measured.
    hg::set(line, {{"Marker", m}, {"MarkerFaceColor", "none"}});
    QImage img = renderFigure(fig);
    const QRect ink = inkBox(img, kBlue);
    ASSERT_FALSE(ink.isEmpty());
    // The rectangle includes both corners, so the ink may reach 8 pixels from the vertex in each
    // direction.
    EXPECT_TRUE(QRect(c - QPoint(8, 8), c + QPoint(8, 8)).contains(ink));
    EXPECT_GE(ink.width(), std::string(m) == "." ? 2 : 8);
    // Closed markers take the face colour inside.
    hg::set(line, "MarkerFaceColor", "r");
    img = renderFigure(fig);
    // The search matches parts of words, so "x" would be found inside "hexagram" and has to be
    // ruled out by name.
    const bool closed =
        std::string("o square diamond v ^ > < pentagram hexagram").find(m) != std::string::npos &&
        std::string(m) != "." && std::string(m) != "x";
    // Works both ways: a closed marker must be red in its middle, and an open one must not take
    // the face colour there.
    EXPECT_EQ(rgb(img, c) == kRed, closed);
  }
  hg::set(line, "Marker", "none");
  EXPECT_TRUE(inkBox(renderFigure(fig), kBlue).isEmpty());
}

TEST_F(RenderTest, LineStylesDrawTheirShareOfPixels) {
  struct Case {
    const char* style;
    double minShare, maxShare;
  };
  // Shares of the 280 pixels between x = 1 and x = 29: dashes must colour 140 to 196 of them and
  // dots 56 to 98. The ranges leave room for where a pattern starts and ends.
  const Case cases[] = {
      {"-", 1, 1}, {"--", 0.5, 0.7}, {":", 0.2, 0.35}, {"-.", 0.45, 0.65}, {"none", 0, 0}};
  const hg::Handle line =
      create(Type::Line, ax, {{"XData", row({1, 29})}, {"YData", row({5.3, 5.3})}, {"Color", "r"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    hg::set(line, "LineStyle", c.style);
    const QImage img = renderFigure(fig);
    const int y = at(1, 5.3).y();
    const double share = count(img, QRect(at(1, 0).x(), y, 280, 1), kRed) / 280.0;
    EXPECT_GE(share, c.minShare);
    EXPECT_LE(share, c.maxShare);
    // Rows two and three pixels above the line must stay free of red, so the pattern is not
    // smeared over its neighbours.
    EXPECT_EQ(count(img, QRect(0, y - 3, 400, 2), kRed), 0);
  }
}

TEST_F(RenderTest, ClippingKeepsObjectsInsideThePlotBox) {
  const hg::Handle line =
      create(Type::Line, ax, {{"XData", row({-10, 40})}, {"YData", row({5, 5})}, {"Color", "r"}});
  QImage img = renderFigure(fig);
  // The data runs from -10 to 40, which is column -50 to 450. Clipped, the ink fills exactly the
  // width of the plot box; with clipping off it is cut only by the image edges, at columns 0 and
  // 399.
  EXPECT_EQ(inkBox(img, kRed), QRect(at(0, 5), at(30, 5)));
  hg::set(line, "Clipping", "off");
  img = renderFigure(fig);
  EXPECT_EQ(inkBox(img, kRed), QRect(QPoint(0, at(0, 5).y()), QPoint(399, at(0, 5).y())));
}

TEST_F(RenderTest, NewerChildrenLieOnTopAndHiddenOnesDoNotShow) {
  const hg::Handle older =
      create(Type::Patch, ax,
             {{"XData", row({1, 9, 9, 1})}, {"YData", row({1, 1, 9, 9})}, {"FaceColor", "b"}});
  const hg::Handle newer =
      create(Type::Patch, ax,
             {{"XData", row({4, 12, 12, 4})}, {"YData", row({4, 4, 8, 8})}, {"FaceColor", "r"}});
  EXPECT_EQ(rgb(renderFigure(fig), at(6, 6)), kRed);
  // The child list runs from top to bottom, so naming the older patch first lifts it over the
  // newer one. The point (6, 6) lies in both patches.
  hg::set(ax, "Children", hg::handlesValue({older, newer}));
  EXPECT_EQ(rgb(renderFigure(fig), at(6, 6)), kBlue);
  hg::set(older, "Visible", "off");
  EXPECT_EQ(rgb(renderFigure(fig), at(6, 6)), kRed);
}

TEST_F(RenderTest, TruecolourAndIndexedImagesShowTheirCells) {
  // Two rows, three columns; row 1 is at YData(1), the bottom of a normal axes.
  std::vector<double> planes = {1, 0, 0, 0, 0, 1,   // red
                                0, 0, 1, 0, 0, 1,   // green
                                0, 1, 0, 1, 0, 1};  // blue
  // Each plane is stored column by column, so its first two numbers are rows 1 and 2 of column 1.
  // Taking the same place in the three planes gives red for row 1, column 1 and blue for row 2,
  // column 1.
  create(
      Type::Image, ax,
      {{"CData", Value::array({2, 3, 3}, planes)}, {"XData", row({2, 6})}, {"YData", row({2, 6})}});
  QImage img = renderFigure(fig);
  EXPECT_EQ(rgb(img, at(2, 2)), kRed);
  EXPECT_EQ(rgb(img, at(2, 6)), kBlue);
  EXPECT_EQ(rgb(img, at(4, 2)), kGreen);
  EXPECT_EQ(rgb(img, at(6, 6)), kWhite);
  // Three columns centred on 2, 4 and 6 are 2 units wide, so the first covers x from 1 to 3: 0.5
  // is outside it and 1.2 inside.
  EXPECT_EQ(rgb(img, at(0.5, 2)), kWhite);  // a cell reaches half a step beyond its centre
  EXPECT_EQ(rgb(img, at(1.2, 2)), kRed);

  hg::set(fig, "Colormap", Value::matrix(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
  create(Type::Image, ax,
         {{"CData", Value::matrix(1, 3, {3, 1, 2})},
          {"XData", row({20, 24})},
          {"YData", row({8, 8})}});
  img = renderFigure(fig);
  // The data 3, 1, 2 are row numbers of the map, counted from 1, so the cells at 20, 22 and 24
  // show blue, red and green.
  EXPECT_EQ(rgb(img, at(20, 8)), kBlue);
  EXPECT_EQ(rgb(img, at(22, 8)), kRed);
  EXPECT_EQ(rgb(img, at(24, 8)), kGreen);
}

TEST_F(RenderTest, PatchFlatColoursComeFromTheColourMap) {
  hg::set(fig, "Colormap", Value::matrix(2, 3, {1, 0, 0, 0, 0, 1}));  // red, blue
  // Two faces, scaled colour data 0 and 10: the first and last colours of the map.
  create(Type::Patch, ax,
         {{"XData", Value::matrix(3, 2, {1, 5, 1, 10, 14, 10})},
          {"YData", Value::matrix(3, 2, {1, 1, 5, 1, 1, 5})},
          {"CData", row({0, 10})},
          {"FaceColor", "flat"},
          {"EdgeColor", "none"}});
  const QImage img = renderFigure(fig);
  // Each column of the coordinate matrices is one triangle and takes one colour value. The point
  // (2, 2) lies in the first, whose corners are (1, 1), (5, 1) and (1, 5).
  EXPECT_EQ(rgb(img, at(2, 2)), kRed);
  EXPECT_EQ(rgb(img, at(11, 2)), kBlue);
}

TEST_F(RenderTest, SelectedLinesShowHandlesOnTheirVertices) {
  const hg::Handle line =
      create(Type::Line, ax, {{"XData", row({5, 15})}, {"YData", row({5, 5})}, {"Color", "r"}});
  // The line is one pixel thick and starts in the middle of the 7 x 7 square, so it covers the
  // middle column and the three to its right.
  EXPECT_EQ(count(renderFigure(fig), QRect(at(5, 5) - QPoint(3, 3), QSize(7, 7)), kRed),
            4);  // the line starts there
  hg::set(line, "Selected", "on");
  // A selection handle is a filled mark, so it must cover more than half of the 49 pixels.
  EXPECT_GE(count(renderFigure(fig), QRect(at(5, 5) - QPoint(3, 3), QSize(7, 7)), kRed), 25);
}

TEST_F(RenderTest, FarOutsideGeometryIsStillDrawnWhereItCrossesTheView) {
  // One pixel is now 1e-7 units wide, so an end at 1e6 lies about 1e13 pixels away, far beyond the
  // range of a 32-bit integer.
  hg::set(ax, {{"XLim", row({0, 3e-5})}, {"YLim", row({0, 1e-5})}});
  // y = x / 3 + 5e-6 enters at the left edge and leaves through the top.
  create(Type::Line, ax,
         {{"XData", row({-1e6, 1e6})},
          {"YData", row({-1e6 / 3 + 5e-6, 1e6 / 3 + 5e-6})},
          {"Color", "r"},
          {"LineStyle", "--"},
          {"LineWidth", 2}});
  create(Type::Patch, ax,
         {{"XData", row({-1e7, 1e7, 1e7})},
          {"YData", row({-1e7, -1e7, 1e7})},
          {"FaceColor", "b"},
          {"EdgeColor", "none"}});
  const QImage img = renderFigure(fig);
  EXPECT_GT(count(img, QRect(50, 50, 300, 200), kBlue), 1000);
  // The patch is newer and covers the line from x = 7.5e-6 on, where the line passes below y = x;
  // the red counted here comes from the 75 pixels or so before that.
  EXPECT_GT(count(img, QRect(50, 50, 300, 200), kRed), 50);
}

TEST_F(CachedRenderTest, AChangedObjectAsksForItsOwnRectangleOnly) {
  const hg::Handle line =
      create(Type::Line, ax, {{"XData", row({2, 6})}, {"YData", row({2, 2})}, {"Color", "r"}});
  renderer.render();
  // Forgets what creating the line asked for, so that only the colour change is measured.
  requested.clear();
  hg::set(line, "Color", "b");
  ASSERT_FALSE(requested.empty());
  EXPECT_TRUE(requestedBox().contains(QRect(at(2, 2), at(6, 2))));
  // The line itself is 40 pixels wide, which leaves fewer than 20 for pen width and margins.
  EXPECT_LT(requestedBox().width(), 60);
  expectSameAsFresh();
  // Moving it repaints where it was and where it goes.
  requested.clear();
  hg::set(line, "XData", row({20, 24}));
  // Asking only for the new place would leave the old line standing in the cached picture.
  EXPECT_TRUE(requestedBox().contains(QRect(at(2, 2), at(24, 2))));
  expectSameAsFresh();
}

// A plan of points needs no colour limits; patches coloured by their data, made in it one by
// one or in a batch once it is painted, take limits found from their data.
TEST_F(CachedRenderTest, ColourDataComingIntoAPaintedPlanTakesItsOwnLimits) {
  hg::set(fig, "Colormap", Value::matrix(2, 3, {1, 0, 0, 0, 0, 1}));  // red, blue
  for (int i = 0; i < 40; ++i)
    create(Type::Line, ax,
           {{"XData", 1.3 + 0.7 * i}, {"YData", 9.1 - 0.05 * i}, {"Marker", "o"}, {"Color", "k"}});
  renderer.render();
  auto patch = [&](double x, double c0, double c1) {
    return create(Type::Patch, ax,
                  {{"XData", Value::matrix(3, 2, {x, x + 4, x, x + 9, x + 13, x + 9})},
                   {"YData", Value::matrix(3, 2, {1, 1, 5, 1, 1, 5})},
                   {"CData", row({c0, c1})},
                   {"FaceColor", "flat"},
                   {"EdgeColor", "none"}});
  };
  // The two triangles carry 4 and 10, which become the limits: 4 takes the first colour, red, and
  // 10 the last, blue.
  patch(1, 4, 10);
  expectSameAsFresh();
  EXPECT_EQ(rgb(renderer.render(), at(2, 2)), kRed);  // 4, the lowest colour datum
  {
    // The inner block closes the batch before the pictures are compared.
    hg::CreationBatch batch;
    patch(3, -20, -20);
  }
  expectSameAsFresh();
  EXPECT_EQ(rgb(renderer.render(), at(4, 2)), kRed);
  // The value -20 widens the limits to -20 and 10, so 4 now lies at 24 / 30 = 0.8 of the range and
  // changes from red to blue. The first patch must be coloured anew although nothing was set on
  // it.
  EXPECT_EQ(rgb(renderer.render(), at(2, 2)), kBlue);
}

TEST_F(CachedRenderTest, LimitsAndFigureChangesAskForEverything) {
  renderer.render();
  const QRect all(0, 0, 400, 300);
  for (auto change : std::vector<std::function<void()>>{
           [&] {
             hg::set(ax, "XLim", row({5, 25}));
           },
           [&] {
             hg::set(fig, "Color", row({0.5, 0.5, 0.5}));
           },
           [&] {
             hg::set(fig, "Colormap", Value::matrix(1, 3, {1, 0, 0}));
           }}) {
    requested.clear();
    change();
    // Stops the test here if the list is empty, as the next line reads its first entry.
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], all);
    expectSameAsFresh();
  }
  // Changes that show nowhere ask for nothing.
  requested.clear();
  const hg::Handle line = create(Type::Line, ax, {{"XData", row({2, 6})}, {"YData", row({2, 2})}});
  renderer.render();
  requested.clear();
  hg::set(line, {{"Tag", "edge"}, {"UserData", 3.0}});
  hg::set(fig, "Name", "Plan");
  EXPECT_TRUE(requested.empty());
}

TEST_F(CachedRenderTest, EditsKeepTheCachedPictureRight) {
  hg::set(ax, "Color", row({1, 1, 0.9}));
  const hg::Handle a = create(
      Type::Line, ax, {{"XData", row({1, 9, 9})}, {"YData", row({1, 1, 8})}, {"Marker", "o"}});
  const hg::Handle b =
      create(Type::Patch, ax,
             {{"XData", row({10, 15, 12})}, {"YData", row({2, 2, 7})}, {"FaceColor", "g"}});
  const hg::Handle t = create(Type::Text, ax, {{"Position", row({20, 5})}, {"String", "A"}});
  const hg::Handle r = create(Type::Rectangle, ax, {{"Position", row({22, 1, 4, 3})}});
  // A thick dashed line from far outside: cut before QPainter strokes it.
  create(Type::Line, ax,
         {{"XData", row({-1e7, 1e7})},
          {"YData", row({-3e6 + 5, 3e6 + 5})},
          {"LineWidth", 3},
          {"LineStyle", "--"},
          {"Color", "b"}});
  // The edits build on one another and their order counts: the line a is deleted last because
  // earlier steps still change it, and b is hidden before it is shown again.
  const std::vector<std::function<void()>> edits = {
      [&] {
        hg::set(a, "XData", row({3, 12, 12}));
      },
      [&] { hg::set(b, "Visible", "off"); },
      [&] {
        hg::set(t, {{"String", "Longer text"}, {"Rotation", 45}});
      },
      [&] { hg::set(a, "Selected", "on"); },
      [&] { hg::deleteObject(r); },
      [&] {
        create(Type::Line, ax, {{"XData", row({0, 30})}, {"YData", row({0, 10})}});
      },
      [&] { hg::set(b, "Visible", "on"); },
      [&] { hg::set(ax, "Children", hg::handlesValue(hg::children(ax))); },
      [&] {
        hg::set(t, "Position", row({2, 9}));
      },
      [&] {
        hg::set(ax, {{"XLimMode", "auto"}, {"YLimMode", "auto"}});
      },
      [&] {
        hg::set(b, "YData", row({2, 2, 30}));
      },
      [&] { hg::deleteObject(a); },
  };
  // Fills the cache first, so that each edit has to update a picture that already exists.
  renderer.render();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(i);
    // The comparison follows each edit at once, so the traced index names the step that left stale
    // pixels.
    edits[i]();
    expectSameAsFresh();
  }
}

TEST_F(CachedRenderTest, HighDensityDevicesGetEveryPixelPainted) {
  create(Type::Patch, ax,
         {{"XData", row({0, 10, 10, 0})},
          {"YData", row({0, 0, 5, 5})},
          {"FaceColor", "r"},
          {"EdgeColor", "none"}});
  QImage target(800, 600, QImage::Format_RGB32);
  target.setDevicePixelRatio(2);
  // A colour that the figure does not use, so that a pixel left unpainted can be told apart.
  target.fill(QColor(0x12, 0x34, 0x56));
  {
    QPainter p(&target);
    renderer.paint(p, QSize(400, 300));
  }
  // In figure pixels the patch covers 100 x 100 from (50, 150); at two device pixels to one, both
  // place and size double.
  EXPECT_EQ(inkBox(target, kRed), QRect(100, 300, 200, 200));
  EXPECT_EQ(count(target, QRect(0, 0, 800, 600), 0x123456), 0);
}

TEST_F(CachedRenderTest, PaintingAnAreaTouchesNothingElse) {
  create(Type::Patch, ax,
         {{"XData", row({0, 30, 30, 0})}, {"YData", row({0, 0, 10, 10})}, {"FaceColor", "r"}});
  QImage target(400, 300, QImage::Format_RGB32);
  target.fill(Qt::black);
  {
    // The painter lives in its own block because painting must have ended before the image is
    // read.
    QPainter p(&target);
    renderer.paint(p, target.size(), QRect(100, 100, 50, 40));
  }
  EXPECT_EQ(inkBox(target, kRed), QRect(100, 100, 50, 40));
  // The area holds 2000 of the 120000 pixels, so 118000 must stay black. The patch's own outline
  // lies on the border of the plot box, outside the area, and adds no black to the count.
  EXPECT_EQ(count(target, QRect(0, 0, 400, 300), kBlack), 400 * 300 - 50 * 40);
}

}  // namespace
}  // namespace calvian::render

namespace calvian::render {
namespace {

// A black patch drawn by exclusive or over a white background shows black, and the black line
// under it stays visible, inverted to white; the exported vector drawing gets a translucent face.
TEST_F(RenderTest, AnXorPatchLeavesWhatLiesUnderItVisible) {
  hg::create(hg::Type::Line, ax,
             {{"XData", row({1, 29})},
              {"YData", row({5, 5})},
              {"Color", row({0, 0, 0})},
              {"LineWidth", 3.0}});
  hg::create(hg::Type::Patch, ax,
             {{"XData", row({10, 20, 20, 10})},
              {"YData", row({2, 2, 8, 8})},
              {"FaceColor", row({0, 0, 0})},
              {"EdgeColor", "none"},
              {"EraseMode", "xor"}});
  const QImage img = renderFigure(fig);
  // The colours fit a mask made from face and background: black xor white is white. Applied to the
  // white background it gives black, and applied to the black line it gives white.
  EXPECT_EQ(rgb(img, at(15, 3)), kBlack);  // background under the face
  EXPECT_EQ(rgb(img, at(15, 5)), kWhite);  // the line under the face
  EXPECT_EQ(rgb(img, at(5, 5)), kBlack);   // the line beside it
  EXPECT_EQ(rgb(img, at(5, 3)), kWhite);
  const std::filesystem::path svg =
      std::filesystem::temp_directory_path() / "calvian_xor_patch_test.svg";
  exportFigure(fig, svg, "svg");
  std::ifstream in(svg);
  // The extra parentheses around the first argument keep this from being read as the declaration
  // of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(svg);
  // The search text stops after the first decimal, so 0.2 and 0.25 both match; the drawing only
  // has to show a face that lets the line through.
  EXPECT_NE(text.find("fill-opacity=\"0.2"), std::string::npos);
}

}  // namespace
}  // namespace calvian::render
