#pragma once

#include <QColor>
#include <QRgb>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/render/axes_frame.h"
#include "platform/render/depth_raster.h"
#include "platform/render/scene_lighting.h"

namespace calvian::render {

class ColorMapping;
struct DepthPass;

// The data of a surface grid as the 3-D view needs it, copied once from the object.
struct SurfaceGrid {
  int rows = 0, cols = 0;
  std::vector<double> x, y;  // per column and per row, or per node (column-major)
  std::vector<double> z;     // per node
  std::vector<double> c;     // colour data: per node, or three planes of truecolour
  bool truecolor = false, scaled = true;
  bool xPerNode = false, yPerNode = false;

  std::size_t nodes() const { return static_cast<std::size_t>(rows) * cols; }
  double xAt(int r, int c) const { return xPerNode ? x[r + c * std::size_t(rows)] : x[c]; }
  double yAt(int r, int c) const { return yPerNode ? y[r + c * std::size_t(rows)] : y[r]; }
  bool finiteAt(std::size_t i) const;
};

// How a surface colours its faces or edges: a fixed colour, by colour data per cell ("flat") or
// per node ("interp"), or not at all.
struct SurfaceColoring {
  enum Source { None, Fixed, Flat, Interp } source = None;
  QColor fixed;

  bool operator==(const SurfaceColoring&) const = default;
};

// The 3-D drawing of one surface, keeping between frames what the camera does not change: the
// node colours after colour mapping (made again when the colour map or limits change), the
// triangles and edges to draw, and the normals (made again when the data aspect ratio changes).
// A frame maps the nodes, shades them when lit (each only when the projection or the lighting
// differ from the last frame's), and hands triangles and edges to the raster.
// Drawn with other colourings or mesh style, the scene makes its colours and triangles again.
class SurfaceScene {
 public:
  void draw(DepthPass& pass, const SurfaceGrid& grid, const SurfaceColoring& faces,
            const SurfaceColoring& edges, const std::string& faceLighting,
            const std::string& meshStyle, const Material& material, double lineWidth);

 private:
  // Keys of what is kept.
  std::vector<QRgb> colormap_;
  std::array<double, 2> limits_{NAN, NAN};
  bool coloursMade_ = false;
  SurfaceColoring madeFaces_, madeEdges_;
  std::string madeMeshStyle_;
  hg::Point3 aspect_{NAN, NAN, NAN};
  bool lightingPerCell_ = false;

  // Face colours per node (per-node source) or per triangle (per-cell source or flat lighting),
  // triangles as node indices, edges as node pairs with a colour per node or per edge.
  std::vector<Rgbf> faceRgb_;
  bool facePerTriangle_ = false;
  std::vector<std::uint32_t> triangles_;
  std::vector<std::uint32_t> triangleCell_;  // the cell of each triangle
  std::vector<Rgbf> edgeRgb_;
  bool edgePerLine_ = false;
  std::vector<std::uint32_t> edges_;
  std::vector<std::array<float, 3>> normals_;  // per node (smooth) or per cell (flat), unit

  // Made for a frame, and again only when the projection or the lighting change.
  std::vector<DepthRaster::Point> points_;
  std::optional<Projector> projected_;
  std::vector<Rgbf> shaded_;
  std::optional<SceneLighting> shadedLighting_;
  Material shadedMaterial_;

  void makeColours(const SurfaceGrid& grid, const SurfaceColoring& faces,
                   const SurfaceColoring& edges, const std::string& meshStyle, bool perCell,
                   const ColorMapping* colors);
  void makeNormals(const SurfaceGrid& grid, const hg::Point3& aspect, bool perCell);
  void project(const DepthPass& pass, const SurfaceGrid& grid);
  void shade(const DepthPass& pass, const SurfaceGrid& grid, const Material& material,
             bool perCell);
};

}  // namespace calvian::render
