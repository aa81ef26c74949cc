/*
 * Picks the outline of a north arrow by style number. estilosNorte first asks shapesFromFile for
 * the stored list and turns to builtInNorthArrow only when that gives nothing, so the two sources
 * are never mixed. The number is wrapped by the length of the list in use, and the wrapped number
 * goes back to the caller with the shape.
 */
#include "editor/estilos_norte.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "editor/plane_constants.h"
#include "platform/value/error.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"

namespace calvian::editor {

namespace {

Eigen::MatrixXd fromRows(const std::vector<std::array<double, 2>>& rows) {
  Eigen::MatrixXd m(static_cast<Eigen::Index>(rows.size()), 2);
  for (std::size_t i = 0; i < rows.size(); ++i)
    m.row(static_cast<Eigen::Index>(i)) << rows[i][0], rows[i][1];
  return m;
}

// The shapes of a nortes.mat, or nothing when the file is missing, unreadable or holds anything
// but a non-empty cell list of numeric two-column matrices: a drawing never takes its north
// arrow from a shape it cannot draw.
std::optional<std::vector<Eigen::MatrixXd>> shapesFromFile(const std::filesystem::path& file) {
  // The error_code form reports a failed lookup as false instead of throwing, which matters
  // because this test stands outside the try block.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  try {
    const val::MatVariables vars = val::loadMat(file, {"nortes"});
    const val::Value* nortes = val::findVariable(vars, "nortes");
    // Refusing an empty list also keeps the divisor in wrapStyle from being zero.
    if (nortes == nullptr || !nortes->isCell() || nortes->isEmpty()) return std::nullopt;
    std::vector<Eigen::MatrixXd> shapes;
    for (const val::Value& item : nortes->cells()) {
      // One unusable item rejects the whole list rather than being skipped, since skipping would
      // shift the numbers of the styles after it.
      if (!item.isNumeric() || item.dims().size() != 2 || item.cols() != 2 || item.rows() == 0)
        return std::nullopt;
      Eigen::MatrixXd shape(static_cast<Eigen::Index>(item.rows()), 2);
      for (std::size_t r = 0; r < item.rows(); ++r)
        for (std::size_t c = 0; c < 2; ++c)
          shape(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = item.number(r, c);
      shapes.push_back(std::move(shape));
    }
    return shapes;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// rem(estilo - 1, n) + 1: keeps the sign of its first argument, so 0 and below stay invalid.
int wrapStyle(int estilo, int n) {
  // Taking 1 off before the remainder and adding it after maps n to itself instead of to 0. With
  // two shapes, 2 gives 1 % 2 + 1 = 2, 3 gives 2 % 2 + 1 = 1, and 0 gives -1 + 1 = 0.
  return (estilo - 1) % n + 1;
}

}  // namespace

Eigen::MatrixXd builtInNorthArrow(int style) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (style == 1) {
    // The shaft end (0, 0.9) is visited twice so that both barbs come from one stroke. The closing
    // NaN row keeps a line from running from the letter's (0.2, -0.1) to the circle's start at (1,
    // 0).
    std::vector<std::array<double, 2>> rows = {{0, 0},      {0, 0.9},    {-0.05, 0.6}, {0, 0.9},
                                               {0.05, 0.6}, {nan, nan},  {-0.2, -0.7}, {-0.2, -0.1},
                                               {0.2, -0.7}, {0.2, -0.1}, {nan, nan}};
    // The circle: t = 0, 0.1, ..., 6.3, the last point just past the first.
    for (int k = 0; k <= 63; ++k) {
      const double t = k * 0.1;
      rows.push_back({std::cos(t), std::sin(t)});
    }
    return fromRows(rows);
  }
  if (style == 2) {
    // The 30 degree angle puts the feet at about (-0.5, -0.866) and (0.5, -0.866), at distance 1
    // from the anchor.
    const double s = std::sin(kPi / 6), c = std::cos(kPi / 6);
    return fromRows({{0, 0.3},
                     {-s, -c},
                     {0, -0.3},
                     {0, 0.3},
                     {s, -c},
                     {0, -0.3},
                     {0, 0.3},
                     {nan, nan},
                     {-0.2, 0.3},
                     {-0.2, 0.9},
                     {0.2, 0.3},
                     {0.2, 0.9}});
  }
  return Eigen::MatrixXd(0, 2);
}

NorthArrowStyle estilosNorte(int estilo, const std::filesystem::path& nortesFile) {
  if (const auto shapes = shapesFromFile(nortesFile)) {
    const int wrapped = wrapStyle(estilo, static_cast<int>(shapes->size()));
    // A result below 1 must not reach the index below, where the cast to an unsigned type would
    // make it huge.
    if (wrapped < 1) return {Eigen::MatrixXd(0, 2), wrapped};
    return {(*shapes)[static_cast<std::size_t>(wrapped - 1)], wrapped};
  }
  const int wrapped = wrapStyle(estilo, 2);
  return {builtInNorthArrow(wrapped), wrapped};
}

NorthArrowStyle estilosNorte(int estilo) {
  return estilosNorte(estilo, val::shareDir() / "nortes.mat");
}

}  // namespace calvian::editor
