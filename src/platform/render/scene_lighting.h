#pragma once

#include <array>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"

namespace calvian::render {

using Vec3 = std::array<double, 3>;
using Rgbf = std::array<float, 3>;  // 0..255

// How a face reflects light (its AmbientStrength, DiffuseStrength, SpecularStrength,
// SpecularExponent, SpecularColorReflectance and BackFaceLighting).
struct Material {
  double ambient = 0.3, diffuse = 0.6, specular = 0.9, exponent = 10, specularColor = 1;
  bool litFromBehind = true;  // "reverselit" and "lit": back faces are lit as front faces

  static Material of(hg::Handle h);
  bool operator==(const Material&) const = default;
};

// The lights of an axes and the eye, in scene units: data divided by the data aspect ratio, so
// that angles are those of the box as drawn.
class SceneLighting {
 public:
  SceneLighting(hg::Handle axes, const hg::AxesView& view);

  bool lit() const { return !lights_.empty(); }
  Vec3 toScene(double x, double y, double z) const {
    return {x * scale_[0], y * scale_[1], z * scale_[2]};
  }
  // The colour of a point of a face whose own colour is `rgb` and whose normal (scene units,
  // any length) is `normal`: ambient, diffuse and specular parts of every light.
  Rgbf shade(const Material& m, const Vec3& point, Vec3 normal, const Rgbf& rgb) const;

  bool operator==(const SceneLighting&) const = default;

 private:
  struct Light {
    Vec3 position;  // direction towards an infinite light, or a local light's place
    bool local = false;
    std::array<double, 3> color{1, 1, 1};

    bool operator==(const Light&) const = default;
  };
  Vec3 scale_{1, 1, 1};
  std::vector<Light> lights_;
  std::array<double, 3> ambient_{1, 1, 1};
  Vec3 eye_{0, 0, 1}, viewDir_{0, 0, -1};
  bool perspective_ = false;
};

// The normal of a polygon (Newell's method); zero for a degenerate one.
Vec3 polygonNormal(const Vec3* points, int count);

}  // namespace calvian::render
