#pragma once

#include <filesystem>

#include "platform/value/mat_file.h"

namespace calvian::mkdata {

// The variables of nortes.mat from data/nortes.txt: `nortes`, a column cell list of north-arrow
// shapes, each an N x 2 matrix [x y] in unit coordinates (north is +y, NaN rows lift the pen).
// Each "[shape]" header starts the next shape; its rows are "x y".
val::MatVariables northShapesFile(const std::filesystem::path& source);

}  // namespace calvian::mkdata
