#pragma once

#include <optional>
#include <string_view>

#include "platform/graphics/handle.h"

// The texts of the drawing keep their size relative to the drawing: each shows the base size
// written in its Tag times the zoom factor escala.
namespace calvian::editor {

// The base size a Tag holds: exactly one positive finite number; nullopt for anything else (no
// number, several numbers, zero, a negative or non-finite value).
std::optional<double> baseSizeOf(std::string_view tag);

// Every text of the drawing axes except the two tooltips (letrerito and xplorador) and the point
// labels gets its base size, or the default FontSize of the preferences, times escala.
void rescaleTexts();

}  // namespace calvian::editor
