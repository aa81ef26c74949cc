#include <QRect>
#include <cmath>
#include <limits>

#include "platform/render/axes_frame.h"
#include "render_fixture.h"

// Axes placed far outside any window: their device rectangles stay within reach of integer
// pixels, and the axes beside them are painted as usual.
namespace calvian::render {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kReach = 1 << 22;

bool withinReach(const QRect& r) {
  for (int v : {r.left(), r.top(), r.right(), r.bottom()})
    if (v < -kReach || v > kReach) return false;
  return true;
}

using AxesReach = RenderTest;

TEST_F(AxesReach, FarAxesKeepTheirPixelsWithinReachAndTheOthersArePainted) {
  hg::create(hg::Type::Line, ax,
             {{"XData", row({2.5, 27.5})}, {"YData", row({5, 5})}, {"Color", row({1, 0, 0})}});
  const struct {
    const char* what;
    val::Value position;
  } far[] = {
      {"y 7.2e16, width 2.8e14", row({0.05, 7.2e16, 2.8e14, 0.5})},
      {"x -1e300, height 1e300", row({-1e300, 0.1, 0.5, 1e300})},
  };
  for (const auto& f : far) {
    SCOPED_TRACE(f.what);
    const hg::Handle faraway = hg::create(hg::Type::Axes, fig, {{"Position", f.position}});
    hg::create(hg::Type::Line, faraway, {{"XData", row({0, 1})}, {"YData", row({0, 1})}});
    const AxesFrame frame(faraway, 300);
    EXPECT_TRUE(withinReach(frame.plotClip()));
    EXPECT_TRUE(std::isfinite(frame.plotRect().top()) && std::isfinite(frame.plotRect().height()));
    // The line of the axes in the window is drawn across them, at y = 5.
    const QRect line = inkBox(renderFigure(fig), kRed);
    EXPECT_NEAR(line.top(), at(0, 5).y(), 1);
    EXPECT_NEAR(line.left(), at(2.5, 5).x(), 1);
    EXPECT_NEAR(line.right(), at(27.5, 5).x(), 1);
    hg::deleteObject(faraway);
  }
  // A rectangle without a place touches the window's corner, not an arbitrary integer.
  EXPECT_EQ(touchedPixels(QRectF(QPointF(kNaN, kNaN), QPointF(kNaN, kNaN))), QRect(0, 0, 1, 1));
}

}  // namespace
}  // namespace calvian::render
