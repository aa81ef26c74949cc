#include "calc/volume_integral.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/convex_clip.h"
#include "calc/triangle_rule.h"
#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

namespace {

constexpr std::size_t kChunk = 512;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The pieces of R in one mesh triangle.
struct ClippedTriangle {
  int triangle;
  std::vector<Ring> pieces;
};

// Integration points of one chunk of mesh triangles.
struct ChunkPoints {
  std::vector<double> x, y, weight;
  double cutArea = 0;
};

Triangle corners(const IntegrationMesh& mesh, const std::array<int, 3>& t) {
  return {mesh.x[t[0]], mesh.y[t[0]], mesh.x[t[1]], mesh.y[t[1]], mesh.x[t[2]], mesh.y[t[2]]};
}

// The value at (x, y) of the linear function that takes d[k] at corner k of the triangle.
double linearAt(const Triangle& t, const std::array<double, 3>& d, double x, double y) {
  const double twice = (t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1]);
  const double l1 = ((x - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (y - t[1])) / twice;
  const double l2 = ((t[2] - t[0]) * (y - t[1]) - (x - t[0]) * (t[3] - t[1])) / twice;
  return d[0] + l1 * (d[1] - d[0]) + l2 * (d[2] - d[0]);
}

// Adds the rule's points of the fan triangles of a convex polygon; returns its area.
double addRulePoints(const Ring& part, const TriangleRule& rule, ChunkPoints& out) {
  double total = 0;
  for (std::size_t k = 1; k + 1 < part.size(); ++k) {
    const double ax = part.x[0], ay = part.y[0];
    const double bx = part.x[k], by = part.y[k], cx = part.x[k + 1], cy = part.y[k + 1];
    const double area = 0.5 * ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay));
    if (!(area > 0)) continue;
    total += area;
    for (const TrianglePoint& p : rule.points) {
      const auto& l = p.barycentric;
      out.x.push_back(l[0] * ax + l[1] * bx + l[2] * cx);
      out.y.push_back(l[0] * ay + l[1] * by + l[2] * cy);
      out.weight.push_back(p.weight * area);
    }
  }
  return total;
}

// d at the corners of the mesh triangles that meet R, NaN at the other vertices.
std::vector<double> cornerDifferences(const IntegrationMesh& mesh,
                                      const std::vector<std::vector<ClippedTriangle>>& clipped,
                                      const HeightDifference& difference) {
  std::vector<char> used(mesh.x.size(), 0);
  for (const auto& chunk : clipped)
    for (const ClippedTriangle& ct : chunk)
      for (int v : mesh.triangles[std::size_t(ct.triangle)]) used[std::size_t(v)] = 1;
  std::vector<double> vx, vy;
  for (std::size_t v = 0; v < used.size(); ++v)
    if (used[v]) {
      vx.push_back(mesh.x[v]);
      vy.push_back(mesh.y[v]);
    }
  const std::vector<double> vd = difference(vx, vy);
  std::vector<double> corner(mesh.x.size(), kNaN);
  for (std::size_t v = 0, k = 0; v < used.size(); ++v)
    if (used[v]) corner[v] = vd[k++];
  return corner;
}

}  // namespace

VolumeIntegral integrateVolume(const IntegrationRegion& region, const IntegrationMesh& mesh,
                               const HeightDifference& difference, int degree,
                               const num::Progress& progress) {
  const TriangleRule& rule = triangleRule(degree);
  const std::size_t count = mesh.triangles.size();
  const std::size_t chunks = (count + kChunk - 1) / kChunk;

  // Clip every mesh triangle to R. Each chunk fills lists of its own and hands them over once,
  // here and below: the lists' headers of neighbouring chunks share cache lines.
  std::vector<std::vector<ClippedTriangle>> clipped(chunks);
  num::parallelFor(chunks, [&](std::size_t c) {
    std::vector<ClippedTriangle> kept;
    for (std::size_t t = c * kChunk; t < std::min(count, (c + 1) * kChunk); ++t) {
      ClippedTriangle ct{int(t), {}};
      region.clipTriangle(corners(mesh, mesh.triangles[t]), ct.pieces);
      if (!ct.pieces.empty()) kept.push_back(std::move(ct));
    }
    clipped[c] = std::move(kept);
  });
  if (progress) progress(0.2);

  VolumeIntegral result;
  result.vertexDifference = cornerDifferences(mesh, clipped, difference);
  if (progress) progress(0.3);

  // Split each piece at the zero line of the triangle's linear d and place the rule's points.
  std::vector<ChunkPoints> points(chunks);
  num::parallelFor(chunks, [&](std::size_t c) {
    ChunkPoints own;
    for (const ClippedTriangle& ct : clipped[c]) {
      const auto& v = mesh.triangles[std::size_t(ct.triangle)];
      const Triangle t = corners(mesh, v);
      const std::array<double, 3> d{result.vertexDifference[std::size_t(v[0])],
                                    result.vertexDifference[std::size_t(v[1])],
                                    result.vertexDifference[std::size_t(v[2])]};
      const bool split = std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2]);
      for (const Ring& piece : ct.pieces) {
        if (!split) {
          addRulePoints(piece, rule, own);
          continue;
        }
        std::vector<double> values(piece.size());
        for (std::size_t k = 0; k < piece.size(); ++k)
          values[k] = linearAt(t, d, piece.x[k], piece.y[k]);
        const ZeroSplit parts = splitAtZero(piece, values);
        own.cutArea += addRulePoints(parts.positive, rule, own);
        addRulePoints(parts.negative, rule, own);
      }
    }
    points[c] = std::move(own);
  });

  for (const ChunkPoints& p : points) {
    result.x.insert(result.x.end(), p.x.begin(), p.x.end());
    result.y.insert(result.y.end(), p.y.begin(), p.y.end());
    result.weight.insert(result.weight.end(), p.weight.begin(), p.weight.end());
    result.cutArea += p.cutArea;
  }
  if (progress) progress(0.5);

  const std::vector<double> dq = difference(result.x, result.y);
  for (std::size_t k = 0; k < dq.size(); ++k) {
    result.volume += result.weight[k] * dq[k];
    result.cut += result.weight[k] * std::max(dq[k], 0.0);
    result.area += result.weight[k];
  }
  if (progress) progress(1.0);
  return result;
}

}  // namespace calvian::calc
