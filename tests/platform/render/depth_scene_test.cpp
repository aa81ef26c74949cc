#include <algorithm>
#include <cmath>
#include <limits>

#include "render_fixture.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;
using val::Value;

// A 3-D view of the box [0 10] x [0 10] x [0 10], seen from above and aside.
class SceneTest : public RenderTest {
 protected:
  SceneTest() {
    hg::set(ax, {{"XLim", row({0, 10})},
                 {"YLim", row({0, 10})},
                 {"ZLim", row({0, 10})},
                 {"View", row({30, 50})}});
  }
  // The device pixel of a data point, by the model's mapping.
  QPoint pixel(double x, double y, double z) const {
    const auto p = hg::AxesView(ax).toPixel(x, y, z);
    return QPoint(static_cast<int>(std::floor(p[0])), static_cast<int>(std::floor(300 - p[1])));
  }
  hg::Handle square(double z, const char* color) {
    return create(Type::Patch, ax,
                  {{"XData", row({2, 8, 8, 2})},
                   {"YData", row({2, 2, 8, 8})},
                   {"ZData", row({z, z, z, z})},
                   {"FaceColor", color},
                   {"EdgeColor", "none"}});
  }
};

TEST_F(SceneTest, NearerFacesHideFartherOnesWhateverTheirOrder) {
  for (const char* projection : {"orthographic", "perspective"}) {
    SCOPED_TRACE(projection);
    hg::set(ax, "Projection", projection);
    const hg::Handle top = square(6, "r");
    const hg::Handle bottom = square(2, "b");  // newer, but below
    const QImage img = renderFigure(fig);
    EXPECT_EQ(rgb(img, pixel(5, 5, 6)), kRed);
    // Where only the lower square shows (its corner sticks out from under the upper one).
    EXPECT_EQ(rgb(img, pixel(7.9, 2.1, 2)), kBlue);
    hg::deleteObjects(hg::Handles{top, bottom});
  }
}

TEST_F(SceneTest, LinesLyingOnAFaceShowOverIt) {
  square(4, "b");
  create(Type::Line, ax,
         {{"XData", row({2, 8})},
          {"YData", row({5, 5})},
          {"ZData", row({4, 4})},
          {"Color", "r"},
          {"LineWidth", 2}});
  // A line passing under the face is hidden where the face covers it.
  create(Type::Line, ax,
         {{"XData", row({5, 5})},
          {"YData", row({2, 8})},
          {"ZData", row({1, 1})},
          {"Color", "g"},
          {"LineWidth", 2}});
  const QImage img = renderFigure(fig);
  EXPECT_GT(count(img, QRect(pixel(5, 5, 4) - QPoint(20, 10), QSize(40, 20)), kRed), 10);
  EXPECT_EQ(count(img, QRect(pixel(5, 5, 1) - QPoint(3, 10), QSize(6, 20)), kGreen), 0);
}

TEST_F(SceneTest, SurfacesLeaveOutNanCellsAndTakeTheirColourData) {
  hg::set(fig, "Colormap", Value::matrix(2, 3, {1, 0, 0, 1, 0, 0}));  // red, green
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A 3 x 3 grid at height 5; the corner (8, 8) is NaN, so the cell at x, y in [5, 8] is gone.
  // Each cell takes the colour of its first corner: the cells starting at x = 5 are green.
  create(Type::Surface, ax,
         {{"XData", row({2, 5, 8})},
          {"YData", Value::column({2, 5, 8})},
          {"ZData", Value::matrix(3, 3, {5, 5, 5, 5, 5, 5, 5, 5, nan})},
          {"CData", Value::matrix(3, 3, {1, 1, 1, 2, 2, 2, 1, 1, 1})},
          {"CDataMapping", "direct"},
          {"EdgeColor", "none"}});
  const QImage img = renderFigure(fig);
  EXPECT_EQ(rgb(img, pixel(3.5, 3.5, 5)), kRed);
  EXPECT_EQ(rgb(img, pixel(6.5, 3.5, 5)), kGreen);
  EXPECT_EQ(rgb(img, pixel(6.5, 6.5, 5)), kWhite);  // no face drawn
}

TEST_F(SceneTest, LightBrightensFacesTurnedTowardsIt) {
  square(5, "r");
  auto brightness = [&] { return qRed(renderFigure(fig).pixel(pixel(5, 5, 5))); };
  const int unlit = brightness();
  EXPECT_EQ(unlit, 255);  // no light: the face's own colour
  const hg::Handle patch = hg::children(ax)[0];
  hg::set(patch, "FaceLighting", "flat");
  const hg::Handle light = create(Type::Light, ax, {{"Position", row({0, 0, 1})}});
  const int facing = brightness();
  hg::set(light, "Position", row({1, 0, 0.05}));
  const int grazing = brightness();
  EXPECT_GT(facing, grazing + 60);
  hg::set(patch, "FaceLighting", "none");
  EXPECT_EQ(brightness(), 255);
}

TEST_F(SceneTest, TheBoxEdgesAndTickLabelsAreDrawn) {
  hg::set(ax, "Box", "on");
  const QImage img = renderFigure(fig);
  auto darkNear = [&](QPoint p) {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) n += qGray(img.pixel(p + QPoint(dx, dy))) < 128;
    return n > 0;
  };
  // The middle of every edge of the box.
  for (int i = 0; i < 8; ++i) {
    for (int bit = 0; bit < 3; ++bit) {
      if (i & (1 << bit)) continue;
      double a[3] = {10.0 * (i & 1), 10.0 * ((i >> 1) & 1), 10.0 * ((i >> 2) & 1)};
      a[bit] = 5;
      EXPECT_TRUE(darkNear(pixel(a[0], a[1], a[2]))) << i << " " << bit;
    }
  }
  // Labels outside the box: ink left of its leftmost corner.
  int left = 400;
  for (int i = 0; i < 8; ++i)
    left = std::min(left, pixel(10.0 * (i & 1), 10.0 * ((i >> 1) & 1), 10.0 * ((i >> 2) & 1)).x());
  int ink = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < left - 3; ++x) ink += qGray(img.pixel(x, y)) < 128;
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace calvian::render
