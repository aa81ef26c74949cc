#pragma once

#include "platform/value/strided_column.h"
#include "platform/value/value.h"

// The variogram a kriging calculation uses when the program has none: the contour window, the
// terrain window, the explorer and the drop paths all take it from here.
namespace calvian::terrain {

// Whether a variogram record can be kriged with: a Sill and a Range, each one finite number
// above 0. A sill or range typed as 0 or below in the contour window is kept in the record the
// fields edit, but no calculation takes it.
bool usableVariogram(const val::Value& variograma);

// The variogram when it is usable, else the default one of the data: Sill half the
// standard deviation of the heights (1 when 0), Range a third of the shorter side of the data
// extent (the longer side when that is 0, 1 when both are), model 4, linaje "estimated".
val::Value defaultedVariogram(const val::Value& variograma, val::StridedColumn x,
                              val::StridedColumn y, val::StridedColumn z);

// Half the standard deviation of the heights; 1 when that is 0 (fewer than two heights, or all
// alike).
double estimatedSill(val::StridedColumn z);
// The largest value less the smallest; 0 for none.
double extentOf(val::StridedColumn v);
// The variogram record of an estimate: the sill and range given, model 4, no nugget, linaje
// "estimated".
val::Value estimatedVariogram(double sill, double range);

}  // namespace calvian::terrain
