#pragma once

#include <optional>
#include <string>

#include "kriging/mdt_grid.h"
#include "platform/value/value.h"

// The terrain-model record ("MDT" of the main window) as a value, and its grids as the window
// reads them. Records come from this window (ValoresX and ValoresY rows, ZI and ZIref) and from
// the contour calculation (ValoresY a column, no ZIref); both read alike here.
namespace calvian::terrain {

// The record of a grid, with its origin (mdtOrigin) as the field "origen".
val::Value mdtRecord(const MdtGrid& grid, const val::Value& origen);

// The grid of a stored record: ValoresX and ValoresY as lists whatever their shape, ZI, and ZIref
// when the record has it (empty otherwise), tipo. Nothing for an empty record or one without
// ValoresX, ValoresY or a ZI of their sizes.
std::optional<MdtGrid> mdtGridOf(const val::Value& record);
bool hasZIref(const val::Value& record);

// The record's field value, or an empty value.
val::Value fieldOf(const val::Value& record, const std::string& name);

// A matrix value (ny x nx) of a grid's heights, and back.
val::Value matrixValue(const Eigen::MatrixXd& m);
Eigen::MatrixXd matrixOf(const val::Value& v);

}  // namespace calvian::terrain
