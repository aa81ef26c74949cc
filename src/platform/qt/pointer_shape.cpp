/*
 * Makes the Qt cursor for a pointer word. pointerCursor sends "custom" and the built-in ring
 * through customPointer, which turns a square matrix of cells into two one-bit images, and looks
 * the other words up in a fixed table. An unsuitable matrix and an unknown word both end as the
 * arrow.
 */
#include "platform/qt/pointer_shape.h"

#include <QBitmap>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace calvian::qt {

namespace {

// A ring for the "circle" pointer, in the custom pointer's encoding.
val::Value circleShape() {
  // Cells start as NaN, which customPointer leaves transparent. They are stored column by column,
  // so row r, column c sits at r + 16 * c.
  std::vector<double> cells(256, NAN);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // The centre 7.5 is the middle of indices 0 to 15, and the ring has radius 6. Cell (7, 1)
      // lies about 6.52 away, 0.52 off the ring, and gets 1; cell (7, 0) lies about 7.52 away,
      // 1.52 off, and gets 2 as part of the rim.
      const double d = std::hypot(r - 7.5, c - 7.5);
      if (std::abs(d - 6) < 0.8) {
        cells[r + 16 * c] = 1;
      } else if (std::abs(d - 6) < 1.6) {
        cells[r + 16 * c] = 2;
      }
    }
  }
  return val::Value::matrix(16, 16, std::move(cells));
}

Qt::CursorShape standardShape(const std::string& pointer) {
  struct Entry {
    const char* word;
    Qt::CursorShape shape;
  };
  static constexpr Entry kShapes[] = {
      {"arrow", Qt::ArrowCursor},         {"crosshair", Qt::CrossCursor},
      {"fullcrosshair", Qt::CrossCursor}, {"cross", Qt::CrossCursor},
      {"ibeam", Qt::IBeamCursor},         {"watch", Qt::WaitCursor},
      {"topl", Qt::SizeFDiagCursor},      {"botr", Qt::SizeFDiagCursor},
      {"topr", Qt::SizeBDiagCursor},      {"botl", Qt::SizeBDiagCursor},
      {"left", Qt::SizeHorCursor},        {"right", Qt::SizeHorCursor},
      {"top", Qt::SizeVerCursor},         {"bottom", Qt::SizeVerCursor},
      {"fleur", Qt::SizeAllCursor},       {"hand", Qt::PointingHandCursor},
  };
  for (const Entry& e : kShapes)
    if (pointer == e.word) return e.shape;
  return Qt::ArrowCursor;
}

}  // namespace

QCursor customPointer(const val::Value& shape, const val::Value& hotSpot) {
  const std::size_t n = shape.rows();
  if (!shape.isNumeric() || shape.dims().size() != 2 || (n != 16 && n != 32) || shape.cols() != n)
    return QCursor(Qt::ArrowCursor);
  const int size = static_cast<int>(n);
  QImage bits(size, size, QImage::Format_Mono), mask(size, size, QImage::Format_Mono);
  // Index 1 is black: the bit a QBitmap sets for the drawn (or opaque) pixels.
  const QList<QRgb> table{qRgb(255, 255, 255), qRgb(0, 0, 0)};
  bits.setColorTable(table);
  mask.setColorTable(table);
  bits.fill(0);
  mask.fill(0);
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      const double v = shape.number(r + n * c);
      // With a bitmap and mask, Qt draws bit 1 with mask 1 black, bit 0 with mask 1 white, and
      // mask 0 transparent. So 1 is black, 2 is white and other values, NaN included, show what is
      // beneath.
      if (v == 1) {
        bits.setPixel(c, r, 1);
        mask.setPixel(c, r, 1);
      } else if (v == 2) {
        mask.setPixel(c, r, 1);
      }
    }
  }
  int hotRow = 0, hotCol = 0;
  if (hotSpot.isNumeric() && hotSpot.numel() >= 2 && std::isfinite(hotSpot.number(0)) &&
      std::isfinite(hotSpot.number(1))) {
    // The hot spot is given as row and column counted from 1: [8 8] becomes 7, 7. Clamping keeps
    // it inside the image, so 0 becomes 0 and 40 in a 16-cell shape becomes 15. A missing or
    // non-finite hot spot leaves the top-left cell.
    hotRow = std::clamp(static_cast<int>(std::lround(hotSpot.number(0))) - 1, 0, size - 1);
    hotCol = std::clamp(static_cast<int>(std::lround(hotSpot.number(1))) - 1, 0, size - 1);
  }
  // QCursor takes x before y, so the column goes first.
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hotCol, hotRow);
}

QCursor pointerCursor(const std::string& pointer, const val::Value& shapeCData,
                      const val::Value& hotSpot) {
  if (pointer == "custom") return customPointer(shapeCData, hotSpot);
  if (pointer == "circle") return customPointer(circleShape(), val::Value::row({8, 8}));
  return QCursor(standardShape(pointer));
}

}  // namespace calvian::qt
