/*
 * Restyles the faces and edges of the surfaces and patches already in an axes; objects drawn later
 * are not affected.
 */
#include "platform/plots/shading.h"

#include "platform/graphics/object_api.h"
#include "platform/value/error.h"

namespace calvian::plots {

using val::Value;

void shading(hg::Handle ax, std::string_view mode) {
  // The mode is checked before any object is touched, so an unknown one changes nothing.
  if (mode != "flat" && mode != "interp" && mode != "faceted")
    throw Error("shading: unknown shading mode '" + std::string(mode) + "'");
  const Value face(mode == "interp" ? "interp" : "flat");
  const Value edge = mode == "faceted" ? Value::row({0, 0, 0}) : Value("none");
  for (hg::Handle h : hg::allChildren(ax)) {
    const hg::Type t = hg::typeOf(h);
    if (t != hg::Type::Surface && t != hg::Type::Patch) continue;
    if (hg::get(h, "FaceColor").str() == "none") continue;
    hg::set(h, {{"FaceColor", face}, {"EdgeColor", edge}});
  }
}

}  // namespace calvian::plots
