/*
 * Interpolates heights from scattered points by a method chosen by name. Both public functions
 * first settle the query points with queryPoints(), then heights() validates the data, merges
 * duplicates and dispatches. The triangle methods and "nearest" give up with NaN and a warning
 * when the triangulation is degenerate, while the spline does not depend on a triangulation.
 * Interpolants work on flat column-major spans, and shaped() turns their results back into the
 * query's shape.
 */
#include "kriging/mygriddata.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kriging/griddata_duplicates.h"
#include "platform/numeric/biharmonic_interpolant.h"
#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/triangulation.h"
#include "platform/value/error.h"

namespace calvian::terrain {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A view without a copy: the vector or matrix must stay alive and keep its size while the span is
// in use.
std::span<const double> span(const Eigen::VectorXd& v) {
  return {v.data(), std::size_t(v.size())};
}
std::span<const double> span(const Eigen::MatrixXd& m) {
  return {m.data(), std::size_t(m.size())};
}

// The values must be in the column-major order in which span() lists the queries. The result is a
// copy, so a temporary vector may be passed.
Eigen::MatrixXd shaped(const std::vector<double>& values, const Eigen::MatrixXd& like) {
  return Eigen::Map<const Eigen::MatrixXd>(values.data(), like.rows(), like.cols());
}

Eigen::MatrixXd allNaN(const Eigen::MatrixXd& like) {
  return Eigen::MatrixXd::Constant(like.rows(), like.cols(), kNaN);
}

// The failure is printed and not thrown, so a caller can recognise it only by the NaN results.
void warnCannotTriangulate() {
  std::cout << "Warning: calvian:mygriddata:CannotTriangulateData cannot be triangulated.\n";
}

// The triangle-based methods share the triangulation and its failure.
template <class Interpolant>
Eigen::MatrixXd onTriangles(const GriddataPoints& p, const Eigen::MatrixXd& xi,
                            const Eigen::MatrixXd& yi) {
  // Tested before an interpolant is built on it; the heights are given in the order of the
  // triangulated points, so p must not be reordered in between.
  const num::Triangulation triangulation(span(p.x), span(p.y));
  if (triangulation.degenerate()) {
    warnCannotTriangulate();
    return allNaN(xi);
  }
  const Interpolant interpolant(triangulation, span(p.z));
  return shaped(interpolant.evaluate(span(xi), span(yi)), xi);
}

Eigen::MatrixXd nearest(const GriddataPoints& p, const Eigen::MatrixXd& xi,
                        const Eigen::MatrixXd& yi) {
  // This triangulation is built just for the test and then dropped, so that "nearest" refuses the
  // same data as the triangle methods; the lookup itself works from the points.
  if (num::Triangulation(span(p.x), span(p.y)).degenerate()) {
    warnCannotTriangulate();
    return allNaN(xi);
  }
  const num::NearestInterpolant interpolant(span(p.x), span(p.y), span(p.z));
  return shaped(interpolant.evaluate(span(xi), span(yi)), xi);
}

// Points at exactly one position make the spline's system singular: each such group becomes
// its first point with the mean height, with a console warning naming them (1-based).
GriddataPoints mergeNonDistinct(const GriddataPoints& p) {
  // Keys compare exactly, so points that differ in the last bit stay apart. The coordinates must
  // not be NaN, which would break the map's ordering; heights() has checked that. Indices are
  // added in rising order, so the front of each group is its lowest.
  std::map<std::pair<double, double>, std::vector<Eigen::Index>> groups;
  for (Eigen::Index i = 0; i < p.x.size(); ++i) groups[{p.x(i), p.y(i)}].push_back(i);
  // As many groups as points means that no position is shared.
  if (groups.size() == std::size_t(p.x.size())) return p;

  std::vector<Eigen::Index> involved, firsts;
  std::vector<double> heights(p.z.data(), p.z.data() + p.z.size());
  for (const auto& [position, members] : groups) {
    firsts.push_back(members.front());
    if (members.size() < 2) continue;
    double sum = 0;
    for (Eigen::Index i : members) sum += p.z(i);
    // The mean is stored at the group's first index: heights 4 and 8 at points 0 and 2 make
    // heights[0] = 6, and point 2 is left out because it is not in firsts.
    heights[members.front()] = sum / double(members.size());
    involved.insert(involved.end(), members.begin(), members.end());
  }
  // The map yields groups by position; sorting by index puts the warning and the merged points
  // back in the order of the data.
  std::sort(involved.begin(), involved.end());
  std::sort(firsts.begin(), firsts.end());
  std::string indices;
  for (Eigen::Index i : involved) indices += (indices.empty() ? "" : "  ") + std::to_string(i + 1);
  std::cout << "Warning: calvian:mygriddata:NonDistinctPointsAveraged " << involved.size()
            << " non-distinct points.\n         Indices are: " << indices << ".\n";

  GriddataPoints merged{Eigen::VectorXd(firsts.size()), Eigen::VectorXd(firsts.size()),
                        Eigen::VectorXd(firsts.size())};
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    merged.x(k) = p.x(firsts[k]);
    merged.y(k) = p.y(firsts[k]);
    merged.z(k) = heights[firsts[k]];
  }
  return merged;
}

Eigen::MatrixXd gdatav4(const GriddataPoints& data, const Eigen::MatrixXd& xi,
                        const Eigen::MatrixXd& yi) {
  const GriddataPoints p = mergeNonDistinct(data);
  if (p.x.size() == 0) return allNaN(xi);
  // One point leaves the spline's system without a solution; its surface is its height.
  if (p.x.size() == 1) {
    Eigen::ArrayXXd constant = Eigen::ArrayXXd::Constant(xi.rows(), xi.cols(), p.z(0));
    // A NaN query coordinate still gives NaN, although the surface is constant.
    return (xi.array().isNaN() || yi.array().isNaN()).select(kNaN, constant).matrix();
  }
  const num::BiharmonicInterpolant interpolant(span(p.x), span(p.y), span(p.z));
  return shaped(interpolant.evaluate(span(xi), span(yi)), xi);
}

// The query points as the heights are computed at them: a row and a column of different
// lengths become the grid of their every pair; other arrays must have one shape.
std::pair<Eigen::MatrixXd, Eigen::MatrixXd> queryPoints(const Eigen::MatrixXd& xi,
                                                        const Eigen::MatrixXd& yi) {
  // Equal shapes are taken as pairs, whatever the shape. A row of 3 and a column of 3 differ in
  // shape, so they become a 3 x 3 grid.
  if (yi.rows() == xi.rows() && yi.cols() == xi.cols()) return {xi, yi};
  const bool rowAndColumn = xi.rows() == 1 && yi.cols() == 1;
  const bool columnAndRow = xi.cols() == 1 && yi.rows() == 1;
  if (!rowAndColumn && !columnAndRow) throw Error("mygriddata: xi and yi must have the same size");
  const Eigen::Index across = xi.size(), down = yi.size();
  const Eigen::Map<const Eigen::RowVectorXd> xs(xi.data(), across);
  const Eigen::Map<const Eigen::VectorXd> ys(yi.data(), down);
  // A row of 3 xi and a column of 2 yi both become 2 x 3: the row is repeated downwards and the
  // column sideways, so element (i, j) pairs xi j with yi i.
  return {xs.replicate(down, 1), ys.replicate(1, across)};
}

Eigen::MatrixXd heights(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                        const Eigen::VectorXd& z, const Eigen::MatrixXd& xi,
                        const Eigen::MatrixXd& yi, std::string_view method) {
  if (y.size() != x.size() || z.size() != x.size())
    throw Error("mygriddata: x, y and z must have the same number of elements");
  if (!x.allFinite() || !y.allFinite())
    throw Error("mygriddata: the data points need finite x and y");

  // Done before the method is looked at, so an unknown name is reported only after the data have
  // passed the checks and been merged.
  const GriddataPoints points = mergeDuplicatePoints(x, y, z);

  std::string name(method);
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (name == "linear") return onTriangles<num::LinearInterpolant>(points, xi, yi);
  if (name == "cubic") return onTriangles<num::CubicInterpolant>(points, xi, yi);
  if (name == "nearest") return nearest(points, xi, yi);
  if (name == "v4" || name == "invdist") return gdatav4(points, xi, yi);
  throw Error("Unknown method.");
}

}  // namespace

Eigen::MatrixXd mygriddata(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                           const Eigen::VectorXd& z, const Eigen::MatrixXd& xi,
                           const Eigen::MatrixXd& yi, std::string_view method) {
  const auto [gx, gy] = queryPoints(xi, yi);
  return heights(x, y, z, gx, gy, method);
}

GriddataResult mygriddataWithPoints(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                                    const Eigen::VectorXd& z, const Eigen::MatrixXd& xi,
                                    const Eigen::MatrixXd& yi, std::string_view method) {
  // Not const, unlike in mygriddata(), so that both can be moved into the result; heights() has to
  // read them before that.
  auto [gx, gy] = queryPoints(xi, yi);
  Eigen::MatrixXd zi = heights(x, y, z, gx, gy, method);
  return {std::move(gx), std::move(gy), std::move(zi)};
}

}  // namespace calvian::terrain
