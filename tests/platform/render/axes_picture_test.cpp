#include <gtest/gtest.h>

#include "error_of.h"
#include "platform/render/axes_picture_maker.h"
#include "render_fixture.h"

namespace calvian::render {
namespace {

class AxesPictureTest : public RenderTest {
 protected:
  AxesPictureTest() { hg::installAxesPictureMaker(&maker); }
  ~AxesPictureTest() override { hg::installAxesPictureMaker(nullptr); }
  RenderedAxesPictures maker;
};

// The colour of a picture element, row and column counted from the top left.
std::array<double, 3> colourAt(const val::Value& p, std::size_t r, std::size_t c) {
  const std::size_t rows = p.dims()[0], plane = rows * p.dims()[1];
  return {p.number(r + rows * c), p.number(r + rows * c + plane),
          p.number(r + rows * c + 2 * plane)};
}

TEST_F(AxesPictureTest, IsTheAxesRectangleTopRowFirstOverTheWindowColour) {
  hg::set(ax, "Visible", val::Value("off"));
  // A red stroke across the upper quarter and a blue one across the lower quarter.
  hg::create(hg::Type::Line, ax,
             {{"XData", row({0, 30})}, {"YData", row({7.5, 7.5})}, {"Color", row({1, 0, 0})}});
  hg::create(hg::Type::Line, ax,
             {{"XData", row({0, 30})}, {"YData", row({2.5, 2.5})}, {"Color", row({0, 0, 1})}});
  const val::Value p = hg::axesPicture(ax);
  ASSERT_EQ(p.dims(), (val::Dims{200, 300, 3}));
  EXPECT_EQ(colourAt(p, 50, 150), (std::array<double, 3>{1, 0, 0}));  // 7.5 is 50 rows from the top
  EXPECT_EQ(colourAt(p, 150, 150),
            (std::array<double, 3>{0, 0, 1}));  // 2.5 is 150 rows from the top
  EXPECT_EQ(colourAt(p, 100, 150), (std::array<double, 3>{1, 1, 1}));  // the window's white
  EXPECT_EQ(colourAt(p, 0, 0), (std::array<double, 3>{1, 1, 1}));      // no box: the axes is hidden

  hg::installAxesPictureMaker(nullptr);
  EXPECT_EQ(test::errorOf([&] { hg::axesPicture(ax); }),
            "no renderer is installed to take the picture of an axes");
  EXPECT_EQ(test::errorOf([&] { hg::axesPicture(fig); }), "a picture can only be taken of an axes");
}

}  // namespace
}  // namespace calvian::render
