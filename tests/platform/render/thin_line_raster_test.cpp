#include "platform/render/thin_line_raster.h"

#include <QPainter>
#include <random>

#include "render_fixture.h"

namespace calvian::render {
namespace {

// Pixels of `a` with no inked pixel of `b` at or next to them.
int strays(const QImage& a, const QImage& b) {
  auto ink = [](const QImage& img, int x, int y) {
    return img.rect().contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  };
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!ink(a, x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || ink(b, x + dx, y + dy);
      n += !near;
    }
  }
  return n;
}

int inked(const QImage& a) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

// The direct rasteriser stands in for QPainter's one-pixel pen: the same pixels, or next to them
// where QPainter rounds a step of a right-to-left segment the other way.
TEST(ThinLineRaster, CoversThePixelsOfQPaintersOnePixelPen) {
  ensureGuiApp();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-40, 240);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    QImage mine(200, 150, QImage::Format_RGB32), qt(200, 150, QImage::Format_RGB32);
    mine.fill(Qt::white);
    qt.fill(Qt::white);
    std::vector<QPointF> pts;
    for (int i = 0; i < 6; ++i) {
      const double y = coord(rng) * 0.7;
      pts.emplace_back(coord(rng), y);
    }
    // Axis-parallel segments must agree exactly.
    pts.emplace_back(pts.back().x() + 50.3, pts.back().y());
    pts.emplace_back(pts.back().x(), pts.back().y() + 40.6);
    const QRect clip(10, 12, 170, 120);
    {
      ThinLineRaster raster(mine);
      raster.setClip(clip);
      raster.drawPolyline(pts.data(), static_cast<int>(pts.size()), qRgb(255, 0, 0));
    }
    {
      QPainter p(&qt);
      p.setClipRect(clip);
      p.setPen(QPen(Qt::red, 0));
      p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
    EXPECT_EQ(strays(mine, qt), 0);
    EXPECT_EQ(strays(qt, mine), 0);
    EXPECT_NEAR(inked(mine), inked(qt), inked(qt) / 20 + 3);
    QImage outside = mine.copy();
    QPainter(&outside).fillRect(clip, Qt::white);
    EXPECT_EQ(inked(outside), 0);
  }
}

TEST(ThinLineRaster, DashesRunOnAcrossVertices) {
  QImage img(100, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  ThinLineRaster raster(img);
  // Two pieces of one horizontal line: the pattern continues at the shared vertex.
  const QPointF pts[3] = {{0.5, 5.5}, {13.5, 5.5}, {90.5, 5.5}};
  raster.drawPolyline(pts, 3, qRgb(0, 0, 0), {6, 4});
  std::string seen;
  for (int x = 0; x < 30; ++x) seen += qRed(img.pixel(x, 5)) == 0 ? '#' : '.';
  EXPECT_EQ(seen, "######....######....######....");
}

// A picture painted whole and the same picture painted in pieces (the boxes a window asks to
// repaint) are the same pixels, also where a line lies a hair before a piece's edge: the box a
// tooltip keeps over a survey point drew its top edge on neither side of such a seam.
TEST(ThinLineRaster, PiecesOfThePictureMeetWithoutSeams) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> whole(-20, 140);
  std::uniform_real_distribution<double> hair(-1e-9, 1e-9), any(-20, 140);
  std::uniform_int_distribution<int> cut(1, 99), kind(0, 3);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    // Vertices on, a hair before or a hair after whole pixels, some anywhere.
    std::vector<QPointF> pts;
    for (int i = 0; i < 5; ++i) {
      auto coordinate = [&] { return kind(rng) == 0 ? any(rng) : whole(rng) + hair(rng); };
      const double x = coordinate(), y = coordinate();
      pts.emplace_back(x, y);
      if (kind(rng) == 0) pts.emplace_back(x + any(rng) / 4, y);  // a level edge
    }
    const std::vector<double> dashes =
        kind(rng) == 0 ? std::vector<double>{3, 2} : std::vector<double>{};
    QImage once(120, 100, QImage::Format_RGB32), pieces(120, 100, QImage::Format_RGB32);
    once.fill(Qt::white);
    pieces.fill(Qt::white);
    ThinLineRaster(once).drawPolyline(pts.data(), static_cast<int>(pts.size()), qRgb(0, 0, 0),
                                      dashes);
    const int x = cut(rng) + 10, y = cut(rng);
    ThinLineRaster raster(pieces);
    for (const QRect& piece :
         {QRect(0, 0, x, y), QRect(x, 0, 120 - x, y), QRect(0, y, 120, 100 - y)}) {
      raster.setClip(piece);
      raster.drawPolyline(pts.data(), static_cast<int>(pts.size()), qRgb(0, 0, 0), dashes);
    }
    EXPECT_EQ(once, pieces);
  }
}

}  // namespace
}  // namespace calvian::render
