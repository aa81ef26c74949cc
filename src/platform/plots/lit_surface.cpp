/*
 * Colours a surface by how a distant light reflects from it. surfl prepares the axes, reads their
 * view direction and passes it with the light to reflectance, which takes a normal from the slopes
 * at each node and adds ambient, diffuse and specular parts. The result travels as the z of a
 * copied grid, so that zValue can lay it out like the heights.
 */
#include "platform/plots/lit_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/camera.h"
#include "platform/graphics/object_api.h"
#include "platform/plots/new_plot.h"

namespace calvian::plots {

using val::Value;

namespace {

using Vec = std::array<double, 3>;

// The direction of an azimuth and elevation in degrees, as the view and lights take them.
Vec direction(const std::array<double, 2>& azEl) {
  const double az = azEl[0] * std::numbers::pi / 180, el = azEl[1] * std::numbers::pi / 180;
  return {std::cos(el) * std::sin(az), -std::cos(el) * std::cos(az), std::sin(el)};
}

double dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Slope along one axis by central differences, one-sided at the edges and beside NaN.
double slope(const std::vector<double>& t, const double* z, std::size_t k, std::size_t n,
             std::size_t stride) {
  // A missing neighbour is replaced by the node itself, which gives the one-sided difference. With
  // both missing a equals b, and the slope is 0 instead of 0 / 0.
  const std::size_t a = k > 0 && std::isfinite(z[(k - 1) * stride]) ? k - 1 : k;
  const std::size_t b = k + 1 < n && std::isfinite(z[(k + 1) * stride]) ? k + 1 : k;
  if (a == b) return 0;
  return (z[b * stride] - z[a * stride]) / (t[b] - t[a]);
}

}  // namespace

std::vector<double> reflectance(const GridData& grid, const std::array<double, 2>& light,
                                const std::array<double, 2>& viewAzEl) {
  const Vec l = direction(light), v = direction(viewAzEl);
  const std::size_t nx = grid.nx(), ny = grid.ny();
  std::vector<double> r(grid.z.size(), NAN);
  for (std::size_t i = 0; i < ny; ++i)
    for (std::size_t j = 0; j < nx; ++j) {
      const double z = grid.z[i * nx + j];
      if (!std::isfinite(z)) continue;
      // Along x the walk starts at the row's first node with stride 1; along y it starts at the
      // column's first node with stride nx.
      const double dx = slope(grid.x, &grid.z[i * nx], j, nx, 1);
      const double dy = slope(grid.y, &grid.z[j], i, ny, nx);
      const double len = std::sqrt(dx * dx + dy * dy + 1);
      // The normal is (-dx, -dy, 1) scaled to unit length, so it points upwards. A level node lit
      // and seen from straight above gets 0.55 + 0.6 + 0.4 = 1.55.
      const Vec n = {-dx / len, -dy / len, 1 / len};
      const double diffuse = std::max(0.0, dot(n, l));
      // The light reflected about the normal, against the direction to the viewer.
      const double nl = dot(n, l);
      const Vec reflected = {2 * nl * n[0] - l[0], 2 * nl * n[1] - l[1], 2 * nl * n[2] - l[2]};
      const double specular = std::pow(std::max(0.0, dot(reflected, v)), 10);
      r[i * nx + j] = 0.55 + 0.6 * diffuse + 0.4 * specular;
    }
  return r;
}

hg::Handle surfl(hg::Handle ax, const GridData& grid, const std::array<double, 2>& light) {
  const bool cleared = newplot(ax);
  // The view must be set before reflectance runs, because the specular term uses it.
  if (cleared) hg::view(ax, 3);
  GridData lit = grid;
  lit.z = reflectance(grid, light, hg::view(ax));
  return hg::create(hg::Type::Surface, ax,
                    {{"Parent", Value(ax)},
                     {"XData", grid.xValue()},
                     {"YData", grid.yValue()},
                     {"ZData", grid.zValue()},
                     {"CData", lit.zValue()},
                     {"FaceColor", Value("flat")},
                     {"EdgeColor", Value::row({0, 0, 0})}});
}

}  // namespace calvian::plots
