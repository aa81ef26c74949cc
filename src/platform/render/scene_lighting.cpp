/*
 * Turns a face's own colour into its colour under the axes' lights. The constructor reads the
 * lights and the camera once and converts them to scene units; shade then combines them with a
 * Material and changes no member. A point passed to shade must have gone through the same object's
 * toScene, and a normal must be measured in those units, or the angles come out wrong.
 */
#include "platform/render/scene_lighting.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"

namespace calvian::render {

namespace {

double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A zero vector comes back unchanged instead of being divided by zero.
Vec3 unit(const Vec3& a) {
  const double n = std::sqrt(dot(a, a));
  return n > 0 ? Vec3{a[0] / n, a[1] / n, a[2] / n} : a;
}

Vec3 minus(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// An empty property value leaves the caller's default standing.
double numberOr(hg::Handle h, const char* name, double fallback) {
  const auto v = hg::numbersOf(h, hg::propIdOf(name));
  return v.empty() ? fallback : v[0];
}

}  // namespace

Material Material::of(hg::Handle h) {
  Material m;
  m.ambient = numberOr(h, "AmbientStrength", m.ambient);
  m.diffuse = numberOr(h, "DiffuseStrength", m.diffuse);
  m.specular = numberOr(h, "SpecularStrength", m.specular);
  m.exponent = numberOr(h, "SpecularExponent", m.exponent);
  m.specularColor = numberOr(h, "SpecularColorReflectance", m.specularColor);
  m.litFromBehind = hg::wordOf(h, hg::propIdOf("BackFaceLighting")) != "unlit";
  return m;
}

SceneLighting::SceneLighting(hg::Handle axes, const hg::AxesView& view) {
  const hg::Point3 dar = view.dataAspectRatio();
  // Must be filled before the first toScene call below. A ratio of 2 halves x, so x = 4 becomes 2;
  // a ratio that is not positive leaves its axis unscaled.
  for (int d = 0; d < 3; ++d) scale_[d] = dar[d] > 0 ? 1 / dar[d] : 1;
  const auto amb = hg::colorOf(axes, hg::propIdOf("AmbientLightColor"));
  if (amb) ambient_ = *amb;
  const hg::Point3 eye = view.cameraPosition(), target = view.cameraTarget();
  eye_ = toScene(eye[0], eye[1], eye[2]);
  viewDir_ = unit(minus(toScene(target[0], target[1], target[2]), eye_));
  perspective_ = hg::wordOf(axes, hg::prop::Projection) == "perspective";
  for (hg::Handle c : hg::allChildren(axes)) {
    if (hg::typeOf(c) != hg::Type::Light || !hg::isVisible(c)) continue;
    Light l;
    const auto p = hg::numbersOf(c, hg::prop::Position);
    if (p.size() == 3) l.position = toScene(p[0], p[1], p[2]);
    l.local = hg::wordOf(c, hg::prop::Style) == "local";
    if (const auto rgb = hg::colorOf(c)) l.color = *rgb;
    lights_.push_back(l);
  }
}

Rgbf SceneLighting::shade(const Material& m, const Vec3& point, Vec3 normal,
                          const Rgbf& rgb) const {
  // With the default material, white light and ambient, a face value of 200, the light 60 degrees
  // off the normal and the eye along it, ambient gives 60, diffuse 0.6 * 0.5 * 200 = 60 and
  // specular about 0.2.
  normal = unit(normal);
  const Vec3 toEye =
      perspective_ ? unit(minus(eye_, point)) : Vec3{-viewDir_[0], -viewDir_[1], -viewDir_[2]};
  // Faces are lit on the side the eye sees, unless back faces stay unlit.
  if (dot(normal, toEye) < 0) {
    if (!m.litFromBehind)
      return {static_cast<float>(rgb[0] * m.ambient * ambient_[0]),
              static_cast<float>(rgb[1] * m.ambient * ambient_[1]),
              static_cast<float>(rgb[2] * m.ambient * ambient_[2])};
    // Turns only this call's copy of the normal.
    normal = {-normal[0], -normal[1], -normal[2]};
  }
  std::array<double, 3> out{};
  for (int k = 0; k < 3; ++k) out[k] = rgb[k] * m.ambient * ambient_[k];
  for (const Light& l : lights_) {
    // An infinite light has the same direction at every point, so the point is not subtracted.
    const Vec3 toLight = unit(l.local ? minus(l.position, point) : l.position);
    const double diffuse = std::max(0.0, dot(normal, toLight));
    if (diffuse <= 0) continue;
    // Specular: the light mirrored about the normal, seen from the eye.
    const Vec3 mirrored{2 * diffuse * normal[0] - toLight[0], 2 * diffuse * normal[1] - toLight[1],
                        2 * diffuse * normal[2] - toLight[2]};
    const double specular = std::pow(std::max(0.0, dot(mirrored, toEye)), m.exponent);
    for (int k = 0; k < 3; ++k) {
      // At 1 the highlight has the light's colour, at 0 it is tinted by the face.
      const double specColor = m.specularColor * 255 + (1 - m.specularColor) * rgb[k];
      out[k] += l.color[k] * (m.diffuse * diffuse * rgb[k] + m.specular * specular * specColor);
    }
  }
  return {static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2])};
}

// The result is not unit: its length is twice the area for a flat polygon. The unit square (0,0),
// (1,0), (1,1), (0,1) at z = 0 gives {0, 0, 2}, and the reverse order gives -2.
Vec3 polygonNormal(const Vec3* p, int count) {
  Vec3 n{0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const Vec3& a = p[i];
    const Vec3& b = p[(i + 1) % count];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return n;
}

}  // namespace calvian::render
