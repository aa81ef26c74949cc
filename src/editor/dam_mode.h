#pragma once

#include <optional>

#include "editor/dam_vertical_face.h"
#include "editor/editor_modes.h"
#include "platform/graphics/handle.h"

// The dam tool: the axis and the value panel ("dibujarRepresa"), then the press on the
// reservoir side that builds the dam ("dibujarRepresaPaso2").
namespace calvian::editor {

void registerDamModes();

// The second step's press: builds the dam from the axis and the panel (dam_construction.cpp).
void pressDamSide(const Press& p);
// Removes the step's leftovers: the reservoir previews, the axis and the panel.
void removeDamLeftovers();

// The terrain model's data points the dam is built on: the model's own record, every point of it
// still in the drawing. Nothing when no model is defined or one of its points is gone.
std::optional<TerrainData> damTerrainData();

// The dam patches of the drawing, oldest first: those tagged "represa" that are neither undone
// (layer -2) nor clipboard copies (layer 0).
hg::Handles liveDamPatches();

}  // namespace calvian::editor
