/*
 * Checks the flip between positions measured up from the bottom edge and Qt rectangles measured
 * down from the top.
 */
#include "platform/qt/pixel_mapping.h"

#include <gtest/gtest.h>

namespace calvian::qt {
namespace {

TEST(PixelMapping, ScreenPositionsCountFromTheBottomLeft) {
  struct Case {
    hg::PixelRect position;
    QRect screen;
  };
  const int screenHeight = 800;
  // A box's top is the screen height minus its y and its own height: 800 - 200 - 420 = 180 in the
  // third row.
  const Case cases[] = {
      {{0, 0, 200, 100}, QRect(0, 700, 200, 100)},  // bottom-left corner
      {{0, 700, 200, 100}, QRect(0, 0, 200, 100)},  // top-left corner
      {{100, 200, 560, 420}, QRect(100, 180, 560, 420)},
      {{10.4, 20.6, 99.6, 50.2}, QRect(10, 729, 100, 50)},  // rounded to whole pixels
  };
  for (const Case& c : cases) {
    const QRect got = screenRectOf(c.position, screenHeight);
    EXPECT_EQ(got, c.screen) << c.position.x << " " << c.position.y;
    // The way back is compared as a screen rectangle, since rounding has already lost the
    // fractions of the original position.
    const hg::PixelRect back = positionOfScreenRect(got, screenHeight);
    EXPECT_EQ(screenRectOf(back, screenHeight), got);
  }
}

TEST(PixelMapping, CanvasBoxesAndPointsCountFromTheBottomLeft) {
  EXPECT_EQ(canvasRectOf({0, 0, 60, 20}, 300), QRect(0, 280, 60, 20));
  EXPECT_EQ(canvasRectOf({20, 250, 60, 50}, 300), QRect(20, 0, 60, 50));
  EXPECT_EQ(figurePointOf(QPointF(100, 200), 300), QPointF(100, 100));
  EXPECT_EQ(canvasPointOf(100, 100, 300), QPointF(100, 200));
}

}  // namespace
}  // namespace calvian::qt
