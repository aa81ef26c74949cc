/*
 * Reads shapes, each a [shape] header followed by point lines, and returns them as a cell column
 * of n x 2 matrices in source order. Points go to the shape opened last, and no shape may stay
 * empty.
 */
#include "mkdata/north_shapes.h"

#include <array>
#include <vector>

#include "mkdata/source_file.h"
#include "mkdata/text_field.h"

namespace calvian::mkdata {

namespace {

struct Shape {
  int line = 0;
  std::vector<std::array<double, 2>> points;
};

val::Value shapeMatrix(const Shape& shape) {
  const std::size_t n = shape.points.size();
  // The x values come first, then the y values: the points (1, 2) and (3, 4) are stored as 1, 3,
  // 2, 4.
  std::vector<double> columnMajor(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    columnMajor[i] = shape.points[i][0];
    columnMajor[n + i] = shape.points[i][1];
  }
  return val::Value::matrix(n, 2, std::move(columnMajor));
}

}  // namespace

val::MatVariables northShapesFile(const std::filesystem::path& source) {
  const SourceFile file(source);
  std::vector<Shape> shapes;
  for (const SourceFile::Line& line : file.lines()) {
    if (trimmed(line.text).starts_with('[')) {
      if (sectionName(line.text) != "shape") file.fail(line.number, "expected '[shape]'");
      // A shape is known to be empty only when the next header or the end of the file is reached,
      // hence the same test after the loop.
      if (!shapes.empty() && shapes.back().points.empty())
        file.fail(shapes.back().line, "a shape needs at least one point");
      shapes.push_back({line.number, {}});
      continue;
    }
    // Guards the shapes.back() below, which is undefined on an empty vector.
    if (shapes.empty()) file.fail(line.number, "a point before the first [shape] header");
    const std::vector<double> xy = parseNumbers(line.text, file, line.number);
    if (xy.size() != 2) file.fail(line.number, "a point is two numbers: x y");
    shapes.back().points.push_back({xy[0], xy[1]});
  }
  if (shapes.empty()) file.fail("holds no [shape]");
  if (shapes.back().points.empty())
    file.fail(shapes.back().line, "a shape needs at least one point");

  std::vector<val::Value> matrices;
  for (const Shape& shape : shapes) matrices.push_back(shapeMatrix(shape));
  return {{"nortes", val::Value::cellColumn(std::move(matrices))}};
}

}  // namespace calvian::mkdata
