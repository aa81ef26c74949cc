#pragma once

#include <array>

#include "platform/graphics/handle.h"

namespace calvian::hg {

struct Object;

// A rectangle in pixels: left, bottom (from the bottom-left corner of the figure or screen),
// width, height.
struct PixelRect {
  double x = 0, y = 0, w = 0, h = 0;
  bool contains(double px, double py) const {
    return px >= x && px <= x + w && py >= y && py <= y + h;
  }
};

using Point3 = std::array<double, 3>;

// The geometry of an axes as it is drawn, computed from its properties at construction: the
// limits (set or automatic), the position box and plot box in figure pixels, and the mapping
// between data and pixels. In a 2-D view (View [0 90]) the data box fills the position box,
// unless DataAspectRatio, PlotBoxAspectRatio or CameraViewAngle were set, in which case the
// box keeps its proportions and shrinks to fit, centred. Other views use the camera properties
// (set or automatic) with an orthographic or perspective projection. Reversed axis directions
// are honoured. The renderer and hit testing use the same mapping.
//
// The automatic camera looks at the centre of the data box from the View direction. Its view
// angle fits the box as projected; once both aspect ratios are frozen it holds the box's
// bounding sphere instead, so that a turning camera keeps the model's size on the screen. With
// both aspect ratios and the view angle automatic, the box stretches to fill the position box
// (WarpToFill). An automatic value read and set back gives the same mapping to the bit. A camera
// set at its target, or holding a non-finite value, is drawn with the automatic one.
//
// In a flat view (2-D, orthographic, no data aspect ratio set) the Z limits move nothing on the
// screen; such a view asks for them the first time they are needed (limits(2), a depth, the line
// of sight, the camera). Automatic limits out of date are found for all three axes in one walk
// over the children.
class AxesView {
 public:
  explicit AxesView(Handle axes);

  // 0 x, 1 y, 2 z
  const std::array<double, 2>& limits(int dim) const {
    if (dim == 2 && !zKnown_) resolveZ();
    return lim_[dim];
  }
  PixelRect positionBox() const { return position_; }
  // The drawn data box: its bounding rectangle in figure pixels.
  PixelRect plotBox() const { return plotBox_; }
  bool is2D() const { return is2D_; }

  // Figure pixels of a data point (x, y) and its depth along the line of sight.
  Point3 toPixel(double x, double y, double z = 0) const;
  // Figure pixels of a data point without its depth (the first two of toPixel).
  std::array<double, 2> toPixelXY(double x, double y, double z = 0) const;
  // Pixels per data unit along x and y (magnitudes) when the screen's x follows the data's x
  // alone and its y the data's y alone (a flat, orthographic, unturned view); {0, 0} otherwise.
  std::array<double, 2> axisScales() const;
  // The data point under a pixel in a 2-D view (z ignored).
  std::array<double, 2> toData(double px, double py) const;
  // The points where the line of sight through a pixel enters and leaves the data box, as the
  // two rows of the axes' CurrentPoint [front; back].
  std::array<Point3, 2> lineOfSight(double px, double py) const;

  // The camera, in data units, and the derived aspect ratios (the values the automatic modes
  // give).
  Point3 cameraPosition() const;
  Point3 cameraTarget() const;
  Point3 cameraUpVector() const { return up_; }
  double cameraViewAngle() const { return viewAngle_; }
  Point3 dataAspectRatio() const;
  Point3 plotBoxAspectRatio() const { return box_; }
  // On while the data aspect ratio, the plot box aspect ratio and the view angle are all
  // automatic: the data box then stretches to fill the position box.
  bool warpToFill() const { return warpToFill_; }
  // Azimuth and elevation of the camera position seen from the target, in degrees.
  std::array<double, 2> viewAngles() const;

  // Box units: the data box scaled to its drawn proportions, largest side 1, with reversed
  // axes flipped; rotations there are rotations of the drawing.
  Point3 toBoxUnits(const Point3& data) const {
    resolveZ();
    return toBox(data);
  }
  Point3 fromBoxUnits(const Point3& box) const {
    resolveZ();
    return fromBox(box);
  }
  // Up vectors between data and box units (a reversed axis keeps their sign).
  Point3 upToBox(const Point3& dataDirection) const;
  Point3 upFromBox(const Point3& boxDirection) const;
  // The screen's right and up directions in box units, and pixels per box unit along them at
  // the target.
  Point3 screenRight() const { return right_; }
  Point3 screenUp() const { return upOrtho_; }
  std::array<double, 2> pixelsPerBoxUnit() const { return {scaleX_, scaleY_}; }
  bool perspective() const { return perspective_; }

  // The whole mapping as numbers, for mapping many points at once: box = data * boxScale +
  // boxOffset; then, relative to the target, screen x and y along right and up (times the
  // scales, divided by depth / distance in perspective) from the centre, and depth along
  // forward from the eye.
  struct Projection {
    Point3 boxScale, boxOffset;
    Point3 eye, target, right, up, forward;
    double distance, scaleX, scaleY, centreX, centreY;
    bool perspective;
  };
  Projection projection() const;

 private:
  Handle axes_;
  // The Z limits of a flat view stay at [-1 1] until resolveZ() reads them.
  mutable std::array<std::array<double, 2>, 3> lim_{};
  mutable bool zKnown_ = true;
  std::array<bool, 3> reverse_{};
  Point3 box_{1, 1, 1};  // size of the data box in box units
  PixelRect position_, plotBox_;
  bool is2D_ = true;
  bool perspective_ = false;
  // Camera in box units.
  Point3 pos_{}, target_{}, up_{0, 1, 0};
  // The position and target in data units, as read (when the Z limits were known at set-up).
  Point3 posData_{}, targetData_{};
  bool cameraInData_ = false;
  bool warpToFill_ = true;
  Point3 right_{}, upOrtho_{}, forward_{};
  double viewAngle_ = 0, distance_ = 1;
  double scaleX_ = 1, scaleY_ = 1;  // pixels per box unit on the screen axes
  double centreX_ = 0, centreY_ = 0;

  void resolveZ() const;
  Point3 toBox(const Point3& data) const;
  Point3 fromBox(const Point3& box) const;
  std::array<double, 3> project(const Point3& box) const;  // screen units and depth
  void setUpCamera(const Object& axes);
  void fitToPosition(const Object& axes);
};

}  // namespace calvian::hg
