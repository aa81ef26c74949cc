#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "kriging/variogram_record.h"
#include "platform/value/strided_column.h"
#include "platform/value/value.h"

namespace calvian::terrain {

class GriddataInterpolant;
class KrigingSystem;

// What the explorer keeps between pointer moves: the convex hull of the data points (`border`),
// the surface of the cubic or linear method and the kriging system. Every cache belongs to the
// data points it was built from, and the kriging system also to the variogram record: a change
// of either, by whoever made it, rebuilds it on its next use.
class ExplorerCaches {
 public:
  ExplorerCaches();
  ~ExplorerCaches();

  // The data points of this move, by their columns of x, y and z; forgets every cache when they
  // differ from the points of the caches.
  void useData(val::StridedColumn x, val::StridedColumn y, val::StridedColumn z);
  std::size_t pointCount() const { return x_.size(); }

  // Whether (x, y) lies inside or on the hull of the data points.
  bool insideHull(double x, double y);
  // The hull vertices as the hull ring gives them, the first repeated at the end.
  const std::vector<std::array<double, 2>>& border();

  // The height of the "cubic" or "linear" surface at (x, y), as mygriddata gives it.
  double interpolated(double x, double y, std::string_view method);

  // The kriging system of the data, merged as the gridding merges them, and the record (throws
  // calvian::Error for a record the kriging cannot use or too many points).
  const KrigingSystem& kriging(const val::Value& variograma);

  // Whether a refusal of these data (too many points for kriging) was already shown.
  bool& krigingRefusalShown() { return refusalShown_; }

  void clear();

 private:
  struct Hull;
  std::vector<double> x_, y_, z_;
  std::unique_ptr<Hull> hull_;
  std::string method_;
  std::unique_ptr<GriddataInterpolant> surface_;
  val::Value variogramKey_;
  std::unique_ptr<KrigingSystem> kriging_;
  bool refusalShown_ = false;
};

// The record of `variograma` (fields Sill, Range, model, P, Polin, b, r; the first number of a
// model list); nothing when Sill or Range is missing or no number.
std::optional<VariogramRecord> variogramRecordOf(const val::Value& variograma);

}  // namespace calvian::terrain
