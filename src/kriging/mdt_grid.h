#pragma once

#include <Eigen/Core>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "kriging/mdt_shapes.h"
#include "kriging/variogram_record.h"
#include "platform/numeric/progress.h"

// The terrain model's grid: the data points interpolated on a regular grid over the visible plan
// area (cubic, linear over the triangulation, or kriging), gaps inside filled with the nearest
// data height, and every node outside the data's hull, outside the boundary or inside a hole
// left NaN; beside it the reference grid, masked alike. Pure: no windows, no program state.
//
//   MdtInputs in;
//   in.X = ..., in.Y = ..., in.Z = ...;
//   in.view = {xmin, xmax, ymin, ymax};
//   in.method = 3;
//   if (mdtProblem(in) == MdtProblem::None) { MdtGrid g = mdtGrid(in); ... }
namespace calvian::terrain {

struct MdtInputs {
  std::vector<double> X, Y, Z;   // the data points
  std::array<double, 4> view{};  // the grid window: xmin xmax ymin ymax
  double detail = 20;            // cells across the shorter side of the window
  int method = 1;                // 1 cubic, 2 kriging, 3 linear
  VariogramRecord variogram;     // for kriging
  std::optional<Ring> boundary;  // the data polygon
  std::vector<Ring> holes;
  MdtReference reference;
  num::Progress progress;  // kriging's fraction of nodes done
};

// The record's grids: ZI and ZIref have one row per ValoresY value and one column per ValoresX
// value.
struct MdtGrid {
  std::vector<double> ValoresX, ValoresY;
  Eigen::MatrixXd ZI, ZIref;
  int tipo = 0;
  // True when some node lies in the model area.
  bool hasModelArea() const;
};

// Kriging over every node solves one system of all the data points: (N + 1)² numbers several
// times over. Above this many points it is refused instead of exhausting the memory.
inline constexpr std::size_t kMaxKrigingPoints = 6000;

// What keeps the inputs from making a model, checked before any work.
enum class MdtProblem {
  None,
  NoData,             // no data points
  DataOnALine,        // fewer than three distinct places, or all on one line
  TooManyForKriging,  // kriging with more than kMaxKrigingPoints points
  ReferenceOnALine,   // a reference layer of fewer than three places or all on one line
};
MdtProblem mdtProblem(const MdtInputs& in);

// lo, lo + step, ... not passing hi (the colon rule).
std::vector<double> gridValues(double lo, double hi, double step);

// Nodes in the model area: inside or on the data's convex hull, inside or on the boundary when
// there is one, and in no hole (a node on a hole's edge is in the hole). Column-major over the
// ny x nx grid.
std::vector<bool> modelArea(const std::vector<double>& gx, const std::vector<double>& gy,
                            const MdtInputs& in);

// Heights at the query points by the method; where the interpolation leaves NaN (outside the
// triangulation) the nearest data point's height.
Eigen::VectorXd modelHeights(const MdtInputs& in, const Eigen::VectorXd& xq,
                             const Eigen::VectorXd& yq);
// Reference heights at the query points.
Eigen::VectorXd referenceHeights(const MdtReference& ref, const Eigen::VectorXd& xq,
                                 const Eigen::VectorXd& yq);

// The grid of the inputs (mdtProblem must be None). With no node in the model area it returns
// all-NaN grids without interpolating.
MdtGrid mdtGrid(const MdtInputs& in);

}  // namespace calvian::terrain
