#pragma once

#include <string_view>

#include "platform/graphics/handle.h"

// The shading of an axes' surfaces and patches: "flat" (one colour per face, no edges), "interp"
// (colours blended across faces, no edges) or "faceted" (one colour per face, black edges).
// Objects whose faces are not drawn (FaceColor "none") keep their look. Throws calvian::Error
// for another mode.
namespace calvian::plots {

void shading(hg::Handle ax, std::string_view mode);

}  // namespace calvian::plots
