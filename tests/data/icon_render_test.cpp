// Rendering an SVG drawing into the picture array of botones.mat.

#include "mkdata/icon_render.h"

#include <gtest/gtest.h>

#include "gui_application.h"
#include "platform/value/error.h"
#include "scratch_folder.h"

namespace calvian::mkdata {
namespace {

using calvian::test::ScratchFolder;
using test::ensureGuiApplication;

// A 6 wide, 4 high drawing whose top two rows are red; the rest shows the background.
TEST(IconRender, GivesRowsByColumnsByColourPlanesOverTheBackground) {
  ensureGuiApplication();
  ScratchFolder folder;
  IconList list;
  // Blue as background differs from the red drawing in two planes, so an uncovered pixel cannot
  // pass for a covered one.
  list.background = {0, 0, 1};
  const IconEntry icon{
      "flag",
      folder.write("flag.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="4">)"
                               R"(<rect x="0" y="0" width="6" height="2" fill="#ff0000"/></svg>)"),
      4, 6, 1};
  const val::Value picture = renderIcon(icon, list);
  ASSERT_EQ(picture.dims(), (val::Dims{4, 6, 3}));
  const std::size_t plane = 4 * 6;
  // Values lie column by column, one whole colour plane after another: r = 1, c = 2, colour = 2
  // reads index 2 * 24 + 2 * 4 + 1 = 57.
  const auto at = [&](std::size_t r, std::size_t c, std::size_t colour) {
    return picture.number(colour * plane + c * 4 + r);
  };
  for (std::size_t c = 0; c < 6; ++c) {
    for (std::size_t r = 0; r < 4; ++r) {
      // The picture has the drawing's own size, one unit to a pixel, so the edge falls between
      // rows 1 and 2 and exact values can be compared.
      const bool red = r < 2;
      EXPECT_EQ(at(r, c, 0), red ? 1.0 : 0.0) << r << "," << c;
      EXPECT_EQ(at(r, c, 1), 0.0) << r << "," << c;
      EXPECT_EQ(at(r, c, 2), red ? 0.0 : 1.0) << r << "," << c;
    }
  }
}

TEST(IconRender, RefusesAFileThatIsNoSvgDrawing) {
  ensureGuiApplication();
  ScratchFolder folder;
  // The file does exist, so the error has to come from its content.
  const IconEntry icon{"bad", folder.write("bad.svg", "not a drawing"), 4, 4, 1};
  EXPECT_THROW(renderIcon(icon, IconList{}), Error);
}

}  // namespace
}  // namespace calvian::mkdata
