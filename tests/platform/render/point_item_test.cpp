/*
 * Checks that PointItem, which draws a line of a single vertex, gives the same pixels and bounds
 * as the general LineItem. The comparisons run through one helper that paints an item alone on a
 * white 400 by 300 image, so the two results can be compared exactly. Further tests pin down which
 * lines makeDrawnItem hands to PointItem, and how a marker too large for a sprite is painted.
 */
#include "platform/render/point_item.h"

#include <QPainter>
#include <limits>
#include <string>

#include "platform/render/axes_frame.h"
#include "platform/render/marker_sprites.h"
#include "platform/render/thin_line_raster.h"
#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::Type;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A line of one vertex looks the same, and claims the same rectangle, whichever item draws it.
class PointItemTest : public RenderTest {
 protected:
  struct Drawing {
    QImage image;
    QRectF bounds;
  };

  // The frame is built anew on each call, so it follows View and ZLim changes made between calls.
  // The context names no raster or sprites here, unlike the one in the large marker test.
  static Drawing draw(DrawnItem& item, hg::Handle axes) {
    Drawing d{QImage(400, 300, QImage::Format_RGB32), {}};
    d.image.fill(Qt::white);
    const AxesFrame frame(axes, 300);
    QPainter painter(&d.image);
    PaintContext ctx{painter, frame, d.image.rect(), d.image.rect()};
    d.bounds = item.bounds(frame);
    item.paint(ctx);
    return d;
  }

  // Both items read the same line object and paint on separate images, so neither can cover a
  // difference in the other.
  void expectAlike(hg::Handle line, const std::string& what) {
    LineItem general(line);
    PointItem compact(line);
    const Drawing a = draw(general, ax), b = draw(compact, ax);
    EXPECT_EQ(a.bounds, b.bounds) << what;
    EXPECT_TRUE(a.image == b.image) << what;
  }
};

TEST_F(PointItemTest, DrawsAsTheGeneralLineItemDoes) {
  struct Case {
    const char* what;
    hg::PropList props;
  };
  const Case cases[] = {
      {"plus", {{"XData", 12.37}, {"YData", 4.81}, {"Marker", "+"}, {"MarkerSize", 3}}},
      {"filled circle, auto edge",
       {{"XData", 0.2},
        {"YData", 9.93},
        {"Marker", "o"},
        {"MarkerFaceColor", "r"},
        {"MarkerEdgeColor", "auto"},
        {"Color", "b"}}},
      {"no marker", {{"XData", 17.5}, {"YData", 3.3}, {"LineWidth", 4}}},
      {"no marker, no line", {{"XData", 17.5}, {"YData", 3.3}, {"LineStyle", "none"}}},
      {"with height", {{"XData", 25.1}, {"YData", 7.7}, {"ZData", 412.6}, {"Marker", "s"}}},
      {"NaN", {{"XData", kNaN}, {"YData", 2.0}, {"Marker", "x"}}},
      {"outside the box", {{"XData", 31.0}, {"YData", 5.0}, {"Marker", "d"}, {"Clipping", "off"}}},
      {"selected", {{"XData", 8.8}, {"YData", 1.1}, {"Selected", "on"}, {"Color", "g"}}},
      {"selected, with marker",
       {{"XData", 8.8}, {"YData", 1.1}, {"Marker", "^"}, {"Selected", "on"}, {"Color", "g"}}},
  };
  for (const Case& c : cases) {
    const hg::Handle line = hg::create(Type::Line, ax, c.props);
    // Stops the test if a case is not a one-vertex line, since PointItem is compared only on
    // those. The NaN case must pass too: a vertex without a place still counts as one.
    ASSERT_TRUE(isOneVertexLine(line)) << c.what;
    expectAlike(line, c.what);
    hg::set(ax, "View", row({-37.5, 30}));
    // The case with a height, 412.6, falls inside these limits.
    hg::set(ax, "ZLim", row({400, 420}));
    expectAlike(line, std::string(c.what) + " in 3-D");
    // Puts the view back for the next case's first comparison. ZLim stays at 400 to 420 from the
    // first case on.
    hg::set(ax, "View", row({0, 90}));
    hg::deleteObject(line);
  }
}

TEST_F(PointItemTest, OnlyLinesOfOneVertexAreDrawnCompactly) {
  const hg::Handle two =
      hg::create(Type::Line, ax, {{"XData", row({1, 2})}, {"YData", row({3, 4})}});
  // One x against two y values: a single XData value is not enough to make a one-vertex line.
  const hg::Handle mismatched =
      hg::create(Type::Line, ax, {{"XData", 1.0}, {"YData", row({3, 4})}});
  const hg::Handle one = hg::create(Type::Line, ax, {{"XData", 1.0}, {"YData", 3.0}});
  EXPECT_FALSE(isOneVertexLine(two));
  EXPECT_FALSE(isOneVertexLine(mismatched));
  EXPECT_TRUE(isOneVertexLine(one));
  EXPECT_NE(dynamic_cast<PointItem*>(makeDrawnItem(one).get()), nullptr);
  EXPECT_EQ(dynamic_cast<PointItem*>(makeDrawnItem(two).get()), nullptr);
}

// A marker far larger than the window (a point of 5 900 pixels, from a damaged job) gets no
// image of its whole size: it is painted as its outline, clipped to the window, and looks as it
// does without sprites.
TEST_F(PointItemTest, AMarkerLargerThanTheWindowIsPaintedWithoutASprite) {
  MarkerStyle huge;
  huge.marker = Marker::Circle;
  huge.sizePixels = 5900;
  huge.edge = Qt::blue;
  MarkerSprites sprites;
  EXPECT_EQ(sprites.spriteOf(huge), nullptr);
  // The same style at 12 pixels does get a sprite, so the null above comes from the size alone.
  huge.sizePixels = 12;
  EXPECT_NE(sprites.spriteOf(huge), nullptr);

  // Its centre 2 950 pixels left of x = 200: the right edge of the circle crosses the window.
  const hg::Handle line = hg::create(Type::Line, ax,
                                     {{"XData", -280.0},
                                      {"YData", 5.0},
                                      {"Marker", "o"},
                                      {"MarkerSize", 5900},
                                      {"MarkerEdgeColor", "b"},
                                      {"Clipping", "off"}});
  const auto paint = [&](bool withSprites) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    ThinLineRaster raster(image);
    MarkerSprites stamps;
    const AxesFrame frame(ax, 300);
    {
      // The inner block ends the painter before the image is returned.
      QPainter painter(&image);
      PaintContext ctx{painter, frame, image.rect(), image.rect()};
      if (withSprites) ctx.raster = &raster, ctx.sprites = &stamps;
      PointItem(line).paint(ctx);
    }
    return image;
  };
  const QImage stamped = paint(true);
  // The box is centred on x = 200, where the circle's right edge crosses: 2950 is half of 5900.
  EXPECT_GT(count(stamped, QRect(195, 145, 11, 11), 0x0000FF), 0);
  // Columns 60 to 159 lie inside the circle. Over these 100 rows so large a circle bends by less
  // than a pixel, so its edge stays near x = 200, and with no face colour set the inside holds no
  // blue.
  EXPECT_EQ(count(stamped, QRect(60, 100, 100, 100), 0x0000FF), 0);
  EXPECT_TRUE(stamped == paint(false));
}

}  // namespace
}  // namespace calvian::render
