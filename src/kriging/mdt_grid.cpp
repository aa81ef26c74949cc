/*
 * Interpolates scattered heights onto a regular grid and leaves NaN wherever the model does not
 * apply. mdtGrid() derives the node coordinates from the window, has modelArea() mask them, and
 * passes just the surviving nodes to modelHeights() and referenceHeights() as flat query lists,
 * whose results it writes back by node index. Masks, node lists and matrices share one
 * column-major numbering, which ties these steps together. Callers run mdtProblem() first, since
 * the grid functions do not repeat its checks.
 */
#include "kriging/mdt_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "kriging/griddata_duplicates.h"
#include "kriging/krige1.h"
#include "kriging/mygriddata.h"
#include "kriging/ukstd.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "platform/value/text_number.h"

namespace calvian::terrain {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returning a VectorXd copies the mapped values, so the result does not depend on the lifetime of
// v.
Eigen::VectorXd vec(const std::vector<double>& v) {
  return Eigen::Map<const Eigen::VectorXd>(v.data(), static_cast<Eigen::Index>(v.size()));
}

// True when the points give a proper hull: three places not on one line.
bool spansAnArea(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() < 3) return false;
  return num::convhull(x, y).shape == num::HullShape::Polygon;
}

// Clears the nodes on the wrong side of the ring and never sets one, so successive calls intersect
// their areas in any order. A ring of fewer than three vertices encloses nothing: with keepInside
// every node goes, without it none does.
void excludeRing(const Ring& r, const std::vector<double>& xs, const std::vector<double>& ys,
                 std::vector<bool>& in, bool keepInside) {
  if (r.x.size() < 3) {
    if (keepInside) std::fill(in.begin(), in.end(), false);
    return;
  }
  const num::Polygon polygon(r.x, r.y);
  for (std::size_t k = 0; k < in.size(); ++k)
    if (in[k] && polygon.test(xs[k], ys[k]).in != keepInside) in[k] = false;
}

// The nodes as two columns, column-major over ny x nx.
void nodes(const std::vector<double>& gx, const std::vector<double>& gy, std::vector<double>& xs,
           std::vector<double>& ys) {
  xs.resize(gx.size() * gy.size());
  ys.resize(xs.size());
  for (std::size_t j = 0; j < gx.size(); ++j)
    for (std::size_t i = 0; i < gy.size(); ++i) {
      // Node (row i, column j) has index j · ny + i: with ny = 3, row 1 of column 2 is 7.
      // mdtGrid() inverts this formula, so both must change together.
      xs[j * gy.size() + i] = gx[j];
      ys[j * gy.size() + i] = gy[i];
    }
}

// Queries only the NaN entries and leaves the other values as they are. When the data cannot be
// triangulated, the nearest method gives NaN as well, so the gaps remain.
Eigen::VectorXd nearestFill(Eigen::VectorXd values, const std::vector<double>& x,
                            const std::vector<double>& y, const std::vector<double>& z,
                            const Eigen::VectorXd& xq, const Eigen::VectorXd& yq) {
  std::vector<Eigen::Index> gaps;
  for (Eigen::Index k = 0; k < values.size(); ++k)
    if (std::isnan(values[k])) gaps.push_back(k);
  if (gaps.empty()) return values;
  // Both are n x 1, so mygriddata takes them as pairs of coordinates and does not expand them to a
  // grid.
  Eigen::MatrixXd gx(static_cast<Eigen::Index>(gaps.size()), 1), gy(gx.rows(), 1);
  for (std::size_t k = 0; k < gaps.size(); ++k) {
    gx(static_cast<Eigen::Index>(k), 0) = xq[gaps[k]];
    gy(static_cast<Eigen::Index>(k), 0) = yq[gaps[k]];
  }
  const Eigen::MatrixXd near = mygriddata(vec(x), vec(y), vec(z), gx, gy, "nearest");
  for (std::size_t k = 0; k < gaps.size(); ++k)
    values[gaps[k]] = near(static_cast<Eigen::Index>(k), 0);
  return values;
}

Eigen::VectorXd kriged(const MdtInputs& in, const Eigen::VectorXd& xq, const Eigen::VectorXd& yq) {
  const VariogramRecord& v = in.variogram;
  // Points sharing a place would make the system singular: they count once, with their mean.
  const GriddataPoints p = mergeDuplicatePoints(vec(in.X), vec(in.Y), vec(in.Z));
  // The matrix and the later ukstd call must use the same merged points in the same order, as row
  // i of the system belongs to point i.
  const Eigen::VectorXd &X = p.x, &Y = p.y, &Z = p.z;
  // The distances krige1 also returns are not needed here: they go at once.
  const Eigen::MatrixXd a = krige1(X, Y, v).a;
  Eigen::MatrixXd param(1, 4);
  param << v.Sill, v.Range, v.b.value_or(0.0), v.r.value_or(kDefaultVariogramR);
  UkstdOptions options;
  options.results = 1;
  options.progress = in.progress;
  return ukstd(Z, a, v.P, v.Polin, std::vector<double>{v.model}, param, X, Y, xq, yq, options)
      .Zaster;
}

}  // namespace

bool MdtGrid::hasModelArea() const {
  for (Eigen::Index k = 0; k < ZI.size(); ++k)
    if (!std::isnan(ZI.data()[k])) return true;
  return false;
}

// The first failing check decides the answer: too many points on one line are reported as
// DataOnALine, not TooManyForKriging. The kriging limit counts points before duplicates are
// merged.
MdtProblem mdtProblem(const MdtInputs& in) {
  if (in.X.empty()) return MdtProblem::NoData;
  if (!spansAnArea(in.X, in.Y)) return MdtProblem::DataOnALine;
  if (in.method == 2 && in.X.size() > kMaxKrigingPoints) return MdtProblem::TooManyForKriging;
  if (in.reference.kind == MdtReference::Surface && !spansAnArea(in.reference.x, in.reference.y))
    return MdtProblem::ReferenceOnALine;
  return MdtProblem::None;
}

std::vector<double> gridValues(double lo, double hi, double step) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(step > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return {};
  return val::colon(lo, step, hi);
}

std::vector<bool> modelArea(const std::vector<double>& gx, const std::vector<double>& gy,
                            const MdtInputs& in) {
  std::vector<double> xs, ys;
  nodes(gx, gy, xs, ys);
  std::vector<bool> inside(xs.size(), true);
  const num::ConvexHull hull = num::convhull(in.X, in.Y);
  Ring ring;
  // The hull lists indices into the data, which are turned into coordinates here.
  for (int i : hull.ring) {
    ring.x.push_back(in.X[static_cast<std::size_t>(i)]);
    ring.y.push_back(in.Y[static_cast<std::size_t>(i)]);
  }
  excludeRing(ring, xs, ys, inside, true);
  // A boundary of fewer than three vertices leaves no model area, while a hole that short is
  // ignored.
  if (in.boundary) excludeRing(*in.boundary, xs, ys, inside, true);
  for (const Ring& hole : in.holes)
    if (hole.x.size() >= 3) excludeRing(hole, xs, ys, inside, false);
  return inside;
}

Eigen::VectorXd modelHeights(const MdtInputs& in, const Eigen::VectorXd& xq,
                             const Eigen::VectorXd& yq) {
  Eigen::VectorXd z;
  if (in.method == 2) {
    z = kriged(in, xq, yq);
  } else {
    // Any method other than 1 and 2 is interpolated linearly.
    z = mygriddata(vec(in.X), vec(in.Y), vec(in.Z), xq, yq, in.method == 1 ? "cubic" : "linear");
  }
  return nearestFill(std::move(z), in.X, in.Y, in.Z, xq, yq);
}

Eigen::VectorXd referenceHeights(const MdtReference& ref, const Eigen::VectorXd& xq,
                                 const Eigen::VectorXd& yq) {
  switch (ref.kind) {
    case MdtReference::Level:
      return Eigen::VectorXd::Constant(xq.size(), ref.level);
    case MdtReference::Surface: {
      Eigen::VectorXd z = mygriddata(vec(ref.x), vec(ref.y), vec(ref.z), xq, yq, "linear");
      return nearestFill(std::move(z), ref.x, ref.y, ref.z, xq, yq);
    }
    case MdtReference::None:
      break;
  }
  return Eigen::VectorXd::Zero(xq.size());
}

MdtGrid mdtGrid(const MdtInputs& in) {
  MdtGrid g;
  g.tipo = in.method;
  const auto [xmin, xmax, ymin, ymax] = in.view;
  const double detail = in.detail > 0 ? in.detail : 20;
  // Cells are square and sized by the shorter side: a window of 100 by 60 with detail 20 gives a
  // step of 3, hence 34 values across (0 to 99) and 21 down (0 to 60). An empty or inverted window
  // gives no positive step, so both value lists are empty.
  const double step = std::min(xmax - xmin, ymax - ymin) / detail;
  g.ValoresX = gridValues(xmin, xmax, step);
  g.ValoresY = gridValues(ymin, ymax, step);
  const auto ny = static_cast<Eigen::Index>(g.ValoresY.size());
  const auto nx = static_cast<Eigen::Index>(g.ValoresX.size());
  g.ZI = Eigen::MatrixXd::Constant(ny, nx, kNaN);
  g.ZIref = g.ZI;
  const std::vector<bool> inside = modelArea(g.ValoresX, g.ValoresY, in);
  std::vector<Eigen::Index> q;
  for (std::size_t k = 0; k < inside.size(); ++k)
    if (inside[k]) q.push_back(static_cast<Eigen::Index>(k));
  // Also covers a grid without rows, so the divisions by ny below cannot divide by zero.
  if (q.empty()) return g;
  const auto n = static_cast<Eigen::Index>(q.size());
  Eigen::VectorXd xq(n), yq(n);
  for (Eigen::Index k = 0; k < n; ++k) {
    // The quotient is the column and the remainder the row: with ny = 21, index 45 is column 2,
    // row 3.
    xq[k] = g.ValoresX[static_cast<std::size_t>(q[static_cast<std::size_t>(k)] / ny)];
    yq[k] = g.ValoresY[static_cast<std::size_t>(q[static_cast<std::size_t>(k)] % ny)];
  }
  const Eigen::VectorXd z = modelHeights(in, xq, yq);
  const Eigen::VectorXd zr = referenceHeights(in.reference, xq, yq);
  for (Eigen::Index k = 0; k < n; ++k) {
    // data() runs column by column, as the indices in q do; nodes not in q keep their NaN.
    g.ZI.data()[q[static_cast<std::size_t>(k)]] = z[k];
    g.ZIref.data()[q[static_cast<std::size_t>(k)]] = zr[k];
  }
  return g;
}

}  // namespace calvian::terrain
