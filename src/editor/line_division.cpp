/*
 * Finds a vertex by squared plan distance and splits the vertex lists there, so that both halves
 * keep the shared vertex.
 */
#include "editor/line_division.h"

namespace calvian::editor {

std::size_t nearestVertex(const LineVertices& v, double px, double py) {
  std::size_t best = 0;
  double bestD = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double d = (v.x[i] - px) * (v.x[i] - px) + (v.y[i] - py) * (v.y[i] - py);
    if (i == 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

std::pair<LineVertices, LineVertices> divideAt(const LineVertices& lists, std::size_t q) {
  const LineVertices v = withHeights(lists);
  auto part = [&](std::size_t from, std::size_t to) {
    LineVertices out;
    out.x.assign(v.x.begin() + from, v.x.begin() + to + 1);
    out.y.assign(v.y.begin() + from, v.y.begin() + to + 1);
    out.z.assign(v.z.begin() + from, v.z.begin() + to + 1);
    return out;
  };
  // With 4 vertices and q = 1 the pieces hold vertices 0..1 and 1..3; q must be below the vertex
  // count, and an end vertex yields a one-vertex piece.
  return {part(0, q), part(q, v.size() - 1)};
}

}  // namespace calvian::editor
