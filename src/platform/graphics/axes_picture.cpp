/*
 * Keeps one program-wide pointer to a picture maker and forwards picture requests to it after
 * checking the handle.
 */
#include "platform/graphics/axes_picture.h"

#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian::hg {
namespace {

// Returns a reference so that installing can assign through it; null until then.
AxesPictureMaker*& installed() {
  static AxesPictureMaker* maker = nullptr;
  return maker;
}

}  // namespace

void installAxesPictureMaker(AxesPictureMaker* maker) {
  installed() = maker;
}

bool hasAxesPictureMaker() {
  return installed() != nullptr;
}

val::Value axesPicture(Handle axes) {
  if (!ishandle(axes) || typeOf(axes) != Type::Axes)
    throw Error("a picture can only be taken of an axes");
  // Checked after the handle, so a wrong handle is reported first even without a maker.
  if (!installed()) throw Error("no renderer is installed to take the picture of an axes");
  return installed()->picture(axes);
}

}  // namespace calvian::hg
