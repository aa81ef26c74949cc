/*
 * Clips contour lines by polygons and packs what is left into a new contour matrix. Each piece
 * starts as a one-line list that passes through the inside clip and then the outside clip, and
 * each polygon works on the lines the one before it left.
 */
#include "editor/dentro_fuera.h"

#include "editor/cae_dentro.h"
#include "platform/value/error.h"

namespace calvian::editor {

namespace {

using ClipFunction = PolylineList (*)(const PolylineList&, std::span<const double>,
                                      std::span<const double>);

PolylineList clipByEach(PolylineList lines, const PolygonList& polygons, ClipFunction clip) {
  for (const Eigen::MatrixXd& polygon : polygons) {
    // Tested before the column check, so a 0 x 0 matrix, such as the default fuera holds, is
    // skipped and does not throw.
    if (polygon.size() == 0) continue;
    if (polygon.cols() < 2) throw Error("dentroFuera: a polygon needs x and y columns");
    const Eigen::VectorXd xv = polygon.col(0), yv = polygon.col(1);
    lines = clip(lines, {xv.data(), static_cast<std::size_t>(xv.size())},
                 {yv.data(), static_cast<std::size_t>(yv.size())});
  }
  return lines;
}

}  // namespace

num::ContourMatrix dentroFuera(const num::ContourMatrix& cs, const PolygonList& dentro,
                               const PolygonList& fuera) {
  if (dentro.empty() && (fuera.empty() || fuera.front().size() == 0))
    throw Error("Ambos parametros no pueden ser vacios");

  num::ContourMatrix newC;
  for (num::ContourPiece& piece : num::contourPieces(cs)) {
    PolylineList lines =
        clipByEach({XYData{std::move(piece.x), std::move(piece.y)}}, dentro, caeDentro);
    lines = clipByEach(std::move(lines), fuera, caeFuera);
    for (const XYData& line : lines) {
      if (line.empty()) continue;
      // The header column goes before the coordinates: a line of 3 points at level 50 adds (50, 3)
      // and then its 3 points, 4 columns in all.
      newC.first.push_back(piece.level);
      newC.second.push_back(static_cast<double>(line.size()));
      newC.first.insert(newC.first.end(), line.x.begin(), line.x.end());
      newC.second.insert(newC.second.end(), line.y.begin(), line.y.end());
    }
  }
  return newC;
}

}  // namespace calvian::editor
