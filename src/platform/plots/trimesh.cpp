/*
 * Draws triangles over shared vertices as one unfilled patch, after newplot has prepared the axes.
 */
#include "platform/plots/trimesh.h"

#include "platform/graphics/object_api.h"
#include "platform/plots/new_plot.h"

namespace calvian::plots {

using val::Value;

hg::Handle trimesh(hg::Handle ax, const std::vector<std::array<int, 3>>& tri,
                   const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z) {
  newplot(ax);
  const std::size_t n = x.size(), m = tri.size();
  // Both arrays are column-major: vertex k has its x at k, its y at k + n and its z at k + 2n. A
  // triangle {0, 1, 2} becomes the face row 1, 2, 3.
  std::vector<double> vertices(n * 3), faces(m * 3);
  for (std::size_t k = 0; k < n; ++k) {
    vertices[k] = x[k];
    vertices[k + n] = y[k];
    vertices[k + 2 * n] = z[k];
  }
  for (std::size_t k = 0; k < m; ++k)
    for (std::size_t c = 0; c < 3; ++c) faces[k + c * m] = tri[k][c] + 1.0;
  return hg::create(hg::Type::Patch, ax,
                    {{"Parent", Value(ax)},
                     {"Vertices", Value::matrix(n, 3, vertices)},
                     {"Faces", Value::matrix(m, 3, faces)},
                     {"FaceColor", Value("none")},
                     {"EdgeColor", Value::row({0, 0, 0})}});
}

}  // namespace calvian::plots
