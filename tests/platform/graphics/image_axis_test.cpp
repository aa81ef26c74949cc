/*
 * Creates images in pixel-sized axes and checks that the automatic limits end at the outer cell
 * edges, half a cell beyond the end centres. Clicks near the corners then check that the same area
 * picks the image. A second test adds a line, whose limits are rounded, to see which object
 * decides each edge.
 */
#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

using val::Value;

// Axes of 200 x 200 pixels at (100, 100) with automatic limits.
class ImageAxisTest : public GraphicsTest {
 protected:
  // Must stay declared before ax: members initialise in declaration order, and ax takes fig as its
  // parent.
  Handle fig =
      create(Type::Figure, kRoot, {{"Visible", "off"}, {"Position", row({0, 0, 400, 400})}});
  Handle ax =
      create(Type::Axes, fig, {{"Units", "pixels"}, {"Position", row({100, 100, 200, 200})}});
};

TEST_F(ImageAxisTest, CellsLieAtTheirCoordinatesAndTheAxesFitThem) {
  struct Case {
    const char* name;
    std::size_t rows, cols;
    PropList data;
    std::initializer_list<double> xdata, ydata, xlim, ylim;
  };
  // Spacing is the span over n - 1: in "set", 10 to 30 over 3 columns gives 10, so the limits are
  // 5 and 35. A single value gives the first centre with spacing 1: 4 puts the columns at 4, 5 and
  // 6.
  const Case cases[] = {
      // The default places the cells at 1..n, reaching half a cell beyond.
      {"default", 3, 5, {}, {1, 5}, {1, 3}, {0.5, 5.5}, {0.5, 3.5}},
      {"one row", 1, 4, {}, {1, 4}, {1, 1}, {0.5, 4.5}, {0.5, 1.5}},
      {"set",
       2,
       3,
       {{"XData", row({10, 30})}, {"YData", row({5, 6})}},
       {10, 30},
       {5, 6},
       {5, 35},
       {4.5, 6.5}},
      {"reversed", 2, 3, {{"XData", row({30, 10})}}, {30, 10}, {1, 2}, {5, 35}, {0.5, 2.5}},
      {"one value", 2, 3, {{"XData", 4.0}}, {4}, {1, 2}, {3.5, 6.5}, {0.5, 2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PropList props = {
        {"CData", Value::matrix(c.rows, c.cols, std::vector<double>(c.rows * c.cols, 1))}};
    props.insert(props.end(), c.data.begin(), c.data.end());
    const Handle img = create(Type::Image, ax, props);
    expectNear(get(img, "XData"), c.xdata);
    expectNear(get(img, "YData"), c.ydata);
    const Value xlim = get(ax, "XLim"), ylim = get(ax, "YLim");
    expectNear(xlim, c.xlim);
    expectNear(ylim, c.ylim);
    // A click just inside each corner of the covered area picks the image.
    const PixelRect box = AxesView(ax).plotBox();
    for (auto [fx, fy] : {std::pair{0.01, 0.01}, {0.99, 0.01}, {0.01, 0.99}, {0.99, 0.99}}) {
      mousePress(fig, box.x + fx * box.w, box.y + fy * box.h);
      EXPECT_EQ(gco(fig), img) << fx << "," << fy;
    }
    // The cases share one axes, so an image left behind would widen the next case's limits.
    deleteObject(img);
  }
}

TEST_F(ImageAxisTest, LinesRoundTheLimitsOutWhileImagesKeepTheirEdges) {
  create(Type::Image, ax, {{"CData", Value::matrix(2, 4, std::vector<double>(8, 1))}});
  // In x the line lies within the image's 0.5 to 4.5. In y only its low end passes the image, so
  // the top stays 2.5.
  create(Type::Line, ax, {{"XData", row({2, 2.6})}, {"YData", row({-0.3, 1.2})}});
  expectNear(get(ax, "XLim"), {0.5, 4.5});
  expectNear(get(ax, "YLim"), {-0.4, 2.5});  // -0.3 rounded out to a 0.2 step
}

}  // namespace
}  // namespace calvian::hg
