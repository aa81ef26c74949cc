/*
 * Turns scattered points into a surface that can be read at single positions. The constructor
 * checks the input, merges duplicates, triangulates what remains and builds the interpolant from
 * both, so a later call only evaluates it. Points that cannot be triangulated leave the
 * interpolant null, and every call then answers NaN.
 */
#include "kriging/griddata_interpolant.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <limits>
#include <span>
#include <string>

#include "kriging/griddata_duplicates.h"
#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/triangulation.h"
#include "platform/value/error.h"

namespace calvian::terrain {

// The interpolant is built from the two members above it; being declared last, it is destroyed
// first.
struct GriddataInterpolant::Surface {
  GriddataPoints points;
  num::Triangulation triangulation;
  std::unique_ptr<num::ScatteredInterpolant> interpolant;  // none when degenerate
};

namespace {

std::span<const double> span(const Eigen::VectorXd& v) {
  return {v.data(), std::size_t(v.size())};
}

}  // namespace

GriddataInterpolant::GriddataInterpolant(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                                         const Eigen::VectorXd& z, std::string_view method)
    : surface_(std::make_unique<Surface>()) {
  // Checked first because the merge reads y and z at every index of x.
  if (y.size() != x.size() || z.size() != x.size())
    throw Error("mygriddata: x, y and z must have the same number of elements");
  if (!x.allFinite() || !y.allFinite())
    throw Error("mygriddata: the data points need finite x and y");
  // Lower-cased so that "Cubic" passes as "cubic"; the unsigned char parameter keeps negative
  // chars out of tolower, where they are undefined.
  std::string name(method);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (name != "linear" && name != "cubic") throw Error("Unknown method.");

  Surface& s = *surface_;
  s.points = mergeDuplicatePoints(x, y, z);
  s.triangulation = num::Triangulation(span(s.points.x), span(s.points.y));
  // Reported without throwing, so the object stays usable.
  if (s.triangulation.degenerate()) {
    std::cout << "Warning: calvian:mygriddata:CannotTriangulateData cannot be triangulated.\n";
    return;
  }
  if (name == "linear")
    s.interpolant = std::make_unique<num::LinearInterpolant>(s.triangulation, span(s.points.z));
  else
    s.interpolant = std::make_unique<num::CubicInterpolant>(s.triangulation, span(s.points.z));
}

// Defined here because unique_ptr needs the complete Surface to delete it.
GriddataInterpolant::~GriddataInterpolant() = default;

double GriddataInterpolant::operator()(double x, double y) const {
  if (!surface_->interpolant) return std::numeric_limits<double>::quiet_NaN();
  return (*surface_->interpolant)(x, y);
}

}  // namespace calvian::terrain
