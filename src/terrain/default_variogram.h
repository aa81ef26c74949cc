#pragma once

#include <vector>

#include "platform/value/value.h"

// The variogram a kriging calculation uses when the program has none: the contour window, the
// terrain window, the explorer and the drop paths all take it from here.
namespace calvian::terrain {

// The variogram when the record has a Range, else the default one of the data: Sill half the
// standard deviation of the heights (1 when 0), Range a third of the shorter side of the data
// extent (the longer side when that is 0, 1 when both are), model 4, linaje "estimated".
val::Value defaultedVariogram(const val::Value& variograma, const std::vector<double>& x,
                              const std::vector<double>& y, const std::vector<double>& z);

}  // namespace calvian::terrain
