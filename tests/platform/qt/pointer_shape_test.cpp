#include "platform/qt/pointer_shape.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <cmath>

#include "platform/qt/cdata_image.h"

namespace calvian::qt {
namespace {

using val::Value;

// A 16 x 16 pointer: NaN everywhere except a black cross through (row 5, column 9) (1-based)
// and a white pixel at (1, 1).
Value crossShape() {
  std::vector<double> cells(256, NAN);
  for (int i = 0; i < 16; ++i) {
    cells[4 + 16 * i] = 1;  // row 5
    cells[i + 16 * 8] = 1;  // column 9
  }
  cells[0] = 2;
  return Value::matrix(16, 16, std::move(cells));
}

bool black(const QImage& bits, int x, int y) {
  return qGray(bits.pixel(x, y)) < 128;
}

TEST(PointerShape, ACustomPointerIsBuiltFromTheSixteenBySixteenPattern) {
  const QCursor cursor = pointerCursor("custom", crossShape(), Value::row({5, 9}));
  EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.hotSpot(), QPoint(8, 4));  // x = column - 1, y = row - 1
  const QImage bits = cursor.bitmap().toImage(), mask = cursor.mask().toImage();
  ASSERT_EQ(bits.size(), QSize(16, 16));
  // Black drawn pixels: set in both; white: only in the mask; transparent: in neither.
  EXPECT_TRUE(black(bits, 12, 4) && black(mask, 12, 4));
  EXPECT_TRUE(black(bits, 8, 14) && black(mask, 8, 14));
  EXPECT_TRUE(!black(bits, 0, 0) && black(mask, 0, 0));
  EXPECT_TRUE(!black(bits, 2, 2) && !black(mask, 2, 2));
}

TEST(PointerShape, HotSpotIsClampedAndBadShapesGiveTheArrow) {
  EXPECT_EQ(customPointer(crossShape(), Value::row({40, -3})).hotSpot(), QPoint(0, 15));
  EXPECT_EQ(customPointer(Value::zeros(8, 8), Value::row({1, 1})).shape(), Qt::ArrowCursor);
}

TEST(PointerShape, NamedPointers) {
  EXPECT_EQ(pointerCursor("watch", {}, {}).shape(), Qt::WaitCursor);
  EXPECT_EQ(pointerCursor("arrow", {}, {}).shape(), Qt::ArrowCursor);
  EXPECT_EQ(pointerCursor("fullcrosshair", {}, {}).shape(), Qt::CrossCursor);
  EXPECT_EQ(pointerCursor("circle", {}, {}).shape(), Qt::BitmapCursor);
}

TEST(CDataImage, TrueColourPicturesWithTransparentNaN) {
  // 2 x 3 pixels: red, green, blue in the first row; white, NaN, black in the second.
  const double n = NAN;
  const Value cdata = Value::array({2, 3, 3}, {1, 1, 0, n, 0, 0,    // red plane
                                               0, 1, 1, n, 0, 0,    // green plane
                                               0, 1, 0, n, 1, 0});  // blue plane
  const QImage image = imageFromCData(cdata);
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
  EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 0));
  // Components from 0 to 255 are understood too; other shapes give no picture.
  EXPECT_EQ(imageFromCData(Value::array({1, 1, 3}, {255, 128, 0})).pixel(0, 0), qRgb(255, 128, 0));
  EXPECT_TRUE(imageFromCData(Value::zeros(4, 4)).isNull());
}

}  // namespace
}  // namespace calvian::qt
