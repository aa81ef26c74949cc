#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "editor/segment_frame.h"
#include "editor/xy_data.h"
#include "platform/value/value.h"

// The geometry of a dam wall from its axis and its four values: the crest edges, the face
// rectangles and planes, the bands of data points beside each face, the region where a face
// meets the terrain, and the crest hull. Plain values in, plain values out.
namespace calvian::editor {

struct DamValues {
  double distancia = 0;  // crest width
  double cota = 0;       // crest height
  double angulo1 = 0;    // slope of the right face (local x > 0), degrees
  double angulo2 = 0;    // slope of the left face
};

// An angle of exactly -90 degrees makes a vertical face.
inline bool isVerticalFace(double angulo) {
  return angulo == -90;
}

// One side of the dam in drawing coordinates: its crest edge (two ends in the axis direction)
// and its face rectangle (five corners, closed) with their heights.
struct DamSide {
  std::array<double, 2> edgeX{}, edgeY{};
  std::array<double, 5> rectX{}, rectY{}, rectZ{};
  double angulo = 0;
  bool vertical() const { return isVerticalFace(angulo); }
};

// The body: the axis frame, the local y of the axis ends, and both sides.
struct DamBody {
  SegmentFrame frame;
  double y1 = 0, y2 = 0;
  DamSide right, left;
};

// The body of a dam on the axis from vertex 1 to vertex 2 of (axisX, axisY).
DamBody damBody(std::span<const double> axisX, std::span<const double> axisY, const DamValues& v);

// The plane z = c[0] x + c[1] y + c[2] through a face's five corners, by least squares, written
// about the first corner so that heights near the face keep their digits:
// z = rectZ[0] + c[0] (x - rectX[0]) + c[1] (y - rectY[0]).
struct FacePlane {
  double c1 = 0, c2 = 0;
  double x0 = 0, y0 = 0, z0 = 0;
  double at(double x, double y) const { return z0 + c1 * (x - x0) + c2 * (y - y0); }
};
FacePlane facePlane(const DamSide& side);

// The data points beside a face (indices into the data), from their local coordinates in the
// axis frame: right band d/2 <= x < 5d, left band -5d < x <= -d/2, both m < y < M with
// m = min(y1, y2) - 2d and M = max(y1, y2) + 2d.
std::vector<std::size_t> bandPoints(const XYData& local, double d, double y1, double y2,
                                    bool right);

// The region where a face may meet the terrain: the convex hull (closed ring) of the band points
// and the side's crest edge ends; nullopt when they make no proper polygon.
std::optional<XYData> faceRegion(std::span<const double> xcn, std::span<const double> ycn,
                                 const std::vector<std::size_t>& band, const DamSide& side);

// Blocks of the cut-area layout: each a header column [0; n; 0] and n columns [x; y; z].
struct DamBlock {
  std::vector<double> x, y, z;
};
// The blocks of a 3-row matrix; a header whose count is not a whole number of columns that fit
// throws Error.
std::vector<DamBlock> blocksOf(const val::Value& cs);
val::Value blocksValue(const std::vector<DamBlock>& blocks);

// How far from the crest height the volume calculation may put the height of a vertex on a
// crest edge. It gives such a vertex the height there of a linear surface through the face
// plane's heights at the data points, at a point whose coordinates are rounded at the data's
// magnitude: the height is then off by a few units in the last place of the coordinates times
// the plane's slope, and of the height itself. So the tolerance is 64 units in the last place of
// |cota| + slope * (largest coordinate), the slope being the largest |c1| + |c2| of the sloped
// faces (and never below ten times the offset of a vertical face's crossing points): the same dam
// is found at survey coordinates and at the origin.
double crestHeightTolerance(const DamBody& b, double cota, std::span<const double> x,
                            std::span<const double> y);
// A block vertex at the crest height, within the tolerance.
bool atCrestHeight(double z, double cota, double tolerance);
// The crest: the convex hull (closed ring) of every block vertex at the crest height; nullopt
// when fewer than three distinct, non-collinear such vertices exist.
std::optional<XYData> crestHull(const std::vector<DamBlock>& blocks, double cota, double tolerance);

}  // namespace calvian::editor
