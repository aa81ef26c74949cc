#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace calvian::render {

using Rgbf = std::array<float, 3>;  // 0..255

// A software z-buffer for the 3-D content of one axes: triangles with colours interpolated
// between their corners (Gouraud) and lines that win over the faces they lie on (a depth bias),
// each pixel keeping what is nearest to the eye. Primitives are recorded first, in drawing order,
// and rasterised by render() in horizontal bands, one thread per band; every pixel sees the same
// primitives in the same order whatever the number of threads, so the image is the same too.
// Painted into its own transparent image, which is then laid over the axes.
//
// In perspective the raster clips at a near plane: what lies closer to the eye than `near`
// (behind the camera included) is cut away, so a camera inside the model draws no wrapped
// triangles. For that, points carry their camera coordinates: device offsets from the centre
// before the division by depth / distance.
class DepthRaster {
 public:
  struct Point {
    double x = 0, y = 0;   // device point
    double depth = 0;      // distance along the line of sight (larger is farther)
    float ex = 0, ey = 0;  // camera coordinates (perspective only)
  };
  struct Vertex {
    QPointF at;
    double depth = 0;
    Rgbf rgb{};
    float ex = 0, ey = 0;
  };
  struct Perspective {
    double centreX = 0, centreY = 0;  // device point of the line of sight
    double distance = 1;              // depth at which camera coordinates are device offsets
    double near = 0;
  };

  explicit DepthRaster(const QRect& area);
  ~DepthRaster();
  DepthRaster(const DepthRaster&) = delete;
  DepthRaster& operator=(const DepthRaster&) = delete;

  void setPerspective(const Perspective& p);

  // One triangle or line, copied.
  void fillTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // A line `width` pixels wide, drawn where it is no farther than `bias` behind what is there;
  // `dashes` (pixel lengths, empty for solid) run on from `along`, which is advanced.
  void drawLine(const Vertex& a, const Vertex& b, double width, double bias,
                const std::vector<double>& dashes, double& along);

  // Many triangles or lines over shared points, by reference: the arrays must live until
  // render(). Triangles take three indices each, lines two; colours are given per point or per
  // primitive.
  void addTriangles(const Point* points, const Rgbf* rgb, bool rgbPerTriangle,
                    const std::uint32_t* index, std::size_t triangles);
  void addLines(const Point* points, const Rgbf* rgb, bool rgbPerLine, const std::uint32_t* index,
                std::size_t lines, double width, double bias);

  // Rasterises everything recorded.
  void render();

  bool isEmpty() const { return empty_; }
  const QRect& area() const { return area_; }
  const QImage& image() const { return image_; }
  // The depth kept at a device pixel after render(); infinity where nothing was drawn.
  float depthAt(int x, int y) const;

 private:
  struct Batch;
  struct Band;
  QRect area_;
  std::vector<float> depth_;
  QImage image_;
  std::uint32_t* pixels_ = nullptr;  // the image's pixels while rendering
  std::size_t stride_ = 0;           // pixels per image row
  bool empty_ = true;
  bool rendered_ = false;
  bool perspective_ = false;
  Perspective camera_;
  std::vector<Batch> batches_;
  // Storage of the primitives given one by one.
  std::vector<Point> ownPoints_;
  std::vector<Rgbf> ownRgb_;
  std::vector<std::uint32_t> ownIndex_;
  std::vector<double> ownAlong_;
  std::vector<std::vector<std::uint32_t>> bins_;  // per batch, chunk and band

  Batch& ownBatch(int kind, double width, double bias, const std::vector<double>& dashes);
  std::uint32_t ownPoint(const Vertex& v);
  std::pair<double, double> rowsOf(const Batch& b, const Point* pts, const std::uint32_t* index,
                                   std::size_t from, std::size_t to) const;
  void drawPrimitive(Band& band, const Batch& b, const Point* pts, const Rgbf* rgb,
                     const std::uint32_t* index, std::size_t n);
  void binBatches(int bands, int bandRows);
  void renderBand(int index, int bands, int top, int bottom, bool& drawn);
};

}  // namespace calvian::render
