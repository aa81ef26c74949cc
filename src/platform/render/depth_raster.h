#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <array>
#include <vector>

namespace calvian::render {

// A software z-buffer for the 3-D content of one axes: triangles with colours interpolated
// between their corners (Gouraud) and lines that win over the faces they lie on (a depth bias),
// each pixel keeping what is nearest to the eye. Painted into its own transparent image, which
// is then laid over the axes.
class DepthRaster {
 public:
  struct Vertex {
    QPointF at;                  // device point
    double depth = 0;            // distance along the line of sight (larger is farther)
    std::array<float, 3> rgb{};  // 0..255
  };

  explicit DepthRaster(const QRect& area);

  void fillTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // A line `width` pixels wide, drawn where it is no farther than `bias` behind what is there;
  // `dashes` (pixel lengths, empty for solid) run on from `along`, which is advanced.
  void drawLine(const Vertex& a, const Vertex& b, double width, double bias,
                const std::vector<double>& dashes, double& along);

  bool isEmpty() const { return empty_; }
  const QRect& area() const { return area_; }
  const QImage& image() const { return image_; }

 private:
  QRect area_;
  std::vector<float> depth_;
  QImage image_;
  bool empty_ = true;

  void plot(int x, int y, double depth, const std::array<float, 3>& rgb, double bias);
};

}  // namespace calvian::render
