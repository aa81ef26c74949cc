#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace calvian::hg {
namespace {

using val::Value;

// Axes of 200 x 200 pixels at (100, 100) showing [0 10] x [0 10]: 20 pixels per unit.
class PatchData : public GraphicsTest {
 protected:
  Handle fig =
      create(Type::Figure, kRoot, {{"Visible", "off"}, {"Position", row({0, 0, 400, 400})}});
  Handle ax = create(Type::Axes, fig,
                     {{"Units", "pixels"},
                      {"Position", row({100, 100, 200, 200})},
                      {"XLim", row({0, 10})},
                      {"YLim", row({0, 10})}});
  static double px(double x) { return 100 + 20 * x; }
};

TEST_F(PatchData, ARowOrAColumnOfCoordinatesIsOneFaceAndAMatrixOneFacePerColumn) {
  // The square [2 6] x [2 6]; the matrix adds the square [7 9] x [7 9] as a second face.
  const std::vector<double> xs = {2, 6, 6, 2}, ys = {2, 2, 6, 6};
  struct Case {
    const char* name;
    Value x, y;
    Value faces;
    double clickX, clickY;
  };
  const Case cases[] = {
      {"rows", Value::row(xs), Value::row(ys), row({1, 2, 3, 4}), 4, 4},
      {"columns", Value::column(xs), Value::column(ys), row({1, 2, 3, 4}), 4, 4},
      {"row and column", Value::row(xs), Value::column(ys), row({1, 2, 3, 4}), 4, 4},
      {"matrix", Value::matrix(4, 2, {2, 6, 6, 2, 7, 9, 9, 7}),
       Value::matrix(4, 2, {2, 2, 6, 6, 7, 7, 9, 9}), Value::matrix(2, 4, {1, 5, 2, 6, 3, 7, 4, 8}),
       8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Handle p = create(
        Type::Patch, ax, {{"XData", c.x}, {"YData", c.y}, {"FaceColor", "g"}, {"EdgeColor", "k"}});
    EXPECT_TRUE(get(p, "Faces").identical(c.faces));
    const Value v = get(p, "Vertices");
    ASSERT_EQ(v.rows(), c.x.numel());
    ASSERT_EQ(v.cols(), 2u);
    for (std::size_t i = 0; i < c.x.numel(); ++i) {
      EXPECT_EQ(v.number(i, 0), c.x.number(i));
      EXPECT_EQ(v.number(i, 1), c.y.number(i));
    }
    // A click well inside the face, far from every edge and vertex, picks the patch.
    mousePress(fig, px(c.clickX), px(c.clickY));
    EXPECT_EQ(gco(fig), p);
    // Clicks between the faces go to the axes.
    mousePress(fig, px(6.5), px(4));
    EXPECT_EQ(gco(fig), ax);
    deleteObject(p);
  }
}

}  // namespace
}  // namespace calvian::hg
