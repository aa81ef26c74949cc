/*
 * Plain vertex-list geometry for building or resizing a segment, with no drawing objects or stored
 * state: each function takes its input by value or const reference and returns a new result.
 * Restructuring first makes the picked segment the start of a list, and nearerEnd then chooses
 * which end is the origin. The far-end and offset functions place points in a frame along and
 * across the picked segment, using the pointer only for its side or angle. Lengths are measured in
 * plan, so heights affect only the grade and the end adjustment.
 */
#include "editor/segment_construction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calvian::editor {

LineVertices withHeights(LineVertices v) {
  v.z.resize(v.size(), 0.0);
  return v;
}

LineVertices reversed(LineVertices v) {
  v = withHeights(std::move(v));
  std::reverse(v.x.begin(), v.x.end());
  std::reverse(v.y.begin(), v.y.end());
  std::reverse(v.z.begin(), v.z.end());
  return v;
}

namespace {

// Both ends are inclusive, and v.z is indexed directly, so heights must already be filled.
LineVertices range(const LineVertices& v, std::size_t from, std::size_t to) {
  LineVertices out;
  for (std::size_t i = from; i <= to; ++i) {
    out.x.push_back(v.x[i]);
    out.y.push_back(v.y[i]);
    out.z.push_back(v.z[i]);
  }
  return out;
}

}  // namespace

Restructured restructureForSegment(const LineVertices& lists, int I) {
  const LineVertices v = withHeights(lists);
  const int n = static_cast<int>(v.size());
  Restructured r;
  if (I <= 1 || n < 3) {
    r.line = v;
    return r;
  }
  if (I == n - 1) {
    r.kind = Restructured::Kind::Reversed;
    r.line = reversed(v);
    return r;
  }
  r.kind = Restructured::Kind::Split;
  // Both parts keep the split vertex. With five vertices and I = 3, the line becomes vertices 4,
  // 3, 2, 1 and the piece 4, 5, so the picked segment leads the line as 4-3.
  r.line = reversed(range(v, 0, static_cast<std::size_t>(I)));
  r.piece = range(v, static_cast<std::size_t>(I), static_cast<std::size_t>(n - 1));
  return r;
}

// Squared plan distances are enough because they are only compared; height plays no part.
SegmentEnds nearerEnd(const Vertex& a, const Vertex& b, double px, double py) {
  const double da = (a[0] - px) * (a[0] - px) + (a[1] - py) * (a[1] - py);
  const double db = (b[0] - px) * (b[0] - px) + (b[1] - py) * (b[1] - py);
  if (da > db) return {b, a};
  return {a, b};
}

double planLength(const Vertex& a, const Vertex& b) {
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

double grade(const Vertex& a, const Vertex& b) {
  return (b[2] - a[2]) / planLength(a, b);
}

namespace {

// The unit vector from O towards U and the pointer's offset across it (positive to the right,
// the side of u turned a quarter turn clockwise).
struct Frame {
  double ux, uy, nx, ny;
};
Frame frameOf(const Vertex& O, const Vertex& U) {
  // The division needs O and U to differ in plan.
  const double L = planLength(O, U);
  const double ux = (U[0] - O[0]) / L, uy = (U[1] - O[1]) / L;
  return {ux, uy, uy, -ux};
}
double sign(double v) {
  return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

}  // namespace

double angleAtOrigin(const Vertex& O, const Vertex& U, std::array<double, 2> P) {
  const double ax = U[0] - O[0], ay = U[1] - O[1];
  const double bx = P[0] - O[0], by = P[1] - O[1];
  if (bx == 0 && by == 0) return std::nan("");
  // Taking the absolute cross product folds both sides together, giving 0 to 180 degrees; callers
  // recover the side from the frame.
  return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by) * 180 / std::numbers::pi;
}

std::optional<std::array<double, 2>> farEndStraightOrSquare(const Vertex& O, const Vertex& U,
                                                            std::array<double, 2> P,
                                                            double length) {
  const double alpha = angleAtOrigin(O, U, P);
  if (!std::isfinite(alpha) || alpha == 135) return std::nullopt;
  const Frame f = frameOf(O, U);
  if (alpha > 135) return std::array<double, 2>{O[0] - length * f.ux, O[1] - length * f.uy};
  const double side = sign((P[0] - O[0]) * f.nx + (P[1] - O[1]) * f.ny);
  return std::array<double, 2>{O[0] + length * side * f.nx, O[1] + length * side * f.ny};
}

std::array<double, 2> farEndAtAngle(const Vertex& O, const Vertex& U, std::array<double, 2> P,
                                    double length, double angle) {
  const Frame f = frameOf(O, U);
  const double side = sign((P[0] - O[0]) * f.nx + (P[1] - O[1]) * f.ny);
  const double alpha = angleAtOrigin(O, U, P);
  const double along = std::isfinite(alpha) ? sign(90 - alpha) : 0.0;
  // With O at the origin, U on the positive x axis, P = (1, 1), length 2 and 30 degrees, side is
  // -1 and along is 1, giving about (1.73, 1).
  const double a = side * std::sin(angle), b = along * std::cos(angle);
  return {O[0] + length * (a * f.nx + b * f.ux), O[1] + length * (a * f.ny + b * f.uy)};
}

std::array<Vertex, 2> offsetSegment(const Vertex& a, const Vertex& b, std::array<double, 2> side,
                                    double distance) {
  const Frame f = frameOf(a, b);
  const double s = sign((side[0] - a[0]) * f.nx + (side[1] - a[1]) * f.ny) * distance;
  return {Vertex{a[0] + s * f.nx, a[1] + s * f.ny, a[2]},
          Vertex{b[0] + s * f.nx, b[1] + s * f.ny, b[2]}};
}

Vertex adjustedEnd(const Vertex& U, const Vertex& O, double length) {
  // A ratio of plan lengths scales height too: U = (0, 0, 0), O = (3, 4, 10) and length 10 give t
  // = 2 and (6, 8, 20).
  const double t = length / planLength(U, O);
  return {U[0] - t * (U[0] - O[0]), U[1] - t * (U[1] - O[1]), U[2] - t * (U[2] - O[2])};
}

LineVertices withFirstVertex(LineVertices v, const Vertex& moved) {
  // Filling heights first guarantees z[0] exists, provided the line has a vertex.
  v = withHeights(std::move(v));
  v.x[0] = moved[0];
  v.y[0] = moved[1];
  v.z[0] = moved[2];
  return v;
}

}  // namespace calvian::editor
