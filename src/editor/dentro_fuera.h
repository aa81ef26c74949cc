#pragma once

#include <Eigen/Core>
#include <vector>

#include "platform/numeric/contour_matrix.h"

namespace calvian::editor {

// Polygons given as N x 2 vertex matrices [x y]; empty entries are skipped.
using PolygonList = std::vector<Eigen::MatrixXd>;

// Keeps, of every piece of cs, the parts inside every polygon of `dentro` and outside every
// polygon of `fuera`, as a new contour matrix whose pieces carry the level of the piece they came
// from (NaN stays NaN). Empty when nothing survives. An empty `dentro` together with an empty
// `fuera` (or one whose first entry is empty) throws "Ambos parametros no pueden ser vacios"; a
// header whose count does not fit the matrix throws.
num::ContourMatrix dentroFuera(const num::ContourMatrix& cs, const PolygonList& dentro,
                               const PolygonList& fuera = PolygonList{Eigen::MatrixXd()});

}  // namespace calvian::editor
