#pragma once

#include <Eigen/Core>
#include <filesystem>

namespace calvian::editor {

// A north-arrow outline in unit coordinates (rows [x y], anchor at the origin, north +Y, length
// 1 the length the caller scales to, [NaN NaN] rows lift the pen) and the style number used.
struct NorthArrowStyle {
  Eigen::MatrixXd shape;
  int estilo = 1;
};

// The shape of north-arrow style `estilo`. Style numbers from 1 upwards wrap around the list of
// shapes (n + 1 gives 1); 0 and negative numbers give an empty shape with the wrapped number.
// The shapes are the variable `nortes` of nortes.mat in the program's share folder when that is a
// non-empty cell list of numeric N x 2 matrices; otherwise the two built-in shapes.
NorthArrowStyle estilosNorte(int estilo = 1);

// The same with the shapes file given (a missing or unusable file gives the built-in shapes).
NorthArrowStyle estilosNorte(int estilo, const std::filesystem::path& nortesFile);

// Built-in style 1 (75 rows: arrow, letter N below the anchor, unit circle) and style 2 (12 rows:
// arrowhead outline with its centre line, letter N above the tip).
Eigen::MatrixXd builtInNorthArrow(int style);

}  // namespace calvian::editor
