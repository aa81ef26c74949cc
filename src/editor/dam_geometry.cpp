/*
 * Works out the wall's shape in numbers, with no drawing. damBody must run first, since the plane,
 * band and region steps take its frame and sides as input. Those steps prepare the volume
 * calculation; the blocks that come back are unpacked by blocksOf, and crestHull picks out their
 * vertices at crest height. Points that enclose no area give nullopt, whereas a malformed block
 * matrix throws.
 */
#include "editor/dam_geometry.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/dam_vertical_face.h"
#include "platform/numeric/convhull.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

// The corners of one face rectangle in the axis frame: the crest edge at x = sign d/2, the far
// edge one crest width further out, the height changing by dZ over that width.
void buildSide(DamSide& side, const DamBody& b, double sign, double d, double cota, double angulo) {
  // A width of 10 and an angle of -45 put the crest edge 5 and the far edge 15 from the axis, the
  // far one 10 lower. At -90 the tangent is huge but finite, so rectZ is meaningless and callers
  // test vertical() before fitting a plane.
  const double dZ = d * std::tan(angulo * std::numbers::pi / 180);
  const double xe = sign * d / 2, xf = sign * 3 * d / 2;
  const std::vector<double> lx{xe, xe, xf, xf, xe}, ly{b.y1, b.y2, b.y2, b.y1, b.y1};
  const XYData rect = antirototrasladar(b.frame.centro, -b.frame.fi, lx, ly);
  const XYData edge = antirototrasladar(b.frame.centro, -b.frame.fi, std::vector<double>{xe, xe},
                                        std::vector<double>{b.y1, b.y2});
  for (int i = 0; i < 5; ++i) {
    side.rectX[i] = rect.x[i];
    side.rectY[i] = rect.y[i];
  }
  side.rectZ = {cota, cota, cota + dZ, cota + dZ, cota};
  side.edgeX = {edge.x[0], edge.x[1]};
  side.edgeY = {edge.y[0], edge.y[1]};
  side.angulo = angulo;
}

std::optional<XYData> hullRing(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() < 3) return std::nullopt;
  const num::ConvexHull hull = num::convhull(x, y);
  if (hull.shape != num::HullShape::Polygon) return std::nullopt;
  XYData ring;
  for (int i : hull.ring) {
    ring.x.push_back(x[i]);
    ring.y.push_back(y[i]);
  }
  return ring;
}

}  // namespace

DamBody damBody(std::span<const double> axisX, std::span<const double> axisY, const DamValues& v) {
  DamBody b;
  // The axis needs at least two vertices; later ones are ignored. The frame, y1 and y2 must be set
  // before buildSide, which reads them from b.
  b.frame = centroAngulo(axisX.first(2), axisY.first(2));
  const XYData local = rototrasladar(b.frame.centro, b.frame.fi, axisX.first(2), axisY.first(2));
  b.y1 = local.y[0];
  b.y2 = local.y[1];
  buildSide(b.right, b, 1, v.distancia, v.cota, v.angulo1);
  buildSide(b.left, b, -1, v.distancia, v.cota, v.angulo2);
  return b;
}

FacePlane facePlane(const DamSide& side) {
  FacePlane p;
  p.x0 = side.rectX[0];
  p.y0 = side.rectY[0];
  Eigen::Matrix<double, 5, 3> A;
  Eigen::Matrix<double, 5, 1> z;
  for (int i = 0; i < 5; ++i) {
    A(i, 0) = side.rectX[i] - p.x0;
    A(i, 1) = side.rectY[i] - p.y0;
    A(i, 2) = 1;
    z(i) = side.rectZ[i];
  }
  // The fifth corner repeats the first, which does not tilt the fit because the corners already
  // lie in one plane.
  const Eigen::Vector3d c = A.completeOrthogonalDecomposition().solve(z);
  p.c1 = c(0);
  p.c2 = c(1);
  p.z0 = c(2);
  return p;
}

std::vector<std::size_t> bandPoints(const XYData& local, double d, double y1, double y2,
                                    bool right) {
  // The ends may come in either order: with y1 = 50, y2 = -50 and d = 10 the band runs between -70
  // and 70.
  const double m = std::min(y1, y2) - 2 * d, M = std::max(y1, y2) + 2 * d;
  std::vector<std::size_t> band;
  for (std::size_t i = 0; i < local.size(); ++i) {
    const double x = local.x[i], y = local.y[i];
    if (!(m < y && y < M)) continue;
    // A width of 10 takes x from 5 to just under 50 on the right; a width of 0 leaves both bands
    // empty.
    const bool inside = right ? (d / 2 <= x && x < 5 * d) : (-5 * d < x && x <= -d / 2);
    if (inside) band.push_back(i);
  }
  return band;
}

std::optional<XYData> faceRegion(std::span<const double> xcn, std::span<const double> ycn,
                                 const std::vector<std::size_t>& band, const DamSide& side) {
  if (band.empty()) return std::nullopt;
  std::vector<double> x, y;
  for (std::size_t i : band) {
    x.push_back(xcn[i]);
    y.push_back(ycn[i]);
  }
  // The edge ends stretch the region to the crest even where the nearest data points lie further
  // out.
  for (int k = 0; k < 2; ++k) {
    x.push_back(side.edgeX[k]);
    y.push_back(side.edgeY[k]);
  }
  return hullRing(x, y);
}

std::vector<DamBlock> blocksOf(const val::Value& cs) {
  std::vector<DamBlock> blocks;
  if (cs.isEmpty()) return blocks;
  if (cs.rows() != 3) throw Error("cut-area blocks must have 3 rows");
  const std::size_t cols = cs.cols();
  for (std::size_t head = 0; head < cols;) {
    const double n = cs.number(1, head);
    // The negated comparison also rejects NaN, and the sum is done in double so that a huge count
    // cannot wrap.
    if (!(n >= 1) || n != std::floor(n) || head + 1 + n > double(cols))
      throw Error("a cut-area block header gives a vertex count that does not fit");
    DamBlock b;
    for (std::size_t c = head + 1; c <= head + std::size_t(n); ++c) {
      b.x.push_back(cs.number(0, c));
      b.y.push_back(cs.number(1, c));
      b.z.push_back(cs.number(2, c));
    }
    blocks.push_back(std::move(b));
    // With 9 columns and a first count of 4, the next header is column 5 and can announce at most
    // 3 vertices.
    head += std::size_t(n) + 1;
  }
  return blocks;
}

val::Value blocksValue(const std::vector<DamBlock>& blocks) {
  std::vector<double> data;
  for (const DamBlock& b : blocks) {
    // Written column after column, as blocksOf reads them: a triangle takes 4 columns, 12 numbers.
    data.insert(data.end(), {0.0, double(b.x.size()), 0.0});
    for (std::size_t i = 0; i < b.x.size(); ++i) data.insert(data.end(), {b.x[i], b.y[i], b.z[i]});
  }
  if (data.empty()) return val::Value();
  const std::size_t cols = data.size() / 3;
  return val::Value::matrix(3, cols, std::move(data));
}

double crestHeightTolerance(const DamBody& b, double cota, std::span<const double> x,
                            std::span<const double> y) {
  double reach = 0;
  // Infinite coordinates are skipped, as they would make the tolerance useless.
  for (std::span<const double> v : {x, y})
    for (double c : v)
      if (std::isfinite(c)) reach = std::max(reach, std::fabs(c));
  double slope = 0;
  for (const DamSide* side : {&b.right, &b.left}) {
    for (int k = 0; k < 2; ++k)
      reach = std::max({reach, std::fabs(side->edgeX[k]), std::fabs(side->edgeY[k])});
    if (side->vertical()) continue;
    const FacePlane p = facePlane(*side);
    // Shifting both coordinates by e changes the height by at most e times this sum.
    slope = std::max(slope, std::fabs(p.c1) + std::fabs(p.c2));
  }
  // At cota 100, slope 1 and reach 1000000 the first term below is about 1.4e-8.
  constexpr double kUnits = 64 * 0x1p-52;
  // Never below the offset of the two points a vertical face gives a crossing of the crest.
  return std::max(kUnits * (std::fabs(cota) + slope * reach), 10 * crestCrossingOffset(cota));
}

bool atCrestHeight(double z, double cota, double tolerance) {
  return std::fabs(z - cota) <= tolerance;
}

std::optional<XYData> crestHull(const std::vector<DamBlock>& blocks, double cota,
                                double tolerance) {
  std::vector<double> x, y;
  // A vertex that occurs in several blocks does no harm, since repeated points leave a hull
  // unchanged.
  for (const DamBlock& b : blocks)
    for (std::size_t i = 0; i < b.z.size(); ++i)
      if (atCrestHeight(b.z[i], cota, tolerance) && std::isfinite(b.x[i]) &&
          std::isfinite(b.y[i])) {
        x.push_back(b.x[i]);
        y.push_back(b.y[i]);
      }
  return hullRing(x, y);
}

}  // namespace calvian::editor
