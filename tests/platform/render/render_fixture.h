#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <initializer_list>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/render/figure_painter.h"

namespace calvian::render {

// Fonts need a GUI application; tests run it headless.
inline void ensureGuiApp() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "calvian_render_tests";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

inline val::Value row(std::initializer_list<double> xs) {
  return val::Value::row(xs);
}

// A fresh model with a 400 x 300 white window and axes of 300 x 200 pixels at (50, 50)
// showing [0 30] x [0 10] on a white background: data (x, y) is device pixel
// (50 + 10 x, 250 - 20 y). One point is one pixel.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    ensureGuiApp();
    hg::set(hg::kRoot, "ScreenPixelsPerInch", 72.0);
  }

  static hg::Handle newFigure() {
    return hg::create(
        hg::Type::Figure, hg::kRoot,
        {{"Visible", "off"}, {"Position", row({0, 0, 400, 300})}, {"Color", row({1, 1, 1})}});
  }
  static hg::Handle newAxes(hg::Handle figure) {
    return hg::create(hg::Type::Axes, figure,
                      {{"Units", "pixels"},
                       {"Position", row({50, 50, 300, 200})},
                       {"XLim", row({0, 30})},
                       {"YLim", row({0, 10})}});
  }
  // The window and axes made anew, as in a world of a test's own.
  void makeWindow() {
    hg::set(hg::kRoot, "ScreenPixelsPerInch", 72.0);
    fig = newFigure();
    ax = newAxes(fig);
  }

  hg::ScopedWorld world_;
  // Told of every point written, as a drawing is: the point groups a test makes with it read
  // their members where their stores' tables hold them.
  struct Watch : hg::PointWatch {
    std::vector<hg::Handle> told;
    void pointMoving(hg::Handle h) override { told.push_back(h); }
  } watch;
  hg::Handle fig = newFigure();
  hg::Handle ax = newAxes(fig);

  static QPoint at(double x, double y) {
    return QPoint(static_cast<int>(50 + 10 * x), static_cast<int>(250 - 20 * y));
  }
  static QRgb rgb(const QImage& img, QPoint p) { return img.pixel(p) & 0xFFFFFF; }
  static int count(const QImage& img, const QRect& r, QRgb color) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (img.rect().contains(x, y) && rgb(img, {x, y}) == (color & 0xFFFFFF)) ++n;
    return n;
  }
  // The bounding rectangle of the pixels of one colour.
  static QRect inkBox(const QImage& img, QRgb color) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (rgb(img, {x, y}) == (color & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    return box;
  }
};

inline constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                      kBlack = 0x000000, kMagenta = 0xFF00FF;

// A renderer kept between frames repaints only what changed and still gives the picture a fresh
// renderer gives.
class CachedRenderTest : public RenderTest {
 protected:
  CachedRenderTest() {
    renderer.setRepaintRequest([this](const QRect& r) { requested.push_back(r); });
  }
  ~CachedRenderTest() override { renderer.setRepaintRequest({}); }

  QRect requestedBox() const {
    QRect box;
    for (const QRect& r : requested) box |= r;
    return box;
  }
  void expectSameAsFresh() {
    const QImage cached = renderer.render();
    const QImage fresh = renderFigure(fig);
    ASSERT_EQ(cached.size(), fresh.size());
    int differing = 0;
    QRect where;
    for (int y = 0; y < cached.height(); ++y)
      for (int x = 0; x < cached.width(); ++x)
        if (cached.pixel(x, y) != fresh.pixel(x, y)) {
          ++differing;
          where |= QRect(x, y, 1, 1);
        }
    EXPECT_EQ(differing, 0) << where.x() << "," << where.y() << " " << where.width() << "x"
                            << where.height();
  }

  FigureRenderer renderer{fig};
  std::vector<QRect> requested;
};

}  // namespace calvian::render
