/*
 * Supplies the style button's pictures: xplorerPicture looks one up in shared state,
 * preparedPicture fits it to the window colour, and dimmedPicture darkens that result.
 */
#include "properties/style_pictures.h"

#include <cmath>
#include <string>

#include "mainwin/cargo_imagenes.h"
#include "state/properties_state.h"

namespace calvian::properties {

val::Value xplorerPicture(int style) {
  val::Value& img = propertiesState().IMG;
  if (!img.isStruct()) img = cargo_imagenes().IMAGENES;
  const std::string name = "Xplorer" + std::to_string(style);
  const val::Value* picture = img.isStruct() ? img.findField(name) : nullptr;
  return picture ? *picture : val::Value();
}

val::Value preparedPicture(const val::Value& picture, const val::Value& windowColor) {
  val::Value out = picture;
  const val::Dims& d = picture.dims();
  if (!picture.isNumeric() || d.size() != 3 || d[2] != 3 || windowColor.numel() < 3) return out;
  // Values lie plane by plane: in a 16 x 16 x 3 picture the second channel takes elements 256 to
  // 511.
  const std::size_t plane = d[0] * d[1];
  auto v = out.numbers();
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t i = k * plane; i < (k + 1) * plane; ++i)
      if (v[i] == 1.0) v[i] = windowColor.number(k);
  return out;
}

val::Value dimmedPicture(const val::Value& prepared) {
  val::Value out = prepared;
  if (!out.isNumeric()) return out;
  // A full value of 1 becomes round(231.8) / 255, that is 232 / 255.
  for (double& x : out.numbers()) x = std::round(x * 255.0 / 1.1) / 255.0;
  return out;
}

}  // namespace calvian::properties
