#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/value/value.h"

// The tolerant primitives as a caller holding array values calls them: arguments by count,
// arrays of any shape, the flags as texts. The boolean operations themselves use the typed
// functions of uniqueerr.h, near_point_index.h and sparea.h; these forms add what only array
// values have (matrices of rings, a dimension to run along, element membership, flags).
namespace calvian::polygon {

// Signed areas of the rings that run along dimension `dim` (0-based) of two arrays of size
// `dims`, given column by column: one ring per position of the other dimensions, its vertices
// in order along `dim`, the last followed by the first. Positive for clockwise rings. The areas
// come in the order of those positions, which is the array of size `dims` with 1 in dimension
// `dim`. A dimension past the last counts as of size 1.
std::vector<double> spareaAlong(std::span<const std::size_t> dims, std::span<const double> x,
                                std::span<const double> y, std::size_t dim);

// For every element of a: true when some element of s lies within err of it (|a - s| <= err;
// a NaN difference never does). Every pair is compared.
std::vector<bool> ismembererr(std::span<const double> a, std::span<const double> s, double err);

// sparea(x, y) and sparea(x, y, dim). With two values the rings run along the first dimension
// whose size is not 1: a vector of either orientation gives one area, an n-by-m matrix a 1-by-m
// row. With dim (counted from 1) they run along that dimension and the result has size 1 there.
// An empty x gives 0. Throws calvian::Error "Not enough inputs." with fewer than two values,
// "X and Y must be the same size." when the sizes differ.
val::Value sparea(std::span<const val::Value> args);

// uniqueerr(a), uniqueerr(a, flag), uniqueerr(a, flag, err): the unique values (flag absent or
// empty) or rows (flag "rows", exactly) of a within the tolerance err (default 0), as the typed
// uniqueerr groups them; ndx and pos count from 1. Values come as a row when a is a single row,
// else as columns. An empty a comes back as it is with empty ndx and pos, whatever the flag.
// Throws calvian::Error "Unknown flag." for any other flag.
struct UniqueCall {
  val::Value b, ndx, pos;
};
UniqueCall uniqueerr(std::span<const val::Value> args);

// ismembererr(a, s), ismembererr(a, s, flag), ismembererr(a, s, flag, err): with the flag
// absent, empty or "none", a logical array of the size of a telling which elements lie within
// err (default 0) of an element of s; with "rows", a logical column telling which rows of the
// two-column array a lie within err of a row of s in both columns. Throws calvian::Error with
// fewer than two values, for any other flag, and in rows mode for arrays that are not two
// columns of points.
val::Value ismembererr(std::span<const val::Value> args);

}  // namespace calvian::polygon
