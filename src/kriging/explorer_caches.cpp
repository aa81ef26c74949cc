/*
 * Keeps the results derived from one set of points, so that repeated queries do not compute them
 * again. useData sets the points and drops everything derived from the former ones; the hull, the
 * interpolating surface and the kriging system are then each built at the first query that needs
 * them. The surface is also rebuilt for another method, and the kriging system for another
 * variogram.
 */
#include "kriging/explorer_caches.h"

#include <Eigen/Core>
#include <string>

#include "kriging/griddata_duplicates.h"
#include "kriging/griddata_interpolant.h"
#include "kriging/kriging_system.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/inpolygon.h"
#include "platform/value/error.h"

namespace calvian::terrain {

struct ExplorerCaches::Hull {
  std::vector<std::array<double, 2>> border;
  std::optional<num::Polygon> polygon;  // none for no points
};

// Defined here, where Hull is complete, since destroying the owned Hull needs its full type.
ExplorerCaches::ExplorerCaches() = default;
ExplorerCaches::~ExplorerCaches() = default;

void ExplorerCaches::clear() {
  x_.clear();
  y_.clear();
  z_.clear();
  hull_.reset();
  method_.clear();
  surface_.reset();
  variogramKey_ = val::Value();
  kriging_.reset();
  refusalShown_ = false;
}

// Compares values, so passing equal data again keeps the caches. The columns must have equal
// length: y and z are read at the indices of x.
void ExplorerCaches::useData(val::StridedColumn x, val::StridedColumn y, val::StridedColumn z) {
  bool same = x.size() == x_.size();
  for (std::size_t i = 0; same && i < x.size(); ++i)
    same = x[i] == x_[i] && y[i] == y_[i] && z[i] == z_[i];
  if (same) return;
  clear();
  x_.assign(x.begin(), x.end());
  y_.assign(y.begin(), y.end());
  z_.assign(z.begin(), z.end());
}

// The Hull is created even when there are no points, so a non-null hull_ means the work is done.
// The reference holds until the data change or clear is called.
const std::vector<std::array<double, 2>>& ExplorerCaches::border() {
  if (!hull_) {
    hull_ = std::make_unique<Hull>();
    const num::ConvexHull hull = num::convhull(x_, y_);
    std::vector<double> xv, yv;
    for (int i : hull.ring) {
      hull_->border.push_back({x_[i], y_[i]});
      xv.push_back(x_[i]);
      yv.push_back(y_[i]);
    }
    if (!xv.empty()) hull_->polygon.emplace(xv, yv);
  }
  return hull_->border;
}

bool ExplorerCaches::insideHull(double x, double y) {
  // Called for its effect: it makes sure hull_ exists before it is read.
  border();
  return hull_->polygon && hull_->polygon->test(x, y).in;
}

namespace {

Eigen::VectorXd vec(const std::vector<double>& v) {
  return Eigen::Map<const Eigen::VectorXd>(v.data(), Eigen::Index(v.size()));
}

}  // namespace

double ExplorerCaches::interpolated(double x, double y, std::string_view method) {
  if (!surface_ || method_ != method) {
    // The old surface is released before the new one is built, so the two are not held together.
    // If building throws, surface_ stays empty and the next call tries again.
    surface_.reset();
    surface_ = std::make_unique<GriddataInterpolant>(vec(x_), vec(y_), vec(z_), method);
    method_ = std::string(method);
  }
  return (*surface_)(x, y);
}

// The reference holds until a call with a different variogram, new data or clear.
const KrigingSystem& ExplorerCaches::kriging(const val::Value& variograma) {
  if (!kriging_ || !(variograma == variogramKey_)) {
    kriging_.reset();
    const std::optional<VariogramRecord> record = variogramRecordOf(variograma);
    if (!record) throw Error("kriging: the variogram has no Sill or Range");
    // Points sharing a plan position would make the system singular: they are merged as the
    // gridding and the calculation service merge them.
    const GriddataPoints merged = mergeDuplicatePoints(vec(x_), vec(y_), vec(z_));
    kriging_ = std::make_unique<KrigingSystem>(merged.x, merged.y, merged.z, *record);
    // The key is stored only after the system was built, so it describes the system held.
    variogramKey_ = variograma;
  }
  return *kriging_;
}

// Sill and Range are required; without them, or for anything but a single struct, there is no
// record. A missing model becomes 4 and a missing P becomes 0, while b and r stay without a value.
std::optional<VariogramRecord> variogramRecordOf(const val::Value& v) {
  if (!v.isStruct() || v.numel() != 1) return std::nullopt;
  const auto number = [&](const char* name) -> std::optional<double> {
    const val::Value* f = v.findField(name);
    // A field that is empty or not numeric counts as missing; of a longer one the first element is
    // taken.
    if (!f || !f->isNumeric() || f->isEmpty()) return std::nullopt;
    return f->number(0);
  };
  VariogramRecord r;
  const std::optional<double> sill = number("Sill"), range = number("Range");
  if (!sill || !range) return std::nullopt;
  r.Sill = *sill;
  r.Range = *range;
  r.model = number("model").value_or(4);
  r.P = number("P").value_or(0);
  if (const val::Value* p = v.findField("Polin"); p && p->isChar()) r.Polin = p->str();
  r.b = number("b");
  r.r = number("r");
  return r;
}

}  // namespace calvian::terrain
