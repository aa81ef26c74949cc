#pragma once

#include <functional>

// The drawing modes of the plan: segments, polylines and polygons, freehand lines, the six
// shapes, points and texts. Each registers its press handler, its arming reset and its end
// (which removes its rubber bands, boxes and picks) with the mode registry.
namespace calvian::editor {

void registerDrawingModes();

// What a finished closed polygon (editorState().patchPoligonal) means to the tool that armed the
// mode (pedidoDelModo). With no tool behind it the polygon stays a drawn object; the region and
// selection tools install their routine here.
void setSelectRegion(std::function<void()> routine);
void selectRegion();

}  // namespace calvian::editor
