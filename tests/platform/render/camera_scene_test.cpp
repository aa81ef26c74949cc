/*
 * Renders 3-D views of one axes and either compares whole pictures exactly or counts pixels of a
 * colour in small rectangles. The fixture sets up a 420 x 320 figure, terrain() puts a surface
 * model into it, and pixel() turns a data point into the image position where a test looks. Some
 * tests demand identical pictures, after camera values are set back or on other thread counts;
 * others check that depth, light or the camera plane decides what shows. The view must be set
 * before pixel() is called, as it reads the camera as it stands.
 */
#include <cmath>
#include <vector>

#include "platform/graphics/camera.h"
#include "platform/numeric/parallel_for.h"
#include "platform/render/figure_renderer.h"
#include "render_fixture.h"
#include "thread_counts.h"

namespace calvian::render {
namespace {

using hg::create;
using hg::Type;
using val::Value;

// A terrain over survey coordinates on an uneven grid, in a 3-D view.
class CameraSceneTest : public RenderTest {
 protected:
  // The limits are set by hand, so they stay put whatever a test adds. Spans of 80 and 60 on
  // offsets of six and seven digits make small rounding errors in the projection count.
  CameraSceneTest() {
    hg::set(fig, "Position", row({0, 0, 420, 320}));
    hg::set(ax, {{"Position", row({20, 20, 380, 280})},
                 {"XLim", row({352010, 352090})},
                 {"YLim", row({6213500, 6213560})},
                 {"ZLim", row({100, 130})}});
    hg::view(ax, 3);
  }
  // Runs even after a failed assertion, so a thread count pinned by one test does not carry over
  // into the next.
  ~CameraSceneTest() override { num::setThreadCount(0); }

  // Scales x and y to u and v, which run from 0 to 1 across the axes limits, so the waves do not
  // depend on the large offsets. At (352010, 6213500) both are 0 and the height is 108 + 9
  // sin(0.3), about 110.7.
  static double height(double x, double y) {
    const double u = (x - 352010) / 80, v = (y - 6213500) / 60;
    return 108 + 9 * std::sin(5.1 * u + 0.3) * std::cos(3.7 * v) + 6 * u * v;
  }
  // The counts change the density of the grid, not its extent: x runs from 352012.3 to 352087.4
  // and y from 6213503.7 to 6213578.9, past the upper limit of 6213560. Both counts must exceed 1,
  // since the steps divide by the count less one.
  hg::Handle terrain(std::vector<std::pair<std::string, Value>> props = {}, int columns = 41,
                     int rows = 33) {
    std::vector<double> xs, ys, z;
    for (int c = 0; c < columns; ++c)
      xs.push_back(352012.3 + 75.1 * std::pow(c / (columns - 1.0), 1.15));
    for (int r = 0; r < rows; ++r) {
      const double t = r * 32.0 / (rows - 1);
      ys.push_back(6213503.7 + 1.71 * t + 0.02 * t * t);
    }
    // Matrices are stored column by column and a column holds one x, so y has to be the inner
    // loop.
    for (double x : xs)
      for (double y : ys) z.push_back(height(x, y));
    // With the default 33 rows, index 236 is row 5 of column 7, counted from 0. The index does not
    // follow the row count: with 149 rows it falls on row 87 of column 1, still inside the grid.
    z[5 + 33 * 7] = std::nan("");  // a hole in the model
    const Value zv = Value::matrix(ys.size(), xs.size(), z);
    hg::PropList p = {
        {"XData", Value::row(xs)}, {"YData", Value::row(ys)}, {"ZData", zv}, {"CData", zv},
        {"FaceColor", "interp"},   {"EdgeColor", "none"}};
    p.insert(p.end(), props.begin(), props.end());
    return create(Type::Surface, ax, p);
  }
  // Pixels mostly of one primary colour (text edges are smoothed).
  static int countNear(const QImage& img, const QRect& r, QRgb color) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        if (!img.rect().contains(x, y)) continue;
        const QRgb p = img.pixel(x, y);
        // Adds 1 when all three channels are within 59 of the wanted colour. Against pure green,
        // (40, 200, 40) counts, with differences of 40, 55 and 40, while (70, 255, 70) does not.
        n += std::abs(qRed(p) - qRed(color)) < 60 && std::abs(qGreen(p) - qGreen(color)) < 60 &&
             std::abs(qBlue(p) - qBlue(color)) < 60;
      }
    }
    return n;
  }
  // Builds the view anew on each call, so the result follows the latest camera and limits. The
  // model counts pixels upwards from the bottom of the figure and QImage downwards from the top,
  // hence 320 minus y.
  QPoint pixel(double x, double y, double z) const {
    const auto p = hg::AxesView(ax).toPixel(x, y, z);
    return QPoint(static_cast<int>(std::floor(p[0])), static_cast<int>(std::floor(320 - p[1])));
  }
};

// Reads each camera value and writes the same value back, which must leave the picture exactly
// equal. An axes that derived its scale differently for a camera set by hand would shift edges
// here.
TEST_F(CameraSceneTest, SettingAReadCameraBackMovesNoPixel) {
  terrain({{"FaceLighting", "gouraud"}});
  const hg::Handle light = create(Type::Light, ax, {});
  create(Type::Line, ax,
         {{"XData", row({352020, 352050, 352080})},
          {"YData", row({6213510, 6213540, 6213520})},
          {"ZData", row({125, 126, 127})},
          {"Marker", "o"}});
  for (const char* aspect : {"vis3d", "normal"}) {
    for (const char* projection : {"orthographic", "perspective"}) {
      SCOPED_TRACE(std::string(aspect) + " " + projection);
      // The previous pass left camera values set by hand, so everything goes back to automatic
      // before the next aspect and projection are applied.
      hg::set(ax, {{"CameraPositionMode", "auto"},
                   {"CameraTargetMode", "auto"},
                   {"CameraUpVectorMode", "auto"},
                   {"CameraViewAngleMode", "auto"},
                   {"DataAspectRatioMode", "auto"},
                   {"PlotBoxAspectRatioMode", "auto"}});
      hg::axis(ax, aspect);
      hg::camproj(ax, projection);
      hg::camlight(light, 30, 30);
      const QImage before = renderFigure(fig);
      // Setting the view angle ends stretching to fill, so it is set back only when frozen.
      std::vector<const char*> names = {"CameraTarget", "CameraPosition", "CameraUpVector"};
      if (std::string(aspect) == "vis3d") names.push_back("CameraViewAngle");
      for (const char* name : names) {
        SCOPED_TRACE(name);
        // Values set back earlier stay in force, so the last comparison for vis3d is made with all
        // four camera properties set by hand.
        hg::set(ax, name, hg::get(ax, name));
        EXPECT_EQ(renderFigure(fig), before);
      }
    }
  }
}

TEST_F(CameraSceneTest, TheThreadedRasterEqualsTheOneThreadRaster) {
  terrain({{"FaceLighting", "gouraud"}, {"EdgeColor", "k"}, {"LineStyle", ":"}});
  const hg::Handle light = create(Type::Light, ax, {});
  // The line leaves the limits at both ends, in x and in z, and slopes down from 140 to 90, so
  // clipping and depth tests against the terrain both take part in the comparison.
  create(Type::Line, ax,
         {{"XData", row({352005, 352095})},
          {"YData", row({6213530, 6213530})},
          {"ZData", row({140, 90})},
          {"LineWidth", 3},
          {"Color", "r"}});
  for (const char* projection : {"orthographic", "perspective"}) {
    SCOPED_TRACE(projection);
    hg::camproj(ax, projection);
    // Both passes use the same axes, so the perspective pass starts from the camera that the
    // orthographic one left.
    hg::camorbit(ax, 17, 9);
    hg::camlight(light, 30, 30);
    if (std::string(projection) == "perspective") hg::camdolly(ax, 0, 0, 0.7, "f");
    num::setThreadCount(1);
    const QImage one = renderFigure(fig);
    for (int threads : {2, 3, 8}) {
      num::setThreadCount(threads);
      EXPECT_EQ(renderFigure(fig), one) << threads << " threads";
    }
  }
}

// A model of many nodes, whose colours, normals and projection are made in chunks on several
// threads: every thread count paints the same pixels.
TEST_F(CameraSceneTest, ALargeModelPaintsAlikeOnAnyThreadCount) {
  terrain({{"FaceLighting", "gouraud"}}, 181, 149);
  create(Type::Light, ax, {});
  hg::camorbit(ax, 23, 11);
  QImage one;
  for (unsigned threads : testing::kThreadCounts) {
    const testing::ScopedThreadCount pool(threads);
    const QImage image = renderFigure(fig);
    // The first thread count supplies the reference picture; its own comparison holds trivially
    // and the later counts are measured against it.
    if (one.isNull()) one = image;
    EXPECT_EQ(image, one) << threads << " threads";
  }
}

TEST_F(CameraSceneTest, MarkersAndTextsShowOnlyWhereNoFaceIsNearer) {
  hg::set(ax, {{"XLim", row({0, 10})}, {"YLim", row({0, 10})}, {"ZLim", row({0, 10})}});
  hg::view(ax, {30, 50});
  create(Type::Patch, ax,
         {{"XData", row({1, 9, 9, 1})},
          {"YData", row({1, 1, 9, 9})},
          {"ZData", row({5, 5, 5, 5})},
          {"FaceColor", "b"},
          {"EdgeColor", "none"}});
  auto marker = [&](double z) {
    return create(Type::Line, ax,
                  {{"XData", 5.0},
                   {"YData", 5.0},
                   {"ZData", z},
                   {"LineStyle", "none"},
                   {"Marker", "s"},
                   {"MarkerSize", 8},
                   {"MarkerFaceColor", "r"},
                   {"MarkerEdgeColor", "r"}});
  };
  auto label = [&](double z) {
    return create(Type::Text, ax,
                  {{"Position", row({3, 3, z})},
                   {"String", "M"},
                   {"FontSize", 14},
                   {"Color", "g"},
                   {"HorizontalAlignment", "center"},
                   {"VerticalAlignment", "middle"}});
  };
  const QRect nearMarker(pixel(5, 5, 5) - QPoint(8, 8), QSize(17, 17));
  const QRect nearLabel(pixel(3, 3, 5) - QPoint(12, 12), QSize(25, 25));
  const hg::Handle below = marker(1), under = label(1);
  // A patch's vertex markers likewise.
  const hg::Handle corners = create(Type::Patch, ax,
                                    {{"XData", row({4, 6, 5})},
                                     {"YData", row({4, 4, 6})},
                                     {"ZData", row({1, 1, 1})},
                                     {"FaceColor", "none"},
                                     {"EdgeColor", "none"},
                                     {"Marker", "s"},
                                     {"MarkerSize", 8},
                                     {"MarkerFaceColor", "m"},
                                     {"MarkerEdgeColor", "m"}});
  QImage img = renderFigure(fig);
  EXPECT_EQ(count(img, img.rect(), kMagenta), 0);
  // The same markers raised from z = 1 to z = 9 pass from under the square at z = 5 to above it.
  // Without this second count, the zero before it would also hold if patch markers were not drawn
  // at all.
  hg::set(corners, "ZData", row({9, 9, 9}));
  EXPECT_GT(count(renderFigure(fig), img.rect(), kMagenta), 60);
  hg::deleteObject(corners);
  img = renderFigure(fig);
  EXPECT_EQ(count(img, nearMarker, kRed), 0);
  EXPECT_EQ(countNear(img, nearLabel, kGreen), 0);
  // The lower marker and label must go first, so that the red and green counted next can come only
  // from the raised ones.
  hg::deleteObjects(hg::Handles{below, under});
  marker(9);
  label(9);
  img = renderFigure(fig);
  EXPECT_GT(count(img, QRect(pixel(5, 5, 9) - QPoint(8, 8), QSize(17, 17)), kRed), 20);
  EXPECT_GT(countNear(img, QRect(pixel(3, 3, 9) - QPoint(12, 12), QSize(25, 25)), kGreen), 5);
}

TEST_F(CameraSceneTest, AMeshHidesTheEdgesBehindItsNearerPart) {
  // A step: a high shelf in front (small y) before a low floor, seen from the front and a little
  // above; the shelf hides the floor.
  hg::set(ax, {{"XLim", row({0, 10})}, {"YLim", row({0, 10})}, {"ZLim", row({0, 10})}});
  hg::view(ax, {0, 25});
  // The rows at 4.5 and 4.6 lie on either side of the 4.55 threshold, so the drop from 10 to 0
  // happens within one narrow band of cells, almost a vertical wall.
  const std::vector<double> ys = {0, 1.5, 3, 4.5, 4.6, 6, 7.5, 9, 10};
  std::vector<double> z;
  for (int c = 0; c < 11; ++c)
    for (double y : ys) z.push_back(y < 4.55 ? 10 : 0);
  const hg::Handle mesh = create(Type::Surface, ax,
                                 {{"XData", Value::row({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
                                  {"YData", Value::row(ys)},
                                  {"ZData", Value::matrix(ys.size(), 11, z)},
                                  {"FaceColor", row({1, 1, 1})},
                                  {"EdgeColor", "k"}});
  // The middle of a floor edge, away from the shelf's own lines.
  const QPoint floorNode = pixel(5.5, 9, 0);
  const QRect around(floorNode - QPoint(2, 2), QSize(5, 5));
  // Drawn without faces first, to show that the floor edge does fall inside the small rectangle;
  // only then does finding no black there mean that the shelf hides it.
  hg::set(mesh, "FaceColor", "none");
  EXPECT_GT(count(renderFigure(fig), around, kBlack), 0);  // seen through
  hg::set(mesh, "FaceColor", row({1, 1, 1}));
  const QImage img = renderFigure(fig);
  EXPECT_EQ(count(img, around, kBlack), 0);
  EXPECT_GT(count(img, QRect(pixel(5.5, 1.5, 10) - QPoint(2, 2), QSize(5, 5)), kBlack), 0);
}

TEST_F(CameraSceneTest, AColormapChangeChangesColoursOnly) {
  // No specular part: no pixel turns white, the background colour.
  terrain({{"FaceLighting", "gouraud"}, {"SpecularStrength", 0}});
  create(Type::Light, ax, {{"Position", row({-1, -1, 2})}, {"Style", "infinite"}});
  hg::camorbit(ax, 12, 4);
  FigureRenderer renderer(fig);
  // The deep copy keeps this picture unchanged while the same renderer draws again with the new
  // colormap.
  const QImage jet = renderer.render().copy();
  std::vector<double> grey;
  for (int ch = 0; ch < 3; ++ch)
    for (int i = 0; i < 32; ++i) grey.push_back(i / 31.0);
  hg::set(fig, "Colormap", Value::matrix(32, 3, grey));
  const QImage greys = renderer.render().copy();
  // The same pixels are covered, with other colours, and as a fresh renderer draws them.
  EXPECT_EQ(greys, renderFigure(fig));
  int changed = 0;
  const QRgb background = jet.pixel(2, 2);
  for (int y = 0; y < jet.height(); ++y) {
    for (int x = 0; x < jet.width(); ++x) {
      const bool a = jet.pixel(x, y) == background, b = greys.pixel(x, y) == background;
      // A pixel must be background in both pictures or in neither; the assertion stops at the
      // first mismatch instead of reporting thousands.
      ASSERT_EQ(a, b) << x << "," << y;
      changed += jet.pixel(x, y) != greys.pixel(x, y);
    }
  }
  EXPECT_GT(changed, 10000);
}

TEST_F(CameraSceneTest, FacesTurnedToTheLightAreBrighterAndStaySoWhenTheCameraTurns) {
  // A roof along x: the half rising towards +y faces -y, the other +y.
  hg::set(ax, {{"XLim", row({0, 10})}, {"YLim", row({0, 10})}, {"ZLim", row({0, 10})}});
  hg::view(ax, {0, 60});
  hg::axis(ax, "vis3d");
  create(Type::Surface, ax,
         {{"XData", row({1, 9})},
          {"YData", row({1, 5, 9})},
          {"ZData", Value::matrix(3, 2, {2, 6, 2, 2, 6, 2})},
          {"FaceColor", "r"},
          {"EdgeColor", "none"},
          {"FaceLighting", "flat"}});
  const hg::Handle light = create(Type::Light, ax, {});
  hg::camlight(light, 0, -40);  // from the camera, a little below: faces -y
  // Renders anew and reads the roof at x = 5. The height follows the slopes from 2 at the eaves to
  // 6 at the ridge: y = 3 gives 1 + 3 = 4 and y = 7 gives 11 - 7 = 4.
  auto red = [&](double y) {
    return qRed(renderFigure(fig).pixel(pixel(5, y, y < 5 ? 1 + y : 11 - y)));
  };
  const int front = red(3), back = red(7);
  EXPECT_GT(front, back + 40);
  // Turned about z with the light following the camera, the face towards the camera is lit
  // the same.
  hg::camorbit(ax, 180, 0, "data", "z");
  // The light has a position of its own, so it is placed again after the camera has turned; the
  // slope at y = 7 now takes the part that y = 3 had.
  hg::camlight(light, 0, -40);
  EXPECT_NEAR(red(7), front, 2);
}

TEST_F(CameraSceneTest, NothingBehindAPerspectiveCameraIsDrawn) {
  hg::set(ax, {{"XLim", row({0, 10})}, {"YLim", row({0, 10})}, {"ZLim", row({0, 10})}});
  hg::camproj(ax, "perspective");
  // The camera inside the box at y = 5, looking towards +y; the square lies behind it.
  hg::camtarget(ax, {5, 9, 5});
  hg::campos(ax, {5, 5, 5});
  hg::camup(ax, {0, 0, 1});
  hg::camva(ax, 60);
  create(Type::Patch, ax,
         {{"XData", row({2, 8, 8, 2})},
          {"YData", row({2, 2, 2, 2})},
          {"ZData", row({2, 2, 8, 8})},
          {"FaceColor", "r"},
          {"EdgeColor", "g"}});
  // And one that reaches from behind the camera to in front of it: only its front part shows.
  create(Type::Patch, ax,
         {{"XData", row({2, 8, 8, 2})},
          {"YData", row({1, 1, 9, 9})},
          {"ZData", row({3, 3, 3, 3})},
          {"FaceColor", "b"},
          {"EdgeColor", "none"}});
  const QImage img = renderFigure(fig);
  EXPECT_EQ(count(img, img.rect(), kRed), 0);
  EXPECT_EQ(count(img, img.rect(), kGreen), 0);
  const int blue = count(img, img.rect(), kBlue);
  EXPECT_GT(blue, 100);
  // It lies below the eye: nothing of it above the middle of the axes.
  EXPECT_EQ(count(img, QRect(0, 0, 420, 150), kBlue), 0);
}

}  // namespace
}  // namespace calvian::render
