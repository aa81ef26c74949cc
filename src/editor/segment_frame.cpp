/*
 * Moves points between drawing coordinates and the local frame of a segment. centroAngulo yields
 * the origin and angle that both transforms take as arguments. The two transforms build the same
 * rotation matrix, so the way back has to pass the negated angle.
 */
#include "editor/segment_frame.h"

#include <cmath>

#include "editor/angl.h"
#include "platform/value/error.h"

namespace calvian::editor {

namespace {

void requireSameCount(std::span<const double> x, std::span<const double> y, const char* who) {
  if (x.size() != y.size())
    throw Error(std::string(who) + ": x and y must have the same number of elements");
}

}  // namespace

SegmentFrame centroAngulo(std::span<const double> xAB, std::span<const double> yAB) {
  if (xAB.size() < 2 || yAB.size() < 2) throw Error("centroAngulo: a segment needs two vertices");
  SegmentFrame frame;
  frame.centro = {xAB[0], yAB[0]};
  Eigen::RowVector2d direction(xAB[1] - xAB[0], yAB[1] - yAB[0]);
  // Example: A = (0, 0) and B = (-3, 0) give fi = pi/2, a quarter turn counter-clockwise from +Y.
  frame.fi = angl(Eigen::RowVector2d(0, 1), Eigen::RowVector2d(0, 0), direction, true)(0);
  return frame;
}

XYData rototrasladar(const std::array<double, 2>& centro, double fi, std::span<const double> x,
                     std::span<const double> y) {
  requireSameCount(x, y, "rototrasladar");
  const double c = std::cos(fi), s = std::sin(fi);
  XYData out;
  out.x.reserve(x.size());
  out.y.reserve(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double u = x[i] - centro[0], v = y[i] - centro[1];
    // With centro (0, 0) and fi = pi/2, c is 0 and s is 1, so (-3, 0) becomes (0, 3).
    out.x.push_back(c * u + s * v);
    out.y.push_back(-s * u + c * v);
  }
  return out;
}

XYData antirototrasladar(const std::array<double, 2>& centro, double fi, std::span<const double> xA,
                         std::span<const double> yA) {
  requireSameCount(xA, yA, "antirototrasladar");
  const double c = std::cos(fi), s = std::sin(fi);
  XYData out;
  out.x.reserve(xA.size());
  out.y.reserve(xA.size());
  for (std::size_t i = 0; i < xA.size(); ++i) {
    // The offset comes after the rotation, the reverse order of rototrasladar: with -pi/2, (0, 3)
    // returns to (-3, 0).
    out.x.push_back(c * xA[i] + s * yA[i] + centro[0]);
    out.y.push_back(-s * xA[i] + c * yA[i] + centro[1]);
  }
  return out;
}

}  // namespace calvian::editor
